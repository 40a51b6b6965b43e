#pragma once
// The brightness, contrast and threshold sliders of the main page with their labels and value
// texts. They hold no setting of their own: each shows and changes the stored adjustment that
// the image window selected in WindowList and the image mode shown in ImageModeList pick.

#include <cstdint>
#include <optional>

#include "settings/model_tag.h"
#include "settings/model_tags.h"
#include "settings/tags/image_mode_tags.h"

// A slider: it shows and changes its target, the stored adjustment of the selected side for
// the shown image mode and binarisation; without a target it holds its own value. A read keeps
// the other side alike while BothSide is on; a write changes the selected side only.
class ToneSliderC : public LongRangeTagC {
public:
    using LongRangeTagC::LongRangeTagC;
    // Live while its control is not greyed.
    bool IsEnabled() override { return !IsDisabled(); }
    int32_t UserGetLong(int32_t index) override;
    void UserSetLong(int32_t index, int32_t value) override;
    // The stored adjustment shown now.
    std::optional<ModelTag> Target();

protected:
    // The adjustment that an image mode and a binarisation pick; none when they pick none.
    virtual std::optional<SidedTag> TargetFor(int32_t mode, int32_t binarisation) = 0;
    // The side the selected window belongs to; none for a window the slider shows nothing of.
    virtual std::optional<Side> SelectedSide();
    // Brings the other side in line with the selected side, whose target (if any) shows `value`.
    virtual void MatchOtherSide(Side side, std::optional<SidedTag> target, int32_t value);

    int32_t ShownMode();
    int32_t ShownBinarisation();
};

class BrightnessScrollSuperC : public ToneSliderC {
public:
    using ToneSliderC::ToneSliderC;
    bool IsDisabled() override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode, int32_t binarisation) override;
};

// Second windows are bitonal and have no contrast of their own.
class ContrastScrollSuperC : public ToneSliderC {
public:
    using ToneSliderC::ToneSliderC;
    bool IsDisabled() override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode, int32_t binarisation) override;
    std::optional<Side> SelectedSide() override;
    void MatchOtherSide(Side side, std::optional<SidedTag> target, int32_t value) override;
};

// The threshold of a fixed binarisation or of grey images, or the sensitivity of the dynamic
// threshold or of colour detection; its range follows what it shows.
class ThresholdScrollSuperC : public ToneSliderC {
public:
    using ToneSliderC::ToneSliderC;
    std::unique_ptr<SDKChoiceBaseC> BuildChoice() override;
    bool IsDisabled() override;

protected:
    std::optional<SidedTag> TargetFor(int32_t mode, int32_t binarisation) override;
};

// The number beside a slider: the value of the slider's target.
class ToneValueSuperC : public LongRangeTagC {
public:
    // Without a target the text is `textWithoutTarget`, or the tag's own value when none.
    ToneValueSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info, LongRange range, ModelTag slider,
                    const char* textWithoutTarget);
    bool IsEnabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;

private:
    ModelTag m_slider;
    const char* m_textWithoutTarget;
};

// A label that is live while the control it names is not greyed.
class ViewLabelC : public LongAnyTagC {
public:
    ViewLabelC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag control, const char* text);
    bool IsEnabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;

protected:
    virtual const char* Text() { return m_text; }

private:
    ModelTag m_control;
    const char* m_text;
};

// Names what BinaryCombo offers in the shown image mode.
class BinaryLabelSuperC : public ViewLabelC {
public:
    BinaryLabelSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);

protected:
    const char* Text() override;
};

// Names what ThresholdScroll shows: a sensitivity or a threshold.
class ThresholdLabelSuperC : public LongListTagC {
public:
    ThresholdLabelSuperC(SDK_DRIVERC* owner, const ModelTagInfo& info);
    bool IsEnabled() override;
    std::string GetValueText(int32_t index, int32_t mask) override;
};

struct ToneViewTags {
    explicit ToneViewTags(SDK_DRIVERC* owner);

    BinaryLabelSuperC BinaryLabel;
    ThresholdLabelSuperC ThresholdLabel;
    ToneValueSuperC ThresholdValue;
    ThresholdScrollSuperC ThresholdScroll;
    ViewLabelC BrightnessLabel;
    BrightnessScrollSuperC BrightnessScroll;
    ToneValueSuperC BrightnessValue;
    ViewLabelC ContrastLabel;
    ContrastScrollSuperC ContrastScroll;
    ToneValueSuperC ContrastValue;
};
