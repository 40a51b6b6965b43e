// The capability record, read from the model's configuration table at every start. Every
// missing key gives its default, so a model states only what differs; nothing here raises for
// a missing key or section.

#include "core/config/capabilities.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/config/config_table.h"
#include "core/driver_base.h"

namespace {

// Bits of a pixel class's compression key (1004, 1104, 1204).
namespace CompressionBit {
// A bit of its own, not the absence of bits: a key of 0 offers no code at all, while a missing key
// falls back to this bit.
constexpr int32_t None = 0x1;
constexpr int32_t G3OneD = 0x2;
constexpr int32_t G3TwoD = 0x4;
constexpr int32_t G4 = 0x8;
constexpr int32_t Lzw = 0x10;
constexpr int32_t Jbig = 0x20;
constexpr int32_t Jpeg = 0x40;
}  // namespace CompressionBit

// Bits of the colour planar key (1206).
constexpr int32_t PLANAR_CHUNKY = 0x1;
constexpr int32_t PLANAR_CHUNKY_ALTERNATE = 0x2;
constexpr int32_t PLANAR_SEPARATE = 0x4;
constexpr int32_t PLANAR_CONFIGURATION_CHUNKY = 1;
constexpr int32_t PLANAR_CONFIGURATION_SEPARATE = 2;

constexpr int32_t GREY_DEPTH_LIMIT = 32;
// Bit 31 of the colour depth word is not looked at, unlike the grey word, whose 32 bits are all
// tested.
constexpr int32_t COLOUR_DEPTH_LIMIT = 31;
constexpr int32_t FORCED_GREY_DEPTH = 4;
constexpr int32_t PALETTE_DEPTH_8_COLOURS = 1;  // one bit per colour sample
constexpr int32_t COLOUR_DEPTH_2_BIT = 2;
constexpr int32_t COLOUR_DEPTH_4_BIT = 4;
constexpr int32_t COLOUR_SAMPLES = 3;
constexpr int32_t GREY_SAMPLES = 1;

constexpr int32_t QUEUE_KIB_DEFAULT = 2048;
constexpr int32_t BYTES_PER_KIB = 1024;
// Doubles as the overflow bound: 0x7FFFFFFF / 1024 is 2097151, the largest KiB count whose bytes
// still fit in a signed 32-bit value.
constexpr int32_t QUEUE_UNLIMITED = 0x7FFFFFFF;
// A feature word whose feeder bit is its only source bit also scans from the automatic source.
constexpr uint32_t SOURCE_BITS = FeatureBit::Flatbed | FeatureBit::Feeder | FeatureBit::AutomaticSource;
constexpr uint32_t FEEDER_ONLY_EXTRAS = FeatureBit::AutomaticSource | FeatureBit::AutomaticTriesFeeder;

constexpr int32_t PAGE_SIZE_DOTS_PER_INCH = 200;
constexpr const char* DEFAULT_PAGE_SIZE = "Letter - 8.5 x 11 in,8 1/2 in,11 in";
constexpr const char* SCANNERS_MAXIMUM = "Scanner's Maximum";
constexpr const char* DEFAULT_DITHER_NAME = "None";
constexpr uint16_t PACKED_PART_LIMIT = 0xFFFF;

// A full list drops the value without telling the caller, so the order of the calls decides which
// values survive.
template <class T>
void AppendBounded(std::vector<T>& list, T value, size_t capacity) {
    if (list.size() < capacity) list.push_back(std::move(value));
}

// Shifting a 32-bit word by 32 or more is undefined, so the bound is tested first; callers must
// pass a bit of 0 or more.
bool HasBit(uint32_t word, int32_t bit) { return bit < 32 && (word >> bit) & 1; }

// The grey depths, for example, are class 1 and offset 5: 1000 + 100 * 1 + 5 = key 1105.
int32_t Key(const SDKConfigTableC& config, int32_t pixelClass, int32_t offset, int32_t defaultValue) {
    return config.GetLong(ConfigKey::ForPixelClass(pixelClass, offset), defaultValue);
}

// A granule of 0 would divide by zero wherever the window is aligned: it counts as 1.
int32_t Granule(const SDKConfigTableC& config, int32_t key) {
    const int32_t granule = config.GetLong(key, 1);
    // Only 0 is replaced; a negative granule passes through, as -n stands for n bytes.
    return granule == 0 ? 1 : granule;
}

// Inches as 16-bit parts. A dimension that does not fit is brought down by halving both parts,
// which keeps its size within a part in 65535.
PackedInches ToPackedInches(SDKRatC inches) {
    int64_t num = inches.num;
    int64_t den = inches.den;
    // The sign moves to the numerator first, so -17/-2 counts as 17/2, while 17/-2 turns negative
    // and becomes 0 in the next step.
    if (den < 0) num = -num, den = -den;
    if (num < 0) num = 0;
    while (num > PACKED_PART_LIMIT || den > PACKED_PART_LIMIT) {
        num /= 2;
        den = den > 1 ? den / 2 : 1;
    }
    // Both parts lie in 0 to 65535 by now, so the casts lose nothing: 17/2 packs to 0x00020011.
    return PackInches(static_cast<uint16_t>(num), static_cast<uint16_t>(den));
}

SDKRatC Measurement(const SDKConfigTableC& config, int32_t key, int32_t defaultUnit, int32_t dotsPerInch) {
    return ParseMeasurement(config.GetString(key, "0"), defaultUnit, SDKRatC(dotsPerInch, 1));
}

void ReadBitonal(const SDKConfigTableC& config, SDKCapabilities& caps) {
    // Grey alone is enough to go on: ReadGrey does not add the sample count 1, so a grey-only
    // model depends on this function for it and gets the bitonal mode along with it.
    if (Key(config, PIXEL_BITONAL, ConfigKey::CLASS_OFFERED, 0) == 0 &&
        Key(config, PIXEL_GREY, ConfigKey::CLASS_OFFERED, 0) == 0) {
        return;
    }
    AppendBounded(caps.SamplesList, GREY_SAMPLES, SAMPLES_LIST_CAPACITY);
    AppendBounded(caps.ModeList, MODE_BITONAL, MODE_LIST_CAPACITY);
    AppendBounded(caps.DepthLists[0], 1, DEPTH_LIST_CAPACITY);
    AppendBounded(caps.StandardDepthLists[0], 1, DEPTH_LIST_CAPACITY);
    caps.PhotometricByClass[PIXEL_BITONAL] = Key(config, PIXEL_BITONAL, ConfigKey::CLASS_PHOTOMETRIC, 0);
    caps.ModeMask |= 1;
}

void ReadGrey(const SDKConfigTableC& config, SDKCapabilities& caps) {
    // The return comes before the forced depth, so forceFourBit adds 4-bit grey only to a model
    // that offers grey.
    if (Key(config, PIXEL_GREY, ConfigKey::CLASS_OFFERED, 0) == 0) return;
    const uint32_t depths = static_cast<uint32_t>(Key(config, PIXEL_GREY, ConfigKey::CLASS_DEPTHS, 0));
    for (int32_t bits = 1; bits <= GREY_DEPTH_LIMIT; ++bits) {
        // Bit n-1 stands for n bits per sample: a depth word of 0x88 gives 4 and 8. The forced
        // depth joins in the same pass, so it keeps its place in the ascending order and is not
        // listed twice.
        if (!HasBit(depths, bits - 1) && !(bits == FORCED_GREY_DEPTH && caps.forceFourBit)) continue;
        const uint32_t mode = PackMode(GREY_SAMPLES, static_cast<uint32_t>(bits));
        AppendBounded(caps.DepthLists[0], bits, DEPTH_LIST_CAPACITY);
        if (SDKDriverBaseC::IsStandardMode(mode))
            AppendBounded(caps.StandardDepthLists[0], bits, DEPTH_LIST_CAPACITY);
        AppendBounded(caps.ModeList, mode, MODE_LIST_CAPACITY);
        caps.ModeMask |= 1u << (bits - 1);
    }
    caps.PhotometricByClass[PIXEL_GREY] = Key(config, PIXEL_GREY, ConfigKey::CLASS_PHOTOMETRIC, 1);
}

void ReadColour(const SDKConfigTableC& config, SDKCapabilities& caps) {
    if (Key(config, PIXEL_COLOUR, ConfigKey::CLASS_OFFERED, 0) != 0) {
        AppendBounded(caps.SamplesList, COLOUR_SAMPLES, SAMPLES_LIST_CAPACITY);
        const uint32_t depths = static_cast<uint32_t>(Key(config, PIXEL_COLOUR, ConfigKey::CLASS_DEPTHS, 0));
        for (int32_t bits = 1; bits <= COLOUR_DEPTH_LIMIT; ++bits) {
            if (!HasBit(depths, bits - 1)) continue;
            const uint32_t mode = PackMode(COLOUR_SAMPLES, static_cast<uint32_t>(bits));
            // One bit per sample is both a plain mode, 0x301, and the sign that an 8-colour
            // palette can be offered.
            if (bits == PALETTE_DEPTH_8_COLOURS) caps.palette8Colour = true;
            if (bits == COLOUR_DEPTH_2_BIT || bits == COLOUR_DEPTH_4_BIT) caps.palette2or4Bit = true;
            // Depth 2 is left out here and, by the continue below, out of ModeList and the depth
            // bits of the mask; it lives on in the flags that ReadPaletteModes reads.
            if (bits != COLOUR_DEPTH_2_BIT) AppendBounded(caps.DepthLists[1], bits, DEPTH_LIST_CAPACITY);
            if (SDKDriverBaseC::IsStandardMode(mode))
                AppendBounded(caps.StandardDepthLists[1], bits, DEPTH_LIST_CAPACITY);
            if (bits == COLOUR_DEPTH_2_BIT) {
                // 2-bit colour is offered only as a palette.
                caps.colour2Bit = true;
                continue;
            }
            AppendBounded(caps.ModeList, mode, MODE_LIST_CAPACITY);
            // Colour depth n takes bit n+15, so 8 bits per sample sets 0x800000; depths above 16
            // have no bit and show only in the lists.
            if (bits + 15 < 32) caps.ModeMask |= 1u << (bits + 15);
        }
    }
    if (caps.palette2or4Bit) caps.ModeMask |= MODE_MASK_PALETTE_2_OR_4_BIT;
    if (caps.palette8Colour) caps.ModeMask |= MODE_MASK_PALETTE_8_COLOURS;
    // Read even when colour is not offered, as are the planar settings below; a model without
    // these keys gets photometric 1 and the chunky layout.
    caps.PhotometricByClass[PIXEL_COLOUR] = Key(config, PIXEL_COLOUR, ConfigKey::CLASS_PHOTOMETRIC, 1);

    const int32_t planar = Key(config, PIXEL_COLOUR, ConfigKey::CLASS_PLANAR, 1);
    // Both chunky bits lead to one entry, so a model that sets both does not list the layout
    // twice. Only the first of them sets planarFlag.
    if (planar & (PLANAR_CHUNKY | PLANAR_CHUNKY_ALTERNATE)) {
        AppendBounded(caps.PlanarList, PLANAR_CONFIGURATION_CHUNKY, PLANAR_LIST_CAPACITY);
    }
    if (planar & PLANAR_SEPARATE)
        AppendBounded(caps.PlanarList, PLANAR_CONFIGURATION_SEPARATE, PLANAR_LIST_CAPACITY);
    caps.planarFlag = (planar & PLANAR_CHUNKY) != 0;
}

// Turns the compression bits of each class into its row of codes, in the fixed order of the tests
// below: 0x9 gives {1, 4}. The rows are filled whether or not the class is offered. The flags
// group4, group3OneD, group3TwoD and jpeg are shared: one class with the bit sets them for the
// whole model.
void ReadCompression(const SDKConfigTableC& config, SDKCapabilities& caps) {
    for (int32_t pixelClass = PIXEL_BITONAL; pixelClass < PIXEL_CLASS_COUNT; ++pixelClass) {
        const int32_t bits = Key(config, pixelClass, ConfigKey::CLASS_COMPRESSION, CompressionBit::None);
        std::vector<int32_t>& row = caps.CompressionRows[static_cast<size_t>(pixelClass)];
        auto offer = [&row](int32_t code) { AppendBounded(row, code, COMPRESSION_ROW_CAPACITY); };
        if (bits & CompressionBit::None) offer(COMPRESSION_CODE_NONE);
        // The two Group 3 variants share one code, so it is offered once and the flags tell them
        // apart.
        if (bits & (CompressionBit::G3OneD | CompressionBit::G3TwoD)) {
            offer(COMPRESSION_CODE_CCITT_G3);
            if (bits & CompressionBit::G3OneD) caps.group3OneD = true;
            if (bits & CompressionBit::G3TwoD) caps.group3TwoD = true;
        }
        if (bits & CompressionBit::G4) {
            offer(COMPRESSION_CODE_CCITT_G4);
            caps.group4 = true;
        }
        if (bits & CompressionBit::Lzw) offer(COMPRESSION_CODE_LZW);
        if (bits & CompressionBit::Jbig) {
            offer(COMPRESSION_CODE_JBIG);
            if (pixelClass == PIXEL_GREY) caps.code34661Grey = true;
            if (pixelClass == PIXEL_BITONAL) caps.code34661Bitonal = true;
        }
        if (bits & CompressionBit::Jpeg) {
            offer(COMPRESSION_CODE_JPEG);
            caps.jpeg = true;
            if (pixelClass == PIXEL_GREY) caps.jpegGrey = true;
        }
    }
}

// Names are looked up from key 1050 on and numbered from 1, so the text under 1051 gets position
// 2. The first empty text ends the list and hides any name behind it; only key 1050 has a name to
// fall back on.
void ReadDitherNames(const SDKConfigTableC& config, SDKCapabilities& caps) {
    for (int32_t position = 0;; ++position) {
        const int32_t key = ConfigKey::DITHER_NAMES + position;
        const char* name = config.GetString(key, key == ConfigKey::DITHER_NAMES ? DEFAULT_DITHER_NAME : "");
        if (!*name) break;
        caps.DitherNames.emplace_back(name, position + 1, 0);
    }
}

void ReadToneLimits(const SDKConfigTableC& config, SDKCapabilities& caps) {
    for (int32_t pixelClass = PIXEL_BITONAL; pixelClass < PIXEL_CLASS_COUNT; ++pixelClass) {
        const size_t index = static_cast<size_t>(pixelClass);
        caps.brightnessAdjustable[index] = Key(config, pixelClass, ConfigKey::CLASS_BRIGHTNESS, 1) != 0;
        // Bitonal images have no contrast unless the model says so.
        const int32_t contrastDefault = pixelClass == PIXEL_BITONAL ? 0 : 1;
        caps.contrastAdjustable[index] =
            Key(config, pixelClass, ConfigKey::CLASS_CONTRAST, contrastDefault) != 0;
    }
    // These fallbacks repeat the initial values in SDKCapabilities, so a change to one belongs in
    // the other too.
    caps.brightnessMaximum = config.GetLong(ConfigKey::BRIGHTNESS_MAXIMUM, 255);
    caps.brightnessAutomatic = config.GetLong(ConfigKey::BRIGHTNESS_AUTOMATIC, 0);
    caps.brightnessLevel0 = config.GetLong(ConfigKey::BRIGHTNESS_LEVEL_0, 115);
    caps.brightnessDefault = config.GetLong(ConfigKey::BRIGHTNESS_DEFAULT, 128);
    caps.brightnessLevelMinus2 = config.GetLong(ConfigKey::BRIGHTNESS_LEVEL_MINUS_2, 150);
    caps.contrastMaximum = config.GetLong(ConfigKey::CONTRAST_MAXIMUM, 255);
    caps.contrastAutomatic = config.GetLong(ConfigKey::CONTRAST_AUTOMATIC, 0);
}

void ReadResolutions(const SDKConfigTableC& config, SDKCapabilities& caps) {
    for (int32_t set = 0; set < RESOLUTION_SET_COUNT; ++set) {
        // Set 4, the Y resolution for grey, starts at 5000 + 1000 * 4 = 9000, so its default is
        // read from key 9004.
        auto key = [set, &config](int32_t offset, int32_t defaultValue) {
            return config.GetLong(ConfigKey::ForResolutionSet(set, offset), defaultValue);
        };
        ResolutionSet& resolutions = caps.ResolutionSets[static_cast<size_t>(set)];
        resolutions.kind = key(ConfigKey::RESOLUTION_KIND, RESOLUTION_RANGE);
        if (resolutions.kind == RESOLUTION_RANGE) {
            // The default goes first, ahead of the bounds. With none of the keys present the set
            // becomes {200, 100, 1200, 100}.
            resolutions.values = {SDKRatC(key(ConfigKey::RESOLUTION_DEFAULT, 200), 1),
                                  SDKRatC(key(ConfigKey::RESOLUTION_MINIMUM, 100), 1),
                                  SDKRatC(key(ConfigKey::RESOLUTION_MAXIMUM, 1200), 1),
                                  SDKRatC(key(ConfigKey::RESOLUTION_STEP, 100), 1)};
        } else if (resolutions.kind == RESOLUTION_LIST) {
            resolutions.values = {SDKRatC(key(ConfigKey::RESOLUTION_DEFAULT, 200), 1)};
            // A missing key reads as 0 and ends the list, so the entries must be numbered without
            // gaps. Entries 200 and 300 with a default of 200 give {200, 200, 300}: index 0 is the
            // default, not the first choice.
            for (int32_t entry = ConfigKey::RESOLUTION_LIST_ENTRIES;; ++entry) {
                const int32_t value = key(entry, 0);
                if (value == 0) break;
                resolutions.values.emplace_back(value, 1);
            }
        }
    }
}

void ReadQueuesAndFeeder(const SDKConfigTableC& config, bool keepFeederBit, SDKCapabilities& caps) {
    caps.pagesAhead = config.GetLong(ConfigKey::PAGES_AHEAD, 5);
    // No limit for 0; a limit that 32 bits cannot hold is no limit either.
    const int32_t kib = config.GetLong(ConfigKey::QUEUE_KIB, QUEUE_KIB_DEFAULT);
    // The range is tested before multiplying, because signed overflow is undefined: 2048 gives
    // 2097152 bytes, while 0, a negative value or anything above 2097151 gives QUEUE_UNLIMITED.
    caps.queueByteLimit =
        kib > 0 && kib <= QUEUE_UNLIMITED / BYTES_PER_KIB ? kib * BYTES_PER_KIB : QUEUE_UNLIMITED;

    // The default 0x25 is flatbed, feeder and automatic source. LoadCapabilities hands
    // KeepFeatureBit2 the word with the same default, and the two must agree.
    uint32_t features = static_cast<uint32_t>(config.GetLong(ConfigKey::FEATURE_WORD, 0x25));
    // Refusing the feeder clears bits 2 to 16, not just the feeder bit: 0x25 becomes 0x1. This
    // comes before the next step, so a refused feeder does not bring in the automatic bits.
    if (!keepFeederBit && (features & FeatureBit::Feeder)) features &= FeatureBit::KeptWithoutFeeder;
    // A word of 0x4 becomes 0x64, while 0x25 stays as it is because other source bits are set.
    if ((features & SOURCE_BITS) == FeatureBit::Feeder) features |= FEEDER_ONLY_EXTRAS;
    caps.ModelFeatureWord = features;
    caps.MaxPagesLimit = config.GetLong(ConfigKey::MAX_PAGE_COUNT, 500);
    caps.ManualTimeoutMin = config.GetLong(ConfigKey::MANUAL_TIMEOUT_MIN, 3);
    caps.ManualTimeoutMax = config.GetLong(ConfigKey::MANUAL_TIMEOUT_MAX, 60);
    caps.ManualTimeoutDefault = config.GetLong(ConfigKey::MANUAL_TIMEOUT_DEFAULT, 30);

    // How the feature word shows in the host's Feeder value.
    static constexpr struct {
        uint32_t features;
        uint32_t feederCap;
    } kFeederCaps[] = {
        {FeatureBit::Feeder, FeederCap::Feeder},
        {FeatureBit::Flatbed, FeederCap::Flatbed},
        {FeatureBit::AutomaticSource | FeatureBit::AutomaticTriesFeeder, FeederCap::AutomaticSource},
        {FeatureBit::AutomaticTriesFeeder, FeederCap::AutomaticTriesFeeder},
        {FeatureBit::FeederOption10, FeederCap::FromFeature10},
        {FeatureBit::FeederOption1000, FeederCap::FromFeature1000},
        {FeatureBit::Stoppable, FeederCap::Stoppable},
    };
    caps.FeederCaps = 0;
    for (const auto& row : kFeederCaps) {
        // One matching bit is enough, so AutomaticTriesFeeder alone sets both automatic values.
        // The default word 0x25 gives 0x10003 here and 0x210003 after the test below.
        if (features & row.features) caps.FeederCaps |= row.feederCap;
    }
    const bool stoppable = features & FeatureBit::Stoppable;
    if ((caps.FeederCaps & FeederCap::Feeder) && (!stoppable || (features & FeatureBit::StopKeepsFeeder))) {
        caps.FeederCaps |= FeederCap::FeederStops;
    }
}

// Adds the palette modes behind the plain ones, so they are the last PaletteModeCount entries of
// ModeList. It reads the flags set by ReadColour and paletteOptions, which must both be filled
// before the call.
void ReadPaletteModes(SDKCapabilities& caps) {
    if (!(caps.paletteOptions & PaletteOption::Offered)) return;
    auto append = [&caps](uint32_t mode) {
        // Returning before the count is raised keeps PaletteModeCount equal to the number of modes
        // really stored when the list is full.
        if (caps.ModeList.size() >= MODE_LIST_CAPACITY) return;
        caps.ModeList.push_back(mode);
        ++caps.PaletteModeCount;
    };
    if (caps.palette8Colour) append(MODE_PALETTE_8_COLOURS);
    // Also skips the grey palette, which thus needs a 2-bit or 4-bit colour depth as well as its
    // own option bit.
    if (!caps.palette2or4Bit) return;
    if (caps.colour2Bit) append(MODE_PALETTE_2_BIT_COLOUR);
    // The size is taken beforehand because append grows the list inside the loop; an index, unlike
    // an iterator, survives a reallocation.
    const size_t plainModes = caps.ModeList.size();
    for (size_t i = 0; i < plainModes; ++i) {
        if (caps.ModeList[i] == PackMode(COLOUR_SAMPLES, COLOUR_DEPTH_4_BIT))
            append(MODE_PALETTE_4_BIT_COLOUR);
    }
    if (caps.paletteOptions & PaletteOption::GreyPalette) append(MODE_PALETTE_GREY);
}

}  // namespace

bool SDKDriverBaseC::IsStandardMode(uint32_t mode) {
    // The palette words defined for ModeList carry 0x02 or 0x03 in bits 16 to 23 and count as
    // standard whatever their depth. Among plain words 0x101, 0x104, 0x108 and 0x308 pass, and
    // 0x304 does not.
    if (((mode >> 16) & 0xFF) > 1) return true;
    const uint32_t samples = (mode >> 8) & 0xF;
    const uint32_t bits = mode & 0xFF;
    return (samples == 1 && (bits == 1 || bits == 4 || bits == 8)) || (samples == 3 && bits == 8);
}

bool SDKDriverBaseC::AllowsPaletteImages() const {
    return (m_caps.palette8Colour || m_caps.palette2or4Bit) &&
           (m_caps.paletteOptions & PaletteOption::Offered);
}

// Builds the record in a local and moves it into m_caps near the end, so nothing of an earlier
// start survives, and an exception before the move leaves the old record in place. The order of
// the steps matters, as later ones read what earlier ones stored: ReadGrey, for one, needs
// forceFourBit.
int32_t SDKDriverBaseC::LoadCapabilities() {
    const SDKConfigTableC config = ModelConfig();
    const bool keepFeederBit =
        KeepFeatureBit2(static_cast<uint32_t>(config.GetLong(ConfigKey::FEATURE_WORD, 0x25)));

    SDKCapabilities caps;
    caps.forceFourBit = config.GetLong(ConfigKey::FORCE_FOUR_BIT_GREY, 0);
    ReadBitonal(config, caps);
    ReadGrey(config, caps);
    ReadColour(config, caps);
    ReadCompression(config, caps);
    caps.fillOrder = config.GetLong(ConfigKey::FILL_ORDER, 1);
    ReadDitherNames(config, caps);
    // Done before ReadPaletteModes: IsStandardMode accepts palette words, which would otherwise
    // end up in StandardModeList too.
    for (uint32_t mode : caps.ModeList) {
        if (IsStandardMode(mode)) AppendBounded(caps.StandardModeList, mode, MODE_LIST_CAPACITY);
    }

    // Offsets and widths alternate in the key numbers: 3200 and 3202 are the offsets, 3201 and
    // 3203 the widths.
    caps.OffsetGranules = {Granule(config, ConfigKey::OFFSET_GRANULE_ACROSS),
                           Granule(config, ConfigKey::OFFSET_GRANULE_ALONG)};
    caps.WidthGranules = {Granule(config, ConfigKey::WIDTH_GRANULE_ACROSS),
                          Granule(config, ConfigKey::WIDTH_GRANULE_ALONG)};
    caps.pageTagValue = config.GetLong(ConfigKey::PAGE_TAG_VALUE, 1);
    ReadToneLimits(config, caps);
    ReadResolutions(config, caps);
    for (int32_t pixelClass = PIXEL_BITONAL; pixelClass < PIXEL_CLASS_COUNT; ++pixelClass) {
        const size_t index = static_cast<size_t>(pixelClass);
        caps.PreviewResolutions[index] =
            SDKRatC(Key(config, pixelClass, ConfigKey::CLASS_PREVIEW_RESOLUTION, 0), 1);
        caps.PreviewModes[index] = Key(config, pixelClass, ConfigKey::CLASS_PREVIEW_MODE, 0);
    }
    ReadQueuesAndFeeder(config, keepFeederBit, caps);
    // Only exactly 1 switches this and jpegFixUp on, whereas orientationHandled below accepts any
    // value but 0.
    caps.quarterTurnReversed = config.GetLong(ConfigKey::QUARTER_TURN_REVERSED, 0) == 1;
    caps.jpegFixUp = config.GetLong(ConfigKey::JPEG_FIX_UP, 0) == 1;

    caps.orientationHandled = config.GetLong(ConfigKey::ORIENTATION_HANDLED, 1) != 0;
    caps.orientationMode = config.GetLong(ConfigKey::ORIENTATION_MODE, 1);
    // Orientation mode 1, also the default, forces rotation mode 0 and leaves the ROTATION_MODE
    // key unread; the key counts only for other modes.
    caps.rotationMode = caps.orientationMode == 1 ? 0 : config.GetLong(ConfigKey::ROTATION_MODE, 1);

    caps.driverOptions = config.GetLong(ConfigKey::FILTER_OPTIONS, 0);
    caps.imageProcessing = config.GetLong(ConfigKey::BARCODE_SUPPORT, 0);
    caps.noPixmLibrary = config.GetLong(ConfigKey::NO_PIXM_LIBRARY, 1);
    caps.barcodeEngine = config.GetLong(ConfigKey::BARCODE_ENGINE, 1);
    caps.softwareThreshold = config.GetLong(ConfigKey::SOFTWARE_THRESHOLD, 0) != 0;
    caps.paletteOptions = config.GetLong(ConfigKey::PALETTE_OPTIONS, 0);
    ReadPaletteModes(caps);

    // The move replaces PageSizeList and WindowLimits with empty ones, so LoadPageSizes, which
    // writes straight to m_caps, has to run after it.
    m_caps = std::move(caps);
    m_dwSupportedModes = m_caps.ModeMask;
    LoadPageSizes();
    return 0;
}

int32_t SDKDriverBaseC::LoadPageSizes() {
    const SDKConfigTableC config = ModelConfig();
    std::vector<PageSizeItem> sizes;
    for (int32_t key = ConfigKey::PAGE_SIZES;; ++key) {
        const bool first = key == ConfigKey::PAGE_SIZES;
        // A model without page sizes still gets Letter, since only key 3001 has a size to fall
        // back on. The first empty text ends the list.
        const std::string text = config.GetString(key, first ? DEFAULT_PAGE_SIZE : "");
        if (text.empty()) break;
        // "name,width,length": the length is the rest after the second comma.
        const size_t nameEnd = text.find(',');
        const std::string name = text.substr(0, nameEnd);
        // Without a comma nameEnd is npos, and npos + 1 would wrap to 0 and read the name as the
        // width. Starting at the end instead leaves width and length empty.
        const size_t widthStart = nameEnd == std::string::npos ? text.size() : nameEnd + 1;
        const size_t widthEnd = text.find(',', widthStart);
        const std::string width = text.substr(
            widthStart, widthEnd == std::string::npos ? std::string::npos : widthEnd - widthStart);
        const std::string length = widthEnd == std::string::npos ? std::string() : text.substr(widthEnd + 1);
        const SDKRatC dotsPerInch(PAGE_SIZE_DOTS_PER_INCH, 1);
        sizes.push_back({name, ToPackedInches(ParseMeasurement(width.c_str(), UNIT_INCHES, dotsPerInch)),
                         ToPackedInches(ParseMeasurement(length.c_str(), UNIT_INCHES, dotsPerInch))});
    }

    WindowLimitSet limits;
    // Each limit is kept in two forms, a measurement and a pixel count under the next key; a
    // missing key counts as 0 in either.
    limits.minWidth = Measurement(config, ConfigKey::MIN_WIDTH, UNIT_INCHES, PAGE_SIZE_DOTS_PER_INCH);
    limits.minWidthPixels = config.GetLong(ConfigKey::MIN_WIDTH_PIXELS, 0);
    limits.maxWidth = Measurement(config, ConfigKey::MAX_WIDTH, UNIT_INCHES, PAGE_SIZE_DOTS_PER_INCH);
    limits.maxWidthPixels = config.GetLong(ConfigKey::MAX_WIDTH_PIXELS, 0);
    limits.minLength = Measurement(config, ConfigKey::MIN_LENGTH, UNIT_INCHES, PAGE_SIZE_DOTS_PER_INCH);
    limits.minLengthPixels = config.GetLong(ConfigKey::MIN_LENGTH_PIXELS, 0);
    // Pixels at one dot per inch: a bare number reads as inches all the same.
    limits.maxLength = Measurement(config, ConfigKey::MAX_LENGTH, UNIT_PIXELS, 1);
    limits.maxLengthPixels = config.GetLong(ConfigKey::MAX_LENGTH_PIXELS, 0);
    limits.extentPixels[0] = config.GetLong(ConfigKey::MAX_IMAGE_WIDTH, 0);
    limits.extentPixels[1] = config.GetLong(ConfigKey::MAX_IMAGE_LENGTH, 0);
    // Added after the model's sizes, so it is the last entry and the list is not empty even if the
    // model's first text is.
    sizes.push_back({SCANNERS_MAXIMUM, ToPackedInches(limits.maxWidth), ToPackedInches(limits.maxLength)});

    // Replaces the list instead of extending it, so a second call does not double the sizes.
    m_caps.PageSizeList = std::move(sizes);
    m_caps.WindowLimits = limits;
    return 0;
}
