// Choice objects: lists, ranges, single values, and what each kind refuses.

#include <gtest/gtest.h>

#include "value_helpers.h"

#include <functional>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag.h"

namespace {


constexpr int32_t INDEX16_FIRST = 0xFFFF;
constexpr int32_t INDEX16_LAST = 0xFFFE;
constexpr int32_t INDEX16_STEP = 0xFFFD;

// Ranges ------------------------------------------------------------------------------------

SDKChoiceRangeC IntegerRange() {
    return SDKChoiceRangeC(SDKRatC(0, 1), SDKRatC(10, 1), SDKRatC(2, 1), SDKRatC(4, 1), 1, nullptr);
}

TEST(ChoiceRangeTest, SteppedRangeCountsAndComputesItsValues) {
    const SDKChoiceRangeC range = IntegerRange();
    EXPECT_EQ(range.GetFlags(), CHOICE_RANGE);
    EXPECT_TRUE(range.IsRange());
    EXPECT_EQ(range.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(PartsOf(range.GetRational(i)), (Parts{2 * i, 1})) << i;
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_FIRST)), (Parts{0, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_LAST)), (Parts{10, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_STEP)), (Parts{2, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(INDEX16_LAST)), (Parts{10, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(INDEX16_STEP)), (Parts{2, 1}));
    EXPECT_EQ(range.GetLong(3), 6);
    EXPECT_EQ(range.GetLong(INDEX16_FIRST), 0);
    // Past the count the arithmetic goes on.
    EXPECT_EQ(PartsOf(range.GetRational(7)), (Parts{14, 1}));
    EXPECT_EQ(range.GetLongDefault(0), 4);
}

TEST(ChoiceRangeTest, ContinuousRangeOffers1201Values) {
    const SDKChoiceRangeC range(SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(0, 1), SDKRatC(0, 1), 1, nullptr);
    EXPECT_EQ(range.GetCount(), 1201);
    EXPECT_EQ(PartsOf(range.GetRational(0)), (Parts{0, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(600)), (Parts{1, 2}));
    EXPECT_EQ(PartsOf(range.GetRational(1200)), (Parts{1, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_LAST)), (Parts{1, 1}));
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_STEP)), (Parts{0, 1}));
}

TEST(ChoiceRangeTest, RationalStepCountsWholeSteps) {
    const SDKChoiceRangeC range(SDKRatC(100, 1), SDKRatC(1200, 1), SDKRatC(100, 3), SDKRatC(7, 2), 5,
                                nullptr);
    EXPECT_EQ(range.GetCount(), 34);  // 1100 x 3 / 100 + 1
    EXPECT_EQ(PartsOf(range.GetRational(1)), (Parts{400, 3}));
    EXPECT_EQ(range.GetLong(1), 133);
    EXPECT_EQ(PartsOf(range.GetRationalDefault(0)), (Parts{7, 2}));
    EXPECT_EQ(range.GetLongDefault(0), 3);
    EXPECT_EQ(range.GetLength(), 5);
}

TEST(ChoiceRangeTest, StepIsReturnedAsStored) {
    const SDKChoiceRangeC range(SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC::Exact(2, 8), SDKRatC(0, 1), 1,
                                nullptr);
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_STEP)), (Parts{2, 8}));
    EXPECT_EQ(range.GetCount(), 5);
    EXPECT_EQ(PartsOf(range.GetRational(3)), (Parts{3, 4}));
}

// Lists ------------------------------------------------------------------------------------

TEST(ChoiceListTest, LongListAnswersSpecialIndexesAndRefusesOthers) {
    const std::vector<int32_t> values{10, 20, 30};
    const SDKChoiceListLongC list(values, 20, nullptr);
    EXPECT_EQ(list.GetFlags(), CHOICE_LIST);
    EXPECT_FALSE(list.IsRange());
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetLength(), 1);
    EXPECT_EQ(list.GetLong(1), 20);
    EXPECT_EQ(list.GetLong(CHOICE_INDEX_FIRST), 10);
    EXPECT_EQ(list.GetLong(CHOICE_INDEX_LAST), 30);
    EXPECT_EQ(list.GetLong(INDEX16_FIRST), 10);
    EXPECT_EQ(list.GetLong(INDEX16_LAST), 30);
    EXPECT_EQ(list.GetLongDefault(CHOICE_INDEX_STEP), 20);
    EXPECT_EQ(list.GetLongDefault(99), 20);
    for (int32_t index : {CHOICE_INDEX_STEP, INDEX16_STEP, 3, 100, -4, 0xFFFC}) {
        EXPECT_EQ(RaisedBy([&] { list.GetLong(index); }), PIX_ERR_PARAM) << index;
    }
}

TEST(ChoiceListTest, RationalListKeepsItsValuesAsGiven) {
    const std::vector<SDKRatC> values{SDKRatC::Exact(1, 2), SDKRatC::Exact(6, 4)};
    const SDKChoiceListRatC list(values, SDKRatC(1, 2), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(PartsOf(list.GetRational(CHOICE_INDEX_LAST)), (Parts{6, 4}));
    EXPECT_EQ(PartsOf(list.GetRationalDefault(5)), (Parts{1, 2}));
    EXPECT_EQ(RaisedBy([&] { list.GetRational(CHOICE_INDEX_STEP); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { list.GetRational(2); }), PIX_ERR_PARAM);
}

TEST(ChoiceListTest, EmptyListWithoutManagerHasNoValues) {
    const SDKChoiceListLongC list(std::span<const int32_t>(), 7, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetLongDefault(0), 7);
    EXPECT_EQ(RaisedBy([&] { list.GetLong(CHOICE_INDEX_FIRST); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { list.GetLong(CHOICE_INDEX_LAST); }), PIX_ERR_PARAM);
}

class ChoiceListAsciiTest : public ::testing::Test {
protected:
    const std::vector<SDKAsciiChoiceItemC> items{{"A", 1, 7}, {"B", 2, 9}, {"", 3, 11}};
    const SDKChoiceListAsciiC list{items, "Bee", nullptr};
};

TEST_F(ChoiceListAsciiTest, FindTextMatchesExactlyAndHandsBackTheData) {
    uint32_t data = 12345;
    EXPECT_EQ(list.FindText("B", &data), 2);
    EXPECT_EQ(data, 9u);
    data = 12345;
    EXPECT_EQ(list.FindText("b", &data), 0);
    EXPECT_EQ(data, 0u);
    EXPECT_EQ(list.FindText("A", nullptr), 1);
    EXPECT_EQ(list.FindText(nullptr, &data), 3);  // a null text is the empty text
    EXPECT_EQ(data, 11u);
}

TEST_F(ChoiceListAsciiTest, TextsItemsAndLengths) {
    EXPECT_EQ(list.GetFlags(), CHOICE_LIST);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAscii(CHOICE_INDEX_FIRST), "A");
    EXPECT_EQ(list.GetAscii(INDEX16_LAST), "");
    EXPECT_EQ(list.GetAscii(1), "B");
    EXPECT_EQ(list.GetItem(1)->data, 9u);
    EXPECT_EQ(list.GetItem(CHOICE_INDEX_LAST)->value, 3);
    EXPECT_EQ(list.GetAsciiLen(0), 1);  // without the terminating zero
    EXPECT_EQ(list.GetAsciiDefault(), "Bee");
    EXPECT_EQ(list.GetLength(), 4);  // with it
    for (int32_t index : {CHOICE_INDEX_STEP, 3}) {
        EXPECT_EQ(RaisedBy([&] { list.GetAscii(index); }), PIX_ERR_PARAM) << index;
        EXPECT_EQ(RaisedBy([&] { list.GetItem(index); }), PIX_ERR_PARAM) << index;
    }
    // The length is asked for plain positions only.
    for (int32_t index : {CHOICE_INDEX_FIRST, INDEX16_FIRST, 3}) {
        EXPECT_EQ(RaisedBy([&] { list.GetAsciiLen(index); }), PIX_ERR_PARAM) << index;
    }
}

// Single values ------------------------------------------------------------------------------

TEST(ChoiceOneTest, AnswersItsValueForEveryIndex) {
    const SDKChoiceOneLongC one(5);
    EXPECT_EQ(one.GetFlags(), CHOICE_LIST);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetLong(CHOICE_INDEX_STEP), 5);
    EXPECT_EQ(one.GetLongDefault(3), 5);

    const SDKChoiceOneRatC rational(SDKRatC::Exact(6, 4));
    EXPECT_EQ(PartsOf(rational.GetRational(7)), (Parts{6, 4}));
    EXPECT_EQ(PartsOf(rational.GetRationalDefault(0)), (Parts{6, 4}));

    const SDKChoiceOneAsciiC text("abc");
    EXPECT_EQ(text.GetAscii(9), "abc");
    EXPECT_EQ(text.GetAsciiDefault(), "abc");
    EXPECT_EQ(text.GetLength(), 4);
}

// Any value -----------------------------------------------------------------------------------

class ChoiceAnyTest : public ::testing::Test {
protected:
    class AnyDriver : public SDKDriverBaseC {
    public:
        bool IsInDialog() override { return false; }
        ConfigRow* GetConfigTable() override { return nullptr; }  // every key at its default
    };

    AnyDriver driver;
};

TEST_F(ChoiceAnyTest, LongAnswersTheTagsCurrentValueForEveryIndex) {
    SDKTagLongC tag(&driver);
    tag.Initialize();
    tag.SetLong(0, 42);
    const SDKChoiceAnyLongC any(&tag, 7, 3);
    EXPECT_EQ(any.GetFlags(), CHOICE_ANY);
    EXPECT_EQ(any.GetCount(), 1);
    EXPECT_EQ(any.GetLength(), 3);
    for (int32_t index : {0, 5, CHOICE_INDEX_LAST, INDEX16_STEP}) EXPECT_EQ(any.GetLong(index), 42) << index;
    tag.SetLong(0, 43);  // read when asked, not when the choice was made
    EXPECT_EQ(any.GetLong(CHOICE_INDEX_FIRST), 43);
    EXPECT_EQ(any.GetLongDefault(9), 7);
    // Other types' operations answer neutral values rather than refusing.
    EXPECT_EQ(any.GetAscii(0), "bad");
    EXPECT_EQ(any.GetAsciiLen(0), 0);
    EXPECT_EQ(any.GetAsciiDefault(), "bad");
    EXPECT_EQ(PartsOf(any.GetRational(0)), (Parts{0, 1}));
    EXPECT_EQ(PartsOf(any.GetRationalDefault(0)), (Parts{0, 1}));
    EXPECT_EQ(RaisedBy([&] { any.FindText("42", nullptr); }), PIX_ERR_PARAM);
}

TEST_F(ChoiceAnyTest, RationalAnswersTheTagsValueAsStored) {
    SDKTagRatC tag(&driver);
    tag.Initialize();
    tag.SetRational(0, 6, 4);
    const SDKChoiceAnyRatC any(&tag, SDKRatC(1, 3), 1);
    EXPECT_EQ(PartsOf(any.GetRational(CHOICE_INDEX_STEP)), (Parts{6, 4}));
    EXPECT_EQ(PartsOf(any.GetRationalDefault(4)), (Parts{1, 3}));
    EXPECT_EQ(any.GetLong(0), 0);
    EXPECT_EQ(any.GetLongDefault(0), 0);
    EXPECT_EQ(any.GetAscii(0), "bad");
}

TEST_F(ChoiceAnyTest, TextAnswersTheTagsTextAndItsLengthWithTheZero) {
    SDKTagAsciiC tag(&driver);
    tag.Initialize();
    tag.SetAscii("Letter");
    const SDKChoiceAnyAsciiC any(&tag, "A4", 7);
    EXPECT_EQ(any.GetAscii(9), "Letter");
    EXPECT_EQ(any.GetAsciiLen(CHOICE_INDEX_FIRST), 7);
    EXPECT_EQ(any.GetAsciiDefault(), "A4");
    EXPECT_EQ(any.GetLength(), 7);
    EXPECT_EQ(any.GetLong(0), 0);
    EXPECT_EQ(PartsOf(any.GetRational(0)), (Parts{0, 1}));
}

// What each kind refuses ----------------------------------------------------------------------

TEST(ChoiceBaseTest, OperationsAKindDoesNotSupplyAreBadParameters) {
    const SDKChoiceRangeC range = IntegerRange();
    const std::vector<int32_t> longs{1, 2};
    const SDKChoiceListLongC longList(longs, 1, nullptr);
    const SDKChoiceOneAsciiC text("x");
    const SDKChoiceOneLongC one(1);
    uint32_t data = 0;
    const std::function<void()> refused[] = {
        [&] { range.GetAscii(0); },          [&] { range.GetAsciiLen(0); },
        [&] { range.GetAsciiDefault(); },    [&] { range.FindText("x", &data); },
        [&] { range.GetItem(0); },           [&] { longList.GetRational(0); },
        [&] { longList.GetAscii(0); },       [&] { longList.FindText("1", &data); },
        [&] { longList.GetItem(0); },        [&] { text.GetLong(0); },
        [&] { text.GetRationalDefault(0); }, [&] { one.GetAscii(0); },
        [&] { one.GetRational(0); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_EQ(RaisedBy(refused[i]), PIX_ERR_PARAM) << "operation " << i;
    }
}

}  // namespace
