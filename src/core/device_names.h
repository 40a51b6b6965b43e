#pragma once
// The texts that name a device, as enumeration gives them and Open takes them:
//
//   "None"                          the simulated device: nothing is opened
//   "SCSI 3", "SCSI 1-3", "SCSI 3:0", "SCSI 1-3:0"
//                                   an ASPI device: adapter (when not 0), target, LUN (when
//                                   units are enumerated)
//   "STI - " and four characters    the still-image device whose internal name ends in them
//   "Network - " and an address     a scanner shared by another computer
//   "Citrix"                        the scanner at the far end of the Citrix channel
//
// A scanner choice joins a model name and a device name: "KM772ZTP on STI - 0001".

#include <cstdint>
#include <optional>
#include <string>

namespace DeviceNameScheme {
constexpr const char* None = "None";
constexpr const char* ScsiPrefix = "SCSI ";  // compared exactly, case and blank included
constexpr const char* StiPrefix = "STI - ";
constexpr const char* NetworkPrefix = "Network - ";
constexpr const char* Citrix = "Citrix";
// The description of the simulated device when a transport offers it.
constexpr const char* SimulatedDescription = "Simulated Connection";
// Between the model name and the device name of a scanner choice.
constexpr const char* ChoiceSeparator = " on ";
}  // namespace DeviceNameScheme

// `text` begins with `prefix`, compared without regard to case (ANSI letters).
bool StartsWithNoCase(const char* text, const char* prefix);
// `text` contains `part`, compared exactly.
bool Contains(const std::string& text, const char* part);

bool IsSimulatedDeviceName(const char* name);  // "None", in any case
bool IsStiDeviceName(const char* name);        // begins with "STI - ", in any case
bool IsNetworkDeviceName(const char* name);    // begins with "Network - ", in any case
bool IsCitrixDeviceName(const char* name);     // begins with "Citrix", in any case

struct ScsiAddress {
    uint8_t adapter = 0;
    uint8_t target = 0;
    uint8_t lun = 0;
    bool operator==(const ScsiAddress&) const = default;
};

// "SCSI ", digits, optionally "-" and digits (then the first number is the adapter), optionally
// ":" and digits (the LUN), and nothing after. A run of digits may be empty (0); each number is
// kept in one byte, modulo 256. Nothing for any other text.
std::optional<ScsiAddress> ParseScsiDeviceName(const char* name);

// A scanner choice split at its last " on " that has a device name after it: the model part
// and the device part. Nothing when the text has no such separator.
struct ScannerChoiceParts {
    std::string model;
    std::string device;
};
std::optional<ScannerChoiceParts> SplitScannerChoice(const std::string& choice);
std::string JoinScannerChoice(const std::string& model, const std::string& device);
