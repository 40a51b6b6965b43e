#pragma once
// The device library's error numbers and the ISIS codes the host understands for them.

#include <cstdint>
#include <optional>

struct DeviceErrorRow {
    int32_t deviceCode;
    int32_t isisCode;
    const char* name;
};

// Searched from the first row. Two rows share the device code -1: by device code the first is
// found, by ISIS code each by its own.
extern const DeviceErrorRow DeviceErrorMap[19];

const DeviceErrorRow* FindDeviceErrorByDeviceCode(int32_t deviceCode);
const DeviceErrorRow* FindDeviceErrorByIsisCode(int32_t isisCode);

// A device number without an ISIS code of its own is moved into the ISIS range: numbers from
// DEVICE_CODE_HIGH_RANGE_START down lose HIGH_RANGE_OFFSET, the others LOW_RANGE_OFFSET (so
// -2002 becomes -4702 and -3300 becomes -5000).
constexpr int32_t DEVICE_CODE_HIGH_RANGE_START = -3211;
constexpr int32_t HIGH_RANGE_OFFSET = 1700;
constexpr int32_t LOW_RANGE_OFFSET = 2700;
int32_t DeviceCodeToIsisRange(int32_t deviceCode);
