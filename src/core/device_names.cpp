/*
 * Sorts device names into kinds by their beginning, takes a SCSI name apart into adapter, target
 * and LUN, and splits or joins scanner choices. The functions keep no state and work on the
 * caller's text alone. Text that does not fit is answered with false or an empty optional, so
 * callers test the result.
 */
#include "core/device_names.h"

#include <windows.h>

#include <cstring>

namespace {

constexpr int32_t DECIMAL_BASE = 10;

// Reads a run of decimal digits, possibly empty, into one byte (modulo 256).
uint8_t ReadByteNumber(const char*& cursor) {
    uint8_t value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        // "300" goes 3, 30, 300 and is kept as 44, since the cast drops what exceeds one byte.
        value = static_cast<uint8_t>(value * DECIMAL_BASE + (*cursor - '0'));
        ++cursor;
    }
    return value;
}

}  // namespace

bool StartsWithNoCase(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    const size_t length = std::strlen(prefix);
    // CompareStringA is told to read `length` characters of both texts, so a shorter `text` has to
    // be turned away first.
    if (strnlen(text, length) < length) return false;
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text, static_cast<int>(length), prefix,
                          static_cast<int>(length)) == CSTR_EQUAL;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The whole name must match here, while the three tests below look at the beginning alone.
bool IsSimulatedDeviceName(const char* name) { return name && lstrcmpiA(name, DeviceNameScheme::None) == 0; }
bool IsStiDeviceName(const char* name) { return StartsWithNoCase(name, DeviceNameScheme::StiPrefix); }
bool IsNetworkDeviceName(const char* name) { return StartsWithNoCase(name, DeviceNameScheme::NetworkPrefix); }
bool IsCitrixDeviceName(const char* name) { return StartsWithNoCase(name, DeviceNameScheme::Citrix); }

std::optional<ScsiAddress> ParseScsiDeviceName(const char* name) {
    const size_t prefixLength = std::strlen(DeviceNameScheme::ScsiPrefix);
    if (!name || std::strncmp(name, DeviceNameScheme::ScsiPrefix, prefixLength) != 0) return std::nullopt;
    const char* cursor = name + prefixLength;
    ScsiAddress address;
    address.target = ReadByteNumber(cursor);
    if (*cursor == '-') {
        ++cursor;
        // Whether the first number was an adapter shows only at the '-': in "SCSI 1-3:0" the 1 is
        // read as target, then moved, and 3 becomes the target.
        address.adapter = address.target;
        address.target = ReadByteNumber(cursor);
    }
    if (*cursor == ':') {
        ++cursor;
        address.lun = ReadByteNumber(cursor);
    }
    // "SCSI 3x" is refused here; "SCSI " alone passes as 0, 0, 0.
    if (*cursor != '\0') return std::nullopt;
    return address;
}

std::optional<ScannerChoiceParts> SplitScannerChoice(const std::string& choice) {
    // The device name is what follows the last separator that has anything after it.
    const size_t separatorLength = std::strlen(DeviceNameScheme::ChoiceSeparator);
    // Also keeps the subtraction in the next line from wrapping below zero.
    if (choice.size() <= separatorLength) return std::nullopt;
    // In "A on B on " the search starts at 5, skips the separator at 6 and finds the one at 1:
    // model "A", device "B on ".
    const size_t at = choice.rfind(DeviceNameScheme::ChoiceSeparator, choice.size() - separatorLength - 1);
    if (at == std::string::npos) return std::nullopt;
    return ScannerChoiceParts{choice.substr(0, at), choice.substr(at + separatorLength)};
}

std::string JoinScannerChoice(const std::string& model, const std::string& device) {
    return model + DeviceNameScheme::ChoiceSeparator + device;
}
