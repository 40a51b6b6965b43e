#pragma once
// The colour tones' fixed curves: output value for each input value.

#include <cstdint>

extern const uint8_t TONE_CURVE_DOCUMENT[256];  // colour tone 0
extern const uint8_t TONE_CURVE_PHOTO[256];     // colour tone 1
