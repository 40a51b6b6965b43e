// The text forms of tag values: display words of listed values, numbers, rationals, free texts,
// and texts typed back into values.

#include "tag_fixture.h"

namespace tagtest {
namespace {

using TagTextTest = TagModelTest;

// A long tag whose values are codes with display words.
class WordTag : public ListTag {
public:
    WordTag(SDKDriverBaseC* driver) : ListTag(driver, "Word", {1, 2}, 1) {}
    // The index is turned into its listed value first, so the word belongs to the value and not to
    // its position in the list.
    std::string GetChoiceText(int32_t choiceIndex, int32_t) override {
        return GetChoice()->GetLong(choiceIndex) == 1 ? "One" : "Two";
    }
};

TEST_F(TagTextTest, AListedValueReadsAsItsWordAndAWordOrANumberTypedBackIsStored) {
    WordTag tag(&driver);
    Start({&tag});
    EXPECT_EQ(tag.GetValueText(0, 0), "One");

    // A word is matched with its case, so "two" is not "Two". Text that is neither a listed word
    // nor a number is stored as 0, although 0 is not in the list.
    const struct {
        const char* typed;
        int32_t stored;
    } cases[] = {{"Two", 2}, {"One", 1}, {"2", 2}, {"neither", 0}, {"two", 0}};
    for (const auto& c : cases) {
        // Start from 1 each time, so that a 0 or 2 found afterwards was written by the typed text.
        tag.UserSetLong(0, 1);
        tag.SetValueText(c.typed, 0);
        EXPECT_EQ(tag.UserGetLong(0), c.stored) << c.typed;
    }
    tag.UserSetLong(0, 2);
    EXPECT_EQ(tag.GetValueText(0, 0), "Two");
}

TEST_F(TagTextTest, ARangeReadsAsNumbersAndTakesTypedNumbers) {
    RangeTag tag(&driver, "Resolution", 0, 1000, 10, 300);
    Start({&tag});
    EXPECT_EQ(tag.GetValueText(0, 0), "300");
    EXPECT_EQ(tag.GetChoiceText(CHOICE_INDEX_LAST, 0), "1000");
    // 370 is found where the first two choice texts put it; 375 and -5 are no choice text.
    const struct {
        const char* typed;
        int32_t stored;
    } cases[] = {{"370", 370}, {"375", 375}, {"-5", -5}, {"1000", 1000}};
    // The first two choice texts, 0 and 10, give a step of 10, which puts 370 at index 37. Typed
    // numbers off the step or below the minimum are still stored as they are.
    for (const auto& c : cases) {
        tag.SetValueText(c.typed, 0);
        EXPECT_EQ(tag.UserGetLong(0), c.stored) << c.typed;
    }
}

TEST_F(TagTextTest, ABitFieldOfALongReadsAndWritesAlone) {
    RangeTag tag(&driver, "Packed", 0, 0xFFFF, 1, 0x1234);
    Start({&tag});
    EXPECT_EQ(tag.GetValueText(0, 0xFF00), "18");  // 0x12
    // 0xAB moves up four bits to 0x0AB0 and replaces the bits under the mask: 0x1234 keeps 0x1004,
    // and together they make 0x1AB4.
    tag.SetValueTextAt(0, "171", 0x0FF0);          // 0xAB into the middle byte
    EXPECT_EQ(tag.UserGetLong(0), 0x1AB4);
}

TEST_F(TagTextTest, RationalsReadWholeOrAsFractionsAndParseBack) {
    RationalRangeTag tag(&driver, "Inches", SDKRatC(0, 1), SDKRatC(1000, 1), SDKRatC(0, 1), SDKRatC(300, 1));
    Start({&tag});
    // A denominator of 1 is left out, so 300/1 reads as a plain number.
    EXPECT_EQ(tag.GetValueText(0, 0), "300");
    tag.UserSetRational(0, 1, 3);
    EXPECT_EQ(tag.GetValueText(0, 0), "1/3");
    tag.SetValueText("3/4", 0);
    EXPECT_EQ(PartsOf(tag.UserGetRational(0)), (Parts{3, 4}));
}

TEST_F(TagTextTest, AFreeTextLongerThanAnyScratchBufferIsShownWhole) {
    const std::string longText(3000, 'x');
    TextTag tag(&driver, "Note", longText);
    Start({&tag});
    EXPECT_EQ(tag.GetValueText(0, 0), longText);
    EXPECT_EQ(tag.GetChoiceText(0, 0), longText);
    tag.SetValueText(longText.c_str(), 0);
    EXPECT_EQ(tag.UserGetAscii(), longText);
}

TEST_F(TagTextTest, ATextListTakesItsItemsAndKeepsOtherTexts) {
    TextListTag tag(&driver, "Words", {"Alpha", "Beta"}, "Alpha");
    Start({&tag});
    EXPECT_EQ(tag.GetChoiceText(1, 0), "Beta");
    tag.SetValueText("Beta", 0);
    EXPECT_EQ(tag.GetValueText(0, 0), "Beta");
    tag.SetValueText("Gamma", 0);
    // The stored text and the shown text differ here: UserGetAscii returns what was typed, while
    // GetValueText goes through the read that replaces a text outside the list.
    EXPECT_EQ(tag.UserGetAscii(), "Gamma");
    EXPECT_EQ(tag.GetValueText(0, 0), "Alpha");  // the read brings it back into the list
}

TEST_F(TagTextTest, ATypeTheTextFormsDoNotKnowIsReportedAndNotWritten) {
    class OddTag : public RangeTag {
    public:
        using RangeTag::RangeTag;
        // The storage is still that of a long tag, but the text forms go by the type reported
        // here. They answer with a fixed text when reading and leave the stored 5 alone when
        // writing.
        int32_t GetType() override { return 7; }
    };
    OddTag tag(&driver, "Odd", 0, 100, 1, 5);
    Start({&tag});
    EXPECT_EQ(tag.GetValueText(0, 0), "bad type");
    EXPECT_EQ(tag.GetValueText(0, 0xF), "bad type");
    EXPECT_EQ(tag.GetChoiceText(0, 0), "bad type");
    tag.SetValueText("9", 0);
    EXPECT_EQ(tag.UserGetLong(0), 5);
}

}  // namespace
}  // namespace tagtest
