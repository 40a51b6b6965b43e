#pragma once
// How the engine describes a page image: the geometry it asks of the device and that every
// delivered page carries (ImageFrame), and the header the image libraries take by value
// (ImageDescription, platform/maker_libraries.h). A page image is packed rows with no filler:
// (Width + 7) / 8 bytes a row in black and white, Width in grey, 3 x Width in colour.

#include <cstddef>
#include <cstdint>

#include "platform/maker_libraries.h"

namespace ImageType {
constexpr uint8_t BLACK_AND_WHITE = 0;  // 1 bit a pixel
constexpr uint8_t GREY = 1;             // 8 bits
constexpr uint8_t COLOUR = 2;           // 24 bits, 3 samples
}  // namespace ImageType

#pragma pack(push, 1)
struct ImageFrame {
    uint32_t XPosition;  // pixels
    uint32_t YPosition;
    uint32_t Width;   // pixels a line
    uint32_t Length;  // lines
    uint8_t ImageType;
    uint16_t Resolution;  // dots per inch
};
#pragma pack(pop)
static_assert(sizeof(ImageFrame) == 19 && offsetof(ImageFrame, ImageType) == 16 &&
              offsetof(ImageFrame, Resolution) == 17);

// The libraries read the header at these places.
static_assert(offsetof(ImageDescription, ImageType) == 8 && offsetof(ImageDescription, BitsPerPixel) == 9 &&
              offsetof(ImageDescription, XResolution) == 10 && offsetof(ImageDescription, YResolution) == 14);

uint8_t BitsPerPixelOf(uint8_t imageType);
uint32_t BytesPerLineOf(uint8_t imageType, uint32_t width);
// The bytes of a whole image of that frame (32-bit arithmetic, as the libraries count).
uint32_t ImageByteCount(const ImageFrame& frame);

// A length set in millimetres as dots at `resolution` dots per inch, truncated.
constexpr int32_t MillimetresToDots(int32_t millimetres, int32_t resolution) {
    constexpr int64_t TENTHS_OF_MILLIMETRE_PER_INCH = 254;
    return static_cast<int32_t>(int64_t{millimetres} * resolution * 10 / TENTHS_OF_MILLIMETRE_PER_INCH);
}
ImageDescription BuildImageDescription(const ImageFrame& frame);

// Replaces each byte by its entry in the table, in place; answers the count.
uint32_t ApplyLookupTable(uint8_t* bytes, uint32_t count, const uint8_t (&table)[256]);
// Copies `count` bytes, each replaced by its entry in the table.
void CopyThroughLookupTable(uint8_t* to, const uint8_t* from, uint32_t count, const uint8_t (&table)[256]);

// A tone table that a finished page's bytes have yet to go through: when no step after the
// tone looks at the pixels, the table is applied as the page is copied out instead of in a pass
// of its own over the page.
struct PendingTone {
    uint8_t table[256];
    uint32_t byteCount;  // the table is for the page's first byteCount bytes; the rest is final
    // Copies `count` bytes from `offset` of the page as they finally are.
    void CopyOut(uint8_t* to, const uint8_t* page, uint32_t offset, uint32_t count) const;
};
