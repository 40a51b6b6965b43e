// The preset folder: where a driver's presets live, their file names, the list the user picks
// from, and the copy of the folder that a cancelled settings dialog goes back to.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/presets/folder_files.h"
#include "core/presets/preset_names.h"
#include "core/presets/preset_texts.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr const char* PRESETS_FOLDER = "Presets";
constexpr const char* MODEL_FOLDER_FORMAT = "Model %ld";
// File names are built within MAX_PATH: the path before the extension is at most this long.
constexpr size_t LONGEST_PRESET_PATH_STEM = 255;

// A name's free variant: "[n]" after it for n up to this, then "[n]" before it.
constexpr int32_t FIRST_NAME_NUMBER = 2;
constexpr int32_t LAST_SUFFIX_NUMBER = 1000;

// The temporary copies of the preset folder: "DEZIRAVIZ" and four digits in the temporary folder.
constexpr const char* PRESET_COPY_PREFIX = "DEZIRAVIZ";
constexpr int32_t PRESET_COPY_SLOTS = 5000;

std::string WithNumber(const char* format, long number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// The name without a final "[digits]".
std::string WithoutNumberSuffix(const std::string& name) {
    if (name.size() < 3 || name.back() != ']') return name;
    const size_t open = name.rfind('[');
    if (open == std::string::npos || open + 2 > name.size() - 1) return name;
    for (size_t i = open + 1; i + 1 < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return name;
    }
    return name.substr(0, open);
}

std::string PresetCopyBase() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string base = folder;
    if (base.empty() || base.back() != '\\') base += '\\';
    return base + PRESET_COPY_PREFIX;
}

// Only a folder of the driver's own making is emptied and removed.
bool IsPresetCopyFolder(const std::string& folder) {
    const std::string base = PresetCopyBase();
    return folder.size() > base.size() &&
           EqualsIgnoringCase(std::string_view(folder).substr(0, base.size()), base);
}

// Copies every file of one folder into another; false when a file did not arrive.
bool CopyFolderFiles(const std::string& from, const std::string& to, bool skipReadOnlyTargets) {
    bool complete = true;
    const bool listed = ForEachFileIn(from, [&](const WIN32_FIND_DATAA& file) {
        const std::string target = to + '\\' + file.cFileName;
        // A protected preset cannot have changed; it stays as it is.
        const DWORD attributes = GetFileAttributesA(target.c_str());
        if (skipReadOnlyTargets && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_READONLY))
            return;
        if (!CopyFileA((from + '\\' + file.cFileName).c_str(), target.c_str(), FALSE)) complete = false;
    });
    return listed && complete;
}

}  // namespace

std::string SDKDriverBaseC::GetPresetFolder() {
    std::string folder =
        GetIsisDriversFolder(true) + '\\' + PRESETS_FOLDER + '\\' + GetDriverBaseName() + '\\';
    SDKTagBaseC* scannerId = FindTag(TagId::ScannerId);
    const std::string id = scannerId ? scannerId->GetAscii() : std::string();
    // The scanner names itself: its name must not lead the folder anywhere else.
    return folder + (id.empty() ? WithNumber(MODEL_FOLDER_FORMAT, m_lConfigSection) : SafeFolderName(id));
}

std::string SDKDriverBaseC::GetPresetFileName(const char* name) {
    const std::string folder = GetPresetFolder() + '\\';
    if (folder.size() >= LONGEST_PRESET_PATH_STEM) return {};
    std::string file = ReplaceIllegalChars(name ? name : "");
    if (folder.size() + file.size() > LONGEST_PRESET_PATH_STEM)
        file.resize(LONGEST_PRESET_PATH_STEM - folder.size());
    return folder + file + PRESET_FILE_EXTENSION;
}

bool SDKDriverBaseC::PresetExists(const char* name) {
    const std::string path = GetPresetFileName(name);
    return !path.empty() && PathExists(path);
}

std::string SDKDriverBaseC::GetPresetDisplayName(const char* name) {
    const std::string trimmed = SanitizePresetNameStep(name ? name : "");
    if (!PresetExists(trimmed.c_str())) return trimmed;
    const std::string base = WithoutNumberSuffix(trimmed);
    for (int32_t n = FIRST_NAME_NUMBER; n <= LAST_SUFFIX_NUMBER; ++n) {
        const std::string candidate = base + WithNumber("[%ld]", n);
        if (!PresetExists(candidate.c_str())) return candidate;
    }
    for (int32_t n = FIRST_NAME_NUMBER;; ++n) {
        const std::string candidate = WithNumber("[%ld]", n) + base;
        if (!PresetExists(candidate.c_str())) return candidate;
    }
}

std::vector<SDKAsciiChoiceItemC> SDKDriverBaseC::BuildProfileList(size_t maximum) {
    SDKPrintMask(LogMask::ISIS_MSG, "Building Profile List\n");
    const std::string defaultName = DefaultPresetDisplayName(this);
    std::vector<SDKAsciiChoiceItemC> items;
    items.emplace_back(defaultName);
    const std::string pattern = std::string("*") + PRESET_FILE_EXTENSION;
    ForEachFileIn(
        GetPresetFolder(),
        [&](const WIN32_FIND_DATAA& file) {
            if (items.size() >= maximum) return;
            std::string name = file.cFileName;
            name = name.substr(0, name.rfind('.'));
            if (EqualsIgnoringCase(name, defaultName)) return;
            SDKPrintMask(LogMask::ISIS_MSG, "Adding profile - %s\n", name.c_str());
            items.emplace_back(name);
        },
        pattern.c_str());
    return items;
}

void SDKDriverBaseC::CopyPresetsToTemp() {
    m_presetCopy = PresetCopy{};
    const std::string base = PresetCopyBase();
    for (int32_t slot = 0; slot < PRESET_COPY_SLOTS; ++slot) {
        const std::string folder = base + WithNumber("%04ld", slot);
        if (CreateFolder(folder.c_str())) {
            m_presetCopy.folder = folder;
            break;
        }
    }
    if (m_presetCopy.folder.empty()) return;
    m_presetCopy.complete = CopyFolderFiles(GetPresetFolder(), m_presetCopy.folder, false);
    if (!m_presetCopy.complete) {
        SDKPrintMask(LogMask::ISIS_MSG, "Presets copied incompletely to %s; a cancel keeps them\n",
                     m_presetCopy.folder.c_str());
    }
}

void SDKDriverBaseC::CopyPresetsFromTemp() {
    if (!IsPresetCopyFolder(m_presetCopy.folder)) return;
    // Emptying the folder is undone only by a copy that holds every preset it had.
    if (!m_presetCopy.complete) {
        RemovePresetTemp();
        return;
    }
    const std::string folder = GetPresetFolder();
    DeleteFolderFiles(folder, ReadOnlyFiles::Keep);
    if (!CopyFolderFiles(m_presetCopy.folder, folder, true)) {
        // The copy is all that holds the presets that did not come back: it stays on disk.
        SDKPrintMask(LogMask::ISIS_MSG, "Presets not all put back; their copy stays in %s\n",
                     m_presetCopy.folder.c_str());
        m_presetCopy = PresetCopy{};
        return;
    }
    RemovePresetTemp();
}

void SDKDriverBaseC::RemovePresetTemp() {
    if (!IsPresetCopyFolder(m_presetCopy.folder)) return;
    // The copy of a read-only preset is read-only too; it goes with the rest.
    DeleteFolderFiles(m_presetCopy.folder, ReadOnlyFiles::Delete);
    RemoveDirectoryA(m_presetCopy.folder.c_str());
    m_presetCopy = PresetCopy{};
}
