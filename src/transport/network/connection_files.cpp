#include "transport/network/connection_files.h"

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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

// Joined through WithBackslash and so written without a leading backslash, unlike the fallback
// folder below, which is appended directly.
constexpr const char* NETWORK_SETUP_FOLDER = "ISIS Drivers\\Network Setup";
constexpr const char* WINDOWS_FALLBACK_FOLDER = "\\derider";  // when the shell folder cannot be had
constexpr const char* OLD_WINDOWS_SETUP_FOLDER = "derider\\shared";
constexpr const char* SHARED_SCANNERS_FILE = "daroviva.ini";
constexpr const char* SHARED_SCANNERS_SECTION = "Shared Scanners";
constexpr const char* SHARE_KEY_FORMAT = "Share%ld";
constexpr const char* SHARED_SCANNER_FILE = "zaderos.ini";
constexpr const char* SHARED_SCANNER_FILE_FORMAT = "%s\\%s\\zaderos.ini";  // setup folder, share
constexpr const char* SHARED_SCANNER_SECTION = "Settings";
constexpr const char* MODEL_KEY = "Model";
constexpr const char* CONNECTION_KEY = "Connection";

constexpr const char* LOCATION_KEY = "ZadEroINILoc";
constexpr const char* OPTIONS_SECTION = "Options";
constexpr const char* PORT_KEY = "Port Number";

// Characters that a Windows share name cannot hold; in a path they would lead elsewhere.
constexpr const char* NOT_IN_SHARE_NAMES = "\\/:*?\"<>|";

// The two forms of a network address.
constexpr char PORT_SEPARATOR = ':';
constexpr char PATH_SEPARATOR = '\\';
constexpr const char* UNC_PREFIX = "\\\\";
constexpr size_t UNC_PREFIX_LENGTH = 2;
constexpr int DECIMAL = 10;

// The number is cast to long to match the %ld of the formats. Number 7 gives
// "Network.Connection/007" or "Share7"; a number above 999 simply takes more digits.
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

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// Looks at the characters only, not at whether they form a valid IP address: "1..2" passes, and so
// does an empty text.
bool IsDottedDigits(const std::string& text) {
    return text.find_first_not_of("0123456789.") == std::string::npos;
}

// The text before and after the first `separator`; all of it before, nothing after, when there
// is none.
std::pair<std::string, std::string> CutAt(const std::string& text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) return {text, std::string()};
    return {text.substr(0, at), text.substr(at + 1)};
}

// The address of "10.0.0.5:57262\SCANNER1".
NetworkAddress ParseNumericAddress(const std::string& address) {
    NetworkAddress parts;
    // The scanner name is cut off first, so a colon within it is not taken for the port's.
    const auto [beforeScanner, scanner] = CutAt(address, PATH_SEPARATOR);
    parts.scannerName = scanner;
    const auto [ip, port] = CutAt(beforeScanner, PORT_SEPARATOR);
    if (!port.empty()) parts.port = static_cast<int32_t>(std::strtol(port.c_str(), nullptr, DECIMAL));
    // inet_addr gives the address in network byte order, the same order in which ResolveHost
    // copies it, so both address forms fill the field alike.
    parts.address = inet_addr(ip.c_str());
    return parts;
}

// The share that a serving computer's zaderos.ini names for its daroviva.ini, when the location
// has the one form that sharing writes, "\\<computer>\<share>\daroviva.ini", on `host` itself.
// The location comes from another computer: a path of any other form is not followed.
std::optional<std::string> SetupShareOf(const std::string& location, const std::string& host) {
    if (location.compare(0, UNC_PREFIX_LENGTH, UNC_PREFIX) != 0) return std::nullopt;
    // For host SERVER1, "\\server1\Setup\daroviva.ini" splits into computer, share "Setup" and
    // file, and "Setup" is returned. With a further folder in the path, the file part would be
    // "sub\daroviva.ini" and the comparison below would reject it.
    const auto [computer, rest] = CutAt(location.substr(UNC_PREFIX_LENGTH), PATH_SEPARATOR);
    const auto [share, file] = CutAt(rest, PATH_SEPARATOR);
    if (computer.empty() || lstrcmpiA(computer.c_str(), host.c_str()) != 0) return std::nullopt;
    if (!IsPlainFolderName(share) || lstrcmpiA(file.c_str(), SHARED_SCANNERS_FILE) != 0) return std::nullopt;
    return share;
}

// Windows Sockets for the life of a look-up; the counted start leaves other users' untouched.
class WinsockScope {
public:
    WinsockScope() { m_bStarted = WSAStartup(MAKEWORD(2, 2), &m_data) == 0; }
    ~WinsockScope() {
        if (m_bStarted) WSACleanup();
    }
    // A copy would call WSACleanup a second time for a single start.
    WinsockScope(const WinsockScope&) = delete;
    WinsockScope& operator=(const WinsockScope&) = delete;

private:
    WSADATA m_data{};
    bool m_bStarted = false;
};

// The first IPv4 address of a computer name; 0 when it cannot be resolved.
uint32_t ResolveHost(const std::string& host) {
    const WinsockScope winsock;
    const hostent* entry = gethostbyname(host.c_str());
    // Only an AF_INET entry is sure to hold the four bytes copied below. The copy is made while
    // the WinsockScope still lives, because the entry's memory belongs to Windows Sockets.
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return 0;
    uint32_t address = 0;
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
    return address;
}

// The address of "\\SERVER1\SCANNER1"; with look-ups, the port that the server's daroviva.ini
// gives and the computer's address.
std::optional<NetworkAddress> ParseNamedAddress(const std::string& address, bool noLookUp) {
    NetworkAddress parts;
    if (address.size() > UNC_PREFIX_LENGTH) {
        const auto [host, scanner] = CutAt(address.substr(UNC_PREFIX_LENGTH), PATH_SEPARATOR);
        parts.hostName = host;
        parts.scannerName = scanner;
    }
    // Without look-ups only the two names are filled in, and neither a file nor the network is
    // touched.
    if (noLookUp) return parts;
    const std::string location =
        ReadIniText(SHARED_SCANNER_SECTION, LOCATION_KEY, address + PATH_SEPARATOR + SHARED_SCANNER_FILE);
    if (location.empty()) return std::nullopt;
    const std::optional<std::string> setupShare = SetupShareOf(location, parts.hostName);
    if (!setupShare) return std::nullopt;
    const std::string setupFile =
        UNC_PREFIX + parts.hostName + PATH_SEPARATOR + *setupShare + PATH_SEPARATOR + SHARED_SCANNERS_FILE;
    // A missing port gives 0 and so does a name that cannot be resolved, yet the result is still
    // returned. A caller that means to connect has to check both values.
    parts.port = static_cast<int32_t>(GetPrivateProfileIntA(OPTIONS_SECTION, PORT_KEY, 0, setupFile.c_str()));
    parts.address = ResolveHost(parts.hostName);
    return parts;
}

}  // namespace

std::string ReadIniText(const char* section, const char* key, const std::string& file, const char* defaultValue) {
    char value[TEXT_BUFFER_SIZE] = "";
    GetPrivateProfileStringA(section, key, defaultValue, value, sizeof value, file.c_str());
    return value;
}

std::string LocalComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return {};
    return name;
}

// Guards names that become one folder of a path: with a separator or ".." in it, a name would lead
// out of the setup folder. The cast to unsigned char keeps accented letters, which are negative as
// plain char, from counting as control characters.
bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < ' ' || std::strchr(NOT_IN_SHARE_NAMES, c)) return false;
    }
    return true;
}

// Both keys must be there for an entry to count. Keys that exist with empty values give an entry
// with empty texts, which is how a deleted connection looks.
std::optional<StoredNetworkConnection> ReadNetworkConnection(int32_t number, const char* section) {
    std::optional<std::string> connection =
        ReadSetscanValue(section, NumberedKey(CONNECTION_KEY_FORMAT, number));
    if (!connection) return std::nullopt;
    std::optional<std::string> userName =
        ReadSetscanValue(section, NumberedKey(USER_NAME_KEY_FORMAT, number));
    if (!userName) return std::nullopt;
    return StoredNetworkConnection{std::move(*connection), std::move(*userName)};
}

void WriteNetworkConnection(int32_t number, const char* section, const std::string& connection,
                            const std::string& userName) {
    WriteSetscanString(section, NumberedKey(CONNECTION_KEY_FORMAT, number).c_str(), connection.c_str());
    WriteSetscanString(section, NumberedKey(USER_NAME_KEY_FORMAT, number).c_str(), userName.c_str());
}

// The numeric form is recognised by digits and dots before the first colon. An address without a
// colon is treated as a named one, even if its host is numeric.
std::optional<NetworkAddress> ParseNetworkAddress(const std::string& address, bool noLookUp) {
    const size_t colon = address.find(PORT_SEPARATOR);
    if (colon != std::string::npos && IsDottedDigits(address.substr(0, colon)))
        return ParseNumericAddress(address);
    return ParseNamedAddress(address, noLookUp);
}

// Three results are possible: an empty text for an empty host, nothing for a numeric host with
// port 0, and otherwise the address. A named host drops the port, which ParseNamedAddress later
// reads from the server's setup file.
std::optional<std::string> BuildNetworkAddress(const std::string& host, int32_t port,
                                               const std::string& scannerName) {
    if (host.empty()) return std::string();
    if (IsDottedDigits(host)) {
        if (port == 0) return std::nullopt;
        return host + PORT_SEPARATOR + std::to_string(port) + PATH_SEPARATOR + scannerName;
    }
    return UNC_PREFIX + host + PATH_SEPARATOR + scannerName;
}

std::string NetworkSetupFolder() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    if (!IsWindowsVistaOrLater()) return WithBackslash(windows) + OLD_WINDOWS_SETUP_FOLDER;
    char applicationData[MAX_PATH] = "";
    std::string base;
    if (SHGetSpecialFolderPathA(nullptr, applicationData, CSIDL_APPDATA, FALSE) && applicationData[0]) {
        base = applicationData;
    } else {
        base = windows;
        // The Windows folder ends in a backslash only when it is a drive's root, and the fallback
        // folder starts with one, so the extra one is taken off.
        if (!base.empty() && base.back() == PATH_SEPARATOR) base.pop_back();
        base += WINDOWS_FALLBACK_FOLDER;
    }
    return WithBackslash(base) + NETWORK_SETUP_FOLDER;
}

std::string SharedScannersFilePath() { return NetworkSetupFolder() + '\\' + SHARED_SCANNERS_FILE; }

// The marker serves as the default here, so a missing key gives nothing, while a key with an empty
// value gives an empty text.
std::optional<std::string> ReadSharedScanner(int32_t number) {
    const std::string key = NumberedKey(SHARE_KEY_FORMAT, number);
    std::string share =
        ReadIniText(SHARED_SCANNERS_SECTION, key.c_str(), SharedScannersFilePath(), NOT_FOUND_MARKER);
    if (share == NOT_FOUND_MARKER) return std::nullopt;
    return share;
}

void WriteSharedScanner(int32_t number, const std::string& shareName) {
    const std::string key = NumberedKey(SHARE_KEY_FORMAT, number);
    WritePrivateProfileStringA(SHARED_SCANNERS_SECTION, key.c_str(), shareName.c_str(),
                               SharedScannersFilePath().c_str());
}

std::string SharedScannerFolder(const std::string& shareName) {
    return NetworkSetupFolder() + '\\' + shareName;
}

// The fixed part of the result is 13 characters, two backslashes and the file name, while the
// format's own length is 17. That leaves room for the closing null.
std::string SharedScannerFilePath(const std::string& shareName) {
    const std::string folder = NetworkSetupFolder();
    std::string path(folder.size() + shareName.size() + std::strlen(SHARED_SCANNER_FILE_FORMAT), '\0');
    const int length =
        std::snprintf(path.data(), path.size(), SHARED_SCANNER_FILE_FORMAT, folder.c_str(), shareName.c_str());
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return path;
}

// The name is checked before it becomes part of a path. Nothing is returned only for a name that
// fails the check; a missing file or key shows merely as the default text in the fields.
std::optional<SharedScannerSettings> ReadSharedScannerSettings(const std::string& shareName) {
    if (!IsPlainFolderName(shareName)) return std::nullopt;
    const std::string file = SharedScannerFilePath(shareName);
    return SharedScannerSettings{ReadIniText(SHARED_SCANNER_SECTION, MODEL_KEY, file),
                                 ReadIniText(SHARED_SCANNER_SECTION, CONNECTION_KEY, file)};
}
