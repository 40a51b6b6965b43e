#pragma once
// The model's configuration table: what the scanner can do, in the numbered settings the
// framework reads. Most rows are fixed; the window limits, the capability word and the pixel
// alignment follow the device whose library was loaded last, so a reload of the capabilities
// after a device change sees the new device.
//
// Threads: written when the device library is loaded (the host's thread, or the scan thread for
// a load at batch start); read on the host's thread. No lock, as the values are plain words
// and texts of at most 31 characters.

#include <cstdint>

#include "core/config/config_table.h"

// What the table takes from the device's ability record. Sizes in 1/300 inch.
struct ConfigTableDevice {
    uint32_t deviceType = 0;
    uint32_t scannerCapability1 = 0;
    uint32_t feederMaxWidth = 0, feederMaxLength = 0;
    uint32_t flatbedMaxWidth = 0, flatbedMaxLength = 0;
    uint32_t feederMinWidth = 0, feederMinLength = 0;
    uint32_t flatbedMinWidth = 0, flatbedMinLength = 0;
    uint32_t colourPixelAlignment = 0;
};

// The capability word every library load starts from, before the device is known.
constexpr uint32_t MODEL_CAPABILITY_WORD_AT_LOAD = 0x434;

// The model's table: the same rows at every call, built at the first.
ConfigRow* ModelConfigTable();
// The capability word (configuration key 11100) as the last library load left it.
uint32_t ModelCapabilityWord();
// At the start of every library load.
void ResetModelCapabilityWord();
// Once the device has reported its model name: the capability word, the window limits and the
// pixel alignment of that device.
void ApplyDeviceToModelConfig(const ConfigTableDevice& device);
