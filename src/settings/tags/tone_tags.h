#pragma once
// Brightness, contrast, threshold, sensitivity and invert: the ISIS tags Brightness and
// Contrast, each a view over an automatic switch and a manual level whose limits come from the
// model's configuration, and the stored per-side, per-mode adjustments that the scan engine
// reads when a batch starts.

#include <cstdint>

#include "settings/model_tag.h"
#include "settings/model_tags.h"
#include "settings/tags/image_mode_tags.h"

enum class Tone { Brightness, Contrast };

// The values of Brightness: -3 automatic; -2, -1 and 0 presets that stand for fixed levels;
// 1 to the maximum a manual level. Of Contrast: 0 automatic; 1 to the maximum a manual level.
namespace ToneValue {
constexpr int32_t AutoBrightness = -3;
constexpr int32_t BrightnessPresetHigh = -2;    // the level of key 4001
constexpr int32_t BrightnessPresetNormal = -1;  // the default level
constexpr int32_t BrightnessPresetLow = 0;      // the level of key 4003
constexpr int32_t AutoContrast = 0;
constexpr int32_t AutomaticOn = 1;  // BrightnessAuto, ContrastAuto
}  // namespace ToneValue

// Brightness (1282) and Contrast (1281): the host's view of the automatic switch and the
// manual level. Live only while the Window rule enables them, which it does for one host.
class ToneSuperC : public FallbackWordedTagC {
public:
    ToneSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;

private:
    Tone m_tone;
};

// BrightnessAuto and ContrastAuto: automatic adjustment, offered for the pixel classes the
// model's configuration allows and as far as the host's value lists on the ISIS tag leave it.
class ToneAutomaticSuperC : public ModelLongTagC {
public:
    ToneAutomaticSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;

private:
    bool HostLeavesAutomatic();
    bool IsAdjustableForImage();
    Tone m_tone;
};

// BrightnessManual and ContrastManual: the manual level, used while automatic adjustment is off.
class ToneManualSuperC : public ModelLongTagC {
public:
    ToneManualSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, Tone tone);
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsEnabled() override;
    int32_t GetDisabledValue() override;
    // A brightness preset stores the level it stands for.
    void UserSetLong(int32_t index, int32_t value) override;

private:
    Tone m_tone;
};

// A placeholder of one value whose control is never greyed.
class ThresholdSuperC : public LongListTagC {
public:
    using LongListTagC::LongListTagC;
    bool IsDisabled() override { return false; }
};

struct ToneTags {
    explicit ToneTags(SDK_DRIVERC* owner);

    LongRangeTagC FrontBinarySensitivity;
    LongRangeTagC BackBinarySensitivity;
    LongRangeTagC FrontAutoColorSensitivity;
    LongRangeTagC BackAutoColorSensitivity;
    LongRangeTagC FrontBinaryThreshold;
    LongRangeTagC BackBinaryThreshold;
    LongRangeTagC FrontGrayThreshold;
    LongRangeTagC BackGrayThreshold;
    LongRangeTagC FrontColorBrightness;
    LongRangeTagC BackColorBrightness;
    LongRangeTagC FrontGrayBrightness;
    LongRangeTagC BackGrayBrightness;
    LongRangeTagC FrontBinaryBrightness;
    LongRangeTagC BackBinaryBrightness;
    LongRangeTagC FrontColorContrast;
    LongRangeTagC BackColorContrast;
    LongRangeTagC FrontGrayContrast;
    LongRangeTagC BackGrayContrast;
    LongListTagC FrontColorInvert;
    LongListTagC BackColorInvert;
    LongListTagC FrontGrayInvert;
    LongListTagC BackGrayInvert;
    LongListTagC FrontBinaryInvert;
    LongListTagC BackBinaryInvert;
    ToneAutomaticSuperC BrightnessAuto;
    ToneManualSuperC BrightnessManual;
    ToneSuperC Brightness;
    ToneAutomaticSuperC ContrastAuto;
    ToneManualSuperC ContrastManual;
    ToneSuperC Contrast;
    ThresholdSuperC Threshold;
};
