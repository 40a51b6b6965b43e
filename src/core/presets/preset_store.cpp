// Saving, loading, deleting, importing and comparing presets. A preset file holds one section,
// "Preset": every persistent tag's values, then the description and the name of the driver
// that wrote it.

#include <windows.h>

#include <array>
#include <string>

#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/persistence/ini_file.h"
#include "core/persistence/ini_key_list.h"
#include "core/persistence/tag_value_format.h"
#include "core/presets/folder_files.h"
#include "core/presets/preset_names.h"
#include "core/presets/preset_texts.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/tags/toolkit/profile_name_select.h"
#include "core/text.h"

namespace {

constexpr const char* PRESET_SECTION = "Preset";
constexpr const char* DESCRIPTION_KEY = "Preset Description";
constexpr const char* DRIVER_KEY = "Preset Driver";
constexpr const char* DEFAULT_DESCRIPTION = "Default settings.";
constexpr size_t DESCRIPTION_MAX_LENGTH = 1023;
constexpr const char* TEMPORARY_FILE_PREFIX = "PIX";

// The parts of a save (ProfileSave's argument; 0 means all).
constexpr int32_t PRESET_PART_VALUES = 0x1;
constexpr int32_t PRESET_PART_DRIVER = 0x2;
constexpr int32_t PRESET_PART_DESCRIPTION = 0x4;
constexpr int32_t PRESET_PART_ALL = PRESET_PART_VALUES | PRESET_PART_DRIVER | PRESET_PART_DESCRIPTION;

// Keys that do not make two presets differ.
constexpr std::array<const char*, 8> kKeysLeftOutOfComparisons = {
    "ProfileNameSelect",     "ProfileUseAdvancedConfig",
    "ProfileNewDescription", "ProfileSetupDescription",
    "Preset Description",    "Preset",
    "Preset Protection",     "Preset Driver",
};

bool IsLeftOutOfComparisons(const char* key) {
    for (const char* leftOut : kKeysLeftOutOfComparisons) {
        if (EqualsIgnoringCase(key, leftOut)) return true;
    }
    return false;
}

// Every folder of the path from the one after the drive on; existing ones stay as they are.
void CreateFoldersOf(const std::string& path) {
    const size_t first = path.find('\\');
    if (first == std::string::npos) return;
    for (size_t end = path.find('\\', first + 1); end != std::string::npos; end = path.find('\\', end + 1)) {
        CreateFolder(path.substr(0, end).c_str());
    }
}

}  // namespace

std::string SDKDriverBaseC::SelectedPresetName() {
    if (!m_tags.profileNameSelect) return {};
    // While every tag is being set, the selection answers the name it holds.
    const ScopedValue<bool> settingAll = SettingAllTags();
    return m_tags.profileNameSelect->GetAscii();
}

std::string SDKDriverBaseC::ShownPresetName() {
    return m_tags.profileNameSelect ? m_tags.profileNameSelect->GetAscii() : std::string();
}

void SDKDriverBaseC::SelectPreset(const std::string& name) {
    m_tags.profileNameSelect->SetAscii(name.c_str());
}

int32_t SDKDriverBaseC::ProfileSave(int32_t parts) {
    if (!m_tags.profileNewName || !m_tags.profileNewDescription) return PIX_ERR_NOTAG;
    std::string name;
    {
        const ScopedValue<bool> settingAll = SettingAllTags();
        name = TrimTrailingSpaces(m_tags.profileNewName->GetAscii());
        m_tags.profileNewName->SetAscii(name.c_str());
    }
    return SavePreset(std::string(SkipLeadingSpaces(name)), parts);
}

int32_t SDKDriverBaseC::SavePreset(const std::string& name, int32_t parts) {
    if (!m_tags.profileNewDescription) return PIX_ERR_NOTAG;
    if (parts == 0) parts = PRESET_PART_ALL;
    if (name.empty()) return PIX_ERR_PRESETNAME;
    // "[Default]" holds the defaults; no other settings may take its name, even before its
    // file exists.
    const bool isDefault = IsDefaultPresetName(this, name);
    if (isDefault && !m_bWritingDefaultPreset) return PIX_ERR_FILECREATE;
    const std::string path = GetPresetFileName(name.c_str());
    if (path.empty()) return PIX_ERR_PRESETPATH;

    const ScopedValue<bool> settingAll = SettingAllTags();
    CreateFoldersOf(path);
    const bool existed = PathExists(path);
    if (!CanWriteIniFile(path.c_str())) return PIX_ERR_FILECREATE;
    if (parts & PRESET_PART_VALUES) {
        try {
            TagSaveFile(PRESET_SECTION, path.c_str());
        } catch (IsisError code) {
            // A new preset that got no values is none.
            if (!existed) DeleteFileA(path.c_str());
            return code;
        }
    }
    if (parts & PRESET_PART_DESCRIPTION) {
        const std::string description = m_tags.profileNewDescription->GetAscii();
        if (const int32_t result = WritePresetDescription(description.c_str(), path.c_str()); result != 0)
            return result;
    }
    if ((parts & PRESET_PART_DRIVER) &&
        !WritePrivateProfileStringA(PRESET_SECTION, DRIVER_KEY, GetDriverBaseName().c_str(), path.c_str())) {
        return PIX_ERR_FILECREATE;
    }
    FlushIniFile(path.c_str());
    if (m_tags.profileDialogUpdate) m_tags.profileDialogUpdate->SetLong(0, 1);
    if (isDefault) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    return 0;
}

int32_t SDKDriverBaseC::ProfileSaveSelected(int32_t parts) {
    auto* selection = dynamic_cast<SDKTagProfileNameSelectC*>(m_tags.profileNameSelect);
    if (!m_tags.profileNewName || !selection) return 0;
    const std::string selected = selection->GetSelectedName();
    {
        // The name tag takes a host's writes only in the Presets dialog; this copy is the
        // driver's own.
        const ScopedValue<bool> settingAll = SettingAllTags();
        m_tags.profileNewName->SetAscii(selected.c_str());
    }
    const int32_t result = ProfileSave(parts);
    // Settings that were not saved stay as they are, and stay marked as changed: selecting
    // the preset again would load it over them.
    if (result != 0) return result;
    selection->SetModified(false);
    SelectPreset(selected);
    return 0;
}

int32_t SDKDriverBaseC::GetDefaultPreset(bool keep) {
    if (keep) TagSaveValue(0);
    ScopeExit takeBack([this, keep] {
        if (keep) TagRestoreValue(0);
    });
    TagSetDefault(0);
    const std::string name = DefaultPresetDisplayName(this);
    {
        const ScopedValue<bool> settingAll = SettingAllTags();
        if (m_tags.profileNewName) m_tags.profileNewName->SetAscii(name.c_str());
        if (m_tags.profileNewDescription) {
            m_tags.profileNewDescription->SetAscii(LocalizedText(this, DEFAULT_DESCRIPTION).c_str());
        }
    }
    // Once the file exists it is read-only, and this save leaves it as it is.
    ScopedValue<bool> writingDefault(m_bWritingDefaultPreset, true);
    SavePreset(name, 0);
    return 0;
}

int32_t SDKDriverBaseC::ReadPresetDescription() {
    if (!m_tags.profileNameSelect || !m_tags.profileNewDescription) return PIX_ERR_NOTAG;
    const std::string name = SelectedPresetName();
    if (name.empty()) return PIX_ERR_PRESETNAME;
    const std::string path = GetPresetFileName(name.c_str());
    if (path.empty()) return PIX_ERR_PRESETPATH;
    // A preset whose file is gone loads nothing, and must not be taken for loaded.
    if (!PathExists(path)) return PIX_ERR_FILEOPEN;
    try {
        TagRestoreFile(PRESET_SECTION, path.c_str());
    } catch (IsisError code) {
        return code;
    }
    char description[DESCRIPTION_MAX_LENGTH + 1] = "";
    GetPrivateProfileStringA(PRESET_SECTION, DESCRIPTION_KEY, "", description, sizeof description,
                             path.c_str());
    m_tags.profileNewDescription->SetAscii(DecodeLineBreaks(description).c_str());
    return 0;
}

int32_t SDKDriverBaseC::WritePresetDescription(const char* text, const char* file) {
    std::string description = text ? text : "";
    if (description.size() > DESCRIPTION_MAX_LENGTH) description.resize(DESCRIPTION_MAX_LENGTH);
    const std::string stored = EncodeLineBreaks(description);
    if (!WritePrivateProfileStringA(PRESET_SECTION, DESCRIPTION_KEY, stored.c_str(), file))
        return PIX_ERR_FILECREATE;
    return 0;
}

int32_t SDKDriverBaseC::ProfileDelete(int32_t lParam2) {
    if (!m_tags.profileNameSelect) return PIX_ERR_NOTAG;
    const char* name = PointerOf<const char>(lParam2);
    if (name == nullptr || name[0] == '\0') return PIX_ERR_PRESETNAME;
    const std::string path = GetPresetFileName(name);
    if (path.empty()) return PIX_ERR_PRESETPATH;
    // Deleting another preset leaves the selection, and the settings, as they are; deleting the
    // selected one selects "[Default]", whether or not the settings were changed since it was
    // loaded.
    const bool selected = EqualsIgnoringCase(path, GetPresetFileName(SelectedPresetName().c_str()));
    if (!DeleteUnprotectedFile(path)) return 0;
    if (selected) SelectPreset(DefaultPresetDisplayName(this));
    if (m_tags.profileDialogUpdate) m_tags.profileDialogUpdate->SetLong(0, 1);
    return 0;
}

int32_t SDKDriverBaseC::DeleteSelectedPreset() {
    if (!m_tags.profileNameSelect) return PIX_ERR_NOTAG;
    // The preset the user sees selected: with changed settings that is the new name they are
    // shown under, whose file there is not yet.
    const std::string name = ShownPresetName();
    if (name.empty()) return PIX_ERR_PRESETNAME;
    const std::string path = GetPresetFileName(name.c_str());
    if (path.empty()) return 0;
    // A file that stays (the read-only "[Default]") is still the selected preset: selecting
    // "[Default]" again would only load the defaults over the current settings.
    if (!DeleteUnprotectedFile(path)) return 0;
    SelectPreset(DefaultPresetDisplayName(this));
    if (m_tags.profileDialogUpdate) m_tags.profileDialogUpdate->SetLong(0, 1);
    return 0;
}

int32_t SDKDriverBaseC::ProfileImport(int32_t lParam2) {
    const char* source = PointerOf<const char>(lParam2);
    const std::string name = source ? PresetSourceFileName(source) : std::string();
    if (name.empty()) return PIX_ERR_PRESETIMPORT;
    // The preset folder must exist already: an import makes none.
    const std::string target = GetPresetFolder() + '\\' + name;
    if (!CopyFileA(source, target.c_str(), TRUE)) return PIX_ERR_PRESETIMPORT;
    if (m_tags.profileDialogUpdate) m_tags.profileDialogUpdate->SetLong(0, 1);
    return 0;
}

bool SDKDriverBaseC::CompareProfileINIFiles(const char* fileA, const char* fileB) {
    SDKPrintMask(LogMask::ISIS_MSG, "CompareProfileINIFiles Enter\n");
    IniKeyList a;
    IniKeyList b;
    a.Load(PRESET_SECTION, fileA);
    b.Load(PRESET_SECTION, fileB);
    for (const IniKeyList::Entry& entry : a.Entries()) {
        if (IsLeftOutOfComparisons(entry.key)) continue;
        const char* valueB = b.Find(entry.key);
        if (valueB != nullptr && EqualsIgnoringCase(entry.value, valueB)) continue;
        if (!IsPresetKeyDifference(entry.key, entry.value, valueB ? valueB : "")) continue;
        SDKPrintMask(LogMask::ISIS_MSG, "CompareProfileINIFiles Profiles Different key[%s] : %s != %s\n",
                     entry.key, entry.value, valueB ? valueB : "");
        return true;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "CompareProfileINIFiles Profiles Same or No Check\n");
    return false;
}

bool SDKDriverBaseC::SettingsDifferFromPreset(const std::string& name) {
    if (!PresetExists(name.c_str())) return false;
    const std::string preset = GetPresetFileName(name.c_str());
    char folder[MAX_PATH] = "";
    char current[MAX_PATH] = "";
    if (!GetTempPathA(sizeof folder, folder) ||
        !GetTempFileNameA(folder, TEMPORARY_FILE_PREFIX, 0, current)) {
        return false;
    }
    ScopeExit remove([&current] {
        FlushIniFile(current);
        DeleteFileA(current);
    });
    // A save that fails leaves the file empty, which compares as unchanged.
    try {
        TagSaveFile(PRESET_SECTION, current);
        if (m_tags.profileNewDescription) {
            WritePresetDescription(m_tags.profileNewDescription->GetAscii().c_str(), current);
        }
    } catch (IsisError) {
    }
    return CompareProfileINIFiles(current, preset.c_str());
}
