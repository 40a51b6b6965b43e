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

// The folder that holds daroviva.ini and one sub-folder per shared scanner.
std::string NetworkSetupFolder();
std::string SharedScannersFilePath();  // daroviva.ini in that folder

// Entry `number` (from 1) of the shared scanners: its share name, empty for a free number;
// nothing past the end of the list.
std::optional<std::string> ReadSharedScanner(int32_t number);

// What a shared scanner's zaderos.ini says it shares.
struct SharedScannerSettings {
    std::string model;
    std::string connection;
};
// Nothing when the share name is not a plain folder name: a name from the file must not lead
// out of the setup folder.
std::optional<SharedScannerSettings> ReadSharedScannerSettings(const std::string& shareName);
