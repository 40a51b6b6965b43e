// The bridge from the standard per-window tags that hosts set to the model's per-side image
// tags, run by every read of Window for the side it answers (window_tags.h). Which bridge runs
// depends on the host program, since each of them sets the standard tags in its own way and
// order; what one read leaves for the next is in ModelGlobals().windowRule.

#include "settings/tags/side_bridge.h"

#include <algorithm>
#include <optional>

#include "engine/model_globals.h"
#include "settings/sdk_driver.h"
#include "settings/tags/image_mode_tags.h"
#include "settings/tags/window_tags.h"

namespace {

// Image masks (FrontImageMode, BackImageMode) of the image modes (FrontImage, BackImage).
constexpr int32_t MASK_NONE = ImageMask::None;
constexpr int32_t MASK_BITONAL = ImageMask::Of(ImageMode::Binary);
constexpr int32_t MASK_GREY = ImageMask::Of(ImageMode::Gray);
constexpr int32_t MASK_COLOUR = ImageMask::Of(ImageMode::Color);
constexpr int32_t MASK_AUTO_COLOUR = ImageMask::Of(ImageMode::AutoColor);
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

// A side with a second window counts two windows.
constexpr int32_t TWO_WINDOWS = 2;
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

bool IsSecondWindow(int32_t side) { return side == WINDOW_FRONT_SECOND || side == WINDOW_BACK_SECOND; }
bool ScansBack(int32_t scanType) {
    return scanType == ScanSource::Duplex || scanType == ScanSource::BackOnly;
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

// One run of the bridge, for the side a read of Window answers.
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
    struct AddressedSide {
        const SideTags& tags;
        int32_t windows;  // of that side
        bool scanned;     // the scan type scans that side
    };
    // The side whose first window the read addresses; none for both sides or a second window.
    std::optional<AddressedSide> FirstWindowSide() const;
    void SetSideImage(const SideTags& side, int32_t code, int32_t windows);
    void SetSideImageForIsisHost(const SideTags& side, int32_t code, int32_t windows);
    void CarryHostAdjustments();
    void CarryHostAdjustment(const SideTags& side, bool front, bool secondWindow);
    void PresentSideValues();
    void PresentSide(const SideTags& side, int32_t image);

    int32_t Long(ModelTag tag) const { return m_driver.Tag(tag).GetLong(0); }
    void SetLong(ModelTag tag, int32_t value) { m_driver.Tag(tag).SetLong(0, value); }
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
    m_frontMode = Long(ModelTag::FrontImageMode);
    m_backMode = Long(ModelTag::BackImageMode);
    m_scanType = Long(ModelTag::ScanType);
    m_frontWindows = Long(ModelTag::WindowCountFront);
    m_backWindows = Long(ModelTag::WindowCountBack);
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
    m_format.samples = Long(ModelTag::SamplesPerPixel);
    m_format.bits = Long(ModelTag::BitsPerSample);
}

void SideBridge::SetFormat(int32_t code) {
    const Format format = code == FORMAT_COLOUR ? Format{SAMPLES_COLOUR, BITS_FULL}
                          : code == FORMAT_GREY ? Format{SAMPLES_ONE, BITS_FULL}
                                                : Format{SAMPLES_ONE, BITS_BITONAL};
    SetLong(ModelTag::SamplesPerPixel, format.samples);
    SetLong(ModelTag::BitsPerSample, format.bits);
    m_format = format;
}

void SideBridge::SetBits(int32_t bits) {
    SetLong(ModelTag::BitsPerSample, bits);
    m_format.bits = bits;
}

int32_t SideBridge::ImageModeOfFormat() const {
    if (m_format.IsColour()) return ImageMode::Color;
    if (m_format.IsGrey()) return ImageMode::Gray;
    return ImageMode::Binary;
}

// Other hosts -------------------------------------------------------------------------------

void SideBridge::ForOtherHosts() {
    // A second window is bitonal: while one is addressed, the Mode choice leaves out the full
    // depths, and the format set for both sides is remembered for the first window.
    const bool secondWindow = IsSecondWindow(m_side);
    if (secondWindow && m_memory.lastValue == WINDOW_BOTH) {
        m_memory.rememberedFormat = m_format.Code();
        SetLong(ModelTag::ModeLimit, MODE_LIMIT_SECOND_WINDOW);
    } else {
        SetLong(ModelTag::ModeLimit, MODE_LIMIT_NONE);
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
    const bool sideOfBatch = (m_side == WINDOW_FRONT && m_scanType == ScanSource::Duplex) ||
                             (m_side == WINDOW_BACK && m_scanType == ScanSource::BackOnly);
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
                            (m_backMode == MASK_AUTO_COLOUR && m_scanType == ScanSource::BackOnly);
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
        case ScanSource::Duplex:
            // Closing the main page leaves the back as its page set it, until the host has
            // read the back side often enough to be taken to scan it.
            if (m_globals.mainPageClosed) {
                const int32_t backImage =
                    std::clamp(Long(ModelTag::BackImage), ImageMode::Binary, ImageMode::AutoColor);
                int32_t backMask = ImageMask::Of(backImage);
                if (m_backWindows == TWO_WINDOWS && backMask != MASK_AUTO_COLOUR)
                    backMask += MASK_SECOND_WINDOW;
                SetLong(ModelTag::BackImageMode, backMask);
            }
            if (m_memory.backSideReads > BACK_SIDE_SETTLED) {
                m_globals.mainPageClosed = false;
                if (m_frontWindows == TWO_WINDOWS) {
                    SetLong(ModelTag::BackImageMode, sideMask);
                } else if (sideMask == MASK_BITONAL) {
                    if (m_backWindows != TWO_WINDOWS) SetLong(ModelTag::BackImageMode, MASK_BITONAL);
                } else {
                    SetLong(ModelTag::BackImageMode,
                            m_backWindows == TWO_WINDOWS ? sideMask + MASK_SECOND_WINDOW : sideMask);
                }
                m_memory.backSideReads = 0;
            }
            SetLong(ModelTag::FrontImageMode, sideMask);
            break;
        case ScanSource::BackOnly:
            SetLong(ModelTag::BackImageMode,
                    sideMask | (m_backWindows == TWO_WINDOWS ? MASK_SECOND_WINDOW : MASK_NONE));
            SetLong(ModelTag::FrontImageMode, MASK_NONE);
            break;
        default:
            SetLong(ModelTag::BackImageMode, MASK_NONE);
            SetLong(ModelTag::FrontImageMode, sideMask);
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
    SetLong(ModelTag::ModeLimit, modeLimit);

    // The tool sets the format once for both sides; the back side is given it back after the
    // tool has set a second window's format. Only a format remembered is given back.
    auto restoreBothSidesFormat = [&] {
        if (m_memory.bothSidesSamples == 0) return;
        SetLong(ModelTag::SamplesPerPixel, m_memory.bothSidesSamples);
        SetLong(ModelTag::BitsPerSample, m_memory.bothSidesBits);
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
                            (m_backMode == MASK_AUTO_COLOUR && m_scanType == ScanSource::BackOnly);
    const int32_t code =
        m_memory.bothSidesSamples == SAMPLES_COLOUR && autoColour ? MODE_AUTO_COLOUR : m_format.Code();

    if (const std::optional<AddressedSide> side = FirstWindowSide()) {
        if (!side->scanned) {
            SetLong(side->tags.imageMode, MASK_NONE);
        } else {
            SetSideImage(side->tags, code, side->windows);
        }
    }
}

std::optional<SideBridge::AddressedSide> SideBridge::FirstWindowSide() const {
    if (m_side == WINDOW_FRONT)
        return AddressedSide{kFrontTags, m_frontWindows, m_scanType != ScanSource::BackOnly};
    if (m_side == WINDOW_BACK) return AddressedSide{kBackTags, m_backWindows, ScansBack(m_scanType)};
    return std::nullopt;
}

void SideBridge::SetSideImage(const SideTags& side, int32_t code, int32_t windows) {
    const int32_t second = windows == TWO_WINDOWS ? MASK_SECOND_WINDOW : MASK_NONE;
    switch (code) {
        case MODE_AUTO_COLOUR:
            SetLong(side.image, ImageMode::AutoColor);
            SetLong(side.imageMode, MASK_AUTO_COLOUR);
            break;
        case FORMAT_BITONAL:
            SetLong(side.image, ImageMode::Binary);
            SetLong(side.imageMode, MASK_BITONAL);
            break;
        case FORMAT_GREY:
            SetLong(side.image, ImageMode::Gray);
            SetLong(side.imageMode, MASK_GREY | second);
            break;
        case FORMAT_COLOUR:
            SetLong(side.image, ImageMode::Color);
            SetLong(side.imageMode, MASK_COLOUR | second);
            break;
        default:
            break;
    }
}

// duzad.velora.isishost ---------------------------------------------------------------------

void SideBridge::ForIsisHost() {
    if (m_globals.inBatch) return;
    SetLong(ModelTag::ModeLimit, IsSecondWindow(m_side) ? MODE_LIMIT_SECOND_WINDOW : MODE_LIMIT_NONE);
    const int32_t code = m_format.Code();

    if (const std::optional<AddressedSide> side = FirstWindowSide()) {
        if (!side->scanned) {
            SetLong(side->tags.imageMode, MASK_NONE);
        } else {
            SetSideImageForIsisHost(side->tags, code, side->windows);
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
        if (((m_scanType == ScanSource::Automatic || m_scanType == ScanSource::Feeder) &&
             frontColourWithSecond) ||
            (m_scanType == ScanSource::BackOnly && backColourWithSecond) ||
            (m_scanType == ScanSource::Duplex && backColourWithSecond && frontColour)) {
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
            SetLong(side.image, ImageMode::Binary);
            SetLong(side.imageMode, MASK_BITONAL);
            if (withSecond) {
                // A bitonal first window beside a second one becomes grey.
                SetLong(side.image, ImageMode::Gray);
                SetLong(side.imageMode, MASK_GREY | MASK_SECOND_WINDOW);
                SetBits(BITS_FULL);
            }
            break;
        case FORMAT_GREY:
            SetLong(side.image, ImageMode::Gray);
            SetLong(side.imageMode, withSecond ? MASK_GREY | MASK_SECOND_WINDOW : MASK_GREY);
            break;
        case FORMAT_COLOUR: {
            const bool autoColour = Long(side.image) == ImageMode::AutoColor;
            SetLong(side.image, autoColour ? ImageMode::AutoColor : ImageMode::Color);
            int32_t mask = autoColour ? MASK_AUTO_COLOUR : MASK_COLOUR;
            if (withSecond) mask = MASK_COLOUR | MASK_SECOND_WINDOW;
            SetLong(side.imageMode, mask);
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
    const int32_t value =
        StoredAdjustment(Long(brightness ? ModelTag::BrightnessManual : ModelTag::ContrastManual));
    const bool automaticBrightness = Long(ModelTag::BrightnessAuto) == AUTOMATIC_ON;
    const int32_t image = Long(side.image);

    if (secondWindow) {
        // The second window of a grey or colour side is bitonal: only its brightness is set.
        if (image != ImageMode::Gray && image != ImageMode::Color) return;
        if (!brightness || (automaticBrightness && image != ImageMode::Color)) return;
        SetLong(side.binaryBrightness, value);
        return;
    }
    switch (image) {
        case ImageMode::Binary:
            if (brightness && !automaticBrightness) SetLong(side.binaryBrightness, value);
            break;
        case ImageMode::Gray:
            if (!front && automaticBrightness) break;
            SetLong(brightness ? side.grayBrightness : side.grayContrast, value);
            break;
        case ImageMode::Color:
            if (!front && automaticBrightness) break;
            SetLong(brightness ? side.colorBrightness : side.colorContrast, value);
            break;
        default:
            break;  // automatic colour takes no adjustment
    }
}

void SideBridge::PresentSideValues() {
    SDKTagLongC& hostBrightness = m_driver.TagAs<SDKTagLongC>(ModelTag::Brightness);
    for (int32_t level : BRIGHTNESS_AUTOMATIC_LEVELS) hostBrightness.AddExcludedValue(level);

    if (m_scanType != ScanSource::BackOnly) {
        const int32_t image = Long(ModelTag::FrontImage);
        if (m_side == WINDOW_FRONT ||
            (m_side == WINDOW_BOTH && (image == ImageMode::Gray || image == ImageMode::Color))) {
            PresentSide(kFrontTags, image);
        } else if (m_side == WINDOW_FRONT_SECOND) {
            PresentSide(kFrontTags, ImageMode::Binary);
        }
    }
    if (ScansBack(m_scanType)) {
        if (m_side == WINDOW_BACK) {
            PresentSide(kBackTags, Long(ModelTag::BackImage));
        } else if (m_side == WINDOW_BACK_SECOND) {
            PresentSide(kBackTags, ImageMode::Binary);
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
        case ImageMode::Binary:
            enableBrightness(Long(side.binary) >= PROCESSING_ADJUSTABLE_FROM);
            SetLong(ModelTag::BrightnessManual, HostAdjustment(Long(side.binaryBrightness)));
            enableContrast(false);
            break;
        case ImageMode::Gray: {
            const bool adjustable = Long(side.gray) >= PROCESSING_ADJUSTABLE_FROM;
            enableBrightness(adjustable);
            enableContrast(adjustable);
            SetLong(ModelTag::BrightnessManual, HostAdjustment(Long(side.grayBrightness)));
            SetLong(ModelTag::ContrastManual, HostAdjustment(Long(side.grayContrast)));
            break;
        }
        case ImageMode::Color:
            enableBrightness(true);
            enableContrast(true);
            SetLong(ModelTag::BrightnessManual, HostAdjustment(Long(side.colorBrightness)));
            SetLong(ModelTag::ContrastManual, HostAdjustment(Long(side.colorContrast)));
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
    int32_t image = ImageMode::Binary;
    int32_t mask = MASK_BITONAL;
    if (code == FORMAT_COLOUR) {
        image = ImageMode::Color;
        mask = MASK_COLOUR;
    } else if (code == FORMAT_GREY) {
        image = ImageMode::Gray;
        mask = MASK_GREY;
    }

    if (code == FORMAT_COLOUR) {
        const ModelTag decidingSide =
            m_scanType == ScanSource::BackOnly ? ModelTag::BackImage : ModelTag::FrontImage;
        const bool autoColour = Long(decidingSide) == ImageMode::AutoColor;
        if (noDialog) {
            if (!autoColour) {
                SetLong(ModelTag::FrontImage, ImageMode::Color);
                SetLong(ModelTag::BackImage, ImageMode::Color);
            }
            SetLong(ModelTag::ImageModeList, ImageMode::Color);
        }
        if (autoColour) {
            SetLong(ModelTag::BackImage, ImageMode::AutoColor);
            mask = MASK_AUTO_COLOUR;
        }
    } else if (noDialog) {
        SetLong(ModelTag::FrontImage, image);
        SetLong(ModelTag::BackImage, image);
        SetLong(ModelTag::ImageModeList, image);
    }

    SetLong(ModelTag::FrontImageMode, m_scanType == ScanSource::BackOnly ? MASK_NONE : mask);
    SetLong(ModelTag::BackImageMode, ScansBack(m_scanType) ? mask : MASK_NONE);

    // Written again, the resolution goes to the resolution tag of the new image mode.
    SDKTagBaseC& resolution = m_driver.Tag(ModelTag::XResolution);
    const SDKRatC value = resolution.GetRational(0);
    resolution.SetRational(0, value.num, value.den);
}

}  // namespace

void RunSideBridge(SDK_DRIVERC& driver, int32_t side) { SideBridge(driver, side).Run(); }
