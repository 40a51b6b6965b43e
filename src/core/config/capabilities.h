#pragma once
// What the model's scanner can do, read from the model's configuration table when the driver
// starts: image modes, depths, compression codes, resolutions, dither names, brightness and
// contrast limits, granules, page sizes and window limits, and the driver options. The tags
// build their choices from it; it is rebuilt at every start.
//
// Threads: filled on the host's thread during the start message, before a scan thread exists;
// read afterwards by the scan thread and the dialogs without a lock.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/values.h"

// A page dimension in inches: numerator in the low 16 bits, denominator in the high 16 bits.
using PackedInches = uint32_t;
constexpr PackedInches PackInches(uint16_t num, uint16_t den) {
    return num | (static_cast<uint32_t>(den) << 16);
}
inline SDKRatC UnpackInches(PackedInches value) {
    return SDKRatC::Exact(static_cast<int32_t>(value & 0xFFFF), static_cast<int32_t>(value >> 16));
}

enum PixelClass : int32_t { PIXEL_BITONAL = 0, PIXEL_GREY = 1, PIXEL_COLOUR = 2 };
constexpr int32_t PIXEL_CLASS_COUNT = 3;

// Packed mode words: bits 0-7 bits per sample, bits 8-11 samples per pixel; palette modes
// also use the bits above.
constexpr uint32_t PackMode(uint32_t samplesPerPixel, uint32_t bitsPerSample) {
    return (samplesPerPixel << 8) | bitsPerSample;
}
constexpr uint32_t MODE_BITONAL = PackMode(1, 1);
constexpr uint32_t MODE_PALETTE_8_COLOURS = 0x3030104;  // one bit per colour sample
constexpr uint32_t MODE_PALETTE_2_BIT_COLOUR = 0x6030108;
constexpr uint32_t MODE_PALETTE_4_BIT_COLOUR = 0xC030108;
constexpr uint32_t MODE_PALETTE_GREY = 0x20108;

// Bits of ModeMask beyond the depths (bit n-1 for n-bit bitonal or grey, n+15 for colour).
constexpr uint32_t MODE_MASK_PALETTE_8_COLOURS = 0x20000000;
constexpr uint32_t MODE_MASK_PALETTE_2_OR_4_BIT = 0xC0000000;

// TIFF compression codes the host may ask for.
constexpr int32_t COMPRESSION_CODE_NONE = 1;
constexpr int32_t COMPRESSION_CODE_CCITT_G3 = 3;
constexpr int32_t COMPRESSION_CODE_CCITT_G4 = 4;
constexpr int32_t COMPRESSION_CODE_LZW = 5;
constexpr int32_t COMPRESSION_CODE_JPEG = 6;
constexpr int32_t COMPRESSION_CODE_JBIG = 34661;

// Bits of the model's feature word (configuration key 11100).
namespace FeatureBit {
constexpr uint32_t Flatbed = 0x1;
constexpr uint32_t Feeder = 0x4;  // the bit a model may refuse (KeepFeatureBit2)
constexpr uint32_t FeederOption10 = 0x10;
constexpr uint32_t AutomaticSource = 0x20;
constexpr uint32_t AutomaticTriesFeeder = 0x40;
constexpr uint32_t PerSideWindows = 0x80 | 0x100 | 0x200;  // the Window tag is published
constexpr uint32_t Stoppable = 0x400;
constexpr uint32_t StopKeepsFeeder = 0x800;
constexpr uint32_t FeederOption1000 = 0x1000;
// What stays of the word when a model refuses the feeder bit.
constexpr uint32_t KeptWithoutFeeder = 0xFFFE0003;
}  // namespace FeatureBit

// Bits of the host's Feeder value (ISIS tag 1283), derived from the feature word.
namespace FeederCap {
constexpr uint32_t Feeder = 0x1;
constexpr uint32_t Flatbed = 0x2;
constexpr uint32_t FromFeature1000 = 0x4;
constexpr uint32_t AutomaticSource = 0x10000;       // an automatic source is resolved by the paper
constexpr uint32_t AutomaticTriesFeeder = 0x40000;  // ... or by trying the feeder first
constexpr uint32_t FromFeature10 = 0x80000;
constexpr uint32_t FeederStops = 0x200000;
constexpr uint32_t Stoppable = 0x8000000;  // the scan may be stopped
}  // namespace FeederCap

// Capacities of the lists; values beyond them are not stored.
constexpr size_t MODE_LIST_CAPACITY = 25;
constexpr size_t SAMPLES_LIST_CAPACITY = 2;
constexpr size_t DEPTH_LIST_CAPACITY = 12;
constexpr size_t COMPRESSION_ROW_CAPACITY = 10;
constexpr size_t PLANAR_LIST_CAPACITY = 3;

enum ResolutionKind : int32_t { RESOLUTION_RANGE = 0, RESOLUTION_LIST = 1 };
constexpr int32_t RESOLUTION_SET_COUNT = 6;

struct ResolutionSet {
    // RESOLUTION_RANGE: values {default, minimum, maximum, step}. RESOLUTION_LIST: values
    // {default, list...}. Any other kind holds no values; the Y resolution tags then use X.
    int32_t kind = RESOLUTION_RANGE;
    std::vector<SDKRatC> values;
};

struct PageSizeItem {
    std::string name;
    PackedInches width = 0;
    PackedInches length = 0;
};

struct WindowLimitSet {
    SDKRatC minWidth, maxWidth, minLength, maxLength;  // inches
    int32_t minWidthPixels = 0, maxWidthPixels = 0, minLengthPixels = 0, maxLengthPixels = 0;
    int32_t extentPixels[2] = {0, 0};  // keys 3108 and 3109: the largest image width and length
};

struct SDKCapabilities {
    uint32_t ModeMask = 0;
    std::vector<uint32_t> ModeList;  // packed mode words, at most 25; palette modes last
    int32_t PaletteModeCount = 0;
    std::vector<uint32_t> StandardModeList;          // at most 25
    std::vector<int32_t> SamplesList;                // at most 2: 1 and 3
    std::array<std::vector<int32_t>, 2> DepthLists;  // bitonal and grey, colour; 12 each
    std::array<std::vector<int32_t>, 2> StandardDepthLists;
    std::array<std::vector<int32_t>, 3> CompressionRows;  // per pixel class, 10 each
    bool group4 = false, group3OneD = false, group3TwoD = false;
    bool code34661Bitonal = false, code34661Grey = false, jpeg = false, jpegGrey = false;
    bool palette8Colour = false, palette2or4Bit = false, colour2Bit = false;
    std::array<int32_t, 3> PhotometricByClass = {0, 1, 1};
    int32_t fillOrder = 1;
    std::vector<int32_t> PlanarList;
    bool planarFlag = false;
    std::vector<SDKAsciiChoiceItemC> DitherNames;  // {name, position from 1, 0}
    std::array<bool, 3> brightnessAdjustable = {};
    int32_t brightnessMaximum = 255, brightnessAutomatic = 0, brightnessLevel0 = 115, brightnessDefault = 128,
            brightnessLevelMinus2 = 150;
    std::array<bool, 3> contrastAdjustable = {};
    int32_t contrastMaximum = 255, contrastAutomatic = 0;
    std::array<ResolutionSet, 6> ResolutionSets;  // X bitonal, grey, colour; Y bitonal, grey, colour
    std::array<SDKRatC, 3> PreviewResolutions;
    std::array<int32_t, 3> PreviewModes = {};
    // Pixels, or -n for n bytes; never 0. Index 0 across the scan line, 1 along it.
    std::array<int32_t, 2> OffsetGranules = {1, 1};
    std::array<int32_t, 2> WidthGranules = {1, 1};
    int32_t pageTagValue = 1;
    bool orientationHandled = true;
    int32_t orientationMode = 1, rotationMode = 1;
    int32_t driverOptions = 0;       // key 13100, bits of FilterOption
    int32_t imageProcessing = 0;     // key 13200, bits of BarcodeSupport
    int32_t noPixmLibrary = 1;       // key 12050
    int32_t barcodeEngine = 1;       // key 13150
    int32_t paletteOptions = 0;      // key 13300, bits of PaletteOption
    bool softwareThreshold = false;  // key 13400
    int32_t forceFourBit = 0;        // key 13500: grey always offers 4 bits
    bool jpegFixUp = false;          // key 15001
    int32_t pagesAhead = 5;
    int32_t queueByteLimit = 2048 * 1024;
    uint32_t ModelFeatureWord = 0x25;
    int32_t MaxPagesLimit = 500;
    int32_t ManualTimeoutMin = 3, ManualTimeoutMax = 60, ManualTimeoutDefault = 30;
    uint32_t FeederCaps = 0;
    // Key 11009: a quarter turn between the orientations counts the other way.
    bool quarterTurnReversed = false;
    std::vector<PageSizeItem> PageSizeList;  // the model's sizes, then "Scanner's Maximum"
    WindowLimitSet WindowLimits;
};
