#pragma once
// Where the driver keeps what it knows of scanners beyond the local bus.
//
// Configured connections live in setscan.ini, in the driver module's section, two keys per
// entry numbered from 1 ("Network.Connection/001", "Network.UserName/001"). A connection text is
// "<module> on Network - <address>"; an empty one marks a deleted entry, whose number is reused.
// The list ends at the first number with either key missing.
//
// Shared scanners live in the network setup folder: daroviva.ini lists their share names, and
// each has a sub-folder of that name holding its zaderos.ini.

#include <cstdint>
#include <optional>
#include <string>

// One configured connection.
struct StoredNetworkConnection {
    std::string connection;  // empty for a deleted entry
    std::string userName;    // sent to the server when the connection opens; may be empty
};

// Entry `number` of the section's configured connections; nothing when it is missing.
std::optional<StoredNetworkConnection> ReadNetworkConnection(int32_t number, const char* section);
// Writes both keys of entry `number`; empty texts mark the entry deleted.
void WriteNetworkConnection(int32_t number, const char* section, const std::string& connection,
                            const std::string& userName);

// A network address, the text after "Network - " in a device name: "10.0.0.5:57262\SCANNER1"
// (address, port, scanner) or "\\SERVER1\SCANNER1" (computer and scanner; the port is read
// from the serving computer's files).
struct NetworkAddress {
    uint32_t address = 0;  // IPv4, network byte order; INADDR_NONE when the text holds none
    int32_t port = 0;
    std::string scannerName;
    std::string hostName;  // the name form's computer
};

// Nothing when a name-form address's serving computer names no usable daroviva.ini: its
// zaderos.ini must name "\\<computer>\<share>\daroviva.ini" with the address's own computer and
// a plain share name, and the port is read from that file on the address's computer. With
// `noLookUp` no file is read and no name resolved (address and port stay 0).
std::optional<NetworkAddress> ParseNetworkAddress(const std::string& address, bool noLookUp);
// The address text of a host (dotted digits, or a computer name), a port and a scanner name.
// Nothing when the host is numeric and the port 0; an empty host gives the empty text.
std::optional<std::string> BuildNetworkAddress(const std::string& host, int32_t port,
                                               const std::string& scannerName);

// A name that stays one folder below its parent and that Windows can share: not empty, not "."
// or "..", no control character and none of \ / : * ? " < > |.
bool IsPlainFolderName(const std::string& name);

// A text of an INI file, cut at 1023 characters; `defaultValue` when the key is missing.
std::string ReadIniText(const char* section, const char* key, const std::string& file,
                        const char* defaultValue = "");
// This computer's name as Windows reports it; empty when it cannot be had.
std::string LocalComputerName();

// The folder that holds daroviva.ini and one sub-folder per shared scanner.
std::string NetworkSetupFolder();
std::string SharedScannersFilePath();  // daroviva.ini in that folder

// Entry `number` (from 1) of the shared scanners: its share name, empty for a free number;
// nothing past the end of the list.
std::optional<std::string> ReadSharedScanner(int32_t number);

// Writes entry `number` of the shared scanners; the empty text frees the number.
void WriteSharedScanner(int32_t number, const std::string& shareName);

// A shared scanner's folder in the network setup folder and its zaderos.ini; the share name
// must be a plain folder name (IsPlainFolderName).
std::string SharedScannerFolder(const std::string& shareName);
std::string SharedScannerFilePath(const std::string& shareName);

// What a shared scanner's zaderos.ini says it shares.
struct SharedScannerSettings {
    std::string model;
    std::string connection;
};
// Nothing when the share name is not a plain folder name: a name from the file must not lead
// out of the setup folder.
std::optional<SharedScannerSettings> ReadSharedScannerSettings(const std::string& shareName);
