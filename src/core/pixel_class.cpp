// The pixel class of the format the host set: bitonal, grey, or colour (which palette images
// count as, where the model offers them and the host asks for them).

#include "core/driver_base.h"

namespace {

constexpr uint16_t TAG_ID_BITS_PER_SAMPLE = 258;
constexpr uint16_t TAG_ID_PHOTOMETRIC = 262;
constexpr uint16_t TAG_ID_SAMPLES_PER_PIXEL = 277;
constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr int32_t SAMPLES_COLOUR = 3;

}  // namespace

int32_t SDKDriverBaseC::GetPixelClass() {
    if (TagGetLongNE(TAG_ID_SAMPLES_PER_PIXEL, 0, 1) == SAMPLES_COLOUR) return PIXEL_COLOUR;
    if (TagGetLongNE(TAG_ID_BITS_PER_SAMPLE, 0, 1) <= 1) return PIXEL_BITONAL;
    if (AllowsPaletteImages() && TagGetLongNE(TAG_ID_PHOTOMETRIC, 0, 0) == PHOTOMETRIC_PALETTE)
        return PIXEL_COLOUR;
    return PIXEL_GREY;
}

bool SDKDriverBaseC::IsPixelClass(int32_t pixelClass) {
    const int32_t samples = TagGetLongNE(TAG_ID_SAMPLES_PER_PIXEL, 0, 1);
    const int32_t bits = TagGetLongNE(TAG_ID_BITS_PER_SAMPLE, 0, 1);
    const bool palette =
        AllowsPaletteImages() && TagGetLongNE(TAG_ID_PHOTOMETRIC, 0, 0) == PHOTOMETRIC_PALETTE;
    switch (pixelClass) {
        case PIXEL_BITONAL:
            return samples == 1 && bits == 1;
        case PIXEL_GREY:
            return samples == 1 && bits >= 1 && !palette;
        case PIXEL_COLOUR:
            return samples == SAMPLES_COLOUR || (samples == 1 && palette);
        default:
            return false;
    }
}
