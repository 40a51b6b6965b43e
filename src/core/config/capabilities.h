#pragma once
// What the model's scanner can do, read from the model's configuration table when the driver
// starts: image modes, depths, compression codes, resolutions, dither names, brightness and
// contrast limits, granules, page sizes and window limits, and the driver options. The tags
// build their choices from it; it is rebuilt at every start.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/values.h"

// A page dimension in inches: numerator in the low 16 bits, denominator in the high 16 bits.
using PackedInches = uint32_t;
constexpr PackedInches PackInches(uint16_t num, uint16_t den) { return num | (static_cast<uint32_t>(den) << 16); }
inline SDKRatC UnpackInches(PackedInches value) {
    return SDKRatC::Exact(static_cast<int32_t>(value & 0xFFFF), static_cast<int32_t>(value >> 16));
}

enum PixelClass : int32_t { PIXEL_BITONAL = 0, PIXEL_GREY = 1, PIXEL_COLOUR = 2 };

struct ResolutionSet {
    int32_t kind = 0;  // 0 range {default, minimum, maximum, step}, 1 list {default, values...}, 2 same as X
    std::vector<SDKRatC> values;
};

struct PageSizeItem {
    std::string name;
    PackedInches width = 0;
    PackedInches length = 0;
};

struct WindowLimits {
    SDKRatC minWidth, maxWidth, minLength, maxLength;  // inches
    int32_t minWidthPixels = 0, maxWidthPixels = 0, minLengthPixels = 0, maxLengthPixels = 0;
    int32_t extentPixels[2] = {0, 0};  // keys 3108 and 3109, for the two orientations
};

struct SDKCapabilities {
    uint32_t modeMask = 0;
    std::vector<uint32_t> modeList;          // packed mode words, at most 25; palette modes last
    int32_t paletteModeCount = 0;
    std::vector<uint32_t> standardModeList;  // at most 25
    std::vector<int32_t> samplesList;        // at most 2: 1 and 3
    std::array<std::vector<int32_t>, 2> depthLists;          // bitonal and grey, colour; 12 each
    std::array<std::vector<int32_t>, 2> standardDepthLists;
    std::array<std::vector<int32_t>, 3> compressionRows;     // per pixel class, 10 each
    bool group4 = false, group3OneD = false, group3TwoD = false;
    bool code34661Bitonal = false, code34661Grey = false, jpeg = false, jpegGrey = false;
    bool palette8Colour = false, palette2or4Bit = false, colour2Bit = false;
    std::array<int32_t, 3> photometricByClass = {0, 1, 1};
    int32_t fillOrder = 1;
    std::vector<int32_t> planarList;
    bool planarFlag = false;
    std::vector<SDKAsciiChoiceItemC> ditherNames;
    std::array<bool, 3> brightnessAdjustable = {};
    int32_t brightnessMaximum = 255, brightnessAutomatic = 0, brightnessLevel0 = 115, brightnessDefault = 128,
            brightnessLevelMinus2 = 150;
    std::array<bool, 3> contrastAdjustable = {};
    int32_t contrastMaximum = 255, contrastAutomatic = 0;
    std::array<ResolutionSet, 6> resolutionSets;  // X bitonal, grey, colour; Y bitonal, grey, colour
    std::array<SDKRatC, 3> previewResolutions;
    std::array<int32_t, 3> previewModes = {};
    std::array<int32_t, 2> offsetGranules = {1, 1};  // across the scan line, along it
    std::array<int32_t, 2> widthGranules = {1, 1};
    int32_t pageTagValue = 1;
    bool orientationHandled = true;
    int32_t orientationMode = 1, rotationMode = 1;
    int32_t driverOptions = 0;       // key 13100
    int32_t imageProcessing = 0;     // key 13200
    int32_t noPixmLibrary = 1;       // key 12050
    int32_t barcodeEngine = 1;       // key 13150
    int32_t paletteOptions = 0;      // key 13300
    bool softwareThreshold = false;  // key 13400
    int32_t forceFourBit = 0;        // key 13500
    bool jpegFixUp = false;          // key 15001
    int32_t pagesAhead = 5;
    int32_t queueByteLimit = 2048 * 1024;
    uint32_t modelFeatureWord = 0x25;
    int32_t maxPageCount = 500;
    int32_t manualTimeoutMin = 3, manualTimeoutMax = 60, manualTimeoutDefault = 30;
    uint32_t feederCaps = 0;
    bool key11009 = false;
    std::vector<PageSizeItem> pageSizes;
    WindowLimits windowLimits;
};
