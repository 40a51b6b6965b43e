#include "settings/tags/image_mode_tags.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/isis_tag_ids.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "resources/ppg_main.h"
#include "settings/sdk_driver.h"

namespace {

// WindowList's items, in the order of the ImageWindow indexes.
constexpr std::array<const char*, 4> kImageWindowNames = {"Front Image #1", "Front Image #2", "Back Image #1",
                                                          "Back Image #2"};

// TwainScanMode: a model with a feeder scans in batches or page by page for TWAIN hosts.
constexpr int32_t TWAIN_BATCH = 0;
constexpr int32_t TWAIN_PAGE = 1;

constexpr std::array<int32_t, 7> kImageMasks = {0, 1, 2, 3, 4, 5, 8};
constexpr std::array<int32_t, 4> kImageModes = {ImageMode::Binary, ImageMode::Gray, ImageMode::Color,
                                                ImageMode::AutoColor};
constexpr std::array<int32_t, 9> kBinarisations = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::array<int32_t, 3> kProcessings = {0, 1, 2};
constexpr std::array<int32_t, 2> kSwitch = {0, 1};

constexpr int32_t MAX_BINARISATION = 8;
constexpr int32_t MAX_DOCUMENT_TYPE = 2;
constexpr int32_t MAX_NON_COLOR = 1;

constexpr ValueWord kImageModeWords[] = {
    {ImageMode::Binary, "Black and White"},
    {ImageMode::Gray, "Gray"},
    {ImageMode::Color, "Color"},
    {ImageMode::AutoColor, "Auto Color Detection"},
};
constexpr ValueWord kBinarisationWords[] = {
    {0, "Dynamic Threshold"}, {1, "Dynamic Threshold(AD)"},
    {2, "Fixed Processing"},  {3, "Halftone 1"},
    {4, "Halftone 2"},        {5, "Halftone 3"},
    {6, "Halftone 4"},        {7, "Halftone 5"},
    {8, "Diffusion"},
};
constexpr ValueWord kDocumentTypeWords[] = {{0, "Document"}, {1, "Photo"}, {2, "Normal"}};
// What a page found not to be in colour becomes.
constexpr ValueWord kNonColorWords[] = {{0, "Black and White"}, {1, "Gray"}};
constexpr ValueWord kInvertWords[] = {{0, "Black on White"}, {1, "White on Black"}};
constexpr ValueWord kAutoColorWords[] = {{0, "Normal"}, {1, "Ignore Paper Color"}};
constexpr ValueWord kScanTypeWords[] = {
    {ScanSource::Automatic, "Automatic"}, {ScanSource::Transparency, "Transparency"},
    {ScanSource::Flatbed, "Flatbed"},     {ScanSource::Feeder, "Feeder"},
    {ScanSource::Duplex, "Duplex"},       {ScanSource::BackThenFront, "Back then Front"},
    {ScanSource::BackOnly, "Back Only"},
};
constexpr ValueWord kTwainScanModeWords[] = {{TWAIN_BATCH, "Batch"}, {TWAIN_PAGE, "Page"}};

// What BothSide copies from the selected side to the other, in this order.
constexpr std::array<SidedTag, 18> kSameOnBothSides = {
    Sided::Image,
    Sided::Binary,
    Sided::Gray,
    Sided::Color,
    Sided::NoneColor,
    Sided::BinarySensitivity,
    Sided::BinaryThreshold,
    Sided::GrayThreshold,
    Sided::AutoColorSensitivity,
    Sided::BinaryBrightness,
    Sided::GrayBrightness,
    Sided::ColorBrightness,
    Sided::GrayContrast,
    Sided::ColorContrast,
    Sided::BinaryInvert,
    Sided::GrayInvert,
    Sided::ColorInvert,
    Sided::AutoColor,
};

std::string WordIn(SDK_DRIVERC& owner, ValueWords words, int32_t value) {
    for (const ValueWord& word : words) {
        if (word.value == value) return LocalizeWord(&owner, word.word);
    }
    return {};
}

bool IsOn(SDK_DRIVERC& owner, ModelTag tag) { return owner.Tag(tag).GetLongValue() != 0; }

std::unique_ptr<SDKChoiceBaseC> OneValue(int32_t value) { return std::make_unique<SDKChoiceOneLongC>(value); }

std::unique_ptr<SDKChoiceBaseC> Range(int32_t minimum, int32_t maximum, int32_t defaultValue) {
    return std::make_unique<SDKChoiceRangeC>(SDKRatC(minimum, 1), SDKRatC(maximum, 1), SDKRatC(1, 1),
                                             SDKRatC(defaultValue, 1), 1, nullptr);
}

}  // namespace

// Image windows -----------------------------------------------------------------------------

std::optional<int32_t> SelectedImageWindow(SDK_DRIVERC& owner) {
    const std::string selected = owner.Tag(ModelTag::WindowList).GetAscii();
    for (size_t window = 0; window < kImageWindowNames.size(); ++window) {
        if (selected == kImageWindowNames[window]) return static_cast<int32_t>(window);
    }
    return std::nullopt;
}

int32_t GetWindowIndex(SDK_DRIVERC& owner) {
    return SelectedImageWindow(owner).value_or(ImageWindow::FrontFirst);
}

// Words -------------------------------------------------------------------------------------

std::string FallbackWordedTagC::WordOrFallback(int32_t value) {
    std::string word = WordOf(value);
    if (!word.empty()) return word;
    if (m_otherWord) return LocalizeWord(m_pOwner, m_otherWord);
    return FormatLongText(value);
}

std::string FallbackWordedTagC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return ModelLongTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return {};
    return WordOrFallback(choice->GetLong(choiceIndex));
}

std::string FallbackWordedTagC::GetValueText(int32_t index, int32_t mask) {
    if (mask != 0) return ModelLongTagC::GetValueText(index, mask);
    return WordOrFallback(GetLong(index));
}

// ModeLimit, ScanType, TwainScanMode -----------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> ModeLimitSuperC::BuildChoice() {
    // Any mask; a reset limits nothing.
    return std::make_unique<SDKChoiceAnyLongC>(this, 0, 1);
}

ScanTypeSuperC::ScanTypeSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : FallbackWordedTagC(owner, info, kScanTypeWords, "Bad ScanType Choice") {}

std::unique_ptr<SDKChoiceBaseC> ScanTypeSuperC::BuildChoice() {
    // Transparencies and back-then-front scanning are never offered.
    const uint32_t deviceType = ModelGlobals().ability.DeviceType;
    std::vector<int32_t> sources = {ScanSource::Automatic};
    if (deviceType & DeviceTypeBit::AnyFeeder) {
        if (deviceType & DeviceTypeBit::FeederWithFlatbed) sources.push_back(ScanSource::Flatbed);
        sources.push_back(ScanSource::Feeder);
        if (deviceType & DeviceTypeBit::Duplex) {
            sources.push_back(ScanSource::Duplex);
            sources.push_back(ScanSource::BackOnly);
        }
    } else if (deviceType & DeviceTypeBit::Flatbed) {
        sources.push_back(ScanSource::Flatbed);
    }
    return std::make_unique<SDKChoiceListLongC>(sources, ScanSource::Automatic, nullptr);
}

TwainScanModeSuperC::TwainScanModeSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info)
    : FallbackWordedTagC(owner, info, kTwainScanModeWords, "Bad Value") {}

std::unique_ptr<SDKChoiceBaseC> TwainScanModeSuperC::BuildChoice() {
    if (!(Owner().Capabilities().ModelFeatureWord & FeatureBit::Feeder)) return OneValue(TWAIN_PAGE);
    return std::make_unique<SDKChoiceListLongC>(kSwitch, TWAIN_BATCH, ValueLists());
}

// BothSide ----------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> BothSideSuperC::BuildChoice() {
    if (!IsAvailable()) return OneValue(0);
    return std::make_unique<SDKChoiceListLongC>(kSwitch, 0, nullptr);
}

bool BothSideSuperC::IsAvailable() { return ModelGlobals().ability.DeviceType & DeviceTypeBit::Duplex; }

void BothSideSuperC::UserSetLong(int32_t index, int32_t value) {
    ModelLongTagC::UserSetLong(index, value);
    if (value != 0) CopySelectedSide();
}

void BothSideSuperC::CopySelectedSide() {
    SDK_DRIVERC& owner = Owner();
    const Side source = SideOfWindow(GetWindowIndex(owner));
    const Side destination = OtherSide(source);
    SDKTagBaseC& destinationMask = owner.Tag(Sided::ImageMode.On(destination));
    if (destinationMask.GetLongValue() != ImageMask::None) {
        destinationMask.SetLongAll(owner.Tag(Sided::ImageMode.On(source)).GetLongValue());
    }
    for (const SidedTag& setting : kSameOnBothSides) {
        owner.Tag(setting.On(destination)).SetLongAll(owner.Tag(setting.On(source)).GetLongValue());
    }
}

// ImageModeList -----------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> ImageModeListSuperC::BuildChoice() {
    // A side's second window always delivers a bitonal image.
    const std::optional<int32_t> window = SelectedImageWindow(Owner());
    if (window == ImageWindow::FrontSecond || window == ImageWindow::BackSecond)
        return OneValue(ImageMode::Binary);
    return Range(ImageMode::Binary, ImageMode::AutoColor, ImageMode::Binary);
}

std::string ImageModeListSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return ModelLongTagC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    const int32_t mode = choice->GetLong(choiceIndex);
    SDK_DRIVERC& owner = Owner();

    for (Side side : {Side::Front, Side::Back}) {
        if (!IsOn(owner, Sided::WindowFirst.On(side)))
            owner.Tag(Sided::ImageMode.On(side)).SetLong(0, ImageMask::None);
    }
    if (const std::optional<int32_t> window = SelectedImageWindow(owner)) {
        const Side side = SideOfWindow(*window);
        if (*window == ImageWindow::FrontFirst || *window == ImageWindow::BackFirst) {
            ShowModeOnFirstWindow(side, mode);
        } else {
            ShowSecondWindow(side);
        }
    }
    for (Side side : {Side::Front, Side::Back}) KeepMasksConsistent(side);
    return WordIn(owner, kImageModeWords, mode);
}

void ImageModeListSuperC::ShowModeOnFirstWindow(Side side, int32_t mode) {
    SDK_DRIVERC& owner = Owner();
    owner.Tag(Sided::Image.On(side)).SetLong(0, mode);
    // The second window's switch follows the mode just stored: only grey and colour have one.
    const int32_t mask =
        ImageMask::Of(mode) |
        (IsOn(owner, Sided::WindowSecond.On(side)) ? ImageMask::SecondWindow : ImageMask::None);
    owner.Tag(Sided::ImageMode.On(side))
        .SetLongAll(IsOn(owner, Sided::WindowFirst.On(side)) ? mask : ImageMask::None);
    if (!IsOn(owner, ModelTag::BothSide)) return;
    const Side other = OtherSide(side);
    owner.Tag(Sided::Image.On(other)).SetLongAll(owner.Tag(Sided::Image.On(side)).GetLongValue());
    SDKTagBaseC& otherMask = owner.Tag(Sided::ImageMode.On(other));
    if (otherMask.GetLongValue() != ImageMask::None) otherMask.SetLongAll(mask);
}

void ImageModeListSuperC::ShowSecondWindow(Side side) {
    SDK_DRIVERC& owner = Owner();
    SDKTagBaseC& images = owner.Tag(Sided::ImageMode.On(side));
    int32_t mask = images.GetLongValue();
    if (IsOn(owner, Sided::WindowSecond.On(side))) {
        mask |= ImageMask::SecondWindow;
    } else {
        mask &= ~ImageMask::SecondWindow;
    }
    images.SetLongAll(mask);
}

void ImageModeListSuperC::KeepMasksConsistent(Side side) {
    // A side that is switched on delivers its first window's image; a second window that is
    // switched on delivers its bitonal image.
    SDK_DRIVERC& owner = Owner();
    SDKTagBaseC& images = owner.Tag(Sided::ImageMode.On(side));
    if (IsOn(owner, Sided::WindowFirst.On(side)) && images.GetLongValue() == ImageMask::None) {
        images.SetLongAll(ImageMask::Of(owner.Tag(Sided::Image.On(side)).GetLongValue()));
    }
    const int32_t mask = images.GetLongValue();
    if (mask != ImageMask::None && IsOn(owner, Sided::WindowSecond.On(side)) &&
        !(mask & ImageMask::SecondWindow)) {
        images.SetLongAll(mask | ImageMask::SecondWindow);
    }
}

// FrontColor, BackColor ---------------------------------------------------------------------

ColorProcessingSuperC::ColorProcessingSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Side side)
    : LongListTagC(owner, info, kProcessings, 0), m_side(side) {}

std::unique_ptr<SDKChoiceBaseC> ColorProcessingSuperC::BuildChoice() {
    const ModelGlobalsC& globals = ModelGlobals();
    int32_t defaultValue = m_side == Side::Front ? globals.keluiFrontColor : globals.keluiBackColor;
    // kelui.ini may name a type the list lacks; the tag then starts from the list's own
    // default rather than report a value it does not offer.
    if (std::ranges::find(m_values, defaultValue) == m_values.end()) defaultValue = m_default;
    return std::make_unique<SDKChoiceListLongC>(m_values, defaultValue, ValueLists());
}

// The main page's views ---------------------------------------------------------------------

std::optional<SidedTag> ImageSideViewC::CurrentTarget() {
    return TargetFor(Owner().Tag(ModelTag::ImageModeList).GetLongValue());
}

int32_t ImageSideViewC::UserGetLong(int32_t index) {
    const std::optional<SidedTag> target = CurrentTarget();
    if (!target) return WordedLongTagC::UserGetLong(index);
    return Owner().Tag(target->On(SideOfWindow(GetWindowIndex(Owner())))).GetLongValue();
}

void ImageSideViewC::UserSetLong(int32_t index, int32_t value) {
    SDK_DRIVERC& owner = Owner();
    if (const std::optional<SidedTag> target = CurrentTarget()) {
        const Side side = SideOfWindow(GetWindowIndex(owner));
        owner.Tag(target->On(side)).SetLongAll(value);
        if (IsOn(owner, ModelTag::BothSide)) owner.Tag(target->On(OtherSide(side))).SetLongAll(value);
    }
    WordedLongTagC::UserSetLong(index, value);
}

std::optional<SidedTag> BinaryComboSuperC::TargetFor(int32_t mode) {
    switch (mode) {
        case ImageMode::Binary:
            return Sided::Binary;
        case ImageMode::Gray:
            return Sided::Gray;
        case ImageMode::Color:
            return Sided::Color;
        case ImageMode::AutoColor:
            return Sided::NoneColor;
        default:
            return std::nullopt;
    }
}

std::unique_ptr<SDKChoiceBaseC> BinaryComboSuperC::BuildChoice() {
    switch (Owner().Tag(ModelTag::ImageModeList).GetLongValue()) {
        case ImageMode::Gray:
        case ImageMode::Color:
            return Range(0, MAX_DOCUMENT_TYPE, 0);
        case ImageMode::AutoColor:
            return Range(0, MAX_NON_COLOR, 0);
        default:
            return Range(0, MAX_BINARISATION, 0);
    }
}

std::string BinaryComboSuperC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    if (mask != 0) return ImageSideViewC::GetChoiceText(choiceIndex, mask);
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    const int32_t value = choice->GetLong(choiceIndex);
    switch (Owner().Tag(ModelTag::ImageModeList).GetLongValue()) {
        case ImageMode::Binary:
            return WordIn(Owner(), kBinarisationWords, value);
        case ImageMode::Gray:
        case ImageMode::Color:
            return WordIn(Owner(), kDocumentTypeWords, value);
        case ImageMode::AutoColor:
            return WordIn(Owner(), kNonColorWords, value);
        default:
            return FormatLongText(value);
    }
}

bool BinaryComboSuperC::IsDisabled() {
    // Dropout decides the binarisation or document type itself.
    SDK_DRIVERC& owner = Owner();
    switch (owner.Tag(ModelTag::ImageModeList).GetLongValue()) {
        case ImageMode::Binary:
            return IsOn(owner, ModelTag::BinaryDropout);
        case ImageMode::Gray:
            return IsOn(owner, ModelTag::GrayDropout);
        case ImageMode::Color:
            return false;
        default:
            return true;
    }
}

std::optional<SidedTag> InvertComboSuperC::TargetFor(int32_t mode) {
    if (mode < ImageMode::Binary) return std::nullopt;
    if (mode == ImageMode::Binary) return Sided::BinaryInvert;
    if (mode == ImageMode::Gray) return Sided::GrayInvert;
    return Sided::ColorInvert;
}

std::unique_ptr<SDKChoiceBaseC> InvertComboSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceListLongC>(kSwitch, 0, ValueLists());
}

std::optional<SidedTag> AutoColorComboSuperC::TargetFor(int32_t mode) {
    if (mode == ImageMode::AutoColor) return Sided::AutoColor;
    return std::nullopt;
}

std::unique_ptr<SDKChoiceBaseC> AutoColorComboSuperC::BuildChoice() {
    return std::make_unique<SDKChoiceListLongC>(kSwitch, 0, ValueLists());
}

bool AutoColorComboSuperC::IsAvailable() {
    return Owner().Tag(ModelTag::ImageModeList).GetLongValue() == ImageMode::AutoColor;
}

int32_t AutoColorComboSuperC::UserGetLong(int32_t index) {
    // Second windows are bitonal: nothing of theirs to show.
    const int32_t window = GetWindowIndex(Owner());
    if (window == ImageWindow::FrontSecond || window == ImageWindow::BackSecond) {
        return WordedLongTagC::UserGetLong(index);
    }
    return ImageSideViewC::UserGetLong(index);
}

// The group ---------------------------------------------------------------------------------

ImageModeTags::ImageModeTags(SDK_DRIVERC* owner)
    : FrontImageMode(owner, {"FrontImageMode", 0, Persistence::Yes}, kImageMasks,
                     ImageMask::Of(ImageMode::Binary)),
      BackImageMode(owner, {"BackImageMode", 0, Persistence::Yes}, kImageMasks, ImageMask::None),
      ImageModeList(owner, {"ImageModeList", 0, Persistence::Yes}),
      FrontImage(owner, {"FrontImage", 0, Persistence::Yes}, kImageModes, ImageMode::Binary),
      BackImage(owner, {"BackImage", 0, Persistence::Yes}, kImageModes, ImageMode::Binary),
      FrontBinary(owner, {"FrontBinary", 0, Persistence::Yes}, kBinarisations, 0),
      BackBinary(owner, {"BackBinary", 0, Persistence::Yes}, kBinarisations, 0),
      FrontGray(owner, {"FrontGray", 0, Persistence::Yes}, kProcessings, 0),
      BackGray(owner, {"BackGray", 0, Persistence::Yes}, kProcessings, 0),
      FrontColor(owner, {"FrontColor", 0, Persistence::Yes}, Side::Front),
      BackColor(owner, {"BackColor", 0, Persistence::Yes}, Side::Back),
      FrontNoneColor(owner, {"FrontNoneColor", 0, Persistence::No}, kProcessings, 0),
      BackNoneColor(owner, {"BackNoneColor", 0, Persistence::No}, kProcessings, 0),
      FrontAutoColor(owner, {"FrontAutoColor", 0, Persistence::Yes}, kSwitch, 0),
      BackAutoColor(owner, {"BackAutoColor", 0, Persistence::Yes}, kSwitch, 0),
      BinaryCombo(owner, {"BinaryCombo", 0, Persistence::No}),
      InvertCombo(owner, {"InvertCombo", 0, Persistence::No}, kInvertWords),
      AutoColorCombo(owner, {"AutoColorCombo", 0, Persistence::No, true, 0, IDC_MAIN_MODE_LABEL},
                     kAutoColorWords),
      BothSide(owner, {"BothSide", 0, Persistence::Yes}),
      Mode(owner, {"Mode", 0, Persistence::No}),
      ModeLimit(owner, {"ModeLimit", TagId::ModeLimit, Persistence::No}),
      ScanType(owner, {"ScanType", TagId::ScanType, Persistence::Yes}),
      TwainScanMode(owner, {"TwainScanMode", TagId::TwainScanMode, Persistence::Yes}) {}
