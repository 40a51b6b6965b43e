#pragma once
// Image clean-up: automatic cropping, blank-page removal, background processing, despeckle, line
// and punch-hole removal, which the scan engine reads when a batch starts and the Enhancement
// page edits; the framework's image-processing switches, which this model offers only switched
// off; and the tags of the ISIS filter module.

#include <array>

#include "resources/ppg_enhancement.h"
#include "settings/model_tag.h"
#include "settings/model_tags.h"

// BlankPageRemoval: how blank pages are told.
namespace BlankPageMethod {
constexpr int32_t None = 0;
constexpr int32_t Threshold = 1;
constexpr int32_t ImageSize = 2;
}  // namespace BlankPageMethod

// BackgroundProcessing.
namespace BackgroundMethod {
constexpr int32_t None = 0;
constexpr int32_t Smooth = 1;
constexpr int32_t Removal = 2;
}  // namespace BackgroundMethod

// A long tag with exactly one value.
class LongOneTagC : public ModelLongTagC {
public:
    LongOneTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, int32_t value)
        : ModelLongTagC(owner, info), m_value(value) {}
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;

private:
    int32_t m_value;
};

class BlankPageThresholdSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsAvailable() override;
};

// Shows BlankPageThreshold as a percentage.
class BlankPageThresholdValueSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    bool IsAvailable() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

// The size below which a page counts as blank, in tenths of a kilobyte. A size typed into
// BlankPageSizeValue stays pending until a different value arrives from the size control,
// which then gives way to it once.
class BlankPageSizeSuperC : public ModelRatTagC {
public:
    using ModelRatTagC::ModelRatTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsAvailable() override;
    int32_t GetLinkedControl(int32_t n) override { return n == 0 ? IDC_ENHANCEMENT_BLANK_PAGE_SIZE_UNIT : 0; }
    void UserSetRational(int32_t index, int32_t num, int32_t den) override;
};

// The typed form of BlankPageSize, in kilobytes with one decimal.
class BlankPageSizeValueSuperC : public TextAnyTagC {
public:
    using TextAnyTagC::TextAnyTagC;
    bool IsAvailable() override;
    void UserSetAscii(const char* text) override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

class BackgroundProcessingSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

class BackgroundSensitivitySuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsEnabled() override;
    int32_t GetLinkedControl(int32_t n) override;
};

class BackgroundSensitivityValueSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

class BackgroundFillColorLabelSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    bool IsEnabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

// One combo box for two settings: under "Smooth" it chooses the mode and stores it in
// BackgroundRemoval, otherwise the fill colour, stored in BackgroundSmooth. The combo box asks
// the word of every item and then of the current value, so the word function stores the value
// and the last word asked leaves the current value stored.
class BackgroundFillColorSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
    std::string GetChoiceText(int32_t choiceIndex, int32_t mask) override;
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    std::string StoreAndWord(int32_t value);
};

// NoiseNumber and NoiseRedius: despeckle settings of a black-and-white image.
class NoiseSettingC : public LongRangeTagC {
public:
    NoiseSettingC(SDK_DRIVERC* owner, const ModelTagInfo& info, LongRange range,
                  std::array<int32_t, 2> linkedControls)
        : LongRangeTagC(owner, info, range), m_linkedControls(linkedControls) {}
    bool IsEnabled() override;
    int32_t GetLinkedControl(int32_t n) override;

private:
    std::array<int32_t, 2> m_linkedControls;
};

// The unit beside a pixel count: "pixel" or "pixels".
class PixelUnitTextC : public LongAnyTagC {
public:
    PixelUnitTextC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag counted)
        : LongAnyTagC(owner, info), m_counted(counted) {}
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    ModelTag m_counted;
};

class LineRemovalSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

class LineRemovalLengthSuperC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    bool IsAvailable() override;
};

class PunchHoleRemovalSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
};

// A switch of the framework's image processing, offered only as 0 and only for a bitonal image.
class BitonalSwitchC : public LongOneTagC {
public:
    // FollowSide: greyed while one side is edited, as every setting for both sides is.
    enum class Controls : uint8_t { FollowSide, NeverDisabled };
    BitonalSwitchC(SDK_DRIVERC* owner, const ModelTagInfo& info, Controls controls = Controls::FollowSide)
        : LongOneTagC(owner, info, 0), m_controls(controls) {}
    bool IsEnabled() override;
    bool IsDisabled() override;

private:
    Controls m_controls;
};

// The names of the image-processing switches, each item's data word pointing to its tag's name.
class IPListSuperC : public ModelAsciiTagC {
public:
    using ModelAsciiTagC::ModelAsciiTagC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsDisabled() override { return false; }
};

// Switching the ISIS filter module on goes through its configuration first, unless its
// parameters are already long enough to have been configured.
class FilterEnabledSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
    void UserSetLong(int32_t index, int32_t value) override;
};

// The filter module's configuration dialog; this model opens none, so writes are dropped.
class FilterConfigureDlgSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsEnabled() override;
    void UserSetLong(int32_t, int32_t) override {}
};

// The tags, in the model's table order; the constructor gives each its values.
struct CleanupTags {
    explicit CleanupTags(SDK_DRIVERC* owner);

    LongListTagC BlankPageRemoval;
    BlankPageThresholdSuperC BlankPageThreshold;
    BlankPageThresholdValueSuperC BlankPageThresholdValue;
    BlankPageSizeValueSuperC BlankPageSizeValue;
    BlankPageSizeSuperC BlankPageSize;
    BackgroundProcessingSuperC BackgroundProcessing;
    BackgroundSensitivitySuperC BackgroundSensitivity;
    BackgroundSensitivityValueSuperC BackgroundSensitivityValue;
    BackgroundFillColorLabelSuperC BackgroundFillColorLabel;
    BackgroundFillColorSuperC BackgroundFillColor;
    // What BackgroundFillColor chose: under "Removal" or "None" the fill colour (0 white,
    // 1 automatic) is kept in BackgroundSmooth; under "Smooth" the mode (0 automatic, 1 moire)
    // is kept in BackgroundRemoval. The scan engine reads them so.
    LongAnyTagC BackgroundSmooth;
    LongAnyTagC BackgroundRemoval;
    NoiseSettingC NoiseNumber;
    PixelUnitTextC NoiseNumberPixel;
    NoiseSettingC NoiseRedius;  // spelled so in presets and tag files
    PixelUnitTextC NoiseRediusPixel;
    LineRemovalSuperC LineRemoval;
    LineRemovalLengthSuperC LineRemovalLength;
    PunchHoleRemovalSuperC PunchHoleRemoval;
    LongListTagC AutoCrop;
    FilterEnabledSuperC FilterEnabled;
    TextAnyTagC FilterParameters;
    FilterConfigureDlgSuperC FilterConfigureDlg;
    LongOneTagC DetectBlankPages;
    LongRangeTagC BlankSensitivity;
    BitonalSwitchC BinaryInvert;
    BitonalSwitchC Deskew;
    BitonalSwitchC BinarySmoothing;
    BitonalSwitchC BinaryHalftoneRemoval;
    BitonalSwitchC BinaryNoiseRemoval;
    BitonalSwitchC BlackBorderRemoval;
    BitonalSwitchC BinaryHoleRemoval;
    BitonalSwitchC BinaryLineRemovalHorizontal;
    BitonalSwitchC BinaryLineRemovalVertical;
    IPListSuperC IPList;
};
