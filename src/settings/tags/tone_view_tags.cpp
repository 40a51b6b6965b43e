/*
 * Drives the tone sliders of the settings dialog with their number texts and labels. A slider
 * works out from the shown image mode, the binarisation and the selected window which stored
 * per-side adjustment it stands for, then reads and writes that tag. Reading is not passive: with
 * BothSide on it also copies the adjustment to the other side. The texts and labels take their
 * enabled state from the control they belong to, and the number texts resolve the same target as
 * the slider. None of these view tags is persistent; the per-side tags hold the lasting values.
 */
#include "settings/tags/tone_view_tags.h"

#include <array>

#include "core/text.h"
#include "settings/sdk_driver.h"

namespace {

// BinaryCombo's binarisations in bitonal mode.
constexpr int32_t DYNAMIC_THRESHOLD = 0;
constexpr int32_t DYNAMIC_THRESHOLD_AD = 1;
// BinaryCombo reuses its numbers: 2 is fixed processing in bitonal mode but the "Normal" document
// type in grey mode. Check the image mode before comparing with any of these.
constexpr int32_t FIXED_PROCESSING = 2;
// BinaryCombo's document types in grey mode: only "Document" has a threshold, only "Normal"
// a brightness and a contrast.
constexpr int32_t DOCUMENT_TYPE_DOCUMENT = 0;
constexpr int32_t DOCUMENT_TYPE_NORMAL = 2;

// Meaningful only in bitonal mode, since 0 stands for a document type in grey mode.
constexpr bool IsDynamicThreshold(int32_t binarisation) {
    return binarisation == DYNAMIC_THRESHOLD || binarisation == DYNAMIC_THRESHOLD_AD;
}

constexpr LongRange kAdjustmentSlider{-100, 100, 1, 0, false};
// The threshold slider changes its scale with the mode, so each meaning has its own range:
// sensitivity 1 to 30 or 1 to 99, threshold 0 to 255.
constexpr LongRange kDynamicSensitivity{1, 30, 1, 20, false};
constexpr LongRange kFixedThreshold{0, 255, 1, 128, false};
constexpr LongRange kColorSensitivity{1, 99, 1, 37, false};
constexpr LongRange kGrayThreshold{0, 255, 1, 230, false};
// For the number text beside the slider; 0 to 255 is wide enough for each of the scales above.
constexpr LongRange kThresholdNumber{0, 255, 1, 128, false};

constexpr std::array<int32_t, 2> kThresholdLabelValues = {0, 1};

bool IsOn(SDK_DRIVERC& owner, ModelTag tag) { return owner.Tag(tag).GetLongValue() != 0; }

// No value lists are passed, so the host's lists do not narrow a range built here.
std::unique_ptr<SDKChoiceBaseC> RangeOf(const LongRange& range) {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(range.minimum, 1), SDKRatC(range.maximum, 1),
                                             SDKRatC(range.step, 1), SDKRatC(range.defaultValue, 1), 1,
                                             nullptr);
}

}  // namespace

// Sliders -----------------------------------------------------------------------------------

int32_t ToneSliderC::ShownMode() { return Owner().Tag(ModelTag::ImageModeList).GetLongValue(); }

int32_t ToneSliderC::ShownBinarisation() { return Owner().Tag(ModelTag::BinaryCombo).GetLongValue(); }

// Empty when the window stands for no single side; the slider then falls back on its own value.
std::optional<Side> ToneSliderC::SelectedSide() { return SideOfWindow(GetWindowIndex(Owner())); }

// Empty if either the side or the adjustment is undecided. The number text uses this as well, so
// text and slider refer to the same stored tag.
std::optional<ModelTag> ToneSliderC::Target() {
    const std::optional<Side> side = SelectedSide();
    if (!side) return std::nullopt;
    const std::optional<SidedTag> target = TargetFor(ShownMode(), ShownBinarisation());
    if (!target) return std::nullopt;
    return target->On(*side);
}

// Without a side the slider's own value is returned and nothing is copied. With a side but no
// target the own value is returned too, yet MatchOtherSide still runs.
int32_t ToneSliderC::UserGetLong(int32_t index) {
    const std::optional<Side> side = SelectedSide();
    if (!side) return LongRangeTagC::UserGetLong(index);
    const std::optional<SidedTag> target = TargetFor(ShownMode(), ShownBinarisation());
    const int32_t value =
        target ? Owner().Tag(target->On(*side)).GetLongValue() : LongRangeTagC::UserGetLong(index);
    // Called even when the target is empty, because the contrast slider overrides the copying and
    // does not depend on the target.
    if (IsOn(Owner(), ModelTag::BothSide)) MatchOtherSide(*side, target, value);
    return value;
}

// Writes the value just read to the same adjustment on the opposite side; without a target there
// is nothing to write.
void ToneSliderC::MatchOtherSide(Side side, std::optional<SidedTag> target, int32_t value) {
    if (target) Owner().Tag(target->On(OtherSide(side))).SetLongAll(value);
}

// Stores the position twice: in the per-side tag, if there is one, and in the slider itself, which
// supplies the value when no target exists. With the front selected in grey mode, a brightness of
// 25 goes to FrontGrayBrightness, and the next read with BothSide on brings the back to 25.
void ToneSliderC::UserSetLong(int32_t index, int32_t value) {
    // The other side follows on the next read, which the control makes at once.
    if (const std::optional<ModelTag> target = Target()) Owner().Tag(*target).SetLongAll(value);
    LongRangeTagC::UserSetLong(index, value);
}

// The binarisation plays no part here; it only affects whether the slider is greyed. Automatic
// colour has no brightness of its own and gets no target.
std::optional<SidedTag> BrightnessScrollSuperC::TargetFor(int32_t mode, int32_t) {
    switch (mode) {
        case ImageMode::Binary:
            return Sided::BinaryBrightness;
        case ImageMode::Gray:
            return Sided::GrayBrightness;
        case ImageMode::Color:
            return Sided::ColorBrightness;
        default:
            return std::nullopt;
    }
}

bool BrightnessScrollSuperC::IsDisabled() {
    SDK_DRIVERC& owner = Owner();
    switch (ShownMode()) {
        case ImageMode::Binary:
            // A dynamic threshold or an active dropout takes brightness out of use in bitonal
            // mode; fixed processing without dropout leaves it live.
            return IsDynamicThreshold(ShownBinarisation()) || IsOn(owner, ModelTag::BinaryDropout);
        case ImageMode::Gray:
            // Here the combo holds a document type, and only "Normal" has a brightness.
            return ShownBinarisation() != DOCUMENT_TYPE_NORMAL || IsOn(owner, ModelTag::GrayDropout);
        case ImageMode::Color:
            return false;
        default:
            return true;
    }
}

// Bitonal mode has a stored brightness but no contrast, so it falls under the default.
std::optional<SidedTag> ContrastScrollSuperC::TargetFor(int32_t mode, int32_t) {
    switch (mode) {
        case ImageMode::Gray:
            return Sided::GrayContrast;
        case ImageMode::Color:
            return Sided::ColorContrast;
        default:
            return std::nullopt;
    }
}

// Narrower than the base version: only the first window of each side counts. For any other window
// the slider shows its own value and leaves the other side alone.
std::optional<Side> ContrastScrollSuperC::SelectedSide() {
    switch (GetWindowIndex(Owner())) {
        case ImageWindow::FrontFirst:
            return Side::Front;
        case ImageWindow::BackFirst:
            return Side::Back;
        default:
            return std::nullopt;
    }
}

// Ignores the target and the value it is given and copies from the stored tags instead. With the
// front selected in grey mode, the back receives the front's grey contrast and its colour contrast
// as well. This also happens in modes that show no contrast.
void ContrastScrollSuperC::MatchOtherSide(Side side, std::optional<SidedTag>, int32_t) {
    // Both contrasts, whichever the mode shows.
    SDK_DRIVERC& owner = Owner();
    for (const SidedTag& contrast : {Sided::GrayContrast, Sided::ColorContrast}) {
        owner.Tag(contrast.On(OtherSide(side))).SetLongAll(owner.Tag(contrast.On(side)).GetLongValue());
    }
}

bool ContrastScrollSuperC::IsDisabled() {
    switch (ShownMode()) {
        case ImageMode::Gray:
            // Same conditions as for brightness in grey mode.
            return ShownBinarisation() != DOCUMENT_TYPE_NORMAL || IsOn(Owner(), ModelTag::GrayDropout);
        case ImageMode::Color:
            return false;
        default:
            return true;
    }
}

// One slider serves four adjustments. In bitonal mode 0 and 1 lead to the sensitivity, 2 to the
// fixed threshold, and higher values to nothing.
std::optional<SidedTag> ThresholdScrollSuperC::TargetFor(int32_t mode, int32_t binarisation) {
    switch (mode) {
        case ImageMode::Binary:
            if (IsDynamicThreshold(binarisation)) return Sided::BinarySensitivity;
            if (binarisation == FIXED_PROCESSING) return Sided::BinaryThreshold;
            return std::nullopt;
        case ImageMode::Gray:
            return Sided::GrayThreshold;
        case ImageMode::AutoColor:
            return Sided::AutoColorSensitivity;
        default:
            return std::nullopt;
    }
}

// The cases have to stay in step with TargetFor, so that the scale shown fits the tag being
// written. With a dynamic threshold the slider runs from 1 to 30, with fixed processing from 0 to
// 255.
std::unique_ptr<SDKChoiceBaseC> ThresholdScrollSuperC::BuildChoice() {
    const int32_t mode = ShownMode();
    if (mode == ImageMode::Binary) {
        const int32_t binarisation = ShownBinarisation();
        if (IsDynamicThreshold(binarisation)) return RangeOf(kDynamicSensitivity);
        if (binarisation == FIXED_PROCESSING) return RangeOf(kFixedThreshold);
    }
    if (mode == ImageMode::AutoColor) return RangeOf(kColorSensitivity);
    // Also the fallback for modes and binarisations without a threshold. IsDisabled greys the
    // slider for those, so the range only has to be a valid one.
    return RangeOf(kGrayThreshold);
}

bool ThresholdScrollSuperC::IsDisabled() {
    SDK_DRIVERC& owner = Owner();
    switch (ShownMode()) {
        case ImageMode::Binary:
            // Unlike brightness, the slider stays live with a dynamic threshold, where it sets the
            // sensitivity. A binarisation of 3 or more has neither and greys it.
            return ShownBinarisation() > FIXED_PROCESSING || IsOn(owner, ModelTag::BinaryDropout);
        case ImageMode::Gray:
            // Only the "Document" type has a threshold in grey mode, the opposite of brightness
            // and contrast, which need "Normal".
            return ShownBinarisation() != DOCUMENT_TYPE_DOCUMENT || IsOn(owner, ModelTag::GrayDropout);
        case ImageMode::AutoColor:
            return false;
        default:
            return true;
    }
}

// Value texts and labels --------------------------------------------------------------------

ToneValueSuperC::ToneValueSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, LongRange range,
                                 ModelTag slider, const char* textWithoutTarget)
    : LongRangeTagC(owner, info, range), m_slider(slider), m_textWithoutTarget(textWithoutTarget) {}

// Asks the slider each time rather than keeping a state, so the text greys and wakes together with
// it.
bool ToneValueSuperC::IsEnabled() { return !Owner().Tag(m_slider).IsDisabled(); }

std::string ToneValueSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask == 0) {
        // With a mask of 0 the text is the number stored in the slider's target. The slider is
        // fetched as a ToneSliderC, so m_slider has to name a tag of that family.
        if (const std::optional<ModelTag> target = Owner().TagAs<ToneSliderC>(m_slider).Target()) {
            return FormatLongText(Owner().Tag(*target).GetLongValue());
        }
        // Brightness and contrast pass "0" for the case without a target, as in automatic colour.
        // The threshold passes null and gets the base class's text for its own value.
        if (m_textWithoutTarget) return m_textWithoutTarget;
    }
    return LongRangeTagC::GetValueText(index, mask);
}

ViewLabelC::ViewLabelC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag control, const char* text)
    : LongAnyTagC(owner, info), m_control(control), m_text(text) {}

// A label follows the control it names, so both are greyed together.
bool ViewLabelC::IsEnabled() { return !Owner().Tag(m_control).IsDisabled(); }

// Only a mask of 0 yields the translated label; other masks keep the base class's text.
std::string ViewLabelC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongAnyTagC::GetValueText(index, mask);
    return LocalizeWord(m_pOwner, Text());
}

// Passes no fixed text, because Text() chooses one by mode; the stored pointer stays null and must
// not be used for this label.
BinaryLabelSuperC::BinaryLabelSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : ViewLabelC(owner, info, ModelTag::BinaryCombo, nullptr) {}

// BinaryCombo changes its meaning with the image mode, so its caption has to change too. The &
// marks the access key of the control.
const char* BinaryLabelSuperC::Text() {
    switch (Owner().Tag(ModelTag::ImageModeList).GetLongValue()) {
        case ImageMode::Binary:
            return "Binari&zation:";
        case ImageMode::Gray:
        case ImageMode::Color:
            return "D&ocument Type:";
        default:
            // Covers the remaining modes, automatic colour among them.
            return "Non-Color Selection:";
    }
}

ThresholdLabelSuperC::ThresholdLabelSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : LongListTagC(owner, info, kThresholdLabelValues, 0) {}

// The label belongs to the threshold slider, whose rules by mode and binarisation decide whether
// it is greyed.
bool ThresholdLabelSuperC::IsEnabled() { return !Owner().Tag(ModelTag::ThresholdScroll).IsDisabled(); }

std::string ThresholdLabelSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongListTagC::GetValueText(index, mask);
    SDK_DRIVERC& owner = Owner();
    const int32_t mode = owner.Tag(ModelTag::ImageModeList).GetLongValue();
    // True in just the cases where ThresholdScrollSuperC::TargetFor picks a sensitivity: bitonal
    // mode with binarisation 0 or 1, and automatic colour. A new case there needs one here, or the
    // caption would name the wrong quantity. The combo is read only in bitonal mode, where its 0
    // and 1 mean a dynamic threshold.
    const bool sensitivity =
        (mode == ImageMode::Binary && IsDynamicThreshold(owner.Tag(ModelTag::BinaryCombo).GetLongValue())) ||
        mode == ImageMode::AutoColor;
    return LocalizeWord(m_pOwner, sensitivity ? "Sensi&tivity:" : "&Threshold:");
}

// The group ---------------------------------------------------------------------------------

ToneViewTags::ToneViewTags(SDK_DRIVERC* owner)
    : BinaryLabel(owner, {"BinaryLabel", 0, Persistence::No}),
      ThresholdLabel(owner, {"ThresholdLabel", 0, Persistence::No}),
      ThresholdValue(owner, {"ThresholdValue", 0, Persistence::No}, kThresholdNumber,
                     ModelTag::ThresholdScroll, nullptr),
      ThresholdScroll(owner, {"ThresholdScroll", 0, Persistence::No}, kGrayThreshold),
      BrightnessLabel(owner, {"BrightnessLabel", 0, Persistence::No}, ModelTag::BrightnessScroll,
                      "&Brightness:"),
      BrightnessScroll(owner, {"BrightnessScroll", 0, Persistence::No}, kAdjustmentSlider),
      BrightnessValue(owner, {"BrightnessValue", 0, Persistence::No}, kAdjustmentSlider,
                      ModelTag::BrightnessScroll, "0"),
      ContrastLabel(owner, {"ContrastLabel", 0, Persistence::No}, ModelTag::ContrastScroll, "&Contrast:"),
      ContrastScroll(owner, {"ContrastScroll", 0, Persistence::No}, kAdjustmentSlider),
      ContrastValue(owner, {"ContrastValue", 0, Persistence::No}, kAdjustmentSlider, ModelTag::ContrastScroll,
                    "0") {}
