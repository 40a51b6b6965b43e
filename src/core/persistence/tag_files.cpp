// Tag files: every persistent tag's values as the keys of one INI section, written and read
// through callbacks. The file forms collect the section in memory and replace it in one write;
// the Ex forms hand every key to the host's own callbacks.

#include "core/persistence/tag_files.h"

#include <string>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/persistence/tag_value_format.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/tags/tag_iterator.h"
#include "core/text.h"

namespace {

constexpr const char* DEFAULT_SECTION_SEPARATOR = "-";
// The Ex forms' log line shows at most this much of the running file operation's section.
constexpr int LOGGED_SECTION_LENGTH = 127;

}  // namespace

int32_t ISISAPI IniWriteCallback(void* context, const char* key, const char* value, void* data) {
    if (context == nullptr) return 0;
    return static_cast<SDKDriverBaseC*>(context)->WriteIniValue(key, value, data);
}

int32_t ISISAPI IniReadCallback(void* context, const char* key, const char* defaultText, char* buffer,
                                int32_t size, void* data) {
    if (context == nullptr) return 0;
    return static_cast<SDKDriverBaseC*>(context)->ReadIniValue(key, defaultText, buffer, size, data);
}

std::string SDKDriverBaseC::GetDefaultTagSection() {
    std::string section = GetDriverBaseName() + DEFAULT_SECTION_SEPARATOR;
    if (SDKTagBaseC* scannerId = FindTag(TagId::ScannerId)) section += scannerId->GetAscii();
    return section;
}

int32_t SDKDriverBaseC::WriteIniValue(const char* key, const char* value, void* /*data*/) {
    m_tagFile.builder.Append(key ? key : "", value ? value : "");
    return 0;
}

int32_t SDKDriverBaseC::ReadIniValue(const char* key, const char* defaultText, char* buffer, int32_t size,
                                     void* /*data*/) {
    return m_tagFile.keys.GetString(key, defaultText, buffer, size);
}

void SDKDriverBaseC::TagSaveFile(const char* section, const char* file) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagSaveFile: Enter\n");
    const std::string path = file ? file : GetSetscanPath();
    const std::string sectionName = section ? section : GetDefaultTagSection();
    ScopedValue<const char*> runningSection(m_pszTagSection, sectionName.c_str());
    ScopedValue<bool> active(m_bTagFileActive, true);
    try {
        TagSaveFileEx(reinterpret_cast<void*>(&IniWriteCallback), const_cast<char*>(path.c_str()));
        m_tagFile.builder.WriteSection(m_pszTagSection, path.c_str());
    } catch (IsisError) {
        // Nothing of a save cut short reaches the file.
        m_tagFile.builder.Clear();
        SDKPrintMask(LogMask::ISIS_MSG, "TagSaveFile throwing error.\n");
        throw;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagSaveFile: Exit\n");
}

void SDKDriverBaseC::TagRestoreFile(const char* section, const char* file) {
    SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreFile: Enter\n");
    const std::string path = file ? file : GetSetscanPath();
    const std::string sectionName = section ? section : GetDefaultTagSection();
    ScopedValue<const char*> runningSection(m_pszTagSection, sectionName.c_str());
    ScopedValue<bool> active(m_bTagFileActive, true);
    m_tagFile.keys.Load(m_pszTagSection, path.c_str());
    try {
        TagRestoreFileEx(reinterpret_cast<void*>(&IniReadCallback), const_cast<char*>(path.c_str()));
    } catch (IsisError) {
        SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreFile throwing error.\n");
        throw;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreFile: Exit\n");
}

// The host's data is opaque: it is passed on untouched and logged by its address alone.
void SDKDriverBaseC::TagSaveFileEx(void* callback, void* data) {
    const auto write = reinterpret_cast<TagValueWriter>(callback);
    if (write == nullptr) Raise(PIX_ERR_PARAM);
    std::string defaultSection = GetDefaultTagSection();
    void* context = m_bTagFileActive ? static_cast<void*>(this) : defaultSection.data();
    const ScopedValue<bool> settingAll = SettingAllTags();
    SDKPrintMask(LogMask::ISIS_MSG, "TagSaveFileEx: (0x%08lx) section=[%.*s]\n",
                 static_cast<unsigned long>(ValueOf(data)), LOGGED_SECTION_LENGTH,
                 m_bTagFileActive ? m_pszTagSection : "null");
    for (const SDKTagEntry& row : m_tagTable) {
        if (!row.tag->IsInitialized() || !row.tag->IsPersistent()) continue;
        SDKTagIteratorC(*row.tag).WriteIniValues(write, context, data);
    }
    SDKPrintMask(LogMask::ISIS_MSG, "TagSaveFileEx: Exiting!\n");
}

void SDKDriverBaseC::TagRestoreFileEx(void* callback, void* data) {
    const auto read = reinterpret_cast<TagValueReader>(callback);
    if (read == nullptr) Raise(PIX_ERR_PARAM);
    std::string defaultSection = GetDefaultTagSection();
    void* context = m_bTagFileActive ? static_cast<void*>(this) : defaultSection.data();
    const ScopedValue<bool> settingAll = SettingAllTags();
    SDKPrintMask(LogMask::ISIS_MSG, "TagRestoreFileEx (0x%08lx) section=[%.*s]\n",
                 static_cast<unsigned long>(ValueOf(data)), LOGGED_SECTION_LENGTH,
                 m_bTagFileActive ? m_pszTagSection : "null");
    for (const SDKTagEntry& row : m_tagTable) {
        if (!row.tag->IsInitialized() || !row.tag->IsPersistent()) continue;
        SDKTagIteratorC(*row.tag).ReadIniValues(read, context, data);
    }
}
