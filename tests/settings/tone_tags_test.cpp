// Brightness, contrast and threshold: the ISIS tags over their automatic and manual tags, the
// limits of the model's configuration, the host's value lists, and the main page's sliders,
// labels and value texts over the selected side's adjustments.

#include <string>
#include <vector>

#include "image_tags_fixture.h"

namespace {

// Brightness needs a value of its own for automatic because 0, -1 and -2 are presets there.
// Contrast has no presets, so 0 serves.
constexpr int32_t AUTO_BRIGHTNESS = -3;
constexpr int32_t AUTO_CONTRAST = 0;

class ToneTagsTest : public ImageTagsTest {
protected:
    ToneTagsTest() {
        // With these flags off, Brightness and Contrast would read as automatic whatever the
        // manual tags hold, so the tests of levels need both on. One test below turns brightness
        // off to show just that.
        ModelGlobals().BrightnessEnabled = true;
        ModelGlobals().ContrastEnabled = true;
    }
    // The range a choice spans, with its default.
    struct Span {
        // Only the two ends and the default are kept; a span does not tell whether the choice is a
        // range or a list with gaps. Tests that care about the entries compare Choices instead.
        int32_t minimum, maximum, defaultValue;
        bool operator==(const Span&) const = default;
    };
    // Uses the special first and last indexes rather than a count, so it needs no walk through the
    // values between them.
    static Span SpanOf(const SDKChoiceBaseC& choice) {
        return {choice.GetLong(CHOICE_INDEX_FIRST), choice.GetLong(CHOICE_INDEX_LAST),
                choice.GetLongDefault(0)};
    }
    Span SpanOf(ModelTag tag) { return SpanOf(*Tag(tag).GetChoice()); }
    // The full choice, whether the tag is live or not.
    Span BuiltSpan(ModelTag tag) { return SpanOf(*driver.TagAs<ModelLongTagC>(tag).BuildChoice()); }
};

TEST_F(ToneTagsTest, TheModelsConfigurationOffersAutomaticAndManualLevels) {
    EXPECT_EQ(Choices(ModelTag::BrightnessAuto), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(DefaultOf(ModelTag::BrightnessAuto), 1);
    // Automatic, -3, lies just below the lowest preset, -2, so offering it makes it both the
    // minimum and the entry at index 0, whose text is "Auto".
    EXPECT_EQ(SpanOf(ModelTag::Brightness), (Span{AUTO_BRIGHTNESS, 200, AUTO_BRIGHTNESS}));
    EXPECT_EQ(Tag(ModelTag::Brightness).GetChoiceText(0, 0), "Auto");
    EXPECT_EQ(Text(ModelTag::Brightness), "Auto");
    EXPECT_EQ(SpanOf(ModelTag::Contrast), (Span{AUTO_CONTRAST, 200, AUTO_CONTRAST}));
    EXPECT_EQ(Text(ModelTag::Contrast), "Auto");
    // The manual tags have defaults of their own although automatic is on. The contrast one goes
    // with the maximum: 100 under 200 here, 128 under 255 in a later test.
    EXPECT_EQ(DefaultOf(ModelTag::ContrastManual), 100);
    EXPECT_EQ(DefaultOf(ModelTag::BrightnessManual), 128);
}

TEST_F(ToneTagsTest, BrightnessPresetsStoreTheirLevels) {
    const struct {
        int32_t written;
        int32_t level;
    } cases[] = {{-1, 128}, {0, 96}, {-2, 160}, {150, 150}};
    // One write to Brightness has two effects: it switches automatic off and puts the level into
    // the manual tag. The read gives the level and not the preset, so writing -1 reads back as
    // 128, while 150 is no preset and stays 150.
    for (const auto& c : cases) {
        Set(ModelTag::Brightness, c.written);
        EXPECT_EQ(Long(ModelTag::BrightnessAuto), 0) << c.written;
        EXPECT_EQ(Long(ModelTag::BrightnessManual), c.level) << c.written;
        EXPECT_EQ(Long(ModelTag::Brightness), c.level) << c.written;
        EXPECT_EQ(Text(ModelTag::Brightness), std::to_string(c.level));
    }
    // Automatic is chosen by value here; the write turns BrightnessAuto on again although the last
    // case left it off with a manual level of 150.
    Set(ModelTag::Brightness, AUTO_BRIGHTNESS);
    EXPECT_EQ(Long(ModelTag::BrightnessAuto), 1);
    EXPECT_EQ(Long(ModelTag::Brightness), AUTO_BRIGHTNESS);
}

// The Window rule hands a brightness the host set on to the per-side adjustments; the start's
// defaults are no such setting.
TEST_F(ToneTagsTest, OnlyAWriteMarksBrightnessAsSetByTheHost) {
    Tag(ModelTag::Brightness).SetAllDefaults();
    Tag(ModelTag::Contrast).SetAllDefaults();
    EXPECT_FALSE(ModelGlobals().BrightnessChanged);
    EXPECT_FALSE(ModelGlobals().ContrastChanged);
    Set(ModelTag::Brightness, 150);
    EXPECT_TRUE(ModelGlobals().BrightnessChanged);
}

TEST_F(ToneTagsTest, ContrastZeroIsAutomatic) {
    Set(ModelTag::Contrast, 40);
    EXPECT_EQ(Long(ModelTag::ContrastAuto), 0);
    EXPECT_EQ(Long(ModelTag::ContrastManual), 40);
    EXPECT_EQ(Long(ModelTag::Contrast), 40);
    // The flag was raised by the write of 40 already; what counts is that going back to automatic
    // does not lower it.
    Set(ModelTag::Contrast, AUTO_CONTRAST);
    EXPECT_EQ(Long(ModelTag::ContrastAuto), 1);
    EXPECT_TRUE(ModelGlobals().ContrastChanged);
}

TEST_F(ToneTagsTest, WithoutAutomaticAdjustmentTheLevelsBeginAtTheLowestPreset) {
    // The capabilities are changed after the start, and the expectations below hold without
    // another one: the choices follow the capabilities when they are read.
    SDKCapabilities& caps = driver.Caps();
    caps.brightnessMaximum = 255;
    caps.brightnessDefault = 128;
    caps.brightnessAutomatic = 0;
    caps.contrastMaximum = 255;
    EXPECT_EQ(Choices(ModelTag::BrightnessAuto), (std::vector<int32_t>{0}));
    // Without automatic the span begins at -2, the lowest preset, and the default is the
    // configured level 128 instead of -3.
    EXPECT_EQ(SpanOf(ModelTag::Brightness), (Span{-2, 255, 128}));
    EXPECT_EQ(DefaultOf(ModelTag::ContrastManual), 128);
}

TEST_F(ToneTagsTest, AClassWithoutContrastKeepsItAutomatic) {
    driver.Caps().contrastAdjustable[PIXEL_BITONAL] = false;
    // The capability was taken from the bitonal class alone, so the test means nothing unless the
    // start left the driver in a bitonal mode.
    ASSERT_EQ(Long(ModelTag::Mode), 0x101);
    EXPECT_FALSE(Tag(ModelTag::ContrastAuto).IsEnabled());
    EXPECT_EQ(Long(ModelTag::ContrastAuto), 1);
    // With no manual level to offer, the choice shrinks to the one automatic entry instead of
    // becoming empty.
    EXPECT_EQ(Choices(ModelTag::Contrast), (std::vector<int32_t>{AUTO_CONTRAST}));
    EXPECT_EQ(Text(ModelTag::Contrast), "Auto");
    // The grey class has it.
    Set(ModelTag::BitsPerSample, 8);
    // The grey class still has its own contrast flag set, so the change of depth is enough to
    // enable the tag again.
    EXPECT_TRUE(Tag(ModelTag::ContrastAuto).IsEnabled());
}

TEST_F(ToneTagsTest, TheHostsListsDecideWhetherAutomaticAdjustmentIsOffered) {
    SDKTagLongC& brightness = LongTag(ModelTag::Brightness);
    // Taking -3 out of the host's list decides BrightnessAuto too: the tag can no longer be
    // switched, reads 0, and the span of Brightness starts at the presets.
    brightness.AddExcludedValue(AUTO_BRIGHTNESS);
    EXPECT_FALSE(Tag(ModelTag::BrightnessAuto).IsEnabled());
    EXPECT_EQ(Long(ModelTag::BrightnessAuto), 0);
    EXPECT_EQ(SpanOf(ModelTag::Brightness).minimum, -2);
    // The excluded value has to be dropped first, or it would still rule out the same value that
    // is allowed next.
    brightness.ClearExcludedValues();

    // Automatic adjustment alone: no manual level is left to switch to.
    brightness.AddAllowedValue(AUTO_BRIGHTNESS);
    EXPECT_FALSE(Tag(ModelTag::BrightnessAuto).IsEnabled());
    EXPECT_EQ(Long(ModelTag::BrightnessAuto), 1);
    EXPECT_EQ(Choices(ModelTag::Brightness), (std::vector<int32_t>{AUTO_BRIGHTNESS}));

    // With one manual level beside it, both are offered.
    brightness.AddAllowedValue(150);
    EXPECT_TRUE(Tag(ModelTag::BrightnessAuto).IsEnabled());
    EXPECT_EQ(Choices(ModelTag::Brightness), (std::vector<int32_t>{AUTO_BRIGHTNESS, 150}));
    Set(ModelTag::Brightness, 150);
    // The list was given to Brightness but also narrows the manual tag, which keeps 150 and leaves
    // out -3 since that is no level.
    EXPECT_EQ(Choices(ModelTag::BrightnessManual), (std::vector<int32_t>{150}));
    EXPECT_EQ(Long(ModelTag::BrightnessManual), 150);

    // A manual level alone.
    brightness.RemoveAllowedValue(AUTO_BRIGHTNESS);
    // One side of the switch is again all that is left, this time the manual one, so the tag is
    // greyed and fixed at 0.
    EXPECT_FALSE(Tag(ModelTag::BrightnessAuto).IsEnabled());
    EXPECT_EQ(Long(ModelTag::BrightnessAuto), 0);
}

TEST_F(ToneTagsTest, BrightnessAndContrastAreLiveOnlyWhileTheWindowRuleEnablesThem) {
    // The manual tags below are still writable; only the combined tag stops showing them.
    // Brightness reads -3 although automatic is off and a level of 150 is stored.
    ModelGlobals().BrightnessEnabled = false;
    Set(ModelTag::BrightnessAuto, 0);
    Set(ModelTag::BrightnessManual, 150);
    EXPECT_EQ(Long(ModelTag::Brightness), AUTO_BRIGHTNESS);
    EXPECT_EQ(Choices(ModelTag::Brightness), (std::vector<int32_t>{AUTO_BRIGHTNESS}));
    // The write is dropped without an error: the manual level stays 150 and the change flag stays
    // down, so no host setting is reported.
    Set(ModelTag::Brightness, 60);
    EXPECT_EQ(Long(ModelTag::BrightnessManual), 150);
    EXPECT_FALSE(ModelGlobals().BrightnessChanged);
    // A tag that is not live is not kept either. The level is kept through BrightnessManual, which
    // stays persistent.
    EXPECT_FALSE(Tag(ModelTag::Brightness).IsPersistent());
    EXPECT_TRUE(Tag(ModelTag::BrightnessManual).IsPersistent());
}

TEST_F(ToneTagsTest, ThePerSideAdjustmentsHaveTheirRanges) {
    const struct {
        ModelTag tag;
        // Each span reads minimum, maximum, default. The defaults differ by image type: 96 for the
        // binary threshold, 230 for the grey one.
        Span span;
    } cases[] = {
        {ModelTag::BackColorBrightness, {-100, 100, 0}}, {ModelTag::FrontGrayContrast, {-100, 100, 0}},
        {ModelTag::FrontBinaryThreshold, {0, 255, 96}},  {ModelTag::BackGrayThreshold, {0, 255, 230}},
        {ModelTag::FrontBinarySensitivity, {1, 30, 20}}, {ModelTag::BackAutoColorSensitivity, {1, 99, 37}},
        {ModelTag::FrontColorInvert, {0, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpanOf(c.tag), c.span) << ModelTagName(c.tag);
    // Threshold offers the single value 0 here and yet is not disabled, unlike BrightnessAuto,
    // which is greyed when one value is left.
    EXPECT_EQ(Choices(ModelTag::Threshold), (std::vector<int32_t>{0}));
    EXPECT_FALSE(Tag(ModelTag::Threshold).IsDisabled());
}

// The main page's views ----------------------------------------------------------------------

class ToneViewTagsTest : public ToneTagsTest {
protected:
    // The front's first window in a mode, with a binarisation or document type.
    void Show(int32_t mode, int32_t binarisation) {
        // The window has to be selected before the mode, because the mode list and the combo below
        // act on the selected window.
        SelectWindow("Front Image #1");
        Set(ModelTag::ImageModeList, mode);
        // Written after the mode, since the same combo holds a binarisation in binary mode and a
        // document type in grey mode.
        Set(ModelTag::BinaryCombo, binarisation);
    }
    // The per-side tag the slider currently stands for, or no value when the shown mode gives it
    // nothing to adjust.
    std::optional<ModelTag> Target(ModelTag slider) { return driver.TagAs<ToneSliderC>(slider).Target(); }
};

TEST_F(ToneViewTagsTest, TheBrightnessSliderShowsTheSelectedSidesAdjustment) {
    Show(ImageMode::Gray, 2);  // "Normal" grey has a brightness
    Set(ModelTag::FrontGrayBrightness, 12);
    EXPECT_EQ(Long(ModelTag::BrightnessScroll), 12);
    EXPECT_EQ(Text(ModelTag::BrightnessValue), "12");
    EXPECT_EQ(Long(ModelTag::BackGrayBrightness), 0);

    // With both sides tied, the back takes over the front's 12. The later write of 25 to the front
    // does not reach the back by itself: it still reads 12 until the slider is read, and that read
    // copies 25 across. The order of the next four lines therefore is the test.
    Set(ModelTag::BothSide, 1);
    Set(ModelTag::FrontGrayBrightness, 25);
    EXPECT_EQ(Long(ModelTag::BackGrayBrightness), 12);
    EXPECT_EQ(Long(ModelTag::BrightnessScroll), 25);
    EXPECT_EQ(Long(ModelTag::BackGrayBrightness), 25);
}

TEST_F(ToneViewTagsTest, ASliderWriteChangesTheSelectedSideOnly) {
    Show(ImageMode::Gray, 0);
    Set(ModelTag::BothSide, 1);
    Set(ModelTag::ThresholdScroll, 50);
    EXPECT_EQ(Tag(ModelTag::FrontGrayThreshold).GetLongValue(), 50);
    // The write went to the selected front only, so the back still has its default of 230 although
    // both sides are tied. Reading the slider any earlier would have hidden this.
    EXPECT_EQ(Tag(ModelTag::BackGrayThreshold).GetLongValue(), 230);
    EXPECT_EQ(Long(ModelTag::ThresholdScroll), 50);  // the read makes the sides alike
    EXPECT_EQ(Tag(ModelTag::BackGrayThreshold).GetLongValue(), 50);
}

TEST_F(ToneViewTagsTest, ContrastKeepsBothOfItsAdjustmentsAlikeWhateverTheMode) {
    Show(ImageMode::Color, 0);
    Set(ModelTag::BothSide, 1);
    Set(ModelTag::FrontGrayContrast, 30);
    Set(ModelTag::FrontColorContrast, -20);
    // This single read shows the colour contrast, because the mode is colour, but evens out the
    // grey pair as well: the back's grey contrast becomes 30 with no grey image shown.
    EXPECT_EQ(Long(ModelTag::ContrastScroll), -20);
    EXPECT_EQ(Long(ModelTag::BackGrayContrast), 30);
    EXPECT_EQ(Long(ModelTag::BackColorContrast), -20);
}

TEST_F(ToneViewTagsTest, ASecondWindowHasNoContrast) {
    // Puts 7 straight into the slider's own store, so that the test can tell a text of "0" for
    // want of an adjustment from a stored 0.
    Tag(ModelTag::ContrastScroll).UserSetLong(0, 7);
    SelectWindow("Front Image #2");
    EXPECT_EQ(Target(ModelTag::ContrastScroll), std::nullopt);
    EXPECT_EQ(Text(ModelTag::ContrastValue), "0");
    // Having no target does not clear the store; the 7 is merely not shown.
    EXPECT_EQ(Tag(ModelTag::ContrastScroll).UserGetLong(0), 7);
    EXPECT_EQ(Target(ModelTag::BrightnessScroll), ModelTag::FrontBinaryBrightness);
}

TEST_F(ToneViewTagsTest, TheThresholdSliderFollowsWhatItShows) {
    const struct {
        int32_t mode, binarisation;
        // Empty for binarisation 3, the one row in which the slider stands for no tag. It still
        // has a span and a label there.
        std::optional<ModelTag> target;
        // The default is that of the slider's own choice. Under binarisation 2 it is 128, although
        // FrontBinaryThreshold itself starts at 96.
        Span span;
        const char* label;
    } cases[] = {
        {ImageMode::Binary, 0, ModelTag::FrontBinarySensitivity, {1, 30, 20}, "Sensi&tivity:"},
        {ImageMode::Binary, 1, ModelTag::FrontBinarySensitivity, {1, 30, 20}, "Sensi&tivity:"},
        {ImageMode::Binary, 2, ModelTag::FrontBinaryThreshold, {0, 255, 128}, "&Threshold:"},
        {ImageMode::Binary, 3, std::nullopt, {0, 255, 230}, "&Threshold:"},
        {ImageMode::Gray, 0, ModelTag::FrontGrayThreshold, {0, 255, 230}, "&Threshold:"},
        {ImageMode::AutoColor, 0, ModelTag::FrontAutoColorSensitivity, {1, 99, 37}, "Sensi&tivity:"},
    };
    for (const auto& c : cases) {
        Show(c.mode, c.binarisation);
        const std::string what =
            "mode " + std::to_string(c.mode) + ", binarisation " + std::to_string(c.binarisation);
        EXPECT_EQ(Target(ModelTag::ThresholdScroll), c.target) << what;
        // Asks for the choice as built, because the slider is disabled in the halftone row and its
        // live choice need not show the span.
        EXPECT_EQ(BuiltSpan(ModelTag::ThresholdScroll), c.span) << what;
        EXPECT_EQ(Text(ModelTag::ThresholdLabel), c.label) << what;
    }
    Show(ImageMode::Binary, 3);  // a halftone has no threshold
    EXPECT_TRUE(Tag(ModelTag::ThresholdScroll).IsDisabled());
}

TEST_F(ToneViewTagsTest, DropoutAndTheShownModeGreyTheSliders) {
    const struct {
        int32_t mode, binarisation;
        ModelTag dropout;
        // True means greyed. A dropout greys the sliders only in the mode it belongs to:
        // BinaryDropout greys all three in binary mode with binarisation 2 but leaves the
        // brightness of a grey image alone, and GrayDropout does the reverse.
        bool threshold, brightness, contrast;  // disabled
    } cases[] = {
        {ImageMode::Binary, 2, ModelTag::GrayDropout, false, false, true},
        {ImageMode::Binary, 2, ModelTag::BinaryDropout, true, true, true},
        {ImageMode::Binary, 0, ModelTag::GrayDropout, false, true, true},
        {ImageMode::Gray, 2, ModelTag::BinaryDropout, true, false, false},
        {ImageMode::Gray, 0, ModelTag::BinaryDropout, false, true, true},
        {ImageMode::Gray, 2, ModelTag::GrayDropout, true, true, true},
        {ImageMode::Color, 0, ModelTag::GrayDropout, true, false, false},
        {ImageMode::AutoColor, 0, ModelTag::BinaryDropout, false, true, true},
    };
    for (const auto& c : cases) {
        // The rows share one driver, so the dropout of the row before has to be cleared or it
        // would grey this row's sliders too.
        Set(ModelTag::BinaryDropout, 0);
        Set(ModelTag::GrayDropout, 0);
        Show(c.mode, c.binarisation);
        Set(c.dropout, 1);
        const std::string what = "mode " + std::to_string(c.mode) + ", binarisation " +
                                 std::to_string(c.binarisation) + ", " + ModelTagName(c.dropout);
        EXPECT_EQ(Tag(ModelTag::ThresholdScroll).IsDisabled(), c.threshold) << what;
        EXPECT_EQ(Tag(ModelTag::BrightnessScroll).IsDisabled(), c.brightness) << what;
        EXPECT_EQ(Tag(ModelTag::ContrastScroll).IsDisabled(), c.contrast) << what;
        // Labels and value texts are asked whether they are enabled, the sliders whether they are
        // disabled, hence the negation. They must agree, or a live label would stand beside a dead
        // slider.
        EXPECT_EQ(Tag(ModelTag::ThresholdValue).IsEnabled(), !c.threshold) << what;
        EXPECT_EQ(Tag(ModelTag::ThresholdLabel).IsEnabled(), !c.threshold) << what;
        EXPECT_EQ(Tag(ModelTag::BrightnessLabel).IsEnabled(), !c.brightness) << what;
        EXPECT_EQ(Tag(ModelTag::BrightnessValue).IsEnabled(), !c.brightness) << what;
        EXPECT_EQ(Tag(ModelTag::ContrastLabel).IsEnabled(), !c.contrast) << what;
    }
}

TEST_F(ToneViewTagsTest, LabelsNameWhatTheirControlsShow) {
    EXPECT_EQ(Text(ModelTag::BrightnessLabel), "&Brightness:");
    EXPECT_EQ(Text(ModelTag::ContrastLabel), "&Contrast:");
    // The combo's label changes with the mode because the combo does: binarisation for binary,
    // document type for grey and colour. An ampersand marks the letter that Windows underlines as
    // the access key.
    const struct {
        int32_t mode;
        const char* label;
    } cases[] = {
        {ImageMode::Binary, "Binari&zation:"},
        {ImageMode::Gray, "D&ocument Type:"},
        {ImageMode::Color, "D&ocument Type:"},
        {ImageMode::AutoColor, "Non-Color Selection:"},
    };
    for (const auto& c : cases) {
        Show(c.mode, 0);
        EXPECT_EQ(Text(ModelTag::BinaryLabel), c.label);
    }
    // Colour images have no threshold: the greyed value text shows no stale number.
    Show(ImageMode::Color, 0);
    // The 77 stands for a number left from an earlier mode; the text must come from the missing
    // adjustment and not from this store.
    Tag(ModelTag::ThresholdValue).UserSetLong(0, 77);
    EXPECT_EQ(Text(ModelTag::ThresholdValue), "0");
}

}  // namespace
