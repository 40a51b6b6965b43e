// Image clean-up tags: the typed blank-page size and the size control, the combo box that
// stores the background choice in one of two tags, what the image mode and the page size
// switch on and off, the page's texts, and the switches and filter settings this model fixes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scoped.h"
#include "engine/model_globals.h"
#include "image_tags_fixture.h"
#include "settings/sdk_driver.h"

namespace {

// Drives the clean-up tags as a settings page would and checks what each write stores, shows,
// enables or hides in the tags around it. Several tags work in pairs: a typed text stays pending
// over its size control, and one combo box keeps its choice in one of two other tags, depending on
// the background method. The image mode decides which groups are enabled, so most tests set it
// first. The SettingAllTags scope stands for a restore, in which values are stored directly and
// override what is pending. The remaining tests cover the filter module, which depends on options
// and an open pipe, and the switches that this model holds at off.
constexpr int32_t BLACK_AND_WHITE = 0;
constexpr int32_t COLOUR = 2;

// The model's own configuration on a duplex feeder, black and white by default.
class CleanupTagsTest : public ImageTagsTest {
protected:
    // The numerator counts tenths of a KB, so 30 is 3.0 KB.
    SDKRatC BlankPageSize() { return Tag(ModelTag::BlankPageSize).GetRational(0); }
    // Typing goes to the companion text tag; the tests then read its effect through BlankPageSize.
    void TypeBlankPageSize(const char* text) { Tag(ModelTag::BlankPageSizeValue).SetAscii(text); }
};

TEST_F(CleanupTagsTest, ATypedSizeWinsOnceOverTheSizeControl) {
    // Method 2 removes pages by image size, the method for which the size tags are available.
    Set(ModelTag::BlankPageRemoval, 2);
    EXPECT_EQ(BlankPageSize().num, 30) << "3.0 KB by default";
    EXPECT_EQ(Text(ModelTag::BlankPageSizeValue), "3.0");

    TypeBlankPageSize("3.5");
    EXPECT_EQ(BlankPageSize().num, 35);
    EXPECT_EQ(Text(ModelTag::BlankPageSizeValue), "3.5");
    // The control then writes the value it still shows, and the same again when it learns.
    Tag(ModelTag::BlankPageSize).SetRational(0, 35, 1);
    EXPECT_EQ(BlankPageSize().num, 35) << "the same value leaves the typed size pending";
    // This write uses up the pending 35 without storing 40. Only the next write of 40 gets
    // through, so the order and number of these calls are the point of the test.
    Tag(ModelTag::BlankPageSize).SetRational(0, 40, 1);
    EXPECT_EQ(BlankPageSize().num, 35) << "a different value gives way once";
    Tag(ModelTag::BlankPageSize).SetRational(0, 40, 1);
    EXPECT_EQ(BlankPageSize().num, 40);
    EXPECT_EQ(Text(ModelTag::BlankPageSizeValue), "4.0");
}

TEST_F(CleanupTagsTest, TypedSizesOutsideTheRangeAreBroughtIntoIt) {
    // The text is taken times ten, and the limits apply in two stages. "20000" would be 200000, is
    // stored as 100000 and reads as 10000; "-3" is stored as -30 and reads as 1, the lowest size.
    // Text that is no number is stored as 0 and also reads as 1.
    const struct {
        const char* typed;
        int32_t stored;
        int32_t read;
    } cases[] = {
        {"20000", 100000, 10000}, {"0.05", 0, 1},           {"KB", 0, 1},
        {"-3", -30, 1},           {"1e300", 100000, 10000}, {"nan", 0, 1},
    };
    for (const auto& c : cases) {
        TypeBlankPageSize(c.typed);
        // UserGetRational shows the stored value, before the narrower range of a normal read is
        // applied.
        EXPECT_EQ(Tag(ModelTag::BlankPageSize).UserGetRational(0).num, c.stored) << c.typed;
        EXPECT_EQ(BlankPageSize().num, c.read) << c.typed;
    }
}

// A typed size still pending must not replace what defaults or a restored file bring.
TEST_F(CleanupTagsTest, DefaultsAndRestoredValuesOutrankAPendingTypedSize) {
    TypeBlankPageSize("3.5");
    // The defaults drop the pending 3.5 KB, so the read gives 3.0 KB again.
    Tag(ModelTag::BlankPageSize).SetAllDefaults();
    EXPECT_EQ(BlankPageSize().num, 30);

    TypeBlankPageSize("7.5");
    {
        // Inside this scope the write of 120 counts at once, although it differs from the pending
        // 75 and would otherwise give way to it.
        const ScopedValue<bool> restoring = driver.SettingAllTags();
        Tag(ModelTag::BlankPageSize).SetRational(0, 120, 1);
    }
    EXPECT_EQ(BlankPageSize().num, 120);
    // Had the 7.5 KB survived the restore, this first different value would be turned away and 120
    // would remain.
    Tag(ModelTag::BlankPageSize).SetRational(0, 90, 1);
    EXPECT_EQ(BlankPageSize().num, 90) << "the pending size was forgotten";
}

TEST_F(CleanupTagsTest, BlankPageSettingsShowForTheirMethodOnly) {
    const ModelTag threshold[] = {ModelTag::BlankPageThreshold, ModelTag::BlankPageThresholdValue};
    const ModelTag size[] = {ModelTag::BlankPageSize, ModelTag::BlankPageSizeValue};
    for (int32_t method = 0; method <= 2; ++method) {
        Set(ModelTag::BlankPageRemoval, method);
        // Method 0 shows neither pair, 1 the threshold pair and 2 the size pair.
        for (ModelTag tag : threshold) EXPECT_EQ(Tag(tag).IsAvailable(), method == 1) << ModelTagName(tag);
        for (ModelTag tag : size) EXPECT_EQ(Tag(tag).IsAvailable(), method == 2) << ModelTagName(tag);
    }
    // The loop ends on method 2, so the threshold's text can still be read while its tag is not
    // available.
    EXPECT_EQ(Text(ModelTag::BlankPageThresholdValue), "50%");
    EXPECT_EQ(Text(ModelTag::BlankPageRemoval), "Image Size");
}

TEST_F(CleanupTagsTest, TheFillColorComboStoresItsChoiceByTheBackgroundMethod) {
    Set(ModelTag::ImageModeList, COLOUR);
    Set(ModelTag::BackgroundProcessing, 1);  // smooth: the combo chooses the mode
    // Asking for the word of value 1 also stores that 1 as the choice, so this call changes state
    // and has to come before the two reads below.
    EXPECT_EQ(Tag(ModelTag::BackgroundFillColor).GetChoiceText(1, 0), "Moire");
    // The names cross over: the smooth method's choice is kept in BackgroundRemoval, and the
    // removal method's choice in BackgroundSmooth.
    EXPECT_EQ(Long(ModelTag::BackgroundRemoval), 1);
    EXPECT_EQ(Long(ModelTag::BackgroundSmooth), 0);
    EXPECT_EQ(Text(ModelTag::BackgroundFillColorLabel), "&Mode:");

    Set(ModelTag::BackgroundProcessing, 2);  // removal: the combo chooses the fill colour
    EXPECT_EQ(Tag(ModelTag::BackgroundFillColor).GetChoiceText(1, 0), "Automatic");
    EXPECT_EQ(Long(ModelTag::BackgroundSmooth), 1);
    EXPECT_EQ(Text(ModelTag::BackgroundFillColorLabel), "&Fill Color:");

    // The combo box asks every item's word and then the current value's: that one stays.
    Set(ModelTag::BackgroundFillColor, 0);
    // Stands for the list being filled. It leaves 1 behind, and reading the current value's text
    // on the next line puts the 0 back.
    Tag(ModelTag::BackgroundFillColor).GetChoiceText(1, 0);
    EXPECT_EQ(Text(ModelTag::BackgroundFillColor), "White");
    EXPECT_EQ(Long(ModelTag::BackgroundSmooth), 0);
}

TEST_F(CleanupTagsTest, AGreyedFillColorComboStoresNothing) {
    Set(ModelTag::ImageModeList, COLOUR);
    Set(ModelTag::BackgroundProcessing, 2);
    Set(ModelTag::BackgroundFillColor, 1);
    // The text is not used; it is asked for because that stores the current choice, 1, in
    // BackgroundSmooth.
    Text(ModelTag::BackgroundFillColor);
    ASSERT_EQ(Long(ModelTag::BackgroundSmooth), 1);

    Set(ModelTag::ImageModeList, BLACK_AND_WHITE);  // no background processing for this image
    EXPECT_FALSE(Tag(ModelTag::BackgroundFillColor).IsEnabled());
    EXPECT_EQ(Text(ModelTag::BackgroundFillColor), "White") << "shows its disabled value";
    // Had showing "White" stored its value as it does for an enabled combo, this would now be 0.
    EXPECT_EQ(Long(ModelTag::BackgroundSmooth), 1) << "the colour image's choice is kept";
}

TEST_F(CleanupTagsTest, TheImageModeDecidesBetweenBackgroundAndDespeckle) {
    const ModelTag blackAndWhiteOnly[] = {ModelTag::NoiseNumber, ModelTag::NoiseRedius,
                                          ModelTag::LineRemoval};
    // Every mode from 0 to 3 is tried; only black and white enables the noise and line tags, and
    // only the others enable the background.
    for (int32_t mode : {BLACK_AND_WHITE, 1, COLOUR, 3}) {
        Set(ModelTag::ImageModeList, mode);
        for (ModelTag tag : blackAndWhiteOnly)
            EXPECT_EQ(Tag(tag).IsEnabled(), mode == BLACK_AND_WHITE) << mode;
        EXPECT_EQ(Tag(ModelTag::BackgroundProcessing).IsEnabled(), mode != BLACK_AND_WHITE) << mode;
    }
    Set(ModelTag::ImageModeList, COLOUR);
    EXPECT_FALSE(Tag(ModelTag::BackgroundSensitivity).IsEnabled()) << "while the method is None";
    Set(ModelTag::BackgroundProcessing, 2);
    EXPECT_TRUE(Tag(ModelTag::BackgroundSensitivity).IsEnabled());
    EXPECT_EQ(Tag(ModelTag::BackgroundSensitivity).GetLinkedControl(1), 2022);
    EXPECT_EQ(Tag(ModelTag::BackgroundSensitivity).GetLinkedControl(2), 0);
}

TEST_F(CleanupTagsTest, TheLineLengthShowsForLinesButNotForms) {
    Set(ModelTag::ImageModeList, BLACK_AND_WHITE);
    // Indexed by the LineRemoval value: 0 and 1 hide the length, 2 and 3 show it.
    const bool shown[] = {false, false, true, true};
    for (int32_t removal = 0; removal <= 3; ++removal) {
        Set(ModelTag::LineRemoval, removal);
        EXPECT_EQ(Tag(ModelTag::LineRemovalLength).IsAvailable(), shown[removal]) << removal;
    }
    // LineRemoval is still 3 from the loop, a value that shows the length, so the colour mode
    // alone hides it here.
    Set(ModelTag::ImageModeList, COLOUR);
    EXPECT_FALSE(Tag(ModelTag::LineRemovalLength).IsAvailable());
}

TEST_F(CleanupTagsTest, PixelUnitsFollowTheirCounts) {
    Set(ModelTag::ImageModeList, BLACK_AND_WHITE);
    const struct {
        int32_t count;
        // Zero takes the singular, like one; the plural starts at 2.
        const char* unit;
    } cases[] = {{0, "pixel"}, {1, "pixel"}, {2, "pixels"}, {30, "pixels"}};
    for (const auto& c : cases) {
        Set(ModelTag::NoiseNumber, c.count);
        Set(ModelTag::NoiseRedius, c.count);
        EXPECT_EQ(Text(ModelTag::NoiseNumberPixel), c.unit) << c.count;
        EXPECT_EQ(Text(ModelTag::NoiseRediusPixel), c.unit) << c.count;
    }
}

// This model's configuration leaves the ISIS filter module off: nothing turns it on.
TEST_F(CleanupTagsTest, TheFilterModuleStaysOff) {
    for (ModelTag tag : {ModelTag::FilterEnabled, ModelTag::FilterConfigureDlg}) {
        EXPECT_FALSE(Tag(tag).IsEnabled()) << ModelTagName(tag);
        Set(tag, 1);
        // The write of 1 is dropped without an error, in keeping with the single choice, 0.
        EXPECT_EQ(Long(tag), 0) << ModelTagName(tag);
        EXPECT_EQ(Choices(tag), std::vector<int32_t>{0}) << ModelTagName(tag);
    }
    EXPECT_EQ(Tag(ModelTag::FilterEnabled).GetID(), 5409);
    EXPECT_TRUE(Tag(ModelTag::FilterEnabled).IsPersistent());
    EXPECT_FALSE(Tag(ModelTag::FilterConfigureDlg).IsPersistent());
}

// A model that offers the filter module does so on the host's open pipe, for the images it
// names; switching it on goes through its configuration until its parameters are set.
TEST_F(CleanupTagsTest, TheFilterModuleNeedsTheOptionsAndTheOpenPipe) {
    // Starts from an empty pipe entry and puts the driver's own back at the end, so that the
    // address of the local handle below does not stay in the driver.
    ScopedValue<ChainEntry> pipe(*driver.GetPixmPipe(), ChainEntry{});
    // StackModule and an open pipe are both required. AnyPixelClass alone does not enable the
    // tags, and for a black and white image it adds nothing.
    const struct {
        int32_t options;
        bool pipeOpen;
        bool enabled;
    } cases[] = {
        {FilterOption::StackModule, true, true},  // the image is black and white
        {FilterOption::StackModule | FilterOption::AnyPixelClass, true, true},
        {FilterOption::AnyPixelClass, true, false},
        {FilterOption::StackModule, false, false},
    };
    // Only its address is used: a handle that is not null counts as an open pipe.
    int32_t pipeHandle = 0;
    for (const auto& c : cases) {
        driver.Caps().driverOptions = c.options;
        driver.GetPixmPipe()->handle = c.pipeOpen ? &pipeHandle : nullptr;
        EXPECT_EQ(Tag(ModelTag::FilterEnabled).IsEnabled(), c.enabled) << c.options << c.pipeOpen;
        EXPECT_EQ(Tag(ModelTag::FilterConfigureDlg).IsEnabled(), c.enabled) << c.options << c.pipeOpen;
    }

    driver.Caps().driverOptions = FilterOption::StackModule;
    driver.GetPixmPipe()->handle = &pipeHandle;
    const std::string configured(55, 'p');  // 56 with its terminating zero
    const struct {
        std::string parameters;
        int32_t stored;
    } writes[] = {{"", 0}, {configured.substr(1), 0}, {configured, 1}};
    // 54 characters are one too few and leave the switch at 0; 55 let the 1 be stored.
    for (const auto& w : writes) {
        // Back to off first, so that each round tests a real switching on and not the result of
        // the round before.
        Set(ModelTag::FilterEnabled, 0);
        Tag(ModelTag::FilterParameters).SetAscii(w.parameters.c_str());
        Set(ModelTag::FilterEnabled, 1);
        EXPECT_EQ(Long(ModelTag::FilterEnabled), w.stored) << w.parameters.size() << " characters";
        EXPECT_EQ(Long(ModelTag::FilterConfigureDlg), 0) << "the model opens no configuration dialog";
    }
    // With empty parameters the 1 was refused above, so its being stored below is due to the
    // restore alone. That scope lasts to the end of the test.
    Tag(ModelTag::FilterParameters).SetAscii("");
    Set(ModelTag::FilterEnabled, 0);
    const ScopedValue<bool> restoring = driver.SettingAllTags();
    Set(ModelTag::FilterEnabled, 1);
    EXPECT_EQ(Long(ModelTag::FilterEnabled), 1) << "a restored value is stored as it is";
}

TEST_F(CleanupTagsTest, TheImageProcessingSwitchesOfferOnlyOff) {
    const ModelTag switches[] = {ModelTag::Deskew,
                                 ModelTag::BlackBorderRemoval,
                                 ModelTag::BinaryHalftoneRemoval,
                                 ModelTag::BinaryHoleRemoval,
                                 ModelTag::BinaryInvert,
                                 ModelTag::BinaryLineRemovalHorizontal,
                                 ModelTag::BinaryLineRemovalVertical,
                                 ModelTag::BinaryNoiseRemoval,
                                 ModelTag::BinarySmoothing,
                                 ModelTag::DetectBlankPages};
    for (ModelTag tag : switches) {
        Set(tag, 1);
        EXPECT_EQ(Long(tag), 0) << ModelTagName(tag);
        // One choice is left, so a host that lists the values sees only the one that can be
        // stored.
        EXPECT_EQ(Tag(tag).GetChoice()->GetCount(), 1) << ModelTagName(tag);
    }
    EXPECT_FALSE(Tag(ModelTag::BinaryInvert).IsPersistent());
    EXPECT_TRUE(Tag(ModelTag::Deskew).IsPersistent());
    EXPECT_FALSE(Tag(ModelTag::DetectBlankPages).IsSticky());
    EXPECT_FALSE(Tag(ModelTag::BinaryLineRemovalVertical).IsSticky());
    EXPECT_TRUE(Tag(ModelTag::Deskew).IsSticky());
}

// Each item of the list names, by its data word, a switch the driver holds.
TEST_F(CleanupTagsTest, TheImageProcessingListNamesTheSwitches) {
    const std::unique_ptr<SDKChoiceBaseC> choice = Tag(ModelTag::IPList).GetChoice();
    // Has to hold before the loop, which asks for items 0 to 10 by index.
    ASSERT_EQ(choice->GetCount(), 11);
    // The text shown and the data word can differ: no data word below reads "Binary Deskew".
    EXPECT_EQ(choice->GetAsciiDefault(), "Binary Deskew");
    const char* expected[] = {"Deskew",
                              "BlackBorderRemoval",
                              "BinaryHalftoneRemoval",
                              "BinaryHoleRemoval",
                              "BinaryInvert",
                              "BinaryLineRemovalHorizontal",
                              "BinaryLineRemovalVertical",
                              "BinaryNoiseRemoval",
                              "BinarySmoothing",
                              "DetectBlankPages",
                              "Threshold"};
    for (int32_t i = 0; i < 11; ++i) {
        const SDKAsciiChoiceItemC* item = choice->GetItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->value, i);
        // The data word holds the address of a zero-terminated name, hence the cast. The name must
        // be spelled exactly as the driver's tag, or the lookup by name below finds nothing.
        EXPECT_STREQ(reinterpret_cast<const char*>(item->data), expected[i]);
        EXPECT_NE(driver.FindTagByName(reinterpret_cast<const char*>(item->data)), nullptr) << expected[i];
    }
    EXPECT_EQ(choice->GetAscii(10), "Threshold");
}

TEST_F(CleanupTagsTest, AutomaticCroppingIsTheHostsTag) {
    EXPECT_EQ(Tag(ModelTag::AutoCrop).GetID(), 5718);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 0);
    // Unlike the image processing switches above, this tag keeps the 1 it is given.
    Set(ModelTag::AutoCrop, 1);
    EXPECT_EQ(Long(ModelTag::AutoCrop), 1);
}

}  // namespace
