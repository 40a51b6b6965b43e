// The tone tables of the image steps: the two fixed curves of the colour tones and the table
// that brightness, contrast and gamma make.

#include "engine/tone_curves.h"

#include <algorithm>
#include <cmath>

#include "engine/image_processor.h"

// Document tone: darkens the shadows, keeps the middle and lifts the light greys to white, so
// that print stands out from the paper.
// clang-format off
const uint8_t TONE_CURVE_DOCUMENT[256] = {
    // 0-31
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 16, 17, 19, 21, 22, 24, 26, 27,
    29, 30,
    // 32-63
    32, 33, 35, 36, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 52, 53, 54, 55, 56, 57, 58,
    58, 59, 60, 61, 62, 62, 63,
    // 64-95: unchanged
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88,
    89, 90, 91, 92, 93, 94, 95,
    // 96-127
    96, 98, 99, 101, 103, 105, 107, 109, 111, 113, 116, 118, 120, 123, 125, 127, 130, 133, 135, 138, 140,
    143, 146, 148, 151, 154, 156, 159, 162, 164, 167, 170,
    // 128-159
    172, 175, 177, 180, 182, 185, 187, 190, 192, 194, 197, 199, 201, 203, 205, 207, 209, 211, 213, 214,
    216, 218, 219, 221, 223, 224, 226, 227, 229, 230, 231, 232,
    // 160-191
    234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253,
    254, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    // 192-255
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255};

// Photo tone: opens up the shadows and keeps the highlights, for pictures.
const uint8_t TONE_CURVE_PHOTO[256] = {
    // 0-31
    0, 6, 13, 19, 26, 30, 33, 36, 39, 41, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 65, 67, 69, 70, 72,
    73, 75, 76, 78, 79, 81,
    // 32-63
    82, 84, 85, 86, 88, 89, 90, 92, 93, 94, 95, 97, 98, 99, 100, 101, 103, 104, 105, 106, 107, 108, 109,
    110, 112, 113, 114, 115, 116, 117, 118, 119,
    // 64-95
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 135, 136, 137, 138,
    139, 140, 141, 142, 143, 144, 144, 145, 146, 147, 148, 149,
    // 96-127
    150, 151, 151, 152, 153, 154, 155, 156, 156, 157, 158, 159, 160, 160, 161, 162, 163, 164, 164, 165,
    166, 167, 167, 168, 169, 170, 171, 171, 172, 173, 174, 174,
    // 128-159
    175, 176, 177, 177, 178, 179, 180, 180, 181, 182, 182, 183, 184, 185, 185, 186, 187, 187, 188, 189,
    190, 190, 191, 192, 192, 193, 194, 194, 195, 196, 196, 197,
    // 160-191
    198, 198, 199, 200, 200, 201, 202, 202, 203, 204, 204, 205, 206, 206, 207, 208, 208, 209, 210, 210,
    211, 212, 212, 213, 213, 214, 215, 215, 216, 217, 217, 218,
    // 192-223
    218, 219, 220, 220, 221, 222, 222, 223, 223, 224, 225, 225, 226, 226, 227, 228, 228, 229, 229, 230,
    231, 231, 232, 232, 233, 234, 234, 235, 235, 236, 236, 237,
    // 224-255
    238, 238, 239, 239, 240, 240, 241, 242, 242, 243, 243, 244, 244, 245, 246, 246, 247, 247, 248, 248,
    249, 249, 250, 251, 251, 252, 252, 253, 253, 254, 254, 255};
// clang-format on

namespace {
constexpr int32_t PERCENT = 100;
constexpr int32_t STEP_SCALE = 127;  // brightness and contrast of 100 % move a sample this far
constexpr double GAMMA_SCALE = 100.0;
}  // namespace

void ImageProcessor::BuildToneCurve(uint8_t (&table)[256], int32_t brightness, int32_t contrast, int32_t high,
                                    int32_t low, int32_t gamma, bool invert) {
    // Worked out in a wider table: contrast and brightness may push entries out of the byte range
    // before they are limited.
    const int32_t top = std::clamp(high, 0, 255);
    const int32_t bottom = std::clamp(low, 0, top);
    const int32_t range = top - bottom;
    int32_t wide[256];
    for (int32_t i = 0; i < 256; ++i) wide[i] = i;

    const int32_t b = brightness * STEP_SCALE / PERCENT;
    const int32_t c = contrast * STEP_SCALE / PERCENT;
    if (c >= 0) {
        // The inputs below c become black and those from range - c on white; the rest spread out.
        const int32_t span = range - 2 * c;
        for (int32_t i = 0; i < 256; ++i) {
            if (i < bottom + c) {
                wide[i] = bottom;
            } else if (i >= top - c || span <= 0) {
                wide[i] = top;
            } else {
                wide[i] = bottom + (i - bottom - c) * range / span;
            }
        }
    } else {
        // Negative contrast squeezes every input towards the middle.
        for (int32_t i = 0; i < 256; ++i) wide[i] = i * (range + 2 * c) / range - c;
    }
    if (b != 0) {
        for (int32_t& entry : wide) entry = std::clamp(entry + b, 0, 255);
    }

    for (int32_t i = 0; i < 256; ++i) {
        if (gamma == 0) {
            table[i] = static_cast<uint8_t>(i);
            continue;
        }
        const double level = std::clamp(wide[i], 0, 255) / 255.0;
        const int32_t value =
            std::clamp(static_cast<int32_t>(std::pow(level, GAMMA_SCALE / gamma) * 255.0 + 0.5), 0, 255);
        table[i] = static_cast<uint8_t>(invert ? 255 - value : value);
    }
}
