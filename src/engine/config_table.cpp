// The model's configuration table and the device values it follows.

#include "engine/config_table.h"

#include <array>
#include <cstdio>

#include "core/config/capabilities.h"
#include "engine/model_globals.h"
#include "platform/maker_libraries.h"
#include "settings/sdk_driver.h"

namespace {

using namespace ConfigKey;

// The model's one section.
constexpr int32_t MODEL_SECTION = CONFIG_DRIVER_OPTIONS_SECTION;

// Keys the model states that no part of the framework reads.
constexpr int32_t LEGACY_PAGE_SIZE = 3000;  // the page sizes the framework reads start at 3001
constexpr int32_t PAGE_OPTION_3302 = 3302;
constexpr int32_t PAGE_OPTION_3303 = 3303;
constexpr int32_t QUEUE_OPTION_11002 = 11002;
constexpr int32_t OPTIONAL_MODULES_14000 = 14000;
constexpr int32_t TABLE_MARK_999 = 999;

// Bits of the compression keys: uncompressed only.
constexpr int32_t UNCOMPRESSED_ONLY = 0x1;
constexpr int32_t EIGHT_BITS = 0x80;  // bit n-1 for n bits per sample
constexpr int32_t ROTATION_OPTION_OFF = 0;
constexpr int32_t KIND_SAME_AS_X = 2;  // a Y resolution block that the loader leaves empty

// What the device sets (initially the limits of an A3 feeder).
constexpr size_t LIMIT_TEXT_SIZE = 32;
constexpr uint32_t PIXELS_PER_SIZE_UNIT = 3;  // the minimum numbers are sizes / 3
constexpr int32_t INITIAL_MINIMUM_PIXELS = 208;

constexpr uint32_t CAPABILITY_FLATBED = 0x1;
constexpr uint32_t CAPABILITY_DUPLEX_WINDOWS = 0x280;
constexpr uint32_t CAPABILITY_FEEDER_OPTION = 0x10;
constexpr uint32_t CAPABILITY_FLATBED_ONLY = 0x21;
// A scanner that positions the page itself (bit 15) without the second mode (bit 16) loses the
// feeder option.
constexpr uint32_t POSITIONING_BY_SCANNER = 0x8000;
constexpr uint32_t POSITIONING_SECOND_MODE = 0x10000;

struct DeviceValues {
    uint32_t capabilityWord = 0;
    char minWidth[LIMIT_TEXT_SIZE] = "2";
    char maxWidth[LIMIT_TEXT_SIZE] = "11.7";
    char minLength[LIMIT_TEXT_SIZE] = "2";
    char maxLength[LIMIT_TEXT_SIZE] = "16.6";
    int32_t minWidthPixels = INITIAL_MINIMUM_PIXELS;
    int32_t minLengthPixels = INITIAL_MINIMUM_PIXELS;
    int32_t colourPixelAlignment = 0;
};

DeviceValues g_device;

// A resolution block of X or Y: a range for the ordinary hosts, the four list values for the
// Driver Test host.
constexpr int32_t Block(int32_t set, int32_t offset) { return ForResolutionSet(set, offset); }
constexpr int32_t X_BITONAL = 0, X_GREY = 1, X_COLOUR = 2, Y_BITONAL = 3, Y_GREY = 4, Y_COLOUR = 5;

constexpr int32_t Class(int32_t pixelClass, int32_t offset) { return ForPixelClass(pixelClass, offset); }

constexpr size_t TABLE_ROWS = 125;

std::array<ConfigRow, TABLE_ROWS> BuildTable() {
    // Taken once, when the table is built: the host does not change within a process.
    const int32_t kind = ModelGlobals().testHost ? RESOLUTION_LIST : RESOLUTION_RANGE;
    return {{
        ConfigSectionRow(MODEL_SECTION),
        ConfigText(DITHER_NAMES + 0, "None"),
        ConfigText(DITHER_NAMES + 1, "Halftone 1"),
        ConfigText(DITHER_NAMES + 2, "Halftone 2"),
        ConfigText(DITHER_NAMES + 3, "Halftone 3"),
        ConfigText(DITHER_NAMES + 4, "Halftone 4"),
        ConfigText(DITHER_NAMES + 5, "Halftone 5"),
        ConfigText(DITHER_NAMES + 6, "Diffusion"),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_LIST_ENTRIES), 200),
        ConfigNumber(Block(Y_GREY, RESOLUTION_LIST_ENTRIES), 200),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_LIST_ENTRIES), 200),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_LIST_ENTRIES + 0), 200),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_LIST_ENTRIES + 1), 300),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_LIST_ENTRIES + 2), 400),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_LIST_ENTRIES + 3), 600),
        ConfigNumber(Block(X_GREY, RESOLUTION_LIST_ENTRIES + 0), 200),
        ConfigNumber(Block(X_GREY, RESOLUTION_LIST_ENTRIES + 1), 300),
        ConfigNumber(Block(X_GREY, RESOLUTION_LIST_ENTRIES + 2), 400),
        ConfigNumber(Block(X_GREY, RESOLUTION_LIST_ENTRIES + 3), 600),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_LIST_ENTRIES + 0), 200),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_LIST_ENTRIES + 1), 300),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_LIST_ENTRIES + 2), 400),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_LIST_ENTRIES + 3), 600),
        ConfigNumber(BARCODE_ENGINE, 0),
        ConfigNumber(BARCODE_SUPPORT, 0),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_BRIGHTNESS), 1),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_COMPRESSION), UNCOMPRESSED_ONLY),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_CONTRAST), 1),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_PHOTOMETRIC), 1),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_PREVIEW_MODE), 0),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_PREVIEW_RESOLUTION), 200),
        ConfigNumber(Class(PIXEL_BITONAL, CLASS_OFFERED), 1),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_MAXIMUM), 600),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_STEP), 1),
        ConfigNumber(Block(X_BITONAL, RESOLUTION_KIND), kind),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_MAXIMUM), 600),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_STEP), 10),
        ConfigNumber(Block(Y_BITONAL, RESOLUTION_KIND), KIND_SAME_AS_X),
        ConfigNumber(BRIGHTNESS_AUTOMATIC, 1),
        ConfigNumber(BRIGHTNESS_LEVEL_MINUS_2, 160),
        ConfigNumber(BRIGHTNESS_LEVEL_0, 96),
        ConfigNumber(BRIGHTNESS_MAXIMUM, 200),
        ConfigNumber(BRIGHTNESS_DEFAULT, 128),
        ConfigNumber(PAGE_OPTION_3303, 0),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_DEPTHS), EIGHT_BITS),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_BRIGHTNESS), 1),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_COMPRESSION), UNCOMPRESSED_ONLY),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_CONTRAST), 1),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_PHOTOMETRIC), 1),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_PLANAR), 1),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_PREVIEW_MODE), 0),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_PREVIEW_RESOLUTION), 200),
        ConfigNumber(Class(PIXEL_COLOUR, CLASS_OFFERED), 1),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_MAXIMUM), 600),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_STEP), 1),
        ConfigNumber(Block(X_COLOUR, RESOLUTION_KIND), kind),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_MAXIMUM), 1200),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_STEP), 100),
        ConfigNumber(Block(Y_COLOUR, RESOLUTION_KIND), KIND_SAME_AS_X),
        ConfigNumber(CONTRAST_AUTOMATIC, 1),
        ConfigNumber(CONTRAST_MAXIMUM, 200),
        ConfigNumber(MATCH_LENGTH, 36),
        ConfigNumber(START_TIMEOUT, 25000),
        ConfigNumber(LIST_TIMEOUT, 1000),
        ConfigText(MATCH_MASK, "100000001111111111111111111111110000"),
        ConfigText(MATCH_PATTERN, "058002025B0000104E4543202020202043442D524F4D2044524956453A343634312E3035"),
        ConfigNumber(MAX_PAGE_COUNT, 500),
        ConfigNumber(MANUAL_TIMEOUT_DEFAULT, 10),
        ConfigNumber(MANUAL_TIMEOUT_MAX, 30),
        ConfigNumber(MANUAL_TIMEOUT_MIN, 1),
        ConfigNumber(FILL_ORDER, 1),
        ConfigNumber(Class(PIXEL_GREY, CLASS_DEPTHS), EIGHT_BITS),
        ConfigNumber(Class(PIXEL_GREY, CLASS_BRIGHTNESS), 1),
        ConfigNumber(Class(PIXEL_GREY, CLASS_COMPRESSION), UNCOMPRESSED_ONLY),
        ConfigNumber(Class(PIXEL_GREY, CLASS_CONTRAST), 1),
        ConfigNumber(Class(PIXEL_GREY, CLASS_PHOTOMETRIC), 1),
        ConfigNumber(Class(PIXEL_GREY, CLASS_PREVIEW_MODE), 0),
        ConfigNumber(Class(PIXEL_GREY, CLASS_PREVIEW_RESOLUTION), 200),
        ConfigNumber(Class(PIXEL_GREY, CLASS_OFFERED), 1),
        ConfigNumber(Block(X_GREY, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(X_GREY, RESOLUTION_MAXIMUM), 600),
        ConfigNumber(Block(X_GREY, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(X_GREY, RESOLUTION_STEP), 1),
        ConfigNumber(Block(X_GREY, RESOLUTION_KIND), kind),
        ConfigNumber(Block(Y_GREY, RESOLUTION_DEFAULT), 200),
        ConfigNumber(Block(Y_GREY, RESOLUTION_MAXIMUM), 1200),
        ConfigNumber(Block(Y_GREY, RESOLUTION_MINIMUM), 100),
        ConfigNumber(Block(Y_GREY, RESOLUTION_STEP), 100),
        ConfigNumber(Block(Y_GREY, RESOLUTION_KIND), KIND_SAME_AS_X),
        ConfigNumber(FILTER_OPTIONS, 0),
        ConfigNumber(FORCE_FOUR_BIT_GREY, 0),
        ConfigNumber(OPTIONAL_MODULES_14000, 0),
        ConfigText(MAX_LENGTH, g_device.maxLength),
        ConfigNumber(MAX_LENGTH_PIXELS, 0),
        ConfigText(MAX_WIDTH, g_device.maxWidth),
        ConfigNumber(MAX_WIDTH_PIXELS, 0),
        ConfigText(MIN_LENGTH, g_device.minLength),
        ConfigNumber(MIN_LENGTH_PIXELS, g_device.minLengthPixels),
        ConfigText(MIN_WIDTH, g_device.minWidth),
        ConfigNumber(MIN_WIDTH_PIXELS, g_device.minWidthPixels),
        ConfigNumber(PAGE_TAG_VALUE, 1),
        ConfigNumber(PAGE_OPTION_3302, 1),
        ConfigText(LEGACY_PAGE_SIZE, "Letter - 8.5 x 11 in,8.5in, 11in"),
        ConfigNumber(PALETTE_OPTIONS, 0),
        ConfigNumber(FEATURE_WORD, static_cast<int32_t>(g_device.capabilityWord)),
        ConfigNumber(ROTATION_MODE, ROTATION_OPTION_OFF),
        ConfigNumber(ORIENTATION_HANDLED, 1),
        ConfigNumber(ORIENTATION_MODE, 1),
        ConfigNumber(QUEUE_OPTION_11002, 0),
        ConfigNumber(QUEUE_KIB, 2048),
        ConfigNumber(PAGES_AHEAD, 5),
        ConfigNumber(WIDTH_GRANULE_ALONG, 1),
        ConfigNumber(OFFSET_GRANULE_ACROSS, 1),
        ConfigNumber(OFFSET_GRANULE_ALONG, 1),
        ConfigNumber(WIDTH_GRANULE_ACROSS, g_device.colourPixelAlignment),
        ConfigNumber(TABLE_MARK_999, 0),
        ConfigEndRow(),
    }};
}

std::array<ConfigRow, TABLE_ROWS>& Table() {
    static std::array<ConfigRow, TABLE_ROWS> table = BuildTable();
    return table;
}

// The rows that follow the device hold copies of its numbers; the texts are read in place.
void RefreshDeviceRows() {
    const SDKConfigTableC config(Table().data(), MODEL_SECTION);
    auto set = [&config](int32_t key, int32_t value) {
        if (ConfigRow* row = config.Find(MODEL_SECTION, key, false)) row->number = value;
    };
    set(FEATURE_WORD, static_cast<int32_t>(g_device.capabilityWord));
    set(MIN_WIDTH_PIXELS, g_device.minWidthPixels);
    set(MIN_LENGTH_PIXELS, g_device.minLengthPixels);
    set(WIDTH_GRANULE_ACROSS, g_device.colourPixelAlignment);
}

void FormatInches(char (&text)[LIMIT_TEXT_SIZE], uint32_t size) {
    std::snprintf(text, sizeof text, "%.1f",
                  static_cast<double>(static_cast<float>(size) / DEVICE_UNITS_PER_INCH));
}

// The smallest window in pixels: a third of the size, rounded up to the alignment.
int32_t MinimumPixels(uint32_t size, uint32_t alignment) {
    const uint32_t pixels = size / PIXELS_PER_SIZE_UNIT;
    return static_cast<int32_t>((pixels + alignment - 1) / alignment * alignment);
}

}  // namespace

ConfigRow* ModelConfigTable() { return Table().data(); }

ConfigRow* SDK_DRIVERC::GetConfigTable() { return ModelConfigTable(); }

uint32_t ModelCapabilityWord() { return g_device.capabilityWord; }

void ResetModelCapabilityWord() {
    g_device.capabilityWord = MODEL_CAPABILITY_WORD_AT_LOAD;
    RefreshDeviceRows();
}

void ApplyDeviceToModelConfig(const ConfigTableDevice& device) {
    uint32_t maxWidth, maxLength, minWidth, minLength;
    if (device.deviceType & DeviceTypeBit::AnyFeeder) {
        if (device.deviceType & DeviceTypeBit::FeederWithFlatbed)
            g_device.capabilityWord |= CAPABILITY_FLATBED;
        if (device.deviceType & DeviceTypeBit::Duplex) g_device.capabilityWord |= CAPABILITY_DUPLEX_WINDOWS;
        if ((device.scannerCapability1 & POSITIONING_BY_SCANNER) &&
            !(device.scannerCapability1 & POSITIONING_SECOND_MODE)) {
            g_device.capabilityWord &= ~CAPABILITY_FEEDER_OPTION;
        }
        maxWidth = device.feederMaxWidth, maxLength = device.feederMaxLength;
        minWidth = device.feederMinWidth, minLength = device.feederMinLength;
    } else {
        g_device.capabilityWord = CAPABILITY_FLATBED_ONLY;
        maxWidth = device.flatbedMaxWidth, maxLength = device.flatbedMaxLength;
        minWidth = device.flatbedMinWidth, minLength = device.flatbedMinLength;
    }
    FormatInches(g_device.maxWidth, maxWidth);
    FormatInches(g_device.maxLength, maxLength);
    FormatInches(g_device.minWidth, minWidth);
    FormatInches(g_device.minLength, minLength);
    const uint32_t alignment = device.colourPixelAlignment ? device.colourPixelAlignment : 1;
    g_device.minWidthPixels = MinimumPixels(minWidth, alignment);
    g_device.minLengthPixels = MinimumPixels(minLength, alignment);
    g_device.colourPixelAlignment = static_cast<int32_t>(device.colourPixelAlignment);
    RefreshDeviceRows();
}
