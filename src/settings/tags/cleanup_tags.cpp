/*
 * Implements the image clean-up tags: blank pages, background, noise, lines, punch holes, bitonal
 * switches and the ISIS filter module. Their enable rules and display texts mostly read other tags
 * through the driver, chiefly BlankPageRemoval, ImageModeList and BackgroundProcessing, so
 * changing one of those alters what the dependent tags allow and show. Two paths also write to
 * other tags while serving a request: a typed blank-page size goes to BlankPageSize with the help
 * of a module-wide pending value, and asking for a background fill text stores the value shown.
 * The constructor at the end gives the tags their identities, ranges and defaults.
 */
#include "settings/tags/cleanup_tags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/config/config_table.h"
#include "core/isis_tag_ids.h"
#include "core/text.h"
#include "resources/ppg_enhancement.h"
#include "settings/sdk_driver.h"

namespace {

constexpr int32_t kOffOn[] = {0, 1};

constexpr int32_t kBlankPageMethods[] = {BlankPageMethod::None, BlankPageMethod::Threshold,
                                         BlankPageMethod::ImageSize};
constexpr ValueWord kBlankPageMethodWords[] = {
    {BlankPageMethod::None, "None"},
    {BlankPageMethod::Threshold, "Blank Page Removal Threshold"},
    {BlankPageMethod::ImageSize, "Image Size"},
};

constexpr int32_t kBackgroundMethods[] = {BackgroundMethod::None, BackgroundMethod::Smooth,
                                          BackgroundMethod::Removal};
constexpr ValueWord kBackgroundMethodWords[] = {
    {BackgroundMethod::None, "None"},
    {BackgroundMethod::Smooth, "Smooth"},
    {BackgroundMethod::Removal, "Removal"},
};

// The two meanings of BackgroundFillColor's values.
constexpr const char* kSmoothModeWords[] = {"Automatic", "Moire"};
// Both word tables are indexed directly by the tag's value, so their order must follow the values
// 0 and 1.
constexpr const char* kFillColorWords[] = {"White", "Automatic"};

constexpr int32_t kLineRemovals[] = {0, 1, 2, 3};
constexpr ValueWord kLineRemovalWords[] = {{0, "None"}, {1, "Form"}, {2, "Horizontal"}, {3, "Vertical"}};
constexpr int32_t LINE_REMOVAL_FORM = 1;  // forms take no length; horizontal and vertical lines do

// ImageModeList: the image mode shown for the selected window; 0 is black and white.
constexpr int32_t IMAGE_MODE_BLACK_AND_WHITE = 0;

// Blank-page sizes: tenths of a kilobyte, typed in kilobytes.
constexpr int32_t BLANK_SIZE_MIN = 1;
// In tenths this is 1000.0 kilobytes.
constexpr int32_t BLANK_SIZE_MAX = 10000;
// Shown as 3.0 kilobytes.
constexpr int32_t BLANK_SIZE_DEFAULT = 30;
constexpr int32_t TENTHS_PER_KILOBYTE = 10;
// This limit is in whole kilobytes, unlike the tenths of the range above.
constexpr double TYPED_KILOBYTES_LIMIT = 10000;
// The typed limit in tenths, 10000 times 10, so larger input levels off at the value the limit
// itself gives.
constexpr int32_t TYPED_SIZE_ABOVE_LIMIT = 100000;

// Parameters of this length or more (with the terminating zero) count as configured.
constexpr int32_t FILTER_PARAMETERS_CONFIGURED_LENGTH = 56;

// A size typed into BlankPageSizeValue that the size control has not yet confirmed; 0 for none.
// One for the module, shared by every driver instance.
int32_t g_pendingBlankPageSize = 0;

// Raises PIX_ERR_NOTAG through Tag when the model lacks the tag, so callers need no null check.
int32_t Value(SDK_DRIVERC& owner, ModelTag tag) { return owner.Tag(tag).GetLongValue(); }

bool IsBlackAndWhiteView(SDK_DRIVERC& owner) {
    return Value(owner, ModelTag::ImageModeList) == IMAGE_MODE_BLACK_AND_WHITE;
}

// Shared by the sensitivity, the fill colour and its label, which therefore become enabled and
// disabled together.
bool BackgroundSettingsEnabled(SDK_DRIVERC& owner) {
    return !IsBlackAndWhiteView(owner) &&
           Value(owner, ModelTag::BackgroundProcessing) != BackgroundMethod::None;
}

// The filter module is offered when the model enables it for this image and the host opened
// the driver's ISIS pipe.
bool FilterModuleEnabled(SDK_DRIVERC& owner) {
    const int32_t options = owner.Capabilities().driverOptions;
    if (!(options & FilterOption::StackModule)) return false;
    // Without the AnyPixelClass option the module is limited to bitonal images.
    if (!(options & FilterOption::AnyPixelClass) && !owner.IsPixelClass(PIXEL_BITONAL)) return false;
    return owner.GetPixmPipe()->handle != nullptr;
}

template <size_t N>
int32_t LinkedControlAt(const std::array<int32_t, N>& controls, int32_t n) {
    // Past the end the answer is 0, as in the base class for a missing control. The sign is tested
    // before the cast, since a negative index would turn into a huge unsigned one.
    return n >= 0 && static_cast<size_t>(n) < N ? controls[static_cast<size_t>(n)] : 0;
}

std::string Localized(SDK_DRIVERC& owner, const char* word) { return LocalizeWord(&owner, word); }

// A typed size in kilobytes as tenths; a text that is no number reads as 0.
int32_t TypedBlankPageSize(const char* text) {
    // strtod stops at the first character that does not fit and gives 0 when nothing could be
    // read, so "2.5 KB" reads as 2.5 and becomes 25 tenths.
    const double kilobytes = text ? std::strtod(text, nullptr) : 0;
    // Tested before the finite check so that positive infinity counts as too large. NaN fails this
    // comparison and ends as 0 below, as does negative infinity.
    if (kilobytes > TYPED_KILOBYTES_LIMIT) return TYPED_SIZE_ABOVE_LIMIT;
    if (!std::isfinite(kilobytes)) return 0;
    // Far below the range every size snaps to the minimum alike; the bound keeps it an integer.
    return static_cast<int32_t>(std::max(kilobytes, -TYPED_KILOBYTES_LIMIT) * TENTHS_PER_KILOBYTE);
}

}  // namespace

std::unique_ptr<SDKChoiceBaseC> LongOneTagC::BuildChoice() {
    // A choice of exactly one value, so the tag has nothing to select from.
    return std::make_unique<SDKChoiceOneLongC>(m_value);
}

// Blank pages -----------------------------------------------------------------------------

bool BlankPageThresholdSuperC::IsAvailable() {
    // The threshold matters to one removal method; under the others this tag and its percent text
    // are unavailable.
    return Value(Owner(), ModelTag::BlankPageRemoval) == BlankPageMethod::Threshold;
}

bool BlankPageThresholdValueSuperC::IsAvailable() {
    return Value(Owner(), ModelTag::BlankPageRemoval) == BlankPageMethod::Threshold;
}

std::string BlankPageThresholdValueSuperC::GetValueText(int32_t, int32_t) {
    char text[32];
    // The text is made from BlankPageThreshold and not from this tag's own value, so it follows
    // the setting: 50 shows as "50%". The doubled percent sign prints one.
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(Value(Owner(), ModelTag::BlankPageThreshold)));
    return text;
}

std::unique_ptr<SDKChoiceBaseC> BlankPageSizeSuperC::BuildChoice() {
    // A range of 1 to 10000 in steps of 1, with 30 as default. The rationals have denominator 1
    // because the unit is already a tenth of a kilobyte.
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(BLANK_SIZE_MIN, 1), SDKRatC(BLANK_SIZE_MAX, 1),
                                             SDKRatC(1, 1), SDKRatC(BLANK_SIZE_DEFAULT, 1), 1, nullptr);
}

bool BlankPageSizeSuperC::IsAvailable() {
    // Counterpart of the threshold rule: the size and its typed text belong to the ImageSize
    // method.
    return Value(Owner(), ModelTag::BlankPageRemoval) == BlankPageMethod::ImageSize;
}

void BlankPageSizeSuperC::UserSetRational(int32_t index, int32_t num, int32_t den) {
    // Defaults and restored files bring their own value: a size still pending from the page
    // must not replace it, and is forgotten.
    if (IsSettingAll()) {
        g_pendingBlankPageSize = 0;
        return ModelRatTagC::UserSetRational(index, num, den);
    }
    // The size control follows a typed size with the value it still shows; the typed size wins
    // once over that one write.
    const int32_t size = SDKRatC::Exact(num, den).Truncate();
    // Typing 2.5 makes 25 pending. The write of 25 that follows from the text matches it and
    // passes, leaving it pending; when the control then writes its old 30, 25 is stored instead
    // and the pending size is cleared. Later writes pass unchanged.
    if (g_pendingBlankPageSize == 0 || g_pendingBlankPageSize == size) {
        return ModelRatTagC::UserSetRational(index, num, den);
    }
    // Goes straight to the base class, which stores the typed size in place of the incoming one.
    ModelRatTagC::UserSetRational(index, g_pendingBlankPageSize, 1);
    g_pendingBlankPageSize = 0;
}

bool BlankPageSizeValueSuperC::IsAvailable() {
    return Value(Owner(), ModelTag::BlankPageRemoval) == BlankPageMethod::ImageSize;
}

void BlankPageSizeValueSuperC::UserSetAscii(const char* text) {
    const int32_t size = TypedBlankPageSize(text);
    // Must be set before the write to BlankPageSize: that write is compared with the pending size,
    // and one left from earlier typing would otherwise replace the new one.
    g_pendingBlankPageSize = size;
    Owner().Tag(ModelTag::BlankPageSize).SetRational(0, size, 1);
    // Keeps the text as typed, while the display text below is built from the numeric tag.
    TextAnyTagC::UserSetAscii(text);
}

std::string BlankPageSizeValueSuperC::GetValueText(int32_t, int32_t) {
    // Reading the size back from BlankPageSize shows what that tag holds and not what was typed.
    const int32_t tenths = Owner().Tag(ModelTag::BlankPageSize).GetRationalAsLong();
    char text[32];
    // One decimal place matches the unit of tenths: 25 shows as "2.5" and 30 as "3.0".
    std::snprintf(text, sizeof text, "%.*f", 1, static_cast<double>(tenths) / TENTHS_PER_KILOBYTE);
    return Localized(Owner(), text);
}

// Background ------------------------------------------------------------------------------

bool BackgroundProcessingSuperC::IsEnabled() { return !IsBlackAndWhiteView(Owner()); }

bool BackgroundSensitivitySuperC::IsEnabled() { return BackgroundSettingsEnabled(Owner()); }

int32_t BackgroundSensitivitySuperC::GetLinkedControl(int32_t n) {
    // The identity record has room for one linked control; this tag has a label and a value text
    // to show and enable with it, hence the override.
    static constexpr std::array<int32_t, 2> kControls = {IDC_ENHANCEMENT_BACKGROUND_SENSITIVITY_LABEL,
                                                         IDC_ENHANCEMENT_BACKGROUND_SENSITIVITY_TEXT};
    return LinkedControlAt(kControls, n);
}

std::string BackgroundSensitivityValueSuperC::GetValueText(int32_t, int32_t) {
    // Mirrors the number held by BackgroundSensitivity, so this tag needs no update when the
    // slider's value changes.
    return FormatLongText(Value(Owner(), ModelTag::BackgroundSensitivity));
}

bool BackgroundFillColorLabelSuperC::IsEnabled() { return BackgroundSettingsEnabled(Owner()); }

std::string BackgroundFillColorLabelSuperC::GetValueText(int32_t, int32_t) {
    const bool smoothing = Value(Owner(), ModelTag::BackgroundProcessing) == BackgroundMethod::Smooth;
    // The one combo box serves two settings, so its caption changes with the method. The ampersand
    // marks the access key of a Windows dialog label, and a translation has to supply its own.
    return Localized(Owner(), smoothing ? "&Mode:" : "&Fill Color:");
}

bool BackgroundFillColorSuperC::IsEnabled() { return BackgroundSettingsEnabled(Owner()); }

std::string BackgroundFillColorSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    // A request with a mask takes the ordinary route; the special words, and the store that goes
    // with them, apply to mask 0.
    if (mask != 0) return LongListTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    // Without a choice there is no value to look up, so the text is empty and nothing is stored.
    if (!choice) return {};
    return StoreAndWord(choice->GetLong(choiceIndex));
}

std::string BackgroundFillColorSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongListTagC::GetValueText(index, mask);
    // Also stores the current value while the tag is enabled, so a request for the display text is
    // not a pure read.
    return StoreAndWord(GetLong(index));
}

// Turns a value into its word and, while the tag is enabled, records it in the tag kept for the
// current method. Both text requests end here, so the stored value and the displayed word come
// from the same number.
std::string BackgroundFillColorSuperC::StoreAndWord(int32_t value) {
    const bool smoothing = Value(Owner(), ModelTag::BackgroundProcessing) == BackgroundMethod::Smooth;
    // A greyed combo box shows the disabled value, which is no choice of the user's.
    if (IsEnabled()) {
        // The disabled case must not get this far, or greying the box would overwrite the user's
        // earlier setting.
        Owner().Tag(smoothing ? ModelTag::BackgroundRemoval : ModelTag::BackgroundSmooth).SetLongAll(value);
    }
    const auto& words = smoothing ? kSmoothModeWords : kFillColorWords;
    // Both tables have two words; a value outside 0 and 1 gets an empty text instead of a read
    // past the table.
    if (value < 0 || static_cast<size_t>(value) >= std::size(words)) return {};
    return Localized(Owner(), words[value]);
}

// Despeckle, lines and punch holes ----------------------------------------------------------

bool NoiseSettingC::IsEnabled() { return IsBlackAndWhiteView(Owner()); }

int32_t NoiseSettingC::GetLinkedControl(int32_t n) { return LinkedControlAt(m_linkedControls, n); }

std::string PixelUnitTextC::GetValueText(int32_t, int32_t) {
    // The counted tag is given at construction, so one class serves both the noise number and the
    // noise radius. 0 and 1 take the singular, 2 and above the plural.
    return Localized(Owner(), Value(Owner(), m_counted) > 1 ? "pixels" : "pixel");
}

bool LineRemovalSuperC::IsEnabled() { return IsBlackAndWhiteView(Owner()); }

bool LineRemovalLengthSuperC::IsAvailable() {
    // The comparison relies on the order of the values: None is 0 and Form is 1, while Horizontal
    // 2 and Vertical 3 lie above and take a length.
    return IsBlackAndWhiteView(Owner()) && Value(Owner(), ModelTag::LineRemoval) > LINE_REMOVAL_FORM;
}

// Tied to the page size and not to the image mode: any named size other than the "Automatic" entry
// disables it.
bool PunchHoleRemovalSuperC::IsEnabled() { return IsAutomaticPageSize(Owner()); }

// Image-processing switches -----------------------------------------------------------------

bool BitonalSwitchC::IsEnabled() { return Owner().IsPixelClass(PIXEL_BITONAL); }

bool BitonalSwitchC::IsDisabled() {
    // A NeverDisabled switch answers false here even when IsEnabled is false too, so the two
    // answers are not opposites and callers must ask the one they mean.
    return m_controls == Controls::NeverDisabled ? false : LongOneTagC::IsDisabled();
}

std::unique_ptr<SDKChoiceBaseC> IPListSuperC::BuildChoice() {
    struct Entry {
        const char* text;
        const char* tagName;
    };
    // An entry's position becomes its item value, "Binary Deskew" being 0, so inserting or
    // reordering entries renumbers the ones after them. The second text must match the name of an
    // existing switch tag.
    static constexpr Entry kEntries[] = {
        {"Binary Deskew", "Deskew"},
        {"Binary Border Removal", "BlackBorderRemoval"},
        {"Binary Halftone Removal", "BinaryHalftoneRemoval"},
        {"Binary Hole Removal", "BinaryHoleRemoval"},
        {"Binary Image Invert", "BinaryInvert"},
        {"Binary Line Removal Horizontal", "BinaryLineRemovalHorizontal"},
        {"Binary Line Removal Vertical", "BinaryLineRemovalVertical"},
        {"Binary Noise Removal", "BinaryNoiseRemoval"},
        {"Binary Image Smoothing", "BinarySmoothing"},
        {"Blank Page Detection", "DetectBlankPages"},
        {"Threshold", "Threshold"},
    };
    // Translated once, by the first driver that asks, and kept for the life of the process.
    static const std::vector<SDKAsciiChoiceItemC> kItems = [this] {
        // Filled inside the initialiser of a function-level static, which C++ runs once even if
        // several threads arrive together. A later change of language does not reach these texts.
        std::vector<SDKAsciiChoiceItemC> items;
        for (const Entry& entry : kEntries) {
            // The data word carries the switch tag's name, as 32-bit values carry pointers here.
            items.emplace_back(Localized(Owner(), entry.text), static_cast<int32_t>(items.size()),
                               reinterpret_cast<uint32_t>(entry.tagName));
        }
        return items;
    }();
    // The first entry is the default; taking its translated text from the list keeps the default
    // equal to an item in every language.
    return std::make_unique<SDKChoiceListAsciiC>(kItems, kItems.front().text, nullptr);
}

// The ISIS filter module ----------------------------------------------------------------------

bool FilterEnabledSuperC::IsEnabled() { return FilterModuleEnabled(Owner()); }

void FilterEnabledSuperC::UserSetLong(int32_t index, int32_t value) {
    // The length stands in for a look at the contents: 55 counts as not configured, 56 as
    // configured.
    const bool configured =
        Owner().Tag(ModelTag::FilterParameters).GetLength() >= FILTER_PARAMETERS_CONFIGURED_LENGTH;
    // Switching on without parameters is turned into a request to the configure tag, and the
    // stored switch stays as it was. A set-all is exempt, so a restored 1 is kept whatever order
    // the tags come in and no configuration is requested; switching off passes as well.
    if (value == 1 && !configured && !IsSettingAll()) {
        Owner().Tag(ModelTag::FilterConfigureDlg).SetLong(0, 1);
        return;
    }
    LongListTagC::UserSetLong(index, value);
}

// Same condition as FilterEnabled, so whenever that switch can be written, its request to this tag
// is not blocked by the enable rule.
bool FilterConfigureDlgSuperC::IsEnabled() { return FilterModuleEnabled(Owner()); }

// The group --------------------------------------------------------------------------------

CleanupTags::CleanupTags(SDK_DRIVERC* owner)
    : BlankPageRemoval(owner, {"BlankPageRemoval", 0, Persistence::Yes}, kBlankPageMethods,
                       BlankPageMethod::None, kBlankPageMethodWords),
      BlankPageThreshold(owner, {"BlankPageThreshold", 0, Persistence::Yes}, {1, 100, 1, 50, false}),
      BlankPageThresholdValue(owner, {"BlankPageThresholdValue", 0, Persistence::No}),
      BlankPageSizeValue(owner, {"BlankPageSizeValue", 0, Persistence::No}),
      BlankPageSize(owner, {"BlankPageSize", 0, Persistence::Yes}),
      BackgroundProcessing(owner,
                           {.name = "BackgroundProcessing",
                            .persistence = Persistence::Yes,
                            .linkedControl = IDC_ENHANCEMENT_BACKGROUND_PROCESSING_LABEL},
                           kBackgroundMethods, BackgroundMethod::None, kBackgroundMethodWords),
      BackgroundSensitivity(owner, {"BackgroundSensitivity", 0, Persistence::Yes}, {0, 4, 1, 0, false}),
      BackgroundSensitivityValue(owner, {"BackgroundSensitivityValue", 0, Persistence::No}),
      BackgroundFillColorLabel(owner, {"BackgroundFillColorLabel", 0, Persistence::No}),
      BackgroundFillColor(owner, {"BackgroundFillColor", 0, Persistence::Yes}, kOffOn, 0),
      BackgroundSmooth(owner, {"BackgroundSmooth", 0, Persistence::Yes}),
      BackgroundRemoval(owner, {"BackgroundRemoval", 0, Persistence::Yes}),
      NoiseNumber(owner, {"NoiseNumber", 0, Persistence::Yes}, {0, 255, 1, 0, false},
                  {IDC_ENHANCEMENT_NOISE_NUMBER_LABEL, IDC_ENHANCEMENT_NOISE_NUMBER_UNIT}),
      NoiseNumberPixel(owner, {"NoiseNumberPixel", 0, Persistence::No}, ModelTag::NoiseNumber),
      NoiseRedius(owner, {"NoiseRedius", 0, Persistence::Yes}, {1, 30, 1, 1, false},
                  {IDC_ENHANCEMENT_NOISE_RADIUS_LABEL, IDC_ENHANCEMENT_NOISE_RADIUS_UNIT}),
      NoiseRediusPixel(owner, {"NoiseRediusPixel", 0, Persistence::No}, ModelTag::NoiseRedius),
      LineRemoval(owner, {"LineRemoval", 0, Persistence::Yes}, kLineRemovals, 0, kLineRemovalWords),
      LineRemovalLength(owner,
                        {.name = "LineRemovalLength",
                         .persistence = Persistence::Yes,
                         .linkedControl = IDC_ENHANCEMENT_LINE_REMOVAL_LENGTH_UNIT},
                        {10, 65535, 1, 100, false}),
      PunchHoleRemoval(owner, {"PunchHoleRemoval", 0, Persistence::Yes}, kOffOn, 0, {}, false),
      AutoCrop(owner, {"AutoCrop", 5718, Persistence::Yes}, kOffOn, 0),
      FilterEnabled(owner, {"FilterEnabled", TagId::FilterEnabled, Persistence::Yes}, kOffOn, 0),
      FilterParameters(owner, {"FilterParameters", TagId::FilterParameters, Persistence::Yes}),
      FilterConfigureDlg(owner, {"FilterConfigureDlg", 5410, Persistence::No}, kOffOn, 0),
      DetectBlankPages(owner, {"DetectBlankPages", 0, Persistence::Yes, false}, 0),
      BlankSensitivity(owner, {"BlankSensitivity", 0, Persistence::Yes, false}, {0, 5, 1, 0, false}),
      BinaryInvert(owner, {"BinaryInvert", 0, Persistence::No}, BitonalSwitchC::Controls::NeverDisabled),
      Deskew(owner, {"Deskew", 0, Persistence::Yes}),
      BinarySmoothing(owner, {"BinarySmoothing", 0, Persistence::Yes}),
      BinaryHalftoneRemoval(owner, {"BinaryHalftoneRemoval", 0, Persistence::Yes}),
      BinaryNoiseRemoval(owner, {"BinaryNoiseRemoval", 0, Persistence::Yes}),
      BlackBorderRemoval(owner, {"BlackBorderRemoval", 0, Persistence::Yes},
                         BitonalSwitchC::Controls::NeverDisabled),
      BinaryHoleRemoval(owner, {"BinaryHoleRemoval", 0, Persistence::Yes},
                        BitonalSwitchC::Controls::NeverDisabled),
      BinaryLineRemovalHorizontal(owner, {"BinaryLineRemovalHorizontal", 0, Persistence::Yes, false}),
      BinaryLineRemovalVertical(owner, {"BinaryLineRemovalVertical", 0, Persistence::Yes, false}),
      IPList(owner, {"IPList", 0, Persistence::No}) {}
