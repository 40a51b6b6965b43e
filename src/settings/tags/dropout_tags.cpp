/*
 * Shows one set of dropout controls over two stored sets of settings, one for bitonal and one for
 * grey images. Each view holds a pair of tags and looks up DropoutList on every read and write to
 * decide which of the two it stands for, so changing that list redirects the whole page without
 * copying a value. The kind and mode views in turn decide which other controls are live. The group
 * at the end builds the views and the stored tags from the same lists and ranges.
 */
#include "settings/tags/dropout_tags.h"

#include <array>

#include "resources/ppg_dropout.h"
#include "settings/sdk_driver.h"

namespace {

// Shared by the kind view and both stored kind tags, so a kind picked in the view is also one that
// the stored tags list.
constexpr std::array<int32_t, 6> kDropoutKinds = {DropoutKind::None,   DropoutKind::Red,
                                                  DropoutKind::Green,  DropoutKind::Blue,
                                                  DropoutKind::Custom, DropoutKind::Automatic};
constexpr std::array<int32_t, 2> kDropoutModes = {DropoutMode::Normal, DropoutMode::Quality};
// All three component labels hang on the red spin; the green and blue spins are built without
// linked controls.
constexpr std::array<int32_t, 3> kRedLabels = {IDC_DROPOUT_RED_LABEL, IDC_DROPOUT_GREEN_LABEL,
                                               IDC_DROPOUT_BLUE_LABEL};

constexpr ValueWord kKindWords[] = {
    {DropoutKind::None, "None"},          {DropoutKind::Red, "Remove Red"},
    {DropoutKind::Green, "Remove Green"}, {DropoutKind::Blue, "Remove Blue"},
    {DropoutKind::Custom, "Custom"},      {DropoutKind::Automatic, "Automatic"},
};
constexpr ValueWord kModeWords[] = {{DropoutMode::Normal, "Normal"}, {DropoutMode::Quality, "Quality"}};
constexpr ValueWord kSetWords[] = {{DropoutSet::Binary, "Black and White"}, {DropoutSet::Gray, "Gray"}};

// The two sets are the neighbouring values 0 and 1, so a range with step 1 covers exactly these
// two. A further set would have to continue the numbering.
constexpr LongRange kSetChoice{DropoutSet::Binary, DropoutSet::Gray, 1, DropoutSet::Binary, false};
constexpr LongRange kColorComponent{0, 255, 1, 128, false};
constexpr LongRange kFilterThreshold{0, 20, 1, 10, false};

// In each pair the bitonal tag comes first. Both members have the same type, so a swapped pair
// would compile and make the view edit the other set.
constexpr DropoutSetting kKind{ModelTag::BinaryDropout, ModelTag::GrayDropout};
constexpr DropoutSetting kMode{ModelTag::BinaryDropoutMode, ModelTag::GrayDropoutMode};
constexpr DropoutSetting kRed{ModelTag::BinaryDropoutRed, ModelTag::GrayDropoutRed};
constexpr DropoutSetting kGreen{ModelTag::BinaryDropoutGreen, ModelTag::GrayDropoutGreen};
constexpr DropoutSetting kBlue{ModelTag::BinaryDropoutBlue, ModelTag::GrayDropoutBlue};
constexpr DropoutSetting kThreshold{ModelTag::BinaryDropoutThreshold, ModelTag::GrayDropoutThreshold};

// The kinds that take a mode: a single colour or the automatic choice.
constexpr bool TakesMode(int32_t kind) {
    return kind == DropoutKind::Red || kind == DropoutKind::Green || kind == DropoutKind::Blue ||
           kind == DropoutKind::Automatic;
}

// Gives a view the same limits as the stored tags behind it. The values are whole numbers, so each
// becomes a rational over 1: 255 is passed as 255/1.
std::unique_ptr<SDKChoiceBaseC> RangeOf(const LongRange& range) {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(range.minimum, 1), SDKRatC(range.maximum, 1),
                                             SDKRatC(range.step, 1), SDKRatC(range.defaultValue, 1), 1,
                                             nullptr);
}

}  // namespace

// Views -------------------------------------------------------------------------------------

DropoutViewC::DropoutViewC(SDK_DRIVERC* owner, const ModelTagInfo& info, DropoutSetting setting,
                           bool keepsOwnValue, ValueWords words)
    : WordedLongTagC(owner, info, words), m_setting(setting), m_keepsOwnValue(keepsOwnValue) {}

// Nothing is cached here; the answer holds only until DropoutList changes. Callers must handle the
// empty result, which stands for a list value that is neither set.
std::optional<ModelTag> DropoutViewC::Target() {
    switch (Owner().Tag(ModelTag::DropoutList).GetLongValue()) {
        case DropoutSet::Binary:
            return m_setting.binary;
        case DropoutSet::Gray:
            return m_setting.gray;
        default:
            return std::nullopt;
    }
}

int32_t DropoutViewC::UserGetLong(int32_t index) {
    if (const std::optional<ModelTag> target = Target()) return Owner().Tag(*target).GetLongValue();
    return WordedLongTagC::UserGetLong(index);
}

// With DropoutList at Gray, writing 200 to DropoutRedSpin sets GrayDropoutRed to 200 and leaves
// BinaryDropoutRed alone. The index applies only to the view's own value. A view that keeps none
// drops the write when no set is picked.
void DropoutViewC::UserSetLong(int32_t index, int32_t value) {
    if (const std::optional<ModelTag> target = Target()) Owner().Tag(*target).SetLongAll(value);
    if (m_keepsOwnValue) WordedLongTagC::UserSetLong(index, value);
}

// Goes through the kind view instead of a stored tag, so the choice between the sets stays in one
// place.
int32_t DropoutViewC::ShownKind() { return Owner().Tag(ModelTag::DropoutCombo).GetLongValue(); }

DropoutComboSuperC::DropoutComboSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : DropoutViewC(owner, info, kKind, true, kKindWords) {}

std::unique_ptr<SDKChoiceBaseC> DropoutComboSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceListLongC>(kDropoutKinds, DropoutKind::None, ValueLists());
}

// Its own value is never shown: DropoutList always picks a set.
DropoutModeComboSuperC::DropoutModeComboSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : DropoutViewC(owner, info, kMode, false, kModeWords) {}

std::unique_ptr<SDKChoiceBaseC> DropoutModeComboSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceListLongC>(kDropoutModes, DropoutMode::Normal, ValueLists());
}

// None and Custom take no mode. The colour spins are live only for Custom, so for any kind at
// least one of the two groups is disabled, and under None both are.
bool DropoutModeComboSuperC::IsDisabled() { return !TakesMode(ShownKind()); }

// The span is kept, not the controls it points to, so the array passed in must outlive the tag.
DropoutSpinSuperC::DropoutSpinSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, DropoutSetting setting,
                                     std::span<const int32_t> linkedControls)
    : DropoutViewC(owner, info, setting, true), m_linkedControls(linkedControls) {}

std::unique_ptr<SDKChoiceBaseC> DropoutSpinSuperC::BuildChoice() { return RangeOf(kColorComponent); }

bool DropoutSpinSuperC::IsDisabled() { return ShownKind() != DropoutKind::Custom; }

int32_t DropoutSpinSuperC::GetLinkedControl(int32_t n) {
    // Zero means no control: the red spin answers n = 0 to 2 with its labels and n = 3 with 0,
    // while a spin without linked controls gives 0 for every n.
    if (n < 0 || static_cast<size_t>(n) >= m_linkedControls.size()) return 0;
    return m_linkedControls[static_cast<size_t>(n)];
}

DropoutThresholdScrollSuperC::DropoutThresholdScrollSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : DropoutViewC(owner, info, kThreshold, true) {}

std::unique_ptr<SDKChoiceBaseC> DropoutThresholdScrollSuperC::BuildChoice() {
    return RangeOf(kFilterThreshold);
}

// The stored mode counts even while the mode view is disabled, so Custom with Quality stored
// leaves the threshold enabled.
bool DropoutThresholdScrollSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::DropoutModeCombo).GetLongValue() == DropoutMode::Quality &&
           ShownKind() != DropoutKind::None;
}

bool DropoutThresholdValueSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::DropoutThresholdScroll).IsEnabled();
}

// Only mask 0 yields the number; other masks go to the base class. The number is read from the
// stored tag that the scroll view targets, so with Gray picked and GrayDropoutThreshold at 12 it
// is the text for 12.
std::string DropoutThresholdValueSuperC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return LongAnyTagC::GetValueText(index, mask);
    const std::optional<ModelTag> target =
        Owner().TagAs<DropoutViewC>(ModelTag::DropoutThresholdScroll).Target();
    // Without a picked set the text is that of 0, not of the scroll view's own value.
    return FormatLongText(target ? Owner().Tag(*target).GetLongValue() : 0);
}

// The group ---------------------------------------------------------------------------------

DropoutTags::DropoutTags(SDK_DRIVERC* owner)
    : DropoutList(owner, {"DropoutList", 0, Persistence::Yes}, kSetChoice, kSetWords),
      DropoutCombo(owner, {"DropoutCombo", 0, Persistence::No}),
      BinaryDropout(owner, {"BinaryDropout", 0, Persistence::Yes}, kDropoutKinds, DropoutKind::None),
      GrayDropout(owner, {"GrayDropout", 0, Persistence::Yes}, kDropoutKinds, DropoutKind::None),
      DropoutModeCombo(owner, {"DropoutModeCombo", 0, Persistence::No, true, 0, IDC_DROPOUT_MODE_LABEL}),
      BinaryDropoutMode(owner, {"BinaryDropoutMode", 0, Persistence::Yes}, kDropoutModes,
                        DropoutMode::Normal),
      GrayDropoutMode(owner, {"GrayDropoutMode", 0, Persistence::Yes}, kDropoutModes, DropoutMode::Normal),
      DropoutThresholdScroll(
          owner, {"DropoutThresholdScroll", 0, Persistence::No, true, 0, IDC_DROPOUT_FILTER_THRESHOLD_LABEL}),
      DropoutThresholdValue(owner, {"DropoutThresholdValue", 0, Persistence::No}),
      BinaryDropoutThreshold(owner, {"BinaryDropoutThreshold", 0, Persistence::Yes}, kFilterThreshold),
      GrayDropoutThreshold(owner, {"GrayDropoutThreshold", 0, Persistence::Yes}, kFilterThreshold),
      DropoutRedSpin(owner, {"DropoutRedSpin", 0, Persistence::No}, kRed, kRedLabels),
      GrayDropoutRed(owner, {"GrayDropoutRed", 0, Persistence::Yes}, kColorComponent),
      BinaryDropoutRed(owner, {"BinaryDropoutRed", 0, Persistence::Yes}, kColorComponent),
      DropoutGreenSpin(owner, {"DropoutGreenSpin", 0, Persistence::No}, kGreen),
      GrayDropoutGreen(owner, {"GrayDropoutGreen", 0, Persistence::Yes}, kColorComponent),
      BinaryDropoutGreen(owner, {"BinaryDropoutGreen", 0, Persistence::Yes}, kColorComponent),
      DropoutBlueSpin(owner, {"DropoutBlueSpin", 0, Persistence::No}, kBlue),
      GrayDropoutBlue(owner, {"GrayDropoutBlue", 0, Persistence::Yes}, kColorComponent),
      BinaryDropoutBlue(owner, {"BinaryDropoutBlue", 0, Persistence::Yes}, kColorComponent) {}
