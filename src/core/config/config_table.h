#pragma once
// The model's configuration table and the reader bound to one of its sections. The model
// describes its scanner in numbered settings; the framework looks them up by key, with a
// default for every key the model leaves out, and never writes the table.

#include <cstddef>
#include <cstdint>

// One row of a model's configuration table.
struct ConfigRow {
    int32_t key;
    union {
        int32_t number;
        const char* text;
    };
};
static_assert(sizeof(ConfigRow) == 8 && offsetof(ConfigRow, number) == 4 && offsetof(ConfigRow, text) == 4);

// Keys with a meaning of their own.
constexpr int32_t CONFIG_END = 0;                  // ends the table
constexpr int32_t CONFIG_SECTION = -1;             // opens a section; the number is its id
constexpr int32_t CONFIG_FREE = -2;                // a free row of the current section
constexpr uint32_t CONFIG_TEXT_FLAG = 0x80000000;  // the row holds a text under the key in the low bits

constexpr int32_t TextKey(int32_t key) {
    return static_cast<int32_t>(static_cast<uint32_t>(key) | CONFIG_TEXT_FLAG);
}

constexpr ConfigRow ConfigNumber(int32_t key, int32_t number) {
    ConfigRow row{};
    row.key = key;
    row.number = number;
    return row;
}
constexpr ConfigRow ConfigText(int32_t key, const char* text) {
    ConfigRow row{};
    row.key = TextKey(key);
    row.text = text;
    return row;
}
constexpr ConfigRow ConfigSectionRow(int32_t section) { return ConfigNumber(CONFIG_SECTION, section); }
constexpr ConfigRow ConfigFreeRow() { return ConfigNumber(CONFIG_FREE, 0); }
constexpr ConfigRow ConfigEndRow() { return ConfigNumber(CONFIG_END, 0); }

// The section that holds the driver options, whatever the model's own section.
constexpr int32_t CONFIG_DRIVER_OPTIONS_SECTION = 150;

// The keys the framework reads. Per pixel class (bitonal, grey, colour) a block of keys starts
// at PixelClassKey(class, 0).
namespace ConfigKey {
constexpr int32_t PIXEL_CLASS_BASE = 1000;
constexpr int32_t PIXEL_CLASS_STRIDE = 100;
// Offsets within a pixel class's block.
constexpr int32_t CLASS_OFFERED = 0;
constexpr int32_t CLASS_BRIGHTNESS = 1;  // brightness adjustable
constexpr int32_t CLASS_CONTRAST = 2;    // contrast adjustable
constexpr int32_t CLASS_PHOTOMETRIC = 3;
constexpr int32_t CLASS_COMPRESSION = 4;  // compression bits
constexpr int32_t CLASS_DEPTHS = 5;       // bit n-1: n bits per sample (grey and colour)
constexpr int32_t CLASS_PLANAR = 6;       // colour only
constexpr int32_t CLASS_PREVIEW_RESOLUTION = 7;
constexpr int32_t CLASS_PREVIEW_MODE = 8;

constexpr int32_t DITHER_NAMES = 1050;  // texts 1050, 1051, ...

constexpr int32_t PAGE_SIZES = 3001;  // texts "name,width,length", 3001, 3002, ...
constexpr int32_t MIN_WIDTH = 3100;   // measurement text; the next key holds the pixels
constexpr int32_t MIN_WIDTH_PIXELS = 3101;
constexpr int32_t MAX_WIDTH = 3102;
constexpr int32_t MAX_WIDTH_PIXELS = 3103;
constexpr int32_t MIN_LENGTH = 3104;
constexpr int32_t MIN_LENGTH_PIXELS = 3105;
constexpr int32_t MAX_LENGTH = 3106;
constexpr int32_t MAX_LENGTH_PIXELS = 3107;
constexpr int32_t MAX_IMAGE_WIDTH = 3108;
constexpr int32_t MAX_IMAGE_LENGTH = 3109;
constexpr int32_t OFFSET_GRANULE_ACROSS = 3200;
constexpr int32_t WIDTH_GRANULE_ACROSS = 3201;
constexpr int32_t OFFSET_GRANULE_ALONG = 3202;
constexpr int32_t WIDTH_GRANULE_ALONG = 3203;
constexpr int32_t PAGE_TAG_VALUE = 3300;
constexpr int32_t FILL_ORDER = 3301;

constexpr int32_t BRIGHTNESS_MAXIMUM = 4000;
constexpr int32_t BRIGHTNESS_LEVEL_MINUS_2 = 4001;
constexpr int32_t BRIGHTNESS_DEFAULT = 4002;
constexpr int32_t BRIGHTNESS_LEVEL_0 = 4003;
constexpr int32_t BRIGHTNESS_AUTOMATIC = 4005;
constexpr int32_t CONTRAST_MAXIMUM = 4100;
constexpr int32_t CONTRAST_AUTOMATIC = 4101;

// Six resolution blocks: X for bitonal, grey, colour, then Y for the same.
constexpr int32_t RESOLUTION_BASE = 5000;
constexpr int32_t RESOLUTION_STRIDE = 1000;
constexpr int32_t RESOLUTION_KIND = 0;
constexpr int32_t RESOLUTION_MINIMUM = 1;
constexpr int32_t RESOLUTION_MAXIMUM = 2;
constexpr int32_t RESOLUTION_STEP = 3;
constexpr int32_t RESOLUTION_DEFAULT = 4;
constexpr int32_t RESOLUTION_LIST_ENTRIES = 10;  // 10, 11, ... up to the first 0

constexpr int32_t PAGES_AHEAD = 11000;
constexpr int32_t QUEUE_KIB = 11001;  // 0: no limit
constexpr int32_t QUARTER_TURN_REVERSED = 11009;
constexpr int32_t FEATURE_WORD = 11100;
constexpr int32_t MAX_PAGE_COUNT = 11101;
constexpr int32_t MANUAL_TIMEOUT_MIN = 11102;
constexpr int32_t MANUAL_TIMEOUT_MAX = 11103;
constexpr int32_t MANUAL_TIMEOUT_DEFAULT = 11104;

constexpr int32_t MATCH_LENGTH = 12000;
constexpr int32_t MATCH_PATTERN = 12001;
constexpr int32_t MATCH_MASK = 12002;
constexpr int32_t LIST_TIMEOUT = 12003;   // device time-out while the scanner list is built
constexpr int32_t START_TIMEOUT = 12004;  // device time-out once the driver runs
constexpr int32_t NO_PIXM_LIBRARY = 12050;

constexpr int32_t ORIENTATION_HANDLED = 13000;
constexpr int32_t ORIENTATION_MODE = 13001;
constexpr int32_t ROTATION_MODE = 13002;
constexpr int32_t FILTER_OPTIONS = 13100;
constexpr int32_t BARCODE_ENGINE = 13150;
constexpr int32_t BARCODE_SUPPORT = 13200;
constexpr int32_t PALETTE_OPTIONS = 13300;
constexpr int32_t SOFTWARE_THRESHOLD = 13400;
constexpr int32_t FORCE_FOUR_BIT_GREY = 13500;
constexpr int32_t HELP_FLAGS = 14010;
constexpr int32_t HELP_FILE = 14011;
constexpr int32_t JPEG_FIX_UP = 15001;

constexpr int32_t ForPixelClass(int32_t pixelClass, int32_t offset) {
    return PIXEL_CLASS_BASE + PIXEL_CLASS_STRIDE * pixelClass + offset;
}
constexpr int32_t ForResolutionSet(int32_t set, int32_t offset) {
    return RESOLUTION_BASE + RESOLUTION_STRIDE * set + offset;
}
}  // namespace ConfigKey

// Bits of the filter options (key 13100).
namespace FilterOption {
constexpr int32_t StackModule = 0x1;    // stack the ISIS filter module "zozizivu"
constexpr int32_t AnyPixelClass = 0x2;  // filters and barcodes on grey and colour images too
}  // namespace FilterOption

// Bits of the barcode support word (key 13200).
namespace BarcodeSupport {
constexpr int32_t Barcodes = 0x1;
constexpr int32_t ManagerOption = 0x2;  // handed to the image-processing manager
}  // namespace BarcodeSupport

// Bits of the palette options (key 13300).
namespace PaletteOption {
constexpr int32_t Offered = 0x1;
constexpr int32_t GreyPalette = 0x2;
}  // namespace PaletteOption

// A reader bound to one section of a table. A missing table, section or key gives the default.
class SDKConfigTableC {
public:
    SDKConfigTableC() = default;
    SDKConfigTableC(ConfigRow* table, int32_t section) { Attach(table, section); }

    void Attach(ConfigRow* table, int32_t section) {
        m_pTable = table;
        m_lSection = section;
    }
    int32_t Section() const { return m_lSection; }

    // The row of `key` in `section`. With `insert`, a missing key takes the section's first
    // free row, whose key is then set; nothing when there is none.
    ConfigRow* Find(int32_t section, int32_t key, bool insert) const;
    int32_t GetLong(int32_t key, int32_t defaultValue) const;
    const char* GetString(int32_t key, const char* defaultValue) const;

private:
    ConfigRow* m_pTable = nullptr;
    int32_t m_lSection = -1;
};
