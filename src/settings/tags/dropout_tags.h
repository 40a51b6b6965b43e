#pragma once
// Colour dropout: removing one colour of the page from bitonal and grey images. The settings
// are stored once for bitonal images (BinaryDropout...) and once for grey images
// (GrayDropout...), which the scan engine reads when a batch starts; the dropout page edits the
// set that DropoutList picks through the views.

#include <cstdint>
#include <optional>
#include <span>

#include "settings/model_tag.h"
#include "settings/model_tags.h"

// The dropout kinds of BinaryDropout, GrayDropout and DropoutCombo.
namespace DropoutKind {
constexpr int32_t None = 0;
constexpr int32_t Red = 1;
constexpr int32_t Green = 2;
constexpr int32_t Blue = 3;
constexpr int32_t Custom = 4;  // the colour of the three custom components
constexpr int32_t Automatic = 5;
}  // namespace DropoutKind

// The dropout modes: the filter threshold is offered in quality mode only.
namespace DropoutMode {
constexpr int32_t Normal = 0;
constexpr int32_t Quality = 1;
}  // namespace DropoutMode

// The sets DropoutList picks.
namespace DropoutSet {
constexpr int32_t Binary = 0;
constexpr int32_t Gray = 1;
}  // namespace DropoutSet

// A setting stored once for bitonal and once for grey images.
struct DropoutSetting {
    ModelTag binary;
    ModelTag gray;
};

// A view of the dropout page: it shows and changes the setting of the set that DropoutList
// picks; while it picks neither it shows its own value.
class DropoutViewC : public WordedLongTagC {
public:
    // `keepsOwnValue`: a write is also stored as the view's own value.
    DropoutViewC(SDK_DRIVERC* owner, const ModelTagInfo& info, DropoutSetting setting, bool keepsOwnValue,
                 ValueWords words = {});
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    // The stored setting shown now.
    std::optional<ModelTag> Target();

protected:
    // The picked set's dropout kind, as the kind view shows it.
    int32_t ShownKind();

private:
    DropoutSetting m_setting;
    bool m_keepsOwnValue;
};

class DropoutComboSuperC : public DropoutViewC {
public:
    DropoutComboSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
};

// Normal or quality: a choice of the colour kinds and the automatic one.
class DropoutModeComboSuperC : public DropoutViewC {
public:
    DropoutModeComboSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsDisabled() override;
};

// One component of the custom colour.
class DropoutSpinSuperC : public DropoutViewC {
public:
    DropoutSpinSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, DropoutSetting setting,
                      std::span<const int32_t> linkedControls = {});
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsDisabled() override;
    int32_t GetLinkedControl(int32_t n) override;

private:
    std::span<const int32_t> m_linkedControls;
};

// The filter threshold, live in quality mode with a dropout kind chosen.
class DropoutThresholdScrollSuperC : public DropoutViewC {
public:
    DropoutThresholdScrollSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
};

// The number beside the filter threshold.
class DropoutThresholdValueSuperC : public LongAnyTagC {
public:
    using LongAnyTagC::LongAnyTagC;
    bool IsEnabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

struct DropoutTags {
    explicit DropoutTags(SDK_DRIVERC* owner);

    LongRangeTagC DropoutList;
    DropoutComboSuperC DropoutCombo;
    LongListTagC BinaryDropout;
    LongListTagC GrayDropout;
    DropoutModeComboSuperC DropoutModeCombo;
    LongListTagC BinaryDropoutMode;
    LongListTagC GrayDropoutMode;
    DropoutThresholdScrollSuperC DropoutThresholdScroll;
    DropoutThresholdValueSuperC DropoutThresholdValue;
    LongRangeTagC BinaryDropoutThreshold;
    LongRangeTagC GrayDropoutThreshold;
    DropoutSpinSuperC DropoutRedSpin;
    LongRangeTagC GrayDropoutRed;
    LongRangeTagC BinaryDropoutRed;
    DropoutSpinSuperC DropoutGreenSpin;
    LongRangeTagC GrayDropoutGreen;
    LongRangeTagC BinaryDropoutGreen;
    DropoutSpinSuperC DropoutBlueSpin;
    LongRangeTagC GrayDropoutBlue;
    LongRangeTagC BinaryDropoutBlue;
};
