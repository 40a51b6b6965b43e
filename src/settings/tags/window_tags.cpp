#include "settings/tags/window_tags.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "engine/model_globals.h"
#include "platform/maker_libraries.h"
#include "settings/sdk_driver.h"
#include "settings/tags/image_mode_tags.h"
#include "settings/tags/paper_feed_tags.h"

namespace {

// ScanType values.
constexpr int32_t SCAN_TYPE_AUTOMATIC = ScanSource::Automatic;
constexpr int32_t SCAN_TYPE_FLATBED = ScanSource::Flatbed;
constexpr int32_t SCAN_TYPE_FEEDER = ScanSource::Feeder;
constexpr int32_t SCAN_TYPE_DUPLEX = ScanSource::Duplex;
constexpr int32_t SCAN_TYPE_BACK_ONLY = ScanSource::BackOnly;

// Image modes (ImageModeList, FrontImage, BackImage).
constexpr int32_t IMAGE_BITONAL = ImageMode::Binary;
constexpr int32_t IMAGE_GREY = ImageMode::Gray;
constexpr int32_t IMAGE_COLOUR = ImageMode::Color;
constexpr int32_t IMAGE_AUTO_COLOUR = ImageMode::AutoColor;

// Image masks (FrontImageMode, BackImageMode).
constexpr int32_t MASK_NONE = ImageMask::None;
constexpr int32_t MASK_BITONAL = ImageMask::Of(IMAGE_BITONAL);
constexpr int32_t MASK_GREY = ImageMask::Of(IMAGE_GREY);
constexpr int32_t MASK_COLOUR = ImageMask::Of(IMAGE_COLOUR);
constexpr int32_t MASK_AUTO_COLOUR = ImageMask::Of(IMAGE_AUTO_COLOUR);
constexpr int32_t MASK_SECOND_WINDOW = ImageMask::SecondWindow;

// The standard format tags' values: one sample or three, of one bit or eight.
constexpr int32_t SAMPLES_ONE = 1;
constexpr int32_t SAMPLES_COLOUR = 3;
constexpr int32_t BITS_BITONAL = 1;
constexpr int32_t BITS_FULL = 8;

// Format codes of the standard format tags.
constexpr int32_t FORMAT_BITONAL = 1;
constexpr int32_t FORMAT_GREY = 8;
constexpr int32_t FORMAT_COLOUR = 24;
// The mode code of an auto colour side, beside the format codes.
constexpr int32_t MODE_AUTO_COLOUR = 0;

// ModeLimit values: modes left out of the Mode choice.
constexpr int32_t MODE_LIMIT_NONE = 0;
constexpr int32_t MODE_LIMIT_NO_BITONAL = 0x1;
constexpr int32_t MODE_LIMIT_SECOND_WINDOW = 0x800080;  // no 8-bit grey and no 24-bit colour

// The window switches.
constexpr int32_t SWITCH_OFF = 0;
constexpr int32_t SWITCH_ON = 1;

// A side with a second window counts two windows; the words number it 2.
constexpr int32_t ONE_WINDOW = 1;
constexpr int32_t TWO_WINDOWS = 2;
constexpr int32_t SECOND_WINDOW_NUMBER = 2;
// Reads of the back side in a row after which a host is taken to scan it.
constexpr int32_t BACK_SIDE_SETTLED = 2;

// Host values of Brightness and Contrast are 1 to 200 around 100; the stored ones -100 to 100.
constexpr int32_t HOST_ADJUSTMENT_CENTRE = 100;
constexpr int32_t HOST_ADJUSTMENT_LOWEST = 1;
constexpr int32_t STORED_ADJUSTMENT_LOWEST = -100;
// Brightness values that stand for the scanner's own settings, not offered to this host.
constexpr int32_t BRIGHTNESS_AUTOMATIC_LEVELS[] = {0, -1, -2};
constexpr int32_t BRIGHTNESS_OWN_SETTING = -3;
constexpr int32_t CONTRAST_NONE = 0;
constexpr int32_t AUTOMATIC_ON = 1;  // BrightnessAuto
// Binarisations and grey processings whose brightness the host may adjust.
constexpr int32_t PROCESSING_ADJUSTABLE_FROM = 2;

const char* const kFrontImageFirst = "Front Image #1";
const char* const kBackImageFirst = "Back Image #1";

int32_t LongOf(SDK_DRIVERC& driver, ModelTag tag) { return driver.Tag(tag).GetLong(0); }
void SetLongOf(SDK_DRIVERC& driver, ModelTag tag, int32_t value) { driver.Tag(tag).SetLong(0, value); }

// The back can be scanned: the paper source is automatic or the feeder.
bool BackCanBeScanned(SDK_DRIVERC& driver) {
    const int32_t source = LongOf(driver, ModelTag::PaperSourceCombo);
    return source == PaperSource::Automatic || source == PaperSource::Feeder;
}

bool IsSecondWindow(int32_t side) { return side == WINDOW_FRONT_SECOND || side == WINDOW_BACK_SECOND; }
bool ScansBack(int32_t scanType) { return scanType == SCAN_TYPE_DUPLEX || scanType == SCAN_TYPE_BACK_ONLY; }
bool IsFlatbedDevice() { return (ModelGlobals().ability.DeviceType & DeviceTypeBit::Flatbed) != 0; }

// A localised word with its number placeholder filled in. The word comes from the
// localisation files, so it is not used as a format.
std::string WithNumber(const char* word, int32_t number) {
    std::string text = word ? word : "";
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// The tags of one side, as the Window rule writes them.
struct SideTags {
    ModelTag image, imageMode, binary, gray;
    ModelTag binaryBrightness, grayBrightness, grayContrast, colorBrightness, colorContrast;
};
constexpr SideTags kFrontTags = {
    ModelTag::FrontImage,        ModelTag::FrontImageMode,        ModelTag::FrontBinary,
    ModelTag::FrontGray,         ModelTag::FrontBinaryBrightness, ModelTag::FrontGrayBrightness,
    ModelTag::FrontGrayContrast, ModelTag::FrontColorBrightness,  ModelTag::FrontColorContrast};
constexpr SideTags kBackTags = {
    ModelTag::BackImage,        ModelTag::BackImageMode,        ModelTag::BackBinary,
    ModelTag::BackGray,         ModelTag::BackBinaryBrightness, ModelTag::BackGrayBrightness,
    ModelTag::BackGrayContrast, ModelTag::BackColorBrightness,  ModelTag::BackColorContrast};

// The standard format tags' pixel format, as the Window rule reads and writes it.
struct Format {
    int32_t samples = SAMPLES_ONE;
    int32_t bits = BITS_BITONAL;

    bool IsColour() const { return samples == SAMPLES_COLOUR; }
    bool IsGrey() const { return samples == SAMPLES_ONE && bits == BITS_FULL; }
    bool IsBitonal() const { return samples == SAMPLES_ONE && bits == BITS_BITONAL; }
    int32_t Code() const { return IsColour() ? FORMAT_COLOUR : IsGrey() ? FORMAT_GREY : FORMAT_BITONAL; }
};

// One run of the bridge from the host's per-window tags to the model's per-side image tags,
// for the side a read of Window answers. Which bridge runs depends on the host program, since
// each of them sets the standard tags in its own way and order.
class SideBridge {
public:
    SideBridge(SDK_DRIVERC& driver, int32_t side);
    void Run();

private:
    // Any host the model does not single out.
    void ForOtherHosts();
    // isisscantool.
    void ForScanTool();
    // duzad.velora.isishost.
    void ForIsisHost();
    // duzad.velora.webtoolkithost.
    void ForWebToolkit();

    // Steps of the bridge for other hosts.
    void KeepFirstWindowFormat(int32_t rememberedFormat);
    void RestoreFormatAfterBatchStart();
    int32_t SideMask() const;
    void CountBackSideReads();
    void SetImageMasks(int32_t sideMask);
    // Steps of the bridge for the two Velora hosts and the scan tool.
    void SetSideImage(const SideTags& side, int32_t code, int32_t windows);
    void SetSideImageForIsisHost(const SideTags& side, int32_t code, int32_t windows);
    void CarryHostAdjustments();
    void CarryHostAdjustment(const SideTags& side, bool front, bool secondWindow);
    void PresentSideValues();
    void PresentSide(const SideTags& side, int32_t image);

    void ReadFormat();
    void SetFormat(int32_t code);
    void SetBits(int32_t bits);
    int32_t ImageModeOfFormat() const;

    SDK_DRIVERC& m_driver;
    ModelGlobalsC& m_globals;
    WindowRuleMemory& m_memory;
    const int32_t m_side;
    Format m_format;
    int32_t m_frontMode, m_backMode, m_scanType, m_frontWindows, m_backWindows;
};

SideBridge::SideBridge(SDK_DRIVERC& driver, int32_t side)
    : m_driver(driver), m_globals(ModelGlobals()), m_memory(ModelGlobals().windowRule), m_side(side) {
    ReadFormat();
    m_frontMode = LongOf(driver, ModelTag::FrontImageMode);
    m_backMode = LongOf(driver, ModelTag::BackImageMode);
    m_scanType = LongOf(driver, ModelTag::ScanType);
    m_frontWindows = LongOf(driver, ModelTag::WindowCountFront);
    m_backWindows = LongOf(driver, ModelTag::WindowCountBack);
}

void SideBridge::Run() {
    if (m_globals.IsHost(HostProgram::DeskPage) && !m_globals.sheetHasParent) return;
    if (m_globals.IsHost(HostProgram::IsisScanTool) && !m_globals.IsHost(HostProgram::VeloraIsisHost)) {
        return ForScanTool();
    }
    if (m_globals.IsHost(HostProgram::VeloraIsisHost)) return ForIsisHost();
    if (m_globals.IsHost(HostProgram::VeloraWebToolkit)) return ForWebToolkit();
    if (m_globals.IsHost(HostProgram::Capture)) return;
    ForOtherHosts();
}

void SideBridge::ReadFormat() {
    m_format.samples = LongOf(m_driver, ModelTag::SamplesPerPixel);
    m_format.bits = LongOf(m_driver, ModelTag::BitsPerSample);
}

void SideBridge::SetFormat(int32_t code) {
    const Format format = code == FORMAT_COLOUR ? Format{SAMPLES_COLOUR, BITS_FULL}
                          : code == FORMAT_GREY ? Format{SAMPLES_ONE, BITS_FULL}
                                                : Format{SAMPLES_ONE, BITS_BITONAL};
    SetLongOf(m_driver, ModelTag::SamplesPerPixel, format.samples);
    SetLongOf(m_driver, ModelTag::BitsPerSample, format.bits);
    m_format = format;
}

void SideBridge::SetBits(int32_t bits) {
    SetLongOf(m_driver, ModelTag::BitsPerSample, bits);
    m_format.bits = bits;
}

int32_t SideBridge::ImageModeOfFormat() const {
    if (m_format.IsColour()) return IMAGE_COLOUR;
    if (m_format.IsGrey()) return IMAGE_GREY;
    return IMAGE_BITONAL;
}

// Other hosts -------------------------------------------------------------------------------

void SideBridge::ForOtherHosts() {
    // A second window is bitonal: while one is addressed, the Mode choice leaves out the full
    // depths, and the format set for both sides is remembered for the first window.
    const bool secondWindow = IsSecondWindow(m_side);
    if (secondWindow && m_memory.lastValue == WINDOW_BOTH) {
        m_memory.rememberedFormat = m_format.Code();
        SetLongOf(m_driver, ModelTag::ModeLimit, MODE_LIMIT_SECOND_WINDOW);
    } else {
        SetLongOf(m_driver, ModelTag::ModeLimit, MODE_LIMIT_NONE);
    }
    if (m_side == WINDOW_BOTH && m_memory.lastValue == WINDOW_BOTH)
        m_memory.rememberedFormat = m_format.Code();
    KeepFirstWindowFormat(m_memory.rememberedFormat);
    m_memory.lastValue = m_side;

    RestoreFormatAfterBatchStart();
    if (secondWindow) return;

    const int32_t sideMask = SideMask();
    CountBackSideReads();
    SetImageMasks(sideMask);
    m_memory.previousValue = m_side;
    if (m_driver.InDialogWord() == 0) m_driver.Tag(ModelTag::ImageModeList).SetLong(0, ImageModeOfFormat());
}

void SideBridge::KeepFirstWindowFormat(int32_t rememberedFormat) {
    // The host set the second window bitonal last; the first keeps the format set before.
    if (m_frontWindows != TWO_WINDOWS || !m_format.IsBitonal()) return;
    if (rememberedFormat == FORMAT_COLOUR) {
        SetFormat(FORMAT_COLOUR);
    } else if (rememberedFormat == FORMAT_GREY) {
        SetBits(BITS_FULL);
    }
}

void SideBridge::RestoreFormatAfterBatchStart() {
    const bool sideOfBatch = (m_side == WINDOW_FRONT && m_scanType == SCAN_TYPE_DUPLEX) ||
                             (m_side == WINDOW_BACK && m_scanType == SCAN_TYPE_BACK_ONLY);
    if (!sideOfBatch) return;
    int32_t& toRestore = m_globals.formatToRestore;
    if (toRestore == FORMAT_RESTORE_AT_BATCH_START) toRestore = m_format.Code();
    if (toRestore > 0 && toRestore != m_format.samples * m_format.bits) {
        SetFormat(toRestore);
        toRestore = 0;
    }
}

int32_t SideBridge::SideMask() const {
    const bool autoColour = m_frontMode == MASK_AUTO_COLOUR ||
                            (m_backMode == MASK_AUTO_COLOUR && m_scanType == SCAN_TYPE_BACK_ONLY);
    const bool withSecond = m_frontWindows == TWO_WINDOWS;
    int32_t mode;
    if ((m_side == WINDOW_BOTH || m_format.IsColour()) && autoColour) {
        mode = MODE_AUTO_COLOUR;
    } else if (m_format.IsColour()) {
        mode = FORMAT_COLOUR;
    } else {
        mode = m_format.bits == BITS_BITONAL ? FORMAT_BITONAL : FORMAT_GREY;
    }
    switch (mode) {
        case MODE_AUTO_COLOUR:
            return MASK_AUTO_COLOUR;
        case FORMAT_BITONAL:
            return MASK_BITONAL;
        case FORMAT_GREY:
            return MASK_GREY | (withSecond ? MASK_SECOND_WINDOW : MASK_NONE);
        default:
            return MASK_COLOUR | (withSecond ? MASK_SECOND_WINDOW : MASK_NONE);
    }
}

void SideBridge::CountBackSideReads() {
    if (m_memory.previousValue == WINDOW_BACK && m_side == WINDOW_BACK) {
        ++m_memory.backSideReads;
    } else if (m_memory.backSideReads < BACK_SIDE_SETTLED) {
        m_memory.backSideReads = 0;
    }
}

void SideBridge::SetImageMasks(int32_t sideMask) {
    switch (m_scanType) {
        case SCAN_TYPE_DUPLEX:
            // Closing the main page leaves the back as its page set it, until the host has
            // read the back side often enough to be taken to scan it.
            if (m_globals.mainPageClosed) {
                const int32_t backImage =
                    std::clamp(LongOf(m_driver, ModelTag::BackImage), IMAGE_BITONAL, IMAGE_AUTO_COLOUR);
                int32_t backMask = ImageMask::Of(backImage);
                if (m_backWindows == TWO_WINDOWS && backMask != MASK_AUTO_COLOUR)
                    backMask += MASK_SECOND_WINDOW;
                SetLongOf(m_driver, ModelTag::BackImageMode, backMask);
            }
            if (m_memory.backSideReads > BACK_SIDE_SETTLED) {
                m_globals.mainPageClosed = false;
                if (m_frontWindows == TWO_WINDOWS) {
                    SetLongOf(m_driver, ModelTag::BackImageMode, sideMask);
                } else if (sideMask == MASK_BITONAL) {
                    if (m_backWindows != TWO_WINDOWS)
                        SetLongOf(m_driver, ModelTag::BackImageMode, MASK_BITONAL);
                } else {
                    SetLongOf(m_driver, ModelTag::BackImageMode,
                              m_backWindows == TWO_WINDOWS ? sideMask + MASK_SECOND_WINDOW : sideMask);
                }
                m_memory.backSideReads = 0;
            }
            SetLongOf(m_driver, ModelTag::FrontImageMode, sideMask);
            break;
        case SCAN_TYPE_BACK_ONLY:
            SetLongOf(m_driver, ModelTag::BackImageMode,
                      sideMask | (m_backWindows == TWO_WINDOWS ? MASK_SECOND_WINDOW : MASK_NONE));
            SetLongOf(m_driver, ModelTag::FrontImageMode, MASK_NONE);
            break;
        default:
            SetLongOf(m_driver, ModelTag::BackImageMode, MASK_NONE);
            SetLongOf(m_driver, ModelTag::FrontImageMode, sideMask);
            break;
    }
}

// isisscantool ------------------------------------------------------------------------------

void SideBridge::ForScanTool() {
    const bool secondWindow = IsSecondWindow(m_side);
    int32_t modeLimit = MODE_LIMIT_NONE;
    if (secondWindow) {
        modeLimit = MODE_LIMIT_SECOND_WINDOW;
    } else if (m_frontWindows == TWO_WINDOWS || m_backWindows == TWO_WINDOWS) {
        modeLimit = MODE_LIMIT_NO_BITONAL;  // the first window of a side with two is not bitonal
    }
    SetLongOf(m_driver, ModelTag::ModeLimit, modeLimit);

    // The tool sets the format once for both sides; the back side is given it back after the
    // tool has set a second window's format. Only a format remembered is given back.
    auto restoreBothSidesFormat = [&] {
        if (m_memory.bothSidesSamples == 0) return;
        SetLongOf(m_driver, ModelTag::SamplesPerPixel, m_memory.bothSidesSamples);
        SetLongOf(m_driver, ModelTag::BitsPerSample, m_memory.bothSidesBits);
    };
    if (m_side == WINDOW_BOTH) {
        m_memory.bothSidesSamples = m_format.samples;
        m_memory.bothSidesBits = m_format.bits;
    }
    if (m_side == WINDOW_BACK && m_memory.lastValue == WINDOW_FRONT_SECOND) {
        restoreBothSidesFormat();
        m_memory.bothSidesRestored = false;
    }
    if (m_side == WINDOW_BACK && (m_memory.lastValue == WINDOW_BOTH || m_memory.bothSidesRestored)) {
        restoreBothSidesFormat();
        m_memory.bothSidesRestored = true;
    }
    m_memory.lastValue = m_side;

    ReadFormat();
    if (!secondWindow && (m_frontWindows == TWO_WINDOWS || m_backWindows == TWO_WINDOWS) &&
        m_format.IsBitonal()) {
        SetBits(BITS_FULL);
    }
    const bool autoColour = m_frontMode == MASK_AUTO_COLOUR ||
                            (m_backMode == MASK_AUTO_COLOUR && m_scanType == SCAN_TYPE_BACK_ONLY);
    const int32_t code =
        m_memory.bothSidesSamples == SAMPLES_COLOUR && autoColour ? MODE_AUTO_COLOUR : m_format.Code();

    if (m_side == WINDOW_FRONT) {
        if (m_scanType == SCAN_TYPE_BACK_ONLY) {
            SetLongOf(m_driver, ModelTag::FrontImageMode, MASK_NONE);
        } else {
            SetSideImage(kFrontTags, code, m_frontWindows);
        }
    }
    if (m_side == WINDOW_BACK) {
        if (!ScansBack(m_scanType)) {
            SetLongOf(m_driver, ModelTag::BackImageMode, MASK_NONE);
        } else {
            SetSideImage(kBackTags, code, m_backWindows);
        }
    }
}

void SideBridge::SetSideImage(const SideTags& side, int32_t code, int32_t windows) {
    const int32_t second = windows == TWO_WINDOWS ? MASK_SECOND_WINDOW : MASK_NONE;
    switch (code) {
        case MODE_AUTO_COLOUR:
            SetLongOf(m_driver, side.image, IMAGE_AUTO_COLOUR);
            SetLongOf(m_driver, side.imageMode, MASK_AUTO_COLOUR);
            break;
        case FORMAT_BITONAL:
            SetLongOf(m_driver, side.image, IMAGE_BITONAL);
            SetLongOf(m_driver, side.imageMode, MASK_BITONAL);
            break;
        case FORMAT_GREY:
            SetLongOf(m_driver, side.image, IMAGE_GREY);
            SetLongOf(m_driver, side.imageMode, MASK_GREY | second);
            break;
        case FORMAT_COLOUR:
            SetLongOf(m_driver, side.image, IMAGE_COLOUR);
            SetLongOf(m_driver, side.imageMode, MASK_COLOUR | second);
            break;
        default:
            break;
    }
}

// duzad.velora.isishost ---------------------------------------------------------------------

void SideBridge::ForIsisHost() {
    if (m_globals.inBatch) return;
    SetLongOf(m_driver, ModelTag::ModeLimit,
              IsSecondWindow(m_side) ? MODE_LIMIT_SECOND_WINDOW : MODE_LIMIT_NONE);
    const int32_t code = m_format.Code();

    if (m_side == WINDOW_FRONT) {
        if (m_scanType == SCAN_TYPE_BACK_ONLY) {
            SetLongOf(m_driver, ModelTag::FrontImageMode, MASK_NONE);
        } else {
            SetSideImageForIsisHost(kFrontTags, code, m_frontWindows);
        }
    }
    if (m_side == WINDOW_BACK) {
        if (!ScansBack(m_scanType)) {
            SetLongOf(m_driver, ModelTag::BackImageMode, MASK_NONE);
        } else {
            SetSideImageForIsisHost(kBackTags, code, m_backWindows);
        }
    }

    // Both sides selected with a bitonal format while a colour side has a second window: the
    // host's bitonal format is the second window's, and the first stays in colour.
    if (m_side == WINDOW_BOTH && m_format.IsBitonal()) {
        const bool frontColourWithSecond =
            m_frontWindows == TWO_WINDOWS && m_frontMode == (MASK_COLOUR | MASK_SECOND_WINDOW);
        const bool backColourWithSecond =
            m_backWindows == TWO_WINDOWS && m_backMode == (MASK_COLOUR | MASK_SECOND_WINDOW);
        const bool frontColour = frontColourWithSecond || m_frontMode == MASK_COLOUR;
        if (((m_scanType == SCAN_TYPE_AUTOMATIC || m_scanType == SCAN_TYPE_FEEDER) &&
             frontColourWithSecond) ||
            (m_scanType == SCAN_TYPE_BACK_ONLY && backColourWithSecond) ||
            (m_scanType == SCAN_TYPE_DUPLEX && backColourWithSecond && frontColour)) {
            SetFormat(FORMAT_COLOUR);
        }
    }

    CarryHostAdjustments();
    PresentSideValues();
}

void SideBridge::SetSideImageForIsisHost(const SideTags& side, int32_t code, int32_t windows) {
    const bool withSecond = windows == TWO_WINDOWS;
    switch (code) {
        case FORMAT_BITONAL:
            SetLongOf(m_driver, side.image, IMAGE_BITONAL);
            SetLongOf(m_driver, side.imageMode, MASK_BITONAL);
            if (withSecond) {
                // A bitonal first window beside a second one becomes grey.
                SetLongOf(m_driver, side.image, IMAGE_GREY);
                SetLongOf(m_driver, side.imageMode, MASK_GREY | MASK_SECOND_WINDOW);
                SetBits(BITS_FULL);
            }
            break;
        case FORMAT_GREY:
            SetLongOf(m_driver, side.image, IMAGE_GREY);
            SetLongOf(m_driver, side.imageMode, withSecond ? MASK_GREY | MASK_SECOND_WINDOW : MASK_GREY);
            break;
        case FORMAT_COLOUR: {
            const bool autoColour = LongOf(m_driver, side.image) == IMAGE_AUTO_COLOUR;
            SetLongOf(m_driver, side.image, autoColour ? IMAGE_AUTO_COLOUR : IMAGE_COLOUR);
            int32_t mask = autoColour ? MASK_AUTO_COLOUR : MASK_COLOUR;
            if (withSecond) mask = MASK_COLOUR | MASK_SECOND_WINDOW;
            SetLongOf(m_driver, side.imageMode, mask);
            break;
        }
        default:
            break;
    }
}

int32_t StoredAdjustment(int32_t hostValue) {
    return hostValue == HOST_ADJUSTMENT_LOWEST ? STORED_ADJUSTMENT_LOWEST
                                               : hostValue - HOST_ADJUSTMENT_CENTRE;
}

int32_t HostAdjustment(int32_t storedValue) {
    return storedValue == STORED_ADJUSTMENT_LOWEST ? HOST_ADJUSTMENT_LOWEST
                                                   : storedValue + HOST_ADJUSTMENT_CENTRE;
}

void SideBridge::CarryHostAdjustments() {
    // The host sets one Brightness and one Contrast; they belong to the side and image mode it
    // addresses.
    if (m_driver.InDialogWord() != 0 || !(m_globals.BrightnessChanged || m_globals.ContrastChanged)) return;
    if (m_side == WINDOW_FRONT || m_side == WINDOW_FRONT_SECOND) {
        CarryHostAdjustment(kFrontTags, true, m_side == WINDOW_FRONT_SECOND);
    } else if ((m_side == WINDOW_BACK || m_side == WINDOW_BACK_SECOND) && ScansBack(m_scanType)) {
        CarryHostAdjustment(kBackTags, false, m_side == WINDOW_BACK_SECOND);
    }
    m_globals.BrightnessChanged = false;
    m_globals.ContrastChanged = false;
}

void SideBridge::CarryHostAdjustment(const SideTags& side, bool front, bool secondWindow) {
    const bool brightness = m_globals.BrightnessChanged;  // it wins when both were set
    const int32_t value = StoredAdjustment(
        LongOf(m_driver, brightness ? ModelTag::BrightnessManual : ModelTag::ContrastManual));
    const bool automaticBrightness = LongOf(m_driver, ModelTag::BrightnessAuto) == AUTOMATIC_ON;
    const int32_t image = LongOf(m_driver, side.image);

    if (secondWindow) {
        // The second window of a grey or colour side is bitonal: only its brightness is set.
        if (image != IMAGE_GREY && image != IMAGE_COLOUR) return;
        if (!brightness || (automaticBrightness && image != IMAGE_COLOUR)) return;
        SetLongOf(m_driver, side.binaryBrightness, value);
        return;
    }
    switch (image) {
        case IMAGE_BITONAL:
            if (brightness && !automaticBrightness) SetLongOf(m_driver, side.binaryBrightness, value);
            break;
        case IMAGE_GREY:
            if (!front && automaticBrightness) break;
            SetLongOf(m_driver, brightness ? side.grayBrightness : side.grayContrast, value);
            break;
        case IMAGE_COLOUR:
            if (!front && automaticBrightness) break;
            SetLongOf(m_driver, brightness ? side.colorBrightness : side.colorContrast, value);
            break;
        default:
            break;  // automatic colour takes no adjustment
    }
}

void SideBridge::PresentSideValues() {
    SDKTagLongC& hostBrightness = m_driver.TagAs<SDKTagLongC>(ModelTag::Brightness);
    for (int32_t level : BRIGHTNESS_AUTOMATIC_LEVELS) hostBrightness.AddExcludedValue(level);

    if (m_scanType != SCAN_TYPE_BACK_ONLY) {
        const int32_t image = LongOf(m_driver, ModelTag::FrontImage);
        if (m_side == WINDOW_FRONT ||
            (m_side == WINDOW_BOTH && (image == IMAGE_GREY || image == IMAGE_COLOUR))) {
            PresentSide(kFrontTags, image);
        } else if (m_side == WINDOW_FRONT_SECOND) {
            PresentSide(kFrontTags, IMAGE_BITONAL);
        }
    }
    if (ScansBack(m_scanType)) {
        if (m_side == WINDOW_BACK) {
            PresentSide(kBackTags, LongOf(m_driver, ModelTag::BackImage));
        } else if (m_side == WINDOW_BACK_SECOND) {
            PresentSide(kBackTags, IMAGE_BITONAL);
        }
    }
}

void SideBridge::PresentSide(const SideTags& side, int32_t image) {
    SDKTagLongC& brightness = m_driver.TagAs<SDKTagLongC>(ModelTag::Brightness);
    SDKTagLongC& contrast = m_driver.TagAs<SDKTagLongC>(ModelTag::Contrast);
    auto enableBrightness = [&](bool adjustable) {
        if (adjustable) {
            m_globals.BrightnessEnabled = true;
            brightness.AddExcludedValue(BRIGHTNESS_OWN_SETTING);
        } else {
            brightness.SetLong(0, BRIGHTNESS_OWN_SETTING);
            m_globals.BrightnessEnabled = false;
        }
    };
    auto enableContrast = [&](bool adjustable) {
        if (adjustable) {
            contrast.AddExcludedValue(CONTRAST_NONE);
            m_globals.ContrastEnabled = true;
        } else {
            contrast.SetLong(0, CONTRAST_NONE);
            m_globals.ContrastEnabled = false;
        }
    };
    switch (image) {
        case IMAGE_BITONAL:
            enableBrightness(LongOf(m_driver, side.binary) >= PROCESSING_ADJUSTABLE_FROM);
            SetLongOf(m_driver, ModelTag::BrightnessManual,
                      HostAdjustment(LongOf(m_driver, side.binaryBrightness)));
            enableContrast(false);
            break;
        case IMAGE_GREY: {
            const bool adjustable = LongOf(m_driver, side.gray) >= PROCESSING_ADJUSTABLE_FROM;
            enableBrightness(adjustable);
            enableContrast(adjustable);
            SetLongOf(m_driver, ModelTag::BrightnessManual,
                      HostAdjustment(LongOf(m_driver, side.grayBrightness)));
            SetLongOf(m_driver, ModelTag::ContrastManual,
                      HostAdjustment(LongOf(m_driver, side.grayContrast)));
            break;
        }
        case IMAGE_COLOUR:
            enableBrightness(true);
            enableContrast(true);
            SetLongOf(m_driver, ModelTag::BrightnessManual,
                      HostAdjustment(LongOf(m_driver, side.colorBrightness)));
            SetLongOf(m_driver, ModelTag::ContrastManual,
                      HostAdjustment(LongOf(m_driver, side.colorContrast)));
            break;
        default:
            break;
    }
}

// duzad.velora.webtoolkithost ---------------------------------------------------------------

void SideBridge::ForWebToolkit() {
    // The toolkit sets one format for the whole sheet; every side it scans takes it.
    const bool noDialog = m_driver.InDialogWord() == 0;
    const int32_t code = m_format.Code();
    int32_t image = IMAGE_BITONAL;
    int32_t mask = MASK_BITONAL;
    if (code == FORMAT_COLOUR) {
        image = IMAGE_COLOUR;
        mask = MASK_COLOUR;
    } else if (code == FORMAT_GREY) {
        image = IMAGE_GREY;
        mask = MASK_GREY;
    }

    if (code == FORMAT_COLOUR) {
        const ModelTag decidingSide =
            m_scanType == SCAN_TYPE_BACK_ONLY ? ModelTag::BackImage : ModelTag::FrontImage;
        const bool autoColour = LongOf(m_driver, decidingSide) == IMAGE_AUTO_COLOUR;
        if (noDialog) {
            if (!autoColour) {
                SetLongOf(m_driver, ModelTag::FrontImage, IMAGE_COLOUR);
                SetLongOf(m_driver, ModelTag::BackImage, IMAGE_COLOUR);
            }
            SetLongOf(m_driver, ModelTag::ImageModeList, IMAGE_COLOUR);
        }
        if (autoColour) {
            SetLongOf(m_driver, ModelTag::BackImage, IMAGE_AUTO_COLOUR);
            mask = MASK_AUTO_COLOUR;
        }
    } else if (noDialog) {
        SetLongOf(m_driver, ModelTag::FrontImage, image);
        SetLongOf(m_driver, ModelTag::BackImage, image);
        SetLongOf(m_driver, ModelTag::ImageModeList, image);
    }

    SetLongOf(m_driver, ModelTag::FrontImageMode, m_scanType == SCAN_TYPE_BACK_ONLY ? MASK_NONE : mask);
    SetLongOf(m_driver, ModelTag::BackImageMode, ScansBack(m_scanType) ? mask : MASK_NONE);

    // Written again, the resolution goes to the resolution tag of the new image mode.
    SDKTagBaseC& resolution = m_driver.Tag(ModelTag::XResolution);
    const SDKRatC value = resolution.GetRational(0);
    resolution.SetRational(0, value.num, value.den);
}

}  // namespace

// WindowList ---------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> WindowListSuperC::BuildChoice() {
    static const SDKAsciiChoiceItemC kWindows[] = {
        {kFrontImageFirst, ImageWindow::FrontFirst, static_cast<uint32_t>(ValueOf("FrontWindowFirst"))},
        {"Front Image #2", ImageWindow::FrontSecond, static_cast<uint32_t>(ValueOf("FrontWindowSecond"))},
        {kBackImageFirst, ImageWindow::BackFirst, static_cast<uint32_t>(ValueOf("BackWindowFirst"))},
        {"Back Image #2", ImageWindow::BackSecond, static_cast<uint32_t>(ValueOf("BackWindowSecond"))},
    };
    return std::make_unique<SDKChoiceListAsciiC>(kWindows, kFrontImageFirst, nullptr);
}

void WindowListSuperC::UserSetAscii(const char* text) {
    // The first window of a side shows that side's image mode on the settings pages.
    if (text && std::strcmp(text, kFrontImageFirst) == 0) {
        SetLongOf(Owner(), ModelTag::ImageModeList, LongOf(Owner(), ModelTag::FrontImage));
    } else if (text && std::strcmp(text, kBackImageFirst) == 0) {
        SetLongOf(Owner(), ModelTag::ImageModeList, LongOf(Owner(), ModelTag::BackImage));
    }
    ModelAsciiTagC::UserSetAscii(text);
}

// The window switches --------------------------------------------------------------------------

FirstWindowSuperC::FirstWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front)
    : LongListTagC(owner, info, WindowTags::OFF_ON, front ? SWITCH_ON : SWITCH_OFF), m_bFront(front) {}

bool FirstWindowSuperC::IsEnabled() { return m_bFront || BackCanBeScanned(Owner()); }

std::unique_ptr<SDKChoiceBaseC> FirstWindowSuperC::BuildChoice() {
    if (!m_bFront) return LongListTagC::BuildChoice();
    // The front may be switched off only while the back is on.
    static constexpr int32_t kOnly[] = {SWITCH_ON};
    if (LongOf(Owner(), ModelTag::BackWindowFirst) == SWITCH_ON) {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(SWITCH_OFF, 1), SDKRatC(SWITCH_ON, 1), SDKRatC(1, 1),
                                                 SDKRatC(SWITCH_ON, 1), 1, nullptr);
    }
    return std::make_unique<SDKChoiceListLongC>(kOnly, SWITCH_ON, nullptr);
}

int32_t FirstWindowSuperC::UserGetLong(int32_t index) {
    switch (LongOf(Owner(), ModelTag::ScanType)) {
        case SCAN_TYPE_FLATBED:
        case SCAN_TYPE_FEEDER:
            return m_bFront ? SWITCH_ON : SWITCH_OFF;
        case SCAN_TYPE_DUPLEX:
            return SWITCH_ON;
        case SCAN_TYPE_BACK_ONLY:
            return m_bFront ? SWITCH_OFF : SWITCH_ON;
        default:
            return LongListTagC::UserGetLong(index);
    }
}

void FirstWindowSuperC::UserSetLong(int32_t index, int32_t value) {
    const ModelTag other = m_bFront ? ModelTag::BackWindowFirst : ModelTag::FrontWindowFirst;
    const int32_t oneSide =
        m_bFront ? (IsFlatbedDevice() ? SCAN_TYPE_FLATBED : SCAN_TYPE_FEEDER) : SCAN_TYPE_BACK_ONLY;
    const int32_t otherSide =
        m_bFront ? SCAN_TYPE_BACK_ONLY : (IsFlatbedDevice() ? SCAN_TYPE_FLATBED : SCAN_TYPE_FEEDER);
    const bool otherOn = LongOf(Owner(), other) == SWITCH_ON;
    if (value == SWITCH_ON) {
        SetLongOf(Owner(), ModelTag::ScanType, otherOn ? SCAN_TYPE_DUPLEX : oneSide);
    } else if (value == SWITCH_OFF && otherOn) {
        SetLongOf(Owner(), ModelTag::ScanType, otherSide);
    }
    LongListTagC::UserSetLong(index, value);
}

SecondWindowSuperC::SecondWindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, bool front)
    : LongListTagC(owner, info, WindowTags::OFF_ON, 0), m_bFront(front) {}

bool SecondWindowSuperC::IsEnabled() {
    // A second window is offered beside a grey or colour first window.
    const int32_t image = LongOf(Owner(), m_bFront ? ModelTag::FrontImage : ModelTag::BackImage);
    const bool greyOrColour = image == IMAGE_GREY || image == IMAGE_COLOUR;
    if (m_bFront) return LongOf(Owner(), ModelTag::FrontWindowFirst) == SWITCH_ON && greyOrColour;
    return LongOf(Owner(), ModelTag::BackWindowFirst) == SWITCH_ON && greyOrColour &&
           BackCanBeScanned(Owner());
}

void SecondWindowSuperC::UserSetLong(int32_t index, int32_t value) {
    SetLongOf(Owner(), m_bFront ? ModelTag::WindowCountFront : ModelTag::WindowCountBack,
              value == SWITCH_ON ? TWO_WINDOWS : ONE_WINDOW);
    LongListTagC::UserSetLong(index, value);
}

// Window ---------------------------------------------------------------------------------------

WindowSuperC::WindowSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : NeverDisabledTagC(owner, info, WindowTags::SIDES, WINDOW_BOTH) {}

uint16_t WindowSuperC::GetID() {
    return (Owner().Capabilities().ModelFeatureWord & FeatureBit::PerSideWindows) ? TagId::Window : 0;
}

std::string WindowSuperC::WordOfSide(int32_t side, bool singleChoice) {
    if (singleChoice) return LocalizeWord(Driver(), "Front");
    switch (side) {
        case WINDOW_BOTH:
            return LocalizeWord(Driver(), "Both");
        case WINDOW_FRONT:
            return LocalizeWord(Driver(), "Front");
        case WINDOW_BACK:
            return LocalizeWord(Driver(), "Back");
        case WINDOW_FRONT_SECOND:
            return WithNumber(LocalizeWord(Driver(), "Front Window %d"), SECOND_WINDOW_NUMBER);
        case WINDOW_BACK_SECOND:
            return WithNumber(LocalizeWord(Driver(), "Back Window %d"), SECOND_WINDOW_NUMBER);
        default:
            return {};
    }
}

std::string WindowSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return NeverDisabledTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    return WordOfSide(choice->GetLong(choiceIndex), choice->GetCount() == 1);
}

std::string WindowSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return NeverDisabledTagC::GetValueText(index, mask);
    const int32_t side = GetLong(index);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return WordOfSide(side, choice && choice->GetCount() == 1);
}

int32_t WindowSuperC::UserGetLong(int32_t index) {
    // The bridge may read Window again: under the web toolkit it writes XResolution, whose
    // reset of the inch window walks the sides. That nested run's own XResolution write is the
    // one its re-entrancy flag stops, so the bridge runs on every read.
    const int32_t side = NeverDisabledTagC::UserGetLong(index);
    SideBridge(Owner(), side).Run();
    return side;
}

void WindowSuperC::UserSetLong(int32_t index, int32_t value) {
    NeverDisabledTagC::UserSetLong(index, value);
    SetLongOf(Owner(), ModelTag::SubWindow, 0);  // a side starts at its scan area
}

// Sub-windows and window counts ----------------------------------------------------------------

std::string SubWindowSuperC::WordOfArea(int32_t area) {
    if (area == 0) return LocalizeWord(Driver(), "Scan Area");
    return WithNumber(LocalizeWord(Driver(), "Settings Area %d"), area);
}

std::string SubWindowSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return LongListTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    return choice ? WordOfArea(choice->GetLong(choiceIndex)) : std::string();
}

std::string SubWindowSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongListTagC::GetValueText(index, mask);
    return WordOfArea(GetLong(index));
}

namespace {

// The smallest and largest value a tag's choice offers.
struct ChoiceSpan {
    int32_t smallest;
    int32_t largest;
};
ChoiceSpan SpanOfChoice(SDKTagBaseC& tag) {
    const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    if (!choice || choice->GetCount() == 0) return {0, 0};
    ChoiceSpan span{choice->GetLong(0), choice->GetLong(0)};
    for (int32_t i = 1; i < choice->GetCount(); ++i) {
        span.smallest = std::min(span.smallest, choice->GetLong(i));
        span.largest = std::max(span.largest, choice->GetLong(i));
    }
    return span;
}

std::unique_ptr<SDKChoiceBaseC> CountRange(int32_t minimum, int32_t maximum, int32_t defaultValue,
                                           const SDKValueListManagerLong* valueLists) {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(minimum, 1), SDKRatC(maximum, 1), SDKRatC(1, 1),
                                             SDKRatC(defaultValue, 1), 1, valueLists);
}

}  // namespace

std::unique_ptr<SDKChoiceBaseC> SubWindowCountSuperC::BuildChoice() {
    const int32_t areas = std::max(0, SpanOfChoice(Owner().Tag(ModelTag::SubWindow)).largest);
    return CountRange(0, areas, 0, ValueLists());
}

std::unique_ptr<SDKChoiceBaseC> WindowCountSuperC::BuildChoice() {
    const ChoiceSpan sides = SpanOfChoice(Owner().Tag(ModelTag::Window));
    const int32_t windows = std::max(1, m_bFront ? sides.largest : -sides.smallest);
    return CountRange(1, windows, 1, ValueLists());
}

bool SnapCoordsSuperC::IsEnabled() { return LongOf(Owner(), ModelTag::Units) != UNIT_PIXELS; }

// The scan area in inches --------------------------------------------------------------------

namespace {

// The largest image the model takes on an axis, in inches at the current resolution; none
// (0/1) when the model sets no such limit.
SDKRatC LargestImageInches(SDK_DRIVERC& driver, int32_t axis) {
    const LargestImage largest = LargestImageOnAxis(driver, axis);
    if (largest.pixels == 0) return SDKRatC::Exact(0, 1);
    return SDKRatC::Divide(SDKRatC(largest.pixels, 1), driver.Tag(largest.resolution).GetRational(0));
}

ModelTag PixelTagOf(int32_t axis, bool extent) {
    if (axis == GEOMETRY_HORIZONTAL) return extent ? ModelTag::ImageWidth : ModelTag::XPosition;
    return extent ? ModelTag::ImageLength : ModelTag::YPosition;
}

}  // namespace

InchWindowTagC::InchWindowTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t axis, bool extent)
    : ModelRatTagC(owner, info, kWindowAndSubWindow), m_lAxis(axis), m_bExtent(extent) {}

std::unique_ptr<SDKChoiceBaseC> InchWindowTagC::BuildChoice() {
    const WindowExtentLimits limits = Owner().GetPageExtentLimits(m_lAxis);
    const SDKRatC any = SDKRatC::Exact(0, 1);  // a step of 0: any value in the range
    if (!m_bExtent) {
        return std::make_unique<SDKChoiceRangeC>(SDKRatC::Exact(0, 1),
                                                 SDKRatC::Subtract(limits.maximum, limits.minimum), any,
                                                 SDKRatC::Exact(0, 1), 1, ValueLists());
    }
    const ModelTag positionTag =
        m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XPositionInch : ModelTag::YPositionInch;
    const SDKRatC rest = SDKRatC::Subtract(limits.maximum, Owner().Tag(positionTag).GetRational(0));
    SDKRatC upper = rest;
    const SDKRatC largest = LargestImageInches(Owner(), m_lAxis);
    if (largest.num != 0 && largest.Compare(upper) < 0) upper = largest;
    return std::make_unique<SDKChoiceRangeC>(limits.minimum, upper, any, rest, 1, ValueLists());
}

bool InchWindowTagC::IsDisabled() {
    // The scanner finds the page itself.
    if (IsAutomaticPageSize(Owner())) return true;
    return ModelRatTagC::IsDisabled();
}

std::string InchWindowTagC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return ModelRatTagC::GetValueText(index, mask);
    const int32_t units = LongOf(Owner(), ModelTag::Units);
    if (units == UNIT_PIXELS) return Owner().Tag(PixelTagOf(m_lAxis, m_bExtent)).GetValueText(index, 0);
    return FormatMeasurement(GetRational(index), units);
}

void InchWindowTagC::SetValueTextAt(int32_t index, const char* text, int32_t mask) {
    if (mask != 0) return ModelRatTagC::SetValueTextAt(index, text, mask);
    const int32_t units = LongOf(Owner(), ModelTag::Units);
    const ModelTag resolution =
        m_lAxis == GEOMETRY_HORIZONTAL ? ModelTag::XResolution : ModelTag::YResolution;
    const SDKRatC inches = ParseMeasurement(text ? text : "", units, Owner().Tag(resolution).GetRational(0));
    SetRational(index, inches.num, inches.den);
}

SDKRatC ImageLengthInchSuperC::UserGetRational(int32_t index) {
    const SDKRatC stored = InchWindowTagC::UserGetRational(index);
    const ModelGlobalsC& globals = ModelGlobals();
    const int32_t page = GetPageSizeIndex(Owner().Tag(ModelTag::PageSize));
    if (globals.maximumPageSizeIndex < 0 || page < globals.maximumPageSizeIndex) return stored;
    // "Scanner's Maximum" and the sizes after it take the scanner's whole length.
    const bool flatbed = LongOf(Owner(), ModelTag::ScanType) == SCAN_TYPE_FLATBED;
    const uint32_t length = flatbed ? globals.ability.FlatbedMaxLength : globals.ability.ADFMaxLength;
    return SDKRatC(static_cast<int32_t>(length), DEVICE_UNITS_PER_INCH);
}

// The window offset in pixels ------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> PositionSuperC::BuildChoice() {
    const WindowPixels window = Owner().GetWindowPixels(m_lAxis);
    const int32_t granule = window.offsetGranule;
    const int32_t farthest = granule * ((window.maximum - window.minimum + granule - 1) / granule);
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(0, 1), SDKRatC(farthest, 1), SDKRatC(granule, 1),
                                             SDKRatC(0, 1), 1, ValueLists());
}
