// Sharing a local scanner on the network. Nothing is served here: the driver publishes which
// scanner is shared under which name, in the network setup folder and through Windows shares,
// and the networking server program reads that and serves it.
//
//   <setup folder>\daroviva.ini       [Shared Scanners] Share1, Share2, ... (free numbers empty)
//                                     [Options] Share Name (the setup folder's own share)
//   <setup folder>\<share>\zaderos.ini [Settings] Driver, Model, Connection, Timeout, ZadEroINILoc
//
// None of this state lives in the driver object: every operation reads and writes the files.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/device_names.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "transport/network/connection_files.h"
#include "transport/network/network_setup.h"
#include "transport/network/share_routes.h"

namespace {

constexpr const char* SHARE_REMARK = "ISIS Networking Share";
// The names under which the setup folder itself may be shared, in the order they are tried.
constexpr const char* SETUP_SHARE_NAMES[] = {"DAROVIVA", "DUZEDERO", "ZIZUVIDU"};

constexpr const char* OPTIONS_SECTION = "Options";
constexpr const char* SETUP_SHARE_KEY = "Share Name";
constexpr const char* SETTINGS_SECTION = "Settings";
constexpr const char* DRIVER_KEY = "Driver";
constexpr const char* MODEL_KEY = "Model";
constexpr const char* CONNECTION_KEY = "Connection";
constexpr const char* TIMEOUT_KEY = "Timeout";
constexpr const char* LOCATION_KEY = "ZadEroINILoc";
constexpr const char* LOCATION_FORMAT = "\\\\%s\\%s\\daroviva.ini";

constexpr const char* NO_SCANNER = "None";
constexpr const char* NO_DEVICES_FOUND = "No Devices Found";
constexpr const char* DUPLICATE_TEXT =
    "There appears to already be a scanner shared by that name.  Please choose another name.";
constexpr const char* SHARE_FAILED_TEXT =
    "The scanner can't be shared with that name.  There may already be a shared resource with that name.  "
    "Please choose another name.";
constexpr const char* BAD_SETUP_LOG = "SDKDriverBaseC::NetworkShareScanner(), throw PIX_ERR_BADNETSETUP";

constexpr size_t LOCATION_SIZE = 512;

void WriteIniText(const char* section, const char* key, const std::string& value, const std::string& file) {
    WritePrivateProfileStringA(section, key, value.c_str(), file.c_str());
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every folder on the path that does not exist yet, one level after the other.
void CreateFolderPath(const std::string& path) {
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        if (at > 0 && path[at - 1] != ':') CreateFolder(path.substr(0, at).c_str());
    }
    CreateFolder(path.c_str());
}

// The setup folder exists and is shared; answers its share name. Raises PIX_ERR_SHARE_NAME when
// no name can be shared.
std::string EnsureNetworkShare() {
    const std::string folder = NetworkSetupFolder();
    CreateFolderPath(folder);
    const std::string setupFile = SharedScannersFilePath();
    const std::string existing = ReadIniText(OPTIONS_SECTION, SETUP_SHARE_KEY, setupFile);
    if (!existing.empty()) return existing;
    for (const char* name : SETUP_SHARE_NAMES) {
        std::string path = folder, share = name;
        if (CreateNetworkShare(path, share, SHARE_REMARK) == 0) {
            WriteIniText(OPTIONS_SECTION, SETUP_SHARE_KEY, share, setupFile);
            return share;
        }
    }
    Raise(PIX_ERR_SHARE_NAME);
}

// What the networking server and the clients read of a shared scanner.
void WriteSharedScannerFile(const std::string& file, const std::string& model, const std::string& connection,
                            int32_t timeout, const std::string& setupShare) {
    char location[LOCATION_SIZE];
    std::snprintf(location, sizeof location, LOCATION_FORMAT, LocalComputerName().c_str(), setupShare.c_str());
    WriteIniText(SETTINGS_SECTION, DRIVER_KEY, GetDriverBaseName(), file);
    WriteIniText(SETTINGS_SECTION, MODEL_KEY, model, file);
    WriteIniText(SETTINGS_SECTION, CONNECTION_KEY, connection, file);
    WriteIniText(SETTINGS_SECTION, TIMEOUT_KEY, std::to_string(timeout), file);
    WriteIniText(SETTINGS_SECTION, LOCATION_KEY, location, file);
}

// The share under the first free number of daroviva.ini.
void RecordSharedScanner(const std::string& share) {
    int32_t number = 1;
    for (std::optional<std::string> entry; (entry = ReadSharedScanner(number)) && !entry->empty();) ++number;
    WriteSharedScanner(number, share);
}

// Frees the number that holds the share.
void ForgetSharedScanner(const std::string& share) {
    for (int32_t number = 1;; ++number) {
        const std::optional<std::string> entry = ReadSharedScanner(number);
        if (!entry) return;
        if (lstrcmpiA(entry->c_str(), share.c_str()) == 0) {
            WriteSharedScanner(number, std::string());
            return;
        }
    }
}

}  // namespace

int32_t SDKDriverBaseC::NetworkShareScanner(int32_t flags) {
    auto tag = [this](SDKTagBaseC* cached, const char* name) -> SDKTagBaseC& {
        return NetworkSetupTag(*this, cached, name);
    };
    std::string share = tag(m_tags.networkAddShareName, "NetworkAddShareName").GetAscii();
    const int32_t timeout = tag(m_tags.networkAddTimeout, "NetworkAddTimeout").GetLong(0);
    const std::string local = tag(m_tags.networkLocalConfig, "NetworkLocalConfig").GetAscii();

    // The local list offers one of these when there is no scanner to share.
    std::string noDevices;
    {
        SDKLocScopeC localisation(this);
        noDevices = LocalizeWord(NO_DEVICES_FOUND);
    }
    if (lstrcmpiA(local.c_str(), NO_SCANNER) == 0 || lstrcmpiA(local.c_str(), noDevices.c_str()) == 0)
        return PIX_ERR_PARAM;
    // The name becomes a folder, a Windows share and part of an elevated command line.
    if (!IsPlainFolderName(share)) return PIX_ERR_SHARE_NAME;

    const size_t separator = local.find(DeviceNameScheme::ChoiceSeparator);
    const std::string model = local.substr(0, separator);
    const std::string connection = separator == std::string::npos
                                       ? std::string()
                                       : local.substr(separator + std::strlen(DeviceNameScheme::ChoiceSeparator));

    const std::string setupShare = EnsureNetworkShare();

    std::string folder = SharedScannerFolder(share);
    const std::string file = SharedScannerFilePath(share);
    if (FileExists(file)) {
        if (flags & NETWORK_SETUP_INTERACTIVE) {
            ShowNetworkMessage(*this, DUPLICATE_TEXT);
            return PIX_ERR_PARAM;
        }
        SDKPrintMask(LogMask::IO_CMD, BAD_SETUP_LOG);
        return PIX_ERR_BADNETSETUP;
    }

    const bool folderCreated = CreateFolder(folder.c_str());
    const std::string createdFolder = folder;
    if (CreateNetworkShare(folder, share, SHARE_REMARK) != 0) {
        // The folder was made for this share only.
        if (folderCreated) RemoveDirectoryA(createdFolder.c_str());
        if (flags & NETWORK_SETUP_INTERACTIVE) ShowNetworkMessage(*this, SHARE_FAILED_TEXT);
        return PIX_ERR_SHARE_NAME;
    }

    WriteSharedScannerFile(file, model, connection, timeout, setupShare);
    RecordSharedScanner(share);
    return 0;
}

int32_t SDKDriverBaseC::NetworkStopSharing(int32_t lParam1, int32_t) {
    // The host's text is the host's: the upper-case form is a copy.
    const char* hostText =
        reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam1)));
    std::string share = hostText ? hostText : "";
    if (!IsPlainFolderName(share)) return PIX_ERR_SHARE_NAME;
    share = AsciiUpperCase(std::move(share));

    const std::string file = SharedScannerFilePath(share);
    // Another driver's share, or none: nothing changes.
    if (lstrcmpiA(ReadIniText(SETTINGS_SECTION, DRIVER_KEY, file).c_str(), GetDriverBaseName().c_str()) != 0)
        return 0;

    // The share goes first: while it stays, so do the files that let the user try again.
    if (DeleteNetworkShare(share) != 0) return PIX_ERR_FILEOPEN;
    DeleteFileA(file.c_str());
    RemoveDirectoryA(SharedScannerFolder(share).c_str());  // only when nothing else lies in it

    ForgetSharedScanner(share);
    return 0;
}
