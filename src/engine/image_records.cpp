/*
 * Fixes the byte layout of packed page images and puts tone tables over their bytes. The image
 * type alone decides the bits of a pixel and the bytes of a row; the byte count and the
 * description both take their row size from the same function, so they agree.
 */
#include "engine/image_records.h"

#include <algorithm>
#include <cstring>

uint8_t BitsPerPixelOf(uint8_t imageType) {
    switch (imageType) {
        case ImageType::BLACK_AND_WHITE:
            return 1;
        case ImageType::COLOUR:
            return 24;
        default:
            return 8;
    }
}

uint32_t BytesPerLineOf(uint8_t imageType, uint32_t width) {
    switch (imageType) {
        case ImageType::BLACK_AND_WHITE:
            // Rounds up to whole bytes: 1001 pixels take 1008 >> 3 = 126.
            return (width + 7) >> 3;
        case ImageType::COLOUR:
            return width * 3;
        default:
            return width;
    }
}

uint32_t ImageByteCount(const ImageFrame& frame) {
    return frame.Length * BytesPerLineOf(frame.ImageType, frame.Width);
}

ImageDescription BuildImageDescription(const ImageFrame& frame) {
    ImageDescription description{};
    description.Width = frame.Width;
    description.Length = frame.Length;
    description.ImageType = frame.ImageType;
    description.BitsPerPixel = BitsPerPixelOf(frame.ImageType);
    description.XResolution = frame.Resolution;
    description.YResolution = frame.Resolution;
    description.BytesPerLine = BytesPerLineOf(frame.ImageType, frame.Width);
    return description;
}

uint32_t ApplyLookupTable(uint8_t* bytes, uint32_t count, const uint8_t (&table)[256]) {
    for (uint32_t i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
    return count;
}

void CopyThroughLookupTable(uint8_t* to, const uint8_t* from, uint32_t count, const uint8_t (&table)[256]) {
    for (uint32_t i = 0; i < count; ++i) to[i] = table[from[i]];
}

void PendingTone::CopyOut(uint8_t* to, const uint8_t* page, uint32_t offset, uint32_t count) const {
    // The test comes before the subtraction, which would wrap for an offset past byteCount. With
    // byteCount 100, offset 90 and count 30, 10 bytes go through the table and 20 are copied
    // unchanged.
    const uint32_t toned = offset < byteCount ? std::min(count, byteCount - offset) : 0;
    CopyThroughLookupTable(to, page + offset, toned, table);
    std::memcpy(to + toned, page + offset + toned, count - toned);
}
