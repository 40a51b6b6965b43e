#include "transport/network/connection_files.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "core/settings/setscan.h"
#include "core/text.h"

namespace {

// What the readers pass as the default, so that a key that is there but empty can be told from
// one that is missing.
constexpr const char* NOT_FOUND_MARKER = "192837465QRW564738291";

// The files' texts are read into buffers of this size; a longer value is cut.
constexpr DWORD TEXT_BUFFER_SIZE = 1024;
constexpr size_t KEY_BUFFER_SIZE = 64;

constexpr const char* CONNECTION_KEY_FORMAT = "Network.Connection/%03ld";
constexpr const char* USER_NAME_KEY_FORMAT = "Network.UserName/%03ld";

constexpr const char* NETWORK_SETUP_FOLDER = "Network Setup";
constexpr const char* OLD_WINDOWS_SETUP_FOLDER = "derider\\shared";
constexpr const char* SHARED_SCANNERS_FILE = "daroviva.ini";
constexpr const char* SHARED_SCANNERS_SECTION = "Shared Scanners";
constexpr const char* SHARE_KEY_FORMAT = "Share%ld";
constexpr const char* SHARED_SCANNER_FILE = "zaderos.ini";
constexpr const char* SHARED_SCANNER_SECTION = "Settings";
constexpr const char* MODEL_KEY = "Model";
constexpr const char* CONNECTION_KEY = "Connection";

// Characters that a Windows share name cannot hold; in a path they would lead elsewhere.
constexpr const char* NOT_IN_SHARE_NAMES = "\\/:*?\"<>|";

std::string NumberedKey(const char* format, int32_t number) {
    char key[KEY_BUFFER_SIZE];
    std::snprintf(key, sizeof key, format, static_cast<long>(number));
    return key;
}

std::optional<std::string> ReadSetscanValue(const char* section, const std::string& key) {
    char value[TEXT_BUFFER_SIZE] = "";
    ReadSetscanString(section, key.c_str(), NOT_FOUND_MARKER, value, sizeof value);
    if (std::strcmp(value, NOT_FOUND_MARKER) == 0) return std::nullopt;
    return std::string(value);
}

std::string ReadIniText(const char* section, const char* key, const char* defaultValue,
                        const std::string& file) {
    char value[TEXT_BUFFER_SIZE] = "";
    GetPrivateProfileStringA(section, key, defaultValue, value, sizeof value, file.c_str());
    return value;
}

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < ' ' || std::strchr(NOT_IN_SHARE_NAMES, c)) return false;
    }
    return true;
}

}  // namespace

std::optional<StoredNetworkConnection> ReadNetworkConnection(int32_t number, const char* section) {
    std::optional<std::string> connection =
        ReadSetscanValue(section, NumberedKey(CONNECTION_KEY_FORMAT, number));
    if (!connection) return std::nullopt;
    std::optional<std::string> userName =
        ReadSetscanValue(section, NumberedKey(USER_NAME_KEY_FORMAT, number));
    if (!userName) return std::nullopt;
    return StoredNetworkConnection{std::move(*connection), std::move(*userName)};
}

std::string NetworkSetupFolder() {
    if (IsWindowsVistaOrLater()) {
        char applicationData[MAX_PATH] = "";
        if (!SHGetSpecialFolderPathA(nullptr, applicationData, CSIDL_APPDATA, FALSE))
            applicationData[0] = '\0';
        return IsisDriversFolderIn(applicationData) + '\\' + NETWORK_SETUP_FOLDER;
    }
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    return WithBackslash(windows) + OLD_WINDOWS_SETUP_FOLDER;
}

std::string SharedScannersFilePath() { return NetworkSetupFolder() + '\\' + SHARED_SCANNERS_FILE; }

std::optional<std::string> ReadSharedScanner(int32_t number) {
    const std::string key = NumberedKey(SHARE_KEY_FORMAT, number);
    std::string share =
        ReadIniText(SHARED_SCANNERS_SECTION, key.c_str(), NOT_FOUND_MARKER, SharedScannersFilePath());
    if (share == NOT_FOUND_MARKER) return std::nullopt;
    return share;
}

std::optional<SharedScannerSettings> ReadSharedScannerSettings(const std::string& shareName) {
    if (!IsPlainFolderName(shareName)) return std::nullopt;
    const std::string file = NetworkSetupFolder() + '\\' + shareName + '\\' + SHARED_SCANNER_FILE;
    return SharedScannerSettings{ReadIniText(SHARED_SCANNER_SECTION, MODEL_KEY, "", file),
                                 ReadIniText(SHARED_SCANNER_SECTION, CONNECTION_KEY, "", file)};
}
