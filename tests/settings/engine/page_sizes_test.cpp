// The page sizes offered for a device: the named sizes between its minimum and maximum, then
// "Scanner's Maximum" and "Automatic".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model_globals.h"
#include "engine/page_sizes.h"

namespace {

// Keeps the module's page-size state as the test found it.
class PageSizeChoicesTest : public testing::Test {
protected:
    void SetUp() override {
        saved = ModelGlobals();
        DestroyPageSizeChoices();
    }
    void TearDown() override {
        ModelGlobalsC& globals = ModelGlobals();
        globals.PageSizeChoices = saved.PageSizeChoices;
        globals.pageSizeChoicesBuilt = saved.pageSizeChoicesBuilt;
        globals.defaultPageSizeIndex = saved.defaultPageSizeIndex;
        globals.maximumPageSizeIndex = saved.maximumPageSizeIndex;
        globals.automaticPageSizeIndex = saved.automaticPageSizeIndex;
    }

    static DeviceAbility Feeder(uint32_t maxWidth, uint32_t maxLength, uint16_t minWidth,
                                uint16_t minLength) {
        DeviceAbility ability;
        ability.DeviceType = 0x10;  // a feeder, one side
        ability.ADFMaxWidth = maxWidth, ability.ADFMaxLength = maxLength;
        ability.ADFMinWidth = minWidth, ability.ADFMinLength = minLength;
        return ability;
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const PageSizeChoice& choice : ModelGlobals().PageSizeChoices) names.push_back(choice.name);
        return names;
    }

    ModelGlobalsC saved;
};

TEST_F(PageSizeChoicesTest, AnEightAndAHalfByFourteenFeederDropsTheLargeSizes) {
    BuildPageSizeChoices(nullptr, Feeder(2550, 4200, 600, 600), "Letter - 8.5 x 11 in");
    const std::vector<std::string> expected = {"Card - 4 x 2.5 in",       "Photo - 5 x 3.5 in",
                                               "Photo - 3.5 x 5 in",      "Photo - 6 x 4 in",
                                               "Photo - 4 x 6 in",        "A4 - 210 x 297 mm",
                                               "A5 - 148 x 210 mm",       "A6 - 105 x 148 mm",
                                               "B5 (ISO) - 176 x 250 mm", "B5 (JIS) - 182 x 257 mm",
                                               "B6 (ISO) - 125 x 176 mm", "B6 (JIS) - 128 x 182 mm",
                                               "Letter - 8.5 x 11 in",    "Legal - 8.5 x 14 in",
                                               "Scanner's Maximum",       "Automatic"};
    EXPECT_EQ(Names(), expected);
    const ModelGlobalsC& globals = ModelGlobals();
    // Letter is row 15 of the table; A3 and both B4 sizes before it were dropped.
    EXPECT_EQ(globals.defaultPageSizeIndex, 12);
    EXPECT_EQ(globals.maximumPageSizeIndex, 14);
    EXPECT_EQ(globals.automaticPageSizeIndex, 15);

    // The choices read as inches over 300; the automatic size is the scanner's largest, while
    // the scan job keeps the table's mark for it.
    const PageSizeChoice& card = globals.PageSizeChoices[0];
    EXPECT_EQ(card.choiceWidth, 1200u | 300u << 16);
    EXPECT_EQ(card.choiceLength, 750u | 300u << 16);
    const PageSizeChoice& automatic = globals.PageSizeChoices[15];
    EXPECT_EQ(automatic.choiceWidth, 2550u | 300u << 16);
    EXPECT_EQ(automatic.choiceLength, 4200u | 300u << 16);
    EXPECT_EQ(automatic.width, -1);
    EXPECT_EQ(automatic.length, -1);
    EXPECT_EQ(globals.PageSizeChoices[14].width, 0);
}

TEST_F(PageSizeChoicesTest, ALargeFeederKeepsEverySizeAndLetterIsTheSixteenth) {
    BuildPageSizeChoices(nullptr, Feeder(3508, 5100, 0, 0), "Letter - 8.5 x 11 in");
    EXPECT_EQ(ModelGlobals().PageSizeChoices.size(), 20u);
    EXPECT_EQ(ModelGlobals().defaultPageSizeIndex, 15);
}

TEST_F(PageSizeChoicesTest, ADefaultNoEntryHasLeavesTheDefaultIndex) {
    ModelGlobals().defaultPageSizeIndex = 7;
    BuildPageSizeChoices(nullptr, Feeder(2550, 4200, 600, 600), "Tabloid");
    EXPECT_EQ(ModelGlobals().defaultPageSizeIndex, 7);
}

TEST_F(PageSizeChoicesTest, AFlatbedOnlyDeviceIsMeasuredByItsFlatbed) {
    DeviceAbility flatbed;
    flatbed.DeviceType = DeviceTypeBit::Flatbed;
    flatbed.FlatbedMaxWidth = 2550, flatbed.FlatbedMaxLength = 3508;
    flatbed.FlatbedMinWidth = 1300, flatbed.FlatbedMinLength = 1300;
    // The feeder's limits would take everything; they are not looked at.
    flatbed.ADFMaxWidth = 9999, flatbed.ADFMaxLength = 9999;
    BuildPageSizeChoices(nullptr, flatbed, "");
    // Card, the photos and A6 are narrower or shorter than 1300; A3, B4, Double Letter and
    // Legal are larger than the glass.
    const std::vector<std::string> expected = {
        "A4 - 210 x 297 mm",       "A5 - 148 x 210 mm",       "B5 (ISO) - 176 x 250 mm",
        "B5 (JIS) - 182 x 257 mm", "B6 (ISO) - 125 x 176 mm", "B6 (JIS) - 128 x 182 mm",
        "Letter - 8.5 x 11 in",    "Scanner's Maximum",       "Automatic"};
    EXPECT_EQ(Names(), expected);
}

TEST_F(PageSizeChoicesTest, TheChoicesFollowTheFirstDeviceUntilDestroyed) {
    BuildPageSizeChoices(nullptr, Feeder(2550, 4200, 600, 600), "");
    BuildPageSizeChoices(nullptr, Feeder(3508, 5100, 0, 0), "");
    EXPECT_EQ(ModelGlobals().PageSizeChoices.size(), 16u);
    DestroyPageSizeChoices();
    BuildPageSizeChoices(nullptr, Feeder(3508, 5100, 0, 0), "");
    EXPECT_EQ(ModelGlobals().PageSizeChoices.size(), 20u);
}

}  // namespace
