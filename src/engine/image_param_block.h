#pragma once
// The one parameter record of every job of the image-step library (xoprant.dll). The engine fills
// it from the page's ImageDescription and the job, sets the fields of the step it calls and
// passes its address with the image. Bytes without a name are 0 as far as the driver is
// concerned; the library may use them.

#include <cstddef>
#include <cstdint>

namespace PixelFormat {
constexpr uint8_t BITONAL = 1;
constexpr uint8_t GREY = 2;
constexpr uint8_t COLOUR = 4;
constexpr uint8_t COMPRESSED_INPUT = 0x80;
}  // namespace PixelFormat

namespace FeedMode {
constexpr uint8_t FLATBED = 0;
constexpr uint8_t FEEDER = 1;
constexpr uint8_t FEEDER_BOTH_SIDES = 2;
}  // namespace FeedMode

// The format word: the pixel format, or what the step is to make.
namespace FormatWord {
constexpr uint16_t TO_BITONAL = 1;
constexpr uint16_t TO_GREY = 2;
constexpr uint16_t COLOUR_DETECTION = 0x8000;
constexpr uint16_t IGNORE_PAPER_COLOUR = 0x4000;
}  // namespace FormatWord

// A byte or word the library is to treat as "no value".
constexpr uint8_t NO_VALUE_BYTE = 0xFF;
constexpr uint16_t NO_VALUE_WORD = 0xFFFF;

#pragma pack(push, 1)
struct ImageParamBlock {
    uint32_t reserved0;
    char DeviceId[24];  // USB product id, then vendor id: "%04X%04X"
    uint8_t FeedMode;
    uint8_t PixelFormat;
    uint8_t BitsPerPixel;
    uint8_t Channels;  // 1, or 3 for colour
    uint8_t reserved32[4];
    uint32_t Width;   // pixels
    uint32_t Length;  // lines
    uint16_t PageNumber;
    uint8_t reserved46[2];
    uint16_t XResolution;
    uint16_t YResolution;
    uint32_t BytesPerLine;
    uint8_t reserved56;
    uint8_t BackgroundReference;  // the scanner's reference level of the paper's background
    uint8_t reserved58[6];
    uint16_t FormatWord;
    uint8_t ColorDetectionSensitivity;
    uint8_t reserved67[2];
    // Making bitonal: dynamic threshold or colour drop-out.
    uint8_t ThresholdMode;
    uint8_t BitonalDropoutFlags;
    uint8_t BitonalDropoutColour;
    uint8_t BitonalDropoutThreshold;
    uint16_t BitonalBytesPerLine;
    uint8_t BitonalDropoutLevel;  // NO_VALUE_BYTE for drop-out
    uint8_t ThresholdCentre;
    uint8_t ThresholdSensitivity;
    uint8_t reserved78[12];
    uint8_t BitonalDropoutCustomColour[4];  // red, green, blue, tolerance
    uint8_t reserved94[3];
    // Making grey: colour drop-out or grey quality.
    uint8_t GreyMode;
    uint8_t GreyDropoutFlags;
    uint8_t GreyDropoutColour;
    uint8_t GreyDropoutThreshold;
    uint8_t GreySensitivity;
    uint8_t GreyLevel;
    uint8_t reserved103[7];
    uint8_t GreyDropoutCustomColour[4];  // red, green, blue, tolerance
    uint8_t reserved114[13];
    uint16_t BackgroundLevelWord;
    uint8_t BackgroundLevelByte;
    uint8_t reserved130[23];
    uint8_t OutputSideFlags;
    uint8_t reserved154;
    uint8_t CropFlags;
    uint8_t CropMode;
    uint32_t OutputWidth;  // written by the library
    uint32_t OutputLength;
    uint32_t BlankPageSize;
    uint8_t reserved169;
    uint8_t BlankPageThreshold;
    uint8_t reserved171[2];
    uint8_t BackgroundMode;
    uint8_t reserved174;
    uint8_t BackgroundSensitivity;
    uint8_t reserved176[17];
    uint8_t DespeckleOn;
    uint8_t DespeckleRadius;
    uint8_t DespeckleCount;
    uint8_t OrientationMode;
    uint8_t reserved197[12];
    uint8_t LineRemoval;
    uint16_t LineRemovalLength;  // in dots at 300 dpi
    uint8_t Options;             // OPTIONS_ALWAYS is always set
    uint8_t reserved213[28];
};
#pragma pack(pop)
static_assert(sizeof(ImageParamBlock) == 241);
static_assert(offsetof(ImageParamBlock, FeedMode) == 28 && offsetof(ImageParamBlock, Width) == 36 &&
              offsetof(ImageParamBlock, PageNumber) == 44 && offsetof(ImageParamBlock, BytesPerLine) == 52);
static_assert(offsetof(ImageParamBlock, BackgroundReference) == 57 &&
              offsetof(ImageParamBlock, FormatWord) == 64 && offsetof(ImageParamBlock, ThresholdMode) == 69 &&
              offsetof(ImageParamBlock, BitonalBytesPerLine) == 73);
static_assert(offsetof(ImageParamBlock, ThresholdCentre) == 76 &&
              offsetof(ImageParamBlock, BitonalDropoutCustomColour) == 90 &&
              offsetof(ImageParamBlock, GreyMode) == 97 && offsetof(ImageParamBlock, GreyLevel) == 102 &&
              offsetof(ImageParamBlock, GreyDropoutCustomColour) == 110);
static_assert(offsetof(ImageParamBlock, BackgroundLevelWord) == 127 &&
              offsetof(ImageParamBlock, OutputSideFlags) == 153 &&
              offsetof(ImageParamBlock, CropFlags) == 155 && offsetof(ImageParamBlock, OutputWidth) == 157);
static_assert(offsetof(ImageParamBlock, BlankPageSize) == 165 &&
              offsetof(ImageParamBlock, BlankPageThreshold) == 170 &&
              offsetof(ImageParamBlock, BackgroundMode) == 173 &&
              offsetof(ImageParamBlock, BackgroundSensitivity) == 175);
static_assert(offsetof(ImageParamBlock, DespeckleOn) == 193 &&
              offsetof(ImageParamBlock, OrientationMode) == 196 &&
              offsetof(ImageParamBlock, LineRemoval) == 209 && offsetof(ImageParamBlock, Options) == 212);

constexpr uint8_t OPTIONS_ALWAYS = 0x01;
// The last byte of a custom drop-out colour: how far a sample may lie from it.
constexpr uint8_t CUSTOM_COLOUR_TOLERANCE = 10;
