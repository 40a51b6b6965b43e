/*
 * Presents brightness and contrast to the host as one number each, while what is stored is a pair:
 * an automatic switch and a manual level. ToneSuperC splits a value written into that pair and
 * joins the pair again on a read, asking the switch first. Limits and value lists travel the other
 * way: the switch and the level both consult the lists the host put on the ISIS tag, and the ISIS
 * tag builds its choice from theirs. The enabled and changed flags sit in ModelGlobals, so they
 * are shared by more than one driver object.
 */
#include "settings/tags/tone_tags.h"

#include <array>

#include "core/config/capabilities.h"
#include "core/isis_tag_ids.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr uint32_t BITONAL_FORMAT = 0x101;  // one sample of one bit
constexpr uint32_t COLOUR_FORMAT = 0x300;   // three samples

// The tags of one tone, and its automatic value on the ISIS tag.
struct ToneParts {
    ModelTag isis;
    ModelTag automatic;
    ModelTag manual;
    int32_t automaticValue;
};

// The automatic value differs by tone: -3 for brightness, because -2 to 0 are presets there, and 0
// for contrast, which has no presets.
constexpr ToneParts PartsOf(Tone tone) {
    if (tone == Tone::Brightness) {
        return {ModelTag::Brightness, ModelTag::BrightnessAuto, ModelTag::BrightnessManual,
                ToneValue::AutoBrightness};
    }
    return {ModelTag::Contrast, ModelTag::ContrastAuto, ModelTag::ContrastManual, ToneValue::AutoContrast};
}

// The configuration's limits of one tone.
struct ToneLimits {
    // The highest manual level; the lowest is 1 for both tones.
    int32_t maximum;
    int32_t automaticRange;  // 1 offers automatic adjustment, 0 does not
    int32_t manualDefault;
    // Indexed with a PixelClass value, so the order of the entries has to follow that enumeration.
    std::array<bool, 3> adjustable;  // by pixel class
};

ToneLimits LimitsOf(const SDKCapabilities& caps, Tone tone) {
    if (tone == Tone::Brightness) {
        return {caps.brightnessMaximum, caps.brightnessAutomatic, caps.brightnessDefault,
                caps.brightnessAdjustable};
    }
    // Contrast has no configured default, so the middle of the range serves: a maximum of 255
    // gives (255 + 1) / 2 = 128.
    return {caps.contrastMaximum, caps.contrastAutomatic, (caps.contrastMaximum + 1) / 2,
            caps.contrastAdjustable};
}

// Returns a reference into the shared globals, not a copy. Here it is only read; the Window rule
// decides when the tags come alive.
bool& EnabledFlag(Tone tone) {
    ModelGlobalsC& globals = ModelGlobals();
    return tone == Tone::Brightness ? globals.BrightnessEnabled : globals.ContrastEnabled;
}

// Also a reference into the globals, and ToneSuperC::UserSetLong writes through it.
bool& ChangedFlag(Tone tone) {
    ModelGlobalsC& globals = ModelGlobals();
    return tone == Tone::Brightness ? globals.BrightnessChanged : globals.ContrastChanged;
}

// A null manager counts as no lists. An exclusion list alone is enough to count, since it can rule
// out the automatic value without any allowed list.
bool HasValueLists(const SDKValueListManagerLong* lists) {
    return lists && (lists->HasAllowed() || !lists->GetExcludedList().IsEmpty());
}

// The value lists hold rationals, so a whole number is compared as value/1.
SDKRatC AsListValue(int32_t value) { return SDKRatC::Exact(value, 1); }

// Builds a range of whole numbers in steps of 1, narrowed by the lists where there are some.
std::unique_ptr<SDKChoiceBaseC> Range(int32_t minimum, int32_t maximum, int32_t defaultValue,
                                      const SDKValueListManagerRat* lists) {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(minimum, 1), SDKRatC(maximum, 1), SDKRatC(1, 1),
                                             SDKRatC(defaultValue, 1), 1, lists);
}

// Two arrays are needed because the value shown as "Auto" is -3 for one tone and 0 for the other.
constexpr ValueWord kAutoBrightnessWords[] = {{ToneValue::AutoBrightness, "Auto"}};
constexpr ValueWord kAutoContrastWords[] = {{ToneValue::AutoContrast, "Auto"}};

constexpr std::array<int32_t, 2> kSwitch = {0, 1};
constexpr std::array<int32_t, 1> kThresholdPlaceholder = {0};

// The per-side adjustments.
constexpr LongRange kAdjustment{-100, 100, 1, 0, false};
// The bounds of these adjustments equal those of the sliders in tone_view_tags.cpp that write to
// them, so a slider position can be stored unchanged. Change both together.
constexpr LongRange kBinaryThreshold{0, 255, 1, 96, false};
constexpr LongRange kGrayThreshold{0, 255, 1, 230, false};
constexpr LongRange kBinarySensitivity{1, 30, 1, 20, false};
constexpr LongRange kAutoColorSensitivity{1, 99, 1, 37, false};

}  // namespace

// Brightness, Contrast ----------------------------------------------------------------------

ToneSuperC::ToneSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone)
    : FallbackWordedTagC(owner, info,
                         tone == Tone::Brightness ? ValueWords(kAutoBrightnessWords) : kAutoContrastWords,
                         nullptr),
      m_tone(tone) {}

// Derived wholly from the choices of the switch and the level. It relies on the values lying side
// by side without gaps: for brightness -3, the presets -2 to 0, then the levels from 1; for
// contrast 0, then the levels from 1.
std::unique_ptr<SDKChoiceBaseC> ToneSuperC::BuildChoice() {
    const ToneParts parts = PartsOf(m_tone);
    const std::unique_ptr<SDKChoiceBaseC> automatic = Owner().Tag(parts.automatic).GetChoice();
    const std::unique_ptr<SDKChoiceBaseC> manual = Owner().Tag(parts.manual).GetChoice();
    // Automatic adjustment forced on.
    if (automatic->GetLong(CHOICE_INDEX_FIRST) != 0)
        return std::make_unique<SDKChoiceOneLongC>(parts.automaticValue);

    // Automatic wins as default when the switch defaults to on; otherwise the manual default is
    // taken. For contrast with a manual default of 128 that means 0 or 128.
    const int32_t defaultValue = automatic->GetLongDefault(0) == ToneValue::AutomaticOn
                                     ? parts.automaticValue
                                     : manual->GetLongDefault(0);
    // If the switch cannot be turned on, only the automatic value drops off the lower end:
    // brightness then starts at -2, keeping its presets, and contrast at 1.
    const int32_t lowest = automatic->GetLong(CHOICE_INDEX_LAST) == ToneValue::AutomaticOn
                               ? parts.automaticValue
                               : parts.automaticValue + 1;
    return Range(lowest, LimitsOf(Owner().Capabilities(), m_tone).maximum, defaultValue, ValueLists());
}

bool ToneSuperC::IsEnabled() { return EnabledFlag(m_tone); }

// While the Window rule leaves the tag disabled it reads as automatic, whatever the stored pair
// says.
int32_t ToneSuperC::GetDisabledValue() { return PartsOf(m_tone).automaticValue; }

// A brightness preset does not come back as written, because the manual tag stored its level. With
// a default level of 128, setting -1 turns the switch off and then reads as 128.
int32_t ToneSuperC::UserGetLong(int32_t index) {
    const ToneParts parts = PartsOf(m_tone);
    if (Owner().Tag(parts.automatic).GetLong(index) == ToneValue::AutomaticOn) return parts.automaticValue;
    return Owner().Tag(parts.manual).GetLong(index);
}

void ToneSuperC::UserSetLong(int32_t index, int32_t value) {
    // The Window rule hands what the host set on to the per-side adjustments; the driver's
    // own defaults are no setting of the host's.
    if (!IsSettingAll()) ChangedFlag(m_tone) = true;
    const ToneParts parts = PartsOf(m_tone);
    // Automatic touches only the switch and leaves the stored manual level as it was.
    if (value == parts.automaticValue) {
        Owner().Tag(parts.automatic).SetLong(index, ToneValue::AutomaticOn);
        return;
    }
    // The switch goes off before the level is written, because the manual tag is enabled only
    // while the switch is not on. Brightness 120 becomes switch 0, then level 120.
    Owner().Tag(parts.automatic).SetLong(index, 0);
    Owner().Tag(parts.manual).SetLong(index, value);
}

// BrightnessAuto, ContrastAuto ----------------------------------------------------------

ToneAutomaticSuperC::ToneAutomaticSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone)
    : ModelLongTagC(owner, info), m_tone(tone) {}

// The configured 0 or 1 is both the upper bound and the default: 1 offers off and on and starts
// with on, 0 offers only off.
std::unique_ptr<SDKChoiceBaseC> ToneAutomaticSuperC::BuildChoice() {
    const int32_t automaticRange = LimitsOf(Owner().Capabilities(), m_tone).automaticRange;
    return Range(0, automaticRange, automaticRange, ValueLists());
}

// A real switch exists only if both the host's lists and the image's pixel class allow it.
// Otherwise GetDisabledValue decides which way it is fixed.
bool ToneAutomaticSuperC::IsEnabled() { return HostLeavesAutomatic() && IsAdjustableForImage(); }

// Tells whether the lists on the ISIS tag still leave a choice between automatic and manual. It
// builds the manual choice directly, because the manual tag's IsEnabled reads the very switch
// whose state is being decided here.
bool ToneAutomaticSuperC::HostLeavesAutomatic() {
    const ToneParts parts = PartsOf(m_tone);
    const SDKValueListManagerLong* lists = Owner().TagAs<SDKTagLongC>(parts.isis).ValueLists();
    if (!HasValueLists(lists)) return true;
    const SDKRatC automatic = AsListValue(parts.automaticValue);
    // Exclusion is tested first, so it outweighs an allowed list that also names the automatic
    // value.
    if (lists->IsExcluded(automatic)) return false;
    // The manual tag's full choice carries the ISIS tag's lists. When they left no manual level
    // but the one kept for want of any other, there is nothing to switch between.
    const std::unique_ptr<SDKChoiceBaseC> manual =
        Owner().TagAs<ToneManualSuperC>(parts.manual).BuildChoice();
    // If the host allows only 0 for contrast, no level from 1 up matches. The single level left in
    // the choice is then one the lists do not keep, so the switch is disabled and GetDisabledValue
    // fixes it to on.
    if (manual->GetCount() == 1 && !lists->Keeps(AsListValue(manual->GetLong(0)))) return false;
    // With exclusions only, automatic has already passed the test above; an allowed list has to
    // name it.
    return !lists->HasAllowed() || lists->IsAllowed(automatic);
}

bool ToneAutomaticSuperC::IsAdjustableForImage() {
    SDK_DRIVERC& owner = Owner();
    const SDKCapabilities& caps = owner.Capabilities();
    // Samples per pixel go above the low byte and bits per sample into it: 1 sample of 8 bits
    // gives 0x108, 3 samples of 8 bits give 0x308.
    const uint32_t format =
        (static_cast<uint32_t>(owner.Tag(ModelTag::SamplesPerPixel).GetLongValue()) << 8) +
        static_cast<uint32_t>(owner.Tag(ModelTag::BitsPerSample).GetLongValue());
    // Grey is what remains when no case below applies, for example 0x104 or 0x108.
    PixelClass pixelClass = PIXEL_GREY;
    if (format == BITONAL_FORMAT) {
        pixelClass = PIXEL_BITONAL;
    } else if (format >= COLOUR_FORMAT) {
        // The comparison takes in three or more samples of any depth.
        pixelClass = PIXEL_COLOUR;
    } else if (owner.AllowsPaletteImages() &&
               owner.Tag(ModelTag::PhotoMetric).GetLongValue() == PHOTOMETRIC_PALETTE) {
        // A palette image has one sample per pixel but counts as colour. The format alone cannot
        // show that, so PhotoMetric is asked, and only for drivers that allow palette images.
        // One-bit images have been sorted out before.
        pixelClass = PIXEL_COLOUR;
    }
    return LimitsOf(caps, m_tone).adjustable[pixelClass];
}

// The result also settles the manual tag: 1 disables it, 0 leaves it in use. The order of tests
// matches HostLeavesAutomatic, with exclusion ahead of the allowed list.
int32_t ToneAutomaticSuperC::GetDisabledValue() {
    // Forced on, unless the host's lists leave automatic adjustment out.
    const ToneParts parts = PartsOf(m_tone);
    const SDKValueListManagerLong* lists = Owner().TagAs<SDKTagLongC>(parts.isis).ValueLists();
    if (!HasValueLists(lists)) return ToneValue::AutomaticOn;
    const SDKRatC automatic = AsListValue(parts.automaticValue);
    if (lists->IsExcluded(automatic)) return 0;
    // An allowed list without the automatic value, such as contrast levels 50 and 100 only, fixes
    // the switch to off.
    if (lists->HasAllowed()) return lists->IsAllowed(automatic) ? ToneValue::AutomaticOn : 0;
    return ToneValue::AutomaticOn;
}

// BrightnessManual, ContrastManual ------------------------------------------------------

ToneManualSuperC::ToneManualSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone)
    : ModelLongTagC(owner, info), m_tone(tone) {}

std::unique_ptr<SDKChoiceBaseC> ToneManualSuperC::BuildChoice() {
    // The host narrows the levels on the ISIS tag.
    const ToneLimits limits = LimitsOf(Owner().Capabilities(), m_tone);
    // Levels start at 1 because 0 and below mean a preset or automatic on the ISIS tag. The lists
    // come from that tag too, not from this one.
    return Range(1, limits.maximum, limits.manualDefault,
                 Owner().TagAs<SDKTagLongC>(PartsOf(m_tone).isis).ValueLists());
}

// Exactly one of the two is in force: the level counts only while the switch reads as off.
bool ToneManualSuperC::IsEnabled() {
    return Owner().Tag(PartsOf(m_tone).automatic).GetLongValue() != ToneValue::AutomaticOn;
}

// While automatic is on, the configured default is reported rather than the level stored last.
int32_t ToneManualSuperC::GetDisabledValue() {
    return LimitsOf(Owner().Capabilities(), m_tone).manualDefault;
}

// Translates presets at the moment of storing, so that readers of this tag need not know them.
// Contrast is left alone: its 0 means automatic, which ToneSuperC handles before it gets here.
void ToneManualSuperC::UserSetLong(int32_t index, int32_t value) {
    if (m_tone == Tone::Brightness) {
        const SDKCapabilities& caps = Owner().Capabilities();
        // The presets -2, -1 and 0 lie below the lowest level of 1, so they cannot be mistaken for
        // one.
        switch (value) {
            case ToneValue::BrightnessPresetHigh:
                value = caps.brightnessLevelMinus2;
                break;
            case ToneValue::BrightnessPresetNormal:
                value = caps.brightnessDefault;
                break;
            case ToneValue::BrightnessPresetLow:
                value = caps.brightnessLevel0;
                break;
            default:
                break;
        }
    }
    // The base class receives the translated level, never the preset number.
    ModelLongTagC::UserSetLong(index, value);
}

// The group ---------------------------------------------------------------------------------

ToneTags::ToneTags(SDK_DRIVERC* owner)
    : FrontBinarySensitivity(owner, {"FrontBinarySensitivity", 0, Persistence::Yes}, kBinarySensitivity),
      BackBinarySensitivity(owner, {"BackBinarySensitivity", 0, Persistence::Yes}, kBinarySensitivity),
      FrontAutoColorSensitivity(owner, {"FrontAutoColorSensitivity", 0, Persistence::Yes},
                                kAutoColorSensitivity),
      BackAutoColorSensitivity(owner, {"BackAutoColorSensitivity", 0, Persistence::Yes},
                               kAutoColorSensitivity),
      FrontBinaryThreshold(owner, {"FrontBinaryThreshold", 0, Persistence::Yes}, kBinaryThreshold),
      BackBinaryThreshold(owner, {"BackBinaryThreshold", 0, Persistence::Yes}, kBinaryThreshold),
      FrontGrayThreshold(owner, {"FrontGrayThreshold", 0, Persistence::Yes}, kGrayThreshold),
      BackGrayThreshold(owner, {"BackGrayThreshold", 0, Persistence::Yes}, kGrayThreshold),
      FrontColorBrightness(owner, {"FrontColorBrightness", 0, Persistence::Yes}, kAdjustment),
      BackColorBrightness(owner, {"BackColorBrightness", 0, Persistence::Yes}, kAdjustment),
      FrontGrayBrightness(owner, {"FrontGrayBrightness", 0, Persistence::Yes}, kAdjustment),
      BackGrayBrightness(owner, {"BackGrayBrightness", 0, Persistence::Yes}, kAdjustment),
      FrontBinaryBrightness(owner, {"FrontBinaryBrightness", 0, Persistence::Yes}, kAdjustment),
      BackBinaryBrightness(owner, {"BackBinaryBrightness", 0, Persistence::Yes}, kAdjustment),
      FrontColorContrast(owner, {"FrontColorContrast", 0, Persistence::Yes}, kAdjustment),
      BackColorContrast(owner, {"BackColorContrast", 0, Persistence::Yes}, kAdjustment),
      FrontGrayContrast(owner, {"FrontGrayContrast", 0, Persistence::Yes}, kAdjustment),
      BackGrayContrast(owner, {"BackGrayContrast", 0, Persistence::Yes}, kAdjustment),
      FrontColorInvert(owner, {"FrontColorInvert", 0, Persistence::Yes}, kSwitch, 0),
      BackColorInvert(owner, {"BackColorInvert", 0, Persistence::Yes}, kSwitch, 0),
      FrontGrayInvert(owner, {"FrontGrayInvert", 0, Persistence::Yes}, kSwitch, 0),
      BackGrayInvert(owner, {"BackGrayInvert", 0, Persistence::Yes}, kSwitch, 0),
      FrontBinaryInvert(owner, {"FrontBinaryInvert", 0, Persistence::Yes}, kSwitch, 0),
      BackBinaryInvert(owner, {"BackBinaryInvert", 0, Persistence::Yes}, kSwitch, 0),
      BrightnessAuto(owner, {"BrightnessAuto", 0, Persistence::Yes}, Tone::Brightness),
      BrightnessManual(owner, {"BrightnessManual", 0, Persistence::Yes}, Tone::Brightness),
      Brightness(owner, {"Brightness", TagId::Brightness, Persistence::No}, Tone::Brightness),
      ContrastAuto(owner, {"ContrastAuto", 0, Persistence::Yes}, Tone::Contrast),
      ContrastManual(owner, {"ContrastManual", 0, Persistence::Yes}, Tone::Contrast),
      Contrast(owner, {"Contrast", TagId::Contrast, Persistence::No}, Tone::Contrast),
      Threshold(owner, {"Threshold", 0, Persistence::Yes}, kThresholdPlaceholder, 0) {}
