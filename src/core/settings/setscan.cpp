#include "core/settings/setscan.h"

#include <windows.h>
#include <shlobj.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "core/text.h"

namespace {

constexpr const char* SETSCAN_FILE_NAME =
    "setscan.ini";  // bare: the profile functions look in the Windows directory
constexpr const char* ISIS_DRIVERS_FOLDER = "ISIS Drivers";
constexpr const char* WINDOWS_FALLBACK_FOLDER = "derider";

// GetPrivateProfileIntA answers its default for an absent key. Two reads with different defaults
// tell an absent key from one that holds the first default.
constexpr int ABSENT_PROBE = 203;
constexpr int ABSENT_PROBE_AGAIN = 175;

// The default that marks a text key as absent, so that the next file is searched.
constexpr const char* ABSENT_TEXT_MARKER = "ERR5435454142677";
constexpr int ABSENT_TEXT_MARKER_SIZE = 17;

constexpr int TEXT_READ_START_SIZE = 256;
constexpr size_t LONGEST_PROFILE_TEXT = 64 * 1024;

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string ShellFolder(int csidl) {
    char folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE)) return {};
    return folder;
}

std::string SetscanPathIn(bool common) {
    const std::string folder = GetIsisDriversFolder(common);
    CreateFolder(folder.c_str());  // a folder that cannot be made still names the file
    return folder + '\\' + SETSCAN_FILE_NAME;
}

// The two files that come before the Windows directory's, in search order.
std::array<const char*, 2> PerUserThenCommon() { return {GetSetscanPath(), GetCommonSetscanPath()}; }

std::optional<int> ReadIntFrom(const char* file, const char* section, const char* key) {
    const int value = static_cast<int>(GetPrivateProfileIntA(section, key, ABSENT_PROBE, file));
    if (value != ABSENT_PROBE) return value;
    const int again = static_cast<int>(GetPrivateProfileIntA(section, key, ABSENT_PROBE_AGAIN, file));
    if (again != ABSENT_PROBE_AGAIN) return again;
    return std::nullopt;
}

// The count of characters of the key's text in one file, or nothing when that file does not have
// the key. A buffer too small for the marker reads through one that holds it.
std::optional<int> ReadTextFrom(const char* file, const char* section, const char* key, char* buffer,
                                int size) {
    std::vector<char> roomForMarker;
    char* target = buffer;
    int targetSize = size;
    if (size < ABSENT_TEXT_MARKER_SIZE) {
        roomForMarker.resize(ABSENT_TEXT_MARKER_SIZE);
        target = roomForMarker.data();
        targetSize = ABSENT_TEXT_MARKER_SIZE;
    }
    const int count = static_cast<int>(GetPrivateProfileStringA(section, key, ABSENT_TEXT_MARKER, target,
                                                                static_cast<DWORD>(targetSize), file));
    if (_stricmp(target, ABSENT_TEXT_MARKER) == 0) return std::nullopt;
    if (target == buffer) return count;
    CopyTextBounded(buffer, target, static_cast<size_t>(size));
    return static_cast<int>(strlen(buffer));
}

}  // namespace

std::string IsisDriversFolderIn(const char* applicationDataFolder) {
    std::string folder;
    if (applicationDataFolder != nullptr && applicationDataFolder[0] != '\0') {
        folder = applicationDataFolder;
    } else {
        char windows[MAX_PATH] = {};
        GetWindowsDirectoryA(windows, MAX_PATH);
        folder = windows;
        if (!folder.empty() && folder.back() == '\\') folder.pop_back();
        folder = folder + '\\' + WINDOWS_FALLBACK_FOLDER;
    }
    return WithBackslash(folder) + ISIS_DRIVERS_FOLDER;
}

std::string GetIsisDriversFolder(bool common) {
    return IsisDriversFolderIn(ShellFolder(common ? CSIDL_COMMON_APPDATA : CSIDL_APPDATA).c_str());
}

const char* GetSetscanPath() {
    static const std::string path = SetscanPathIn(false);
    return path.c_str();
}

const char* GetCommonSetscanPath() {
    static const std::string path = SetscanPathIn(true);
    return path.c_str();
}

int ReadSetscanInt(const char* section, const char* key, int defaultValue) {
    for (const char* file : PerUserThenCommon()) {
        if (const std::optional<int> value = ReadIntFrom(file, section, key)) return *value;
    }
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, SETSCAN_FILE_NAME));
}

int ReadSetscanString(const char* section, const char* key, const char* defaultValue, char* buffer,
                      int size) {
    if (buffer == nullptr || size <= 0) return 0;
    for (const char* file : PerUserThenCommon()) {
        if (const std::optional<int> count = ReadTextFrom(file, section, key, buffer, size)) return *count;
    }
    return static_cast<int>(GetPrivateProfileStringA(section, key, defaultValue, buffer,
                                                     static_cast<DWORD>(size), SETSCAN_FILE_NAME));
}

std::string ReadSetscanText(const char* section, const char* key, const char* defaultValue) {
    std::vector<char> buffer(TEXT_READ_START_SIZE);
    for (;;) {
        const int size = static_cast<int>(buffer.size());
        const int count = ReadSetscanString(section, key, defaultValue, buffer.data(), size);
        // A text cut to the buffer comes back as size - 1 characters.
        if (count < size - 1 || buffer.size() >= LONGEST_PROFILE_TEXT)
            return std::string(buffer.data(), count);
        buffer.resize(buffer.size() * 2);
    }
}

int ReadSetscanSection(const char* section, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    for (const char* file : PerUserThenCommon()) {
        const int count =
            static_cast<int>(GetPrivateProfileSectionA(section, buffer, static_cast<DWORD>(size), file));
        if (count > 0) return count;
    }
    return static_cast<int>(
        GetPrivateProfileSectionA(section, buffer, static_cast<DWORD>(size), SETSCAN_FILE_NAME));
}

void WriteSetscanString(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, GetSetscanPath());
}

bool CreateFolder(const char* path) { return CreateDirectoryA(path, nullptr) != FALSE; }
