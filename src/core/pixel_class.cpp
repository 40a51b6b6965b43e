// The pixel class of the format the host set: bitonal, grey, or colour (which palette images
// count as, where the model offers them and the host asks for them).

#include "core/isis_tag_ids.h"
#include "core/driver_base.h"

#include <windows.h>

namespace {

constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr int32_t SAMPLES_COLOUR = 3;

// The order decides: one sample of 1 bit is bitonal even with a palette, while one of 8 bits with
// photometric 3 is colour only where palettes are allowed.
int32_t WorkOutPixelClass(SDKDriverBaseC& driver) {
    if (driver.TagGetLongNE(TagId::SamplesPerPixel, 0, 1) == SAMPLES_COLOUR) return PIXEL_COLOUR;
    if (driver.TagGetLongNE(TagId::BitsPerSample, 0, 1) <= 1) return PIXEL_BITONAL;
    if (driver.AllowsPaletteImages() && driver.TagGetLongNE(TagId::PhotoMetric, 0, 0) == PHOTOMETRIC_PALETTE)
        return PIXEL_COLOUR;
    return PIXEL_GREY;
}

}  // namespace

int32_t SDKDriverBaseC::GetPixelClass() {
    // A hold serves only the thread that took it; any other works the class out from the tags.
    if (m_heldPixelClass.thread == GetCurrentThreadId()) {
        // Negative means not worked out yet; the first ask fills it for the rest of the hold.
        if (m_heldPixelClass.value < 0) m_heldPixelClass.value = WorkOutPixelClass(*this);
        return m_heldPixelClass.value;
    }
    return WorkOutPixelClass(*this);
}

SDKDriverBaseC::PixelClassHold::PixelClassHold(SDKDriverBaseC* driver) : m_driver(nullptr) {
    // A hold inside another keeps m_driver null, so its end leaves the outer one standing.
    if (!driver || driver->m_heldPixelClass.thread != 0) return;
    m_driver = driver;
    m_driver->m_heldPixelClass.value = -1;
    m_driver->m_heldPixelClass.thread = GetCurrentThreadId();
}

SDKDriverBaseC::PixelClassHold::~PixelClassHold() {
    if (m_driver) m_driver->m_heldPixelClass.thread = 0;
}

// Reads the tags even during a hold, and classes may overlap: one 1-bit sample with a palette is
// both bitonal and colour here.
bool SDKDriverBaseC::IsPixelClass(int32_t pixelClass) {
    const int32_t samples = TagGetLongNE(TagId::SamplesPerPixel, 0, 1);
    const int32_t bits = TagGetLongNE(TagId::BitsPerSample, 0, 1);
    const bool palette =
        AllowsPaletteImages() && TagGetLongNE(TagId::PhotoMetric, 0, 0) == PHOTOMETRIC_PALETTE;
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
