#pragma once
// The image mode tags: which images each side of the sheet delivers and in which colour mode
// (the stored per-side tags the scan engine reads when a batch starts), the views through which
// the main page edits them for the image window selected in WindowList, the framework's Mode
// over the image format tags, and the ISIS tags ModeLimit, ScanType and TwainScanMode.

#include <cstdint>
#include <optional>

#include "core/tags/toolkit/mode_tag.h"
#include "settings/model_tag.h"
#include "settings/model_tags.h"

// The colour mode of a side's first window (ImageModeList, FrontImage, BackImage).
namespace ImageMode {
constexpr int32_t Binary = 0;
constexpr int32_t Gray = 1;
constexpr int32_t Color = 2;
constexpr int32_t AutoColor = 3;  // colour or not, decided per page by the engine
}  // namespace ImageMode

// The images of a side (FrontImageMode, BackImageMode): bit n for an image in mode n from the
// first window; bit 0 also for the second window, which always delivers a bitonal image.
// 0: the side delivers no image.
namespace ImageMask {
constexpr int32_t None = 0;
constexpr int32_t SecondWindow = 0x1;
constexpr int32_t Of(int32_t mode) { return 1 << mode; }
}  // namespace ImageMask

// The ScanType values: where the pages come from.
namespace ScanSource {
constexpr int32_t Automatic = 0;
constexpr int32_t Transparency = 1;
constexpr int32_t Flatbed = 2;
constexpr int32_t Feeder = 3;
constexpr int32_t Duplex = 4;
constexpr int32_t BackThenFront = 5;
constexpr int32_t BackOnly = 6;
}  // namespace ScanSource

// The image windows of WindowList, in its order.
namespace ImageWindow {
constexpr int32_t FrontFirst = 0;
constexpr int32_t FrontSecond = 1;
constexpr int32_t BackFirst = 2;
constexpr int32_t BackSecond = 3;
}  // namespace ImageWindow

// The image window selected in WindowList; none for a name it does not list.
std::optional<int32_t> SelectedImageWindow(SDK_DRIVERC& owner);
// The selected image window, a name WindowList does not list counting as the front's first.
int32_t GetWindowIndex(SDK_DRIVERC& owner);

enum class Side { Front, Back };
// Windows 0 and 1 are the front's, 2 and 3 the back's.
constexpr Side SideOfWindow(int32_t window) {
    return window > ImageWindow::FrontSecond ? Side::Back : Side::Front;
}
constexpr Side OtherSide(Side side) { return side == Side::Front ? Side::Back : Side::Front; }

// A setting stored once for each side.
struct SidedTag {
    ModelTag front;
    ModelTag back;
    constexpr ModelTag On(Side side) const { return side == Side::Front ? front : back; }
};

namespace Sided {
constexpr SidedTag ImageMode{ModelTag::FrontImageMode, ModelTag::BackImageMode};
constexpr SidedTag Image{ModelTag::FrontImage, ModelTag::BackImage};
constexpr SidedTag WindowFirst{ModelTag::FrontWindowFirst, ModelTag::BackWindowFirst};
constexpr SidedTag WindowSecond{ModelTag::FrontWindowSecond, ModelTag::BackWindowSecond};
constexpr SidedTag Binary{ModelTag::FrontBinary, ModelTag::BackBinary};
constexpr SidedTag Gray{ModelTag::FrontGray, ModelTag::BackGray};
constexpr SidedTag Color{ModelTag::FrontColor, ModelTag::BackColor};
constexpr SidedTag NoneColor{ModelTag::FrontNoneColor, ModelTag::BackNoneColor};
constexpr SidedTag AutoColor{ModelTag::FrontAutoColor, ModelTag::BackAutoColor};
constexpr SidedTag BinarySensitivity{ModelTag::FrontBinarySensitivity, ModelTag::BackBinarySensitivity};
constexpr SidedTag AutoColorSensitivity{ModelTag::FrontAutoColorSensitivity,
                                        ModelTag::BackAutoColorSensitivity};
constexpr SidedTag BinaryThreshold{ModelTag::FrontBinaryThreshold, ModelTag::BackBinaryThreshold};
constexpr SidedTag GrayThreshold{ModelTag::FrontGrayThreshold, ModelTag::BackGrayThreshold};
constexpr SidedTag BinaryBrightness{ModelTag::FrontBinaryBrightness, ModelTag::BackBinaryBrightness};
constexpr SidedTag GrayBrightness{ModelTag::FrontGrayBrightness, ModelTag::BackGrayBrightness};
constexpr SidedTag ColorBrightness{ModelTag::FrontColorBrightness, ModelTag::BackColorBrightness};
constexpr SidedTag GrayContrast{ModelTag::FrontGrayContrast, ModelTag::BackGrayContrast};
constexpr SidedTag ColorContrast{ModelTag::FrontColorContrast, ModelTag::BackColorContrast};
constexpr SidedTag BinaryInvert{ModelTag::FrontBinaryInvert, ModelTag::BackBinaryInvert};
constexpr SidedTag GrayInvert{ModelTag::FrontGrayInvert, ModelTag::BackGrayInvert};
constexpr SidedTag ColorInvert{ModelTag::FrontColorInvert, ModelTag::BackColorInvert};
}  // namespace Sided

// Words of codes, with one word for every value the table does not name (none: the number).
class FallbackWordedTagC : public WordedLongTagC {
public:
    FallbackWordedTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, ValueWords words, const char* otherWord)
        : WordedLongTagC(owner, info, words), m_otherWord(otherWord) {}
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    std::string WordOrFallback(int32_t value);
    const char* m_otherWord;
};

// The framework's Mode with the model's accessor set: reads and writes pass the Mode's choice.
class ModeSuperC : public ModelTagC<SDKTagModeC> {
public:
    using ModelTagC<SDKTagModeC>::ModelTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override { return SDKTagModeC::GetChoice(); }
    int32_t UserGetLong(int32_t index) override { return SDKTagModeC::GetLong(index); }
    void UserSetLong(int32_t index, int32_t value) override { SDKTagModeC::SetLong(index, value); }
};

// The modes left out of the Mode choice, as bits of the capabilities' mode mask.
class ModeLimitSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// The page sources the device offers.
class ScanTypeSuperC : public FallbackWordedTagC {
public:
    ScanTypeSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Batch or page mode for TWAIN hosts, when the model offers the choice.
class TwainScanModeSuperC : public FallbackWordedTagC {
public:
    TwainScanModeSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// "Same settings for both sides": switched on, it copies the selected side's image settings
// to the other side.
class BothSideSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    void CopySelectedSide();
};

// The colour mode of the selected window, as the main page's list box shows it. Asking for a
// value's word also brings the per-side image tags into line with it: the list box asks for
// every item and then for the current value, so the current value decides.
class ImageModeListSuperC : public ModelLongTagC {
public:
    using ModelLongTagC::ModelLongTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;

private:
    void ShowModeOnFirstWindow(Side side, int32_t mode);
    void ShowSecondWindow(Side side);
    void KeepMasksConsistent(Side side);
};

// FrontColor and BackColor: their default comes from the model's settings file.
class ColorProcessingSuperC : public LongListTagC {
public:
    ColorProcessingSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Side side);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

private:
    Side m_side;
};

// A view of the main page: it shows and changes the stored tag that the selected side and the
// shown image mode pick (its target), and keeps the other side alike while BothSide is on.
// Without a target it shows its own value.
class ImageSideViewC : public WordedLongTagC {
public:
    using WordedLongTagC::WordedLongTagC;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;

protected:
    // The stored setting shown for a colour mode; none for a mode without one.
    virtual std::optional<SidedTag> TargetFor(int32_t mode) = 0;
    // The target for the image mode shown now.
    std::optional<SidedTag> CurrentTarget();
};

// Binarisation, document type or non-colour choice, by the shown image mode.
class BinaryComboSuperC : public ImageSideViewC {
public:
    using ImageSideViewC::ImageSideViewC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    bool IsDisabled() override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode) override;
};

class InvertComboSuperC : public ImageSideViewC {
public:
    using ImageSideViewC::ImageSideViewC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode) override;
};

// Colour detection, shown only in the automatic colour mode.
class AutoColorComboSuperC : public ImageSideViewC {
public:
    using ImageSideViewC::ImageSideViewC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
    int32_t UserGetLong(int32_t index) override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode) override;
};

struct ImageModeTags {
    explicit ImageModeTags(SDK_DRIVERC* owner);

    LongListTagC FrontImageMode;
    LongListTagC BackImageMode;
    ImageModeListSuperC ImageModeList;
    LongListTagC FrontImage;
    LongListTagC BackImage;
    LongListTagC FrontBinary;
    LongListTagC BackBinary;
    LongListTagC FrontGray;
    LongListTagC BackGray;
    ColorProcessingSuperC FrontColor;
    ColorProcessingSuperC BackColor;
    LongListTagC FrontNoneColor;
    LongListTagC BackNoneColor;
    LongListTagC FrontAutoColor;
    LongListTagC BackAutoColor;
    BinaryComboSuperC BinaryCombo;
    InvertComboSuperC InvertCombo;
    AutoColorComboSuperC AutoColorCombo;
    BothSideSuperC BothSide;
    ModeSuperC Mode;
    ModeLimitSuperC ModeLimit;
    ScanTypeSuperC ScanType;
    TwainScanModeSuperC TwainScanMode;
};
