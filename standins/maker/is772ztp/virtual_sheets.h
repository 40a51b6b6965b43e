#pragma once
// The virtual scanner's paper: what each side of the stack looks like at the driver's window.

#include <cstdint>
#include <vector>

#include "engine/scan_parameters.h"

namespace sheets {

// How a side is to look.
struct SideLook {
    bool blank = false;  // empty paper
    int32_t fill = -1;   // 0 to 255: every sample that value
};

// Draws side `side` (from 1) raw for the parameters into `image` (BytesPerLine x LineNum bytes).
void DrawSide(const DeviceScanParams& params, int32_t side, const SideLook& look, uint8_t* image);

// The side in the virtual scanner's compressed form (virtual_scanner.h).
std::vector<uint8_t> Compress(const DeviceScanParams& params, const uint8_t* image);

}  // namespace sheets
