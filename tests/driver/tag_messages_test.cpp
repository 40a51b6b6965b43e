// The tag and choice messages through PixMain: reads, defaults, choices, the host's narrowing of
// choices, the saved-value stacks and the both-sides write.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_fixture.h"

using isishost::Rational;

namespace {

// The host's view of the ISIS numbers that these messages carry.
constexpr uint32_t kChoiceAny = 0x80000, kChoiceList = 0x40000, kChoiceRange = 0x20000;
constexpr int32_t kFrontSide = 1, kBackSide = -1;

// A started driver plus shorthand for messages that name a tag. The helpers that return a value
// check the message's result themselves with EXPECT, so a failure is recorded but the test runs on
// with whatever came back.
class TagMessagesTest : public StartedDriverTest {
protected:
    // The high word means something different per message: an index into the tag's values or
    // choices, a text buffer's length, or the code of a choice change. The raw result is returned
    // unchecked, as several tests expect errors.
    int32_t Send(uint16_t message, uint16_t tag, uint16_t high, int32_t lParam2) {
        return driver.Send(message, TagParam(tag, high), lParam2);
    }
    uint16_t Word(uint16_t message, uint16_t tag, uint16_t high = 0) {
        // Starts at 0xFFFF, so a message that succeeds without storing anything shows up as 65535
        // and not as a plausible 0.
        uint16_t word = 0xFFFF;
        EXPECT_EQ(Send(message, tag, high, ValueOf(&word)), 0);
        return word;
    }
    // The driver is told length while the buffer holds one zeroed byte more, so the text still
    // ends if all length bytes are filled. Length counts the terminator: 4 yields "Let" from
    // "Letter".
    std::string Text(uint16_t message, uint16_t tag, uint16_t length = 256) {
        std::vector<char> buffer(length + 1u, '\0');
        EXPECT_EQ(Send(message, tag, length, ValueOf(buffer.data())), 0);
        return buffer.data();
    }
    // The values a long tag's choice offers now.
    std::vector<int32_t> ChoiceLongs(uint16_t tag) {
        // Count first, then each index below it. Indexes run over what is offered at that moment:
        // with 2 excluded from 1, 2, 7 the count is 2 and index 1 answers 7.
        std::vector<int32_t> values(Word(PIX_CHOICE_GET_COUNT, tag));
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(driver.GetChoiceLong(tag, static_cast<uint16_t>(i), values[i]), 0);
        }
        return values;
    }
    // Returns bare numerators, which stand for the whole value because each denominator is checked
    // to be 1; expected lists can then be written as plain numbers.
    std::vector<int32_t> ChoiceNumerators(uint16_t tag) {
        std::vector<int32_t> values(Word(PIX_CHOICE_GET_COUNT, tag));
        for (size_t i = 0; i < values.size(); ++i) {
            Rational value{};
            EXPECT_EQ(Send(PIX_CHOICE_GET_RATIONAL, tag, static_cast<uint16_t>(i), ValueOf(&value)), 0);
            EXPECT_EQ(value.den, 1);
            values[i] = value.num;
        }
        return values;
    }
    std::vector<std::string> ChoiceTexts(uint16_t tag) {
        std::vector<std::string> texts(Word(PIX_CHOICE_GET_COUNT, tag));
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(driver.GetChoiceAscii(tag, static_cast<uint16_t>(i), texts[i]), 0);
        }
        return texts;
    }
};

using Longs = std::vector<int32_t>;

}  // namespace

TEST_F(TagMessagesTest, ReadsAnswerEachTypeAndMissingTagsRaise) {
    EXPECT_EQ(Long(test_tags::COMPRESSION), 1);
    Rational resolution{};
    ASSERT_EQ(driver.GetRational(test_tags::XRESOLUTION, 0, resolution), 0);
    EXPECT_EQ(resolution.num, 200);
    EXPECT_EQ(resolution.den, 1);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::PAGE_SIZE), "Letter");
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::COMPRESSION), "1") << "any tag reads as text";

    EXPECT_EQ(Word(PIX_TAG_GET_LENGTH, test_tags::PAGE_SIZE), 7) << "a text's length counts its terminator";
    EXPECT_EQ(Word(PIX_TAG_GET_LENGTH, test_tags::COMPRESSION), 1) << "other tags count their values";
    EXPECT_EQ(Word(PIX_TAG_GET_TYPE, test_tags::PAGE_SIZE), TAG_TYPE_ASCII);
    EXPECT_EQ(Word(PIX_TAG_GET_TYPE, test_tags::COMPRESSION), TAG_TYPE_LONG);
    EXPECT_EQ(Word(PIX_TAG_GET_TYPE, test_tags::XRESOLUTION), TAG_TYPE_RATIONAL);

    // Gives the messages a valid place to store to, so the missing tag is the reason for the error
    // and not a null address.
    uint32_t word = 0;
    for (uint16_t message :
         {PIX_TAG_GET_LONG,        PIX_TAG_GET_RATIONAL, PIX_TAG_GET_ASCII,        PIX_TAG_GET_LENGTH,
          PIX_TAG_GET_TWAIN_INFO,  PIX_TAG_GET_LONG_DEF, PIX_TAG_GET_RATIONAL_DEF, PIX_TAG_GET_ASCII_DEF,
          PIX_TAG_GET_LENGTH_DEF,  PIX_TAG_GET_TYPE,     PIX_CHOICE_GET_COUNT,     PIX_CHOICE_GET_LONG,
          PIX_CHOICE_GET_RATIONAL, PIX_CHOICE_GET_ASCII, PIX_CHOICE_GET_ASCII_LEN, PIX_CHOICE_GET_FLAGS,
          PIX_TAG_SAVE_VALUE,      PIX_TAG_FLUSH_VALUE,  PIX_TAG_RESTORE_VALUE,    PIX_CHOICE_MODIFY_LONG}) {
        EXPECT_EQ(static_cast<uint32_t>(Send(message, test_tags::MISSING, 0, ValueOf(&word))), 0xEE6A0000u)
            << std::hex << message;
    }
}

TEST_F(TagMessagesTest, DefaultsAnswerTheChoicesDefaultWhateverTheValue) {
    // All three values move off their defaults first; otherwise a message that answered the
    // current value would pass too.
    ASSERT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 7), 0);
    ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "A4"), 0);
    ASSERT_EQ(driver.SetRational(test_tags::XRESOLUTION, 0, {300, 1}), 0);

    int32_t value = 0;
    ASSERT_EQ(Send(PIX_TAG_GET_LONG_DEF, test_tags::COMPRESSION, 0, ValueOf(&value)), 0);
    EXPECT_EQ(value, 1);
    Rational resolution{};
    ASSERT_EQ(Send(PIX_TAG_GET_RATIONAL_DEF, test_tags::XRESOLUTION, 0, ValueOf(&resolution)), 0);
    EXPECT_EQ(resolution.num, 200);
    EXPECT_EQ(resolution.den, 1);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII_DEF, test_tags::PAGE_SIZE), "Letter");
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII_DEF, test_tags::PAGE_SIZE, 4), "Let") << "bounded by the host's length";
    EXPECT_EQ(Word(PIX_TAG_GET_LENGTH_DEF, test_tags::PAGE_SIZE), 7);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII_DEF, test_tags::SCANNER_ID), "TESTDRV") << "a free text's default";
}

TEST(TagMessages, TextDefaultIsTheDisplayTextOfItsListItem) {
    isishost::DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    // Placed before the instance is created and loaded, which is why this test sets up a driver of
    // its own instead of using the fixture's.
    DriverLocalization localization("Letter=Brief\r\n");
    isishost::DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
    ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "A4"), 0);

    char text[64] = "";
    // The default item is still "Letter"; the A4 set above keeps the current value from passing
    // for it. What the host gets is the item's translation.
    ASSERT_EQ(driver.Send(PIX_TAG_GET_ASCII_DEF, TagParam(test_tags::PAGE_SIZE, sizeof text), ValueOf(text)),
              0);
    EXPECT_STREQ(text, "Brief");
    uint16_t length = 0;
    ASSERT_EQ(driver.Send(PIX_TAG_GET_LENGTH_DEF, TagParam(test_tags::PAGE_SIZE), ValueOf(&length)), 0);
    EXPECT_EQ(length, 6) << "the display text's length";
}

TEST_F(TagMessagesTest, ChoicesAnswerSpecialIndexesInTheir16BitForms) {
    // Read as signed 16-bit numbers these are -1, -2 and -3. They share the word with ordinary
    // indexes, which count from 0.
    constexpr uint16_t FIRST = 0xFFFF, LAST = 0xFFFE, STEP = 0xFFFD;
    struct Case {
        uint16_t tag;
        uint16_t index;
        int32_t value;
    };
    // Stepped is the range 0 to 11 in steps of 4: 0, 4 and 8.
    const Case cases[] = {
        {test_tags::STEPPED, FIRST, 0}, {test_tags::STEPPED, LAST, 8},      {test_tags::STEPPED, STEP, 4},
        {test_tags::STEPPED, 1, 4},     {test_tags::COMPRESSION, FIRST, 1}, {test_tags::COMPRESSION, LAST, 7},
        {test_tags::COMPRESSION, 1, 2},
    };
    // LAST on the range is 8, not its upper bound 11: the steps reach 0, 4 and 8, and the next,
    // 12, lies outside.
    for (const Case& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(driver.GetChoiceLong(c.tag, c.index, value), 0) << c.tag << " " << c.index;
        EXPECT_EQ(value, c.value) << c.tag << " " << c.index;
    }
    int32_t value = 0;
    EXPECT_EQ(ResultErrorNumber(driver.GetChoiceLong(test_tags::COMPRESSION, STEP, value)), PIX_ERR_PARAM)
        << "a list has no step";
    EXPECT_EQ(ResultErrorNumber(driver.GetChoiceLong(test_tags::COMPRESSION, 3, value)), PIX_ERR_PARAM);
    Rational largest{};
    ASSERT_EQ(Send(PIX_CHOICE_GET_RATIONAL, test_tags::XRESOLUTION, LAST, ValueOf(&largest)), 0);
    EXPECT_EQ(largest.num, 300);

    EXPECT_EQ(Word(PIX_CHOICE_GET_COUNT, test_tags::STEPPED), 3);
    uint32_t flags = 0;
    ASSERT_EQ(driver.GetChoiceFlags(test_tags::STEPPED, flags), 0);
    EXPECT_EQ(flags, kChoiceRange);
    ASSERT_EQ(driver.GetChoiceFlags(test_tags::COMPRESSION, flags), 0);
    EXPECT_EQ(flags, kChoiceList);
    ASSERT_EQ(driver.GetChoiceFlags(test_tags::SCANNER_ID, flags), 0);
    EXPECT_EQ(flags, kChoiceAny);
    EXPECT_EQ(Word(PIX_CHOICE_GET_ASCII_LEN, test_tags::PAGE_SIZE, 2), 6) << "\"Legal\" and its terminator";
    EXPECT_EQ(ChoiceTexts(test_tags::PAGE_SIZE), (std::vector<std::string>{"Letter", "A4", "Legal"}));
}

TEST_F(TagMessagesTest, ModifyCodesNarrowAndWidenTheChoices) {
    struct Step {
        int32_t code;
        int32_t value;
        Longs choices;
    };
    // The rows build on one another, so their order matters. After code 3 empties the exclusions,
    // the first code 4 cuts the offer down to 7 alone, the second adds 2, and code 5 takes 7 away
    // again and leaves 2. Code 9 changes nothing yet still answers 0.
    const Step steps[] = {
        {1, 2, {1, 7}},     // exclude 2
        {1, 7, {1}},        // exclude 7
        {2, 7, {1, 7}},     // no longer exclude 7
        {3, 0, {1, 2, 7}},  // exclude nothing
        {4, 7, {7}},        // allow only 7
        {4, 2, {2, 7}},     // and 2
        {5, 7, {2}},        // no longer 7
        {6, 0, {1, 2, 7}},  // allow everything
        {9, 2, {1, 2, 7}},  // no such code
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "code " << step.code << " value " << step.value);
        EXPECT_EQ(Send(PIX_CHOICE_MODIFY_LONG, test_tags::COMPRESSION, static_cast<uint16_t>(step.code),
                       step.value),
                  0);
        EXPECT_EQ(ChoiceLongs(test_tags::COMPRESSION), step.choices);
    }

    // Written unreduced, so it removes the choice 200/1 only if the driver compares values and not
    // numerators and denominators.
    const Rational twoHundred{400, 2};
    ASSERT_EQ(Send(PIX_CHOICE_MODIFY_RATIONAL, test_tags::XRESOLUTION, 1, ValueOf(&twoHundred)), 0);
    EXPECT_EQ(ChoiceNumerators(test_tags::XRESOLUTION), (Longs{100, 300})) << "400/2 is 200";
    EXPECT_EQ(static_cast<uint32_t>(Send(PIX_CHOICE_MODIFY_RATIONAL, test_tags::XRESOLUTION, 2, 0)),
              0xEE6B0000u)
        << "a code that takes a value needs its address";
    EXPECT_EQ(Send(PIX_CHOICE_MODIFY_RATIONAL, test_tags::XRESOLUTION, 9, 0), 0)
        << "an unknown code reads nothing";
    EXPECT_EQ(Send(PIX_CHOICE_MODIFY_RATIONAL, test_tags::XRESOLUTION, 3, 0), 0) << "clearing takes no value";
    EXPECT_EQ(ChoiceNumerators(test_tags::XRESOLUTION), (Longs{100, 200, 300}));

    // This exclusion stays in force to the end of the test, where the mismatched messages have to
    // leave it alone: code 6 sent as a long would otherwise bring A4 back.
    ASSERT_EQ(Send(PIX_CHOICE_MODIFY_ASCII, test_tags::PAGE_SIZE, 1, ValueOf("A4")), 0);
    EXPECT_EQ(ChoiceTexts(test_tags::PAGE_SIZE), (std::vector<std::string>{"Letter", "Legal"}));

    // A message whose value type is not the tag's does nothing.
    EXPECT_EQ(Send(PIX_CHOICE_MODIFY_LONG, test_tags::PAGE_SIZE, 6, 0), 0);
    // Code 1 with the text "2" would drop 2 from the list if the driver converted it; the final
    // check still finds 1, 2, 7.
    EXPECT_EQ(Send(PIX_CHOICE_MODIFY_ASCII, test_tags::COMPRESSION, 1, ValueOf("2")), 0);
    EXPECT_EQ(Send(PIX_CHOICE_MODIFY_RATIONAL, test_tags::COMPRESSION, 1, ValueOf(&twoHundred)), 0);
    EXPECT_EQ(ChoiceTexts(test_tags::PAGE_SIZE), (std::vector<std::string>{"Letter", "Legal"}));
    EXPECT_EQ(ChoiceLongs(test_tags::COMPRESSION), (Longs{1, 2, 7}));
}

TEST_F(TagMessagesTest, SavedValuesComeBackOnceForOneTagOrAll) {
    // Saves 1, overwrites it with 7 and gets 1 back. The restore uses up the saved entry, so a
    // second one has nothing to take.
    ASSERT_EQ(Send(PIX_TAG_SAVE_VALUE, test_tags::COMPRESSION, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 7), 0);
    ASSERT_EQ(Send(PIX_TAG_RESTORE_VALUE, test_tags::COMPRESSION, 0, 0), 0);
    EXPECT_EQ(Long(test_tags::COMPRESSION), 1);
    EXPECT_EQ(static_cast<uint32_t>(Send(PIX_TAG_RESTORE_VALUE, test_tags::COMPRESSION, 0, 0)), 0xEE6B0000u)
        << "nothing left to restore";

    ASSERT_EQ(Send(PIX_TAG_SAVE_VALUE, test_tags::COMPRESSION, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 2), 0);
    ASSERT_EQ(Send(PIX_TAG_FLUSH_VALUE, test_tags::COMPRESSION, 0, 0), 0);
    EXPECT_EQ(Long(test_tags::COMPRESSION), 2) << "a flush keeps the value and forgets the saved one";
    EXPECT_EQ(ResultErrorNumber(Send(PIX_TAG_RESTORE_VALUE, test_tags::COMPRESSION, 0, 0)), PIX_ERR_PARAM);

    // Tag 0 stands for all tags. What is saved is the state of this moment, so compression comes
    // back as the 2 left by the flush and not as its default 1.
    ASSERT_EQ(Send(PIX_TAG_SAVE_VALUE, 0, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 7), 0);
    ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "Legal"), 0);
    ASSERT_EQ(Send(PIX_TAG_RESTORE_VALUE, 0, 0, 0), 0);
    EXPECT_EQ(Long(test_tags::COMPRESSION), 2);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::PAGE_SIZE), "Letter");
    EXPECT_EQ(Send(PIX_TAG_RESTORE_VALUE, 0, 0, 0), 0) << "for all tags, nothing to restore is no error";
    EXPECT_EQ(Send(PIX_TAG_FLUSH_VALUE, 0, 0, 0), 0);
}

TEST_F(TagMessagesTest, SetDefaultResetsOneTagOrAll) {
    ASSERT_EQ(driver.SetLong(test_tags::COMPRESSION, 0, 7), 0);
    ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "A4"), 0);
    ASSERT_EQ(driver.SetAscii(test_tags::SCANNER_ID, "OTHER"), 0);
    // A reset naming one tag leaves the others alone, hence the page size still reads A4; tag 0
    // then resets the rest.
    ASSERT_EQ(Send(PIX_TAG_SET_DEFAULT, test_tags::COMPRESSION, 0, 0), 0);
    EXPECT_EQ(Long(test_tags::COMPRESSION), 1);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::PAGE_SIZE), "A4");

    ASSERT_EQ(Send(PIX_TAG_SET_DEFAULT, 0, 0, 0), 0);
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::PAGE_SIZE), "Letter");
    EXPECT_EQ(Text(PIX_TAG_GET_ASCII, test_tags::SCANNER_ID), "TESTDRV") << "the framework's tags too";
}

TEST(TagMessages, AllTagMessagesAnswerBeforeTheStart) {
    isishost::DriverModule module(kTestDriver);
    isishost::DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    // Sent in this order with tag 0 for all tags: the save gives the restore something to take
    // back, and the flush then runs with nothing left. All of it has to work on a driver that is
    // loaded but not started.
    for (uint16_t message :
         {PIX_TAG_SET_DEFAULT, PIX_TAG_SAVE_VALUE, PIX_TAG_RESTORE_VALUE, PIX_TAG_FLUSH_VALUE}) {
        EXPECT_EQ(driver.Send(message, 0, 0), 0) << std::hex << message;
    }
    std::string id;
    ASSERT_EQ(driver.GetAscii(test_tags::SCANNER_ID, id), 0)
        << "the framework's tags have values from the load";
    EXPECT_EQ(id, "TESTDRV");
    EXPECT_EQ(driver.Start(), 0);
}

TEST_F(TagMessagesTest, FailedBackSideWriteLeavesTheSideSelectorAsItWas) {
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, kFrontSide), 0);
    // Written with the front selected, yet the back takes 80 as well, as the last check shows.
    ASSERT_EQ(driver.SetLong(test_tags::SIDE_LIMITED, 0, 80), 0);
    // 200 is refused for the back's lower limit, though the front was selected and stays so. A
    // selector left on the back by the failed write would send the host's next per-side read to
    // the wrong side.
    EXPECT_EQ(ResultErrorNumber(driver.SetLong(test_tags::SIDE_LIMITED, 0, 200)), PIX_ERR_PARAM)
        << "the back side takes at most " << test_tags::SIDE_LIMITED_BACK_MAX;
    EXPECT_EQ(Long(test_tags::WINDOW), kFrontSide);

    ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, kBackSide), 0);
    EXPECT_EQ(Long(test_tags::SIDE_LIMITED), 80) << "the back keeps what both sides were last given";
}
