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
extern const DeviceErrorRow kDeviceErrorMap[19];

const DeviceErrorRow* FindDeviceErrorByIsisCode(int32_t isisCode);
