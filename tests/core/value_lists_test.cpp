// Excluded and allowed value lists, and how they narrow list and range choices.

#include <gtest/gtest.h>

#include <vector>

#include "core/choices/choice.h"
#include "core/choices/value_lists.h"
#include "core/isis.h"

namespace {

struct Parts {
    int32_t num;
    int32_t den;
    bool operator==(const Parts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Parts& p) { return out << p.num << "/" << p.den; }
Parts PartsOf(SDKRatC r) { return {r.num, r.den}; }

std::vector<Parts> RationalsOf(const SDKChoiceBaseC& choice) {
    std::vector<Parts> values;
    for (int32_t i = 0; i < choice.GetCount(); ++i) values.push_back(PartsOf(choice.GetRational(i)));
    return values;
}

std::vector<int32_t> LongsOf(const SDKChoiceBaseC& choice) {
    std::vector<int32_t> values;
    for (int32_t i = 0; i < choice.GetCount(); ++i) values.push_back(choice.GetLong(i));
    return values;
}

SDKRatC Whole(int32_t value) { return SDKRatC(value, 1); }

// The lists --------------------------------------------------------------------------------

TEST(NodeListTest, HoldsEachValueOnceNewestFirst) {
    CNodeList<SDKRatC> list;
    list.Add(Whole(1));
    list.Add(Whole(2));
    list.Add(SDKRatC(1, 2));
    list.Add(SDKRatC::Exact(2, 4));  // equal to 1/2
    list.Add(Whole(1));
    EXPECT_EQ(list.Count(), 3);
    std::vector<Parts> order;
    for (const SDKRatC& value : list.Values()) order.push_back(PartsOf(value));
    EXPECT_EQ(order, (std::vector<Parts>{{1, 2}, {2, 1}, {1, 1}}));

    list.Remove(SDKRatC::Exact(3, 6));
    EXPECT_FALSE(list.Contains(SDKRatC(1, 2)));
    EXPECT_EQ(list.Count(), 2);
    list.Remove(Whole(9));  // absent: nothing changes
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.Contains(Whole(1)));
}

TEST(NodeListTest, TextItemsAreEqualByTheirTextAlone) {
    CNodeList<SDKAsciiChoiceItemC> list;
    list.Add(SDKAsciiChoiceItemC("Letter", 1, 7));
    list.Add(SDKAsciiChoiceItemC("Letter", 2, 9));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Contains(SDKAsciiChoiceItemC("Letter")));
    EXPECT_FALSE(list.Contains(SDKAsciiChoiceItemC("letter")));
    list.Remove(SDKAsciiChoiceItemC("Letter", 5, 5));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(NodeListTest, ManagerKeepsAllowedValuesThatAreNotExcluded) {
    CNodeListManager<SDKRatC> manager;
    EXPECT_TRUE(manager.Keeps(Whole(1)));
    manager.AddExcluded(Whole(2));
    EXPECT_TRUE(manager.Keeps(Whole(1)));
    EXPECT_FALSE(manager.Keeps(Whole(2)));
    manager.AddAllowed(Whole(1));
    manager.AddAllowed(Whole(2));
    EXPECT_TRUE(manager.HasAllowed());
    EXPECT_TRUE(manager.Keeps(Whole(1)));
    EXPECT_FALSE(manager.Keeps(Whole(2)));
    EXPECT_FALSE(manager.Keeps(Whole(3)));
    manager.ClearAllowed();
    manager.RemoveExcluded(Whole(2));
    EXPECT_FALSE(manager.HasAllowed());
    EXPECT_TRUE(manager.Keeps(Whole(3)));
}

// Filtering lists ----------------------------------------------------------------------------

TEST(ValueListFilterTest, LongListKeepsWhatTheListsLetThrough) {
    const std::vector<int32_t> values{50, 100, 150, 200};
    struct Case {
        const char* what;
        std::vector<int32_t> excluded, allowed;
        std::vector<int32_t> expected;
        int32_t expectedDefault;
    };
    const Case cases[] = {
        {"nothing narrowed", {}, {}, {50, 100, 150, 200}, 100},
        {"100 excluded", {100}, {}, {50, 150, 200}, 50},
        {"150 and 200 allowed", {}, {150, 200}, {150, 200}, 150},
        {"all excluded: the middle value stays", {50, 100, 150, 200}, {}, {150}, 150},
        {"allowed but excluded", {150}, {100, 150}, {100}, 100},
        {"only values not in the list allowed", {}, {7}, {150}, 150},
    };
    for (const Case& c : cases) {
        SDKValueListManagerLong manager;
        for (int32_t v : c.excluded) manager.AddExcluded(Whole(v));
        for (int32_t v : c.allowed) manager.AddAllowed(Whole(v));
        const SDKChoiceListLongC list(values, 100, &manager);
        EXPECT_EQ(LongsOf(list), c.expected) << c.what;
        EXPECT_EQ(list.GetLongDefault(0), c.expectedDefault) << c.what;
    }
}

TEST(ValueListFilterTest, EmptyListCannotBeNarrowed) {
    SDKValueListManagerLong manager;
    IsisError raised = 0;
    try {
        SDKChoiceListLongC list(std::span<const int32_t>(), 0, &manager);
    } catch (IsisError code) {
        raised = code;
    }
    EXPECT_EQ(raised, PIX_ERR_SOFTWARE);
}

TEST(ValueListFilterTest, RationalListComparesByValue) {
    SDKValueListManagerRat manager;
    manager.AddExcluded(SDKRatC(1, 2));
    const std::vector<SDKRatC> values{SDKRatC(1, 4), SDKRatC::Exact(2, 4), SDKRatC(3, 4)};
    const SDKChoiceListRatC excluded(values, SDKRatC::Exact(2, 4), &manager);
    EXPECT_EQ(RationalsOf(excluded), (std::vector<Parts>{{1, 4}, {3, 4}}));
    EXPECT_EQ(PartsOf(excluded.GetRationalDefault(0)), (Parts{1, 4}));

    // A default written differently from the value it equals stays as written.
    manager.ClearExcluded();
    const SDKChoiceListRatC kept(values, SDKRatC::Exact(6, 8), &manager);
    EXPECT_EQ(PartsOf(kept.GetRationalDefault(0)), (Parts{6, 8}));
}

TEST(ValueListFilterTest, TextListDropsItemsByTextKeepingTheirWords) {
    const std::vector<SDKAsciiChoiceItemC> items{{"A", 1, 7}, {"B", 2, 9}, {"C", 3, 11}};
    SDKValueListManagerAscii manager;
    manager.AddExcluded(SDKAsciiChoiceItemC("B"));
    const SDKChoiceListAsciiC list(items, "B", &manager);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAscii(0), "A");
    EXPECT_EQ(list.GetItem(1)->text, "C");
    EXPECT_EQ(list.GetItem(1)->value, 3);
    EXPECT_EQ(list.GetItem(1)->data, 11u);
    EXPECT_EQ(list.GetAsciiDefault(), "A");
    EXPECT_EQ(list.GetLength(), 2);

    manager.AddAllowed(SDKAsciiChoiceItemC("C"));
    const SDKChoiceListAsciiC allowed(items, "B", &manager);
    ASSERT_EQ(allowed.GetCount(), 1);
    EXPECT_EQ(allowed.GetAscii(CHOICE_INDEX_FIRST), "C");
    EXPECT_EQ(allowed.GetAsciiDefault(), "C");
}

// Filtering ranges ---------------------------------------------------------------------------

SDKChoiceRangeC IntegerRange(const SDKValueListManagerRat* manager) {
    return SDKChoiceRangeC(Whole(0), Whole(10), Whole(2), Whole(4), 1, manager);
}

TEST(ValueListFilterTest, NarrowedRangeBecomesAList) {
    SDKValueListManagerRat manager;
    manager.AddExcluded(Whole(4));
    const SDKChoiceRangeC range = IntegerRange(&manager);
    EXPECT_EQ(range.GetFlags(), CHOICE_LIST);
    EXPECT_TRUE(range.IsRange());
    EXPECT_EQ(RationalsOf(range), (std::vector<Parts>{{0, 1}, {2, 1}, {6, 1}, {8, 1}, {10, 1}}));
    EXPECT_EQ(PartsOf(range.GetRationalDefault(0)), (Parts{0, 1}));
    EXPECT_EQ(range.GetLongDefault(0), 0);
    EXPECT_EQ(range.GetLong(2), 6);
    EXPECT_EQ(PartsOf(range.GetRational(CHOICE_INDEX_LAST)), (Parts{10, 1}));
    EXPECT_EQ(range.GetLength(), 1);
    // As a list it has no step and nothing past its values.
    for (int32_t index : {CHOICE_INDEX_STEP, 5}) {
        EXPECT_THROW(range.GetRational(index), IsisError) << index;
    }
}

TEST(ValueListFilterTest, RangeStaysAListAfterItsListsAreCleared) {
    SDKValueListManagerRat manager;
    manager.AddExcluded(Whole(4));
    manager.ClearExcluded();
    const SDKChoiceRangeC range = IntegerRange(&manager);
    EXPECT_EQ(range.GetFlags(), CHOICE_LIST);
    EXPECT_EQ(range.GetCount(), 6);
    EXPECT_EQ(range.GetLongDefault(0), 4);
}

TEST(ValueListFilterTest, RangeThatKeepsNothingKeepsItsMiddleValue) {
    SDKValueListManagerRat manager;
    manager.AddAllowed(Whole(7));
    const SDKChoiceRangeC range(Whole(0), Whole(4), Whole(1), Whole(0), 1, &manager);
    EXPECT_EQ(RationalsOf(range), (std::vector<Parts>{{2, 1}}));
    EXPECT_EQ(range.GetLongDefault(0), 2);
}

TEST(ValueListFilterTest, RationalAndContinuousRangesAreNarrowedByValue) {
    SDKValueListManagerRat manager;
    manager.AddExcluded(SDKRatC(400, 3));
    const SDKChoiceRangeC stepped(Whole(100), Whole(1200), SDKRatC(100, 3), Whole(100), 1, &manager);
    EXPECT_EQ(stepped.GetCount(), 33);
    EXPECT_EQ(PartsOf(stepped.GetRational(1)), (Parts{500, 3}));
    EXPECT_EQ(stepped.GetLong(1), 166);

    SDKValueListManagerRat allowed;
    allowed.AddAllowed(SDKRatC(1, 2));
    allowed.AddAllowed(SDKRatC::Exact(3, 12));
    const SDKChoiceRangeC continuous(Whole(0), Whole(1), Whole(0), Whole(0), 1, &allowed);
    EXPECT_EQ(RationalsOf(continuous), (std::vector<Parts>{{1, 4}, {1, 2}}));
    EXPECT_EQ(PartsOf(continuous.GetRationalDefault(0)), (Parts{1, 4}));
}

TEST(ValueListFilterTest, RangesOf64000ValuesOrMoreAreNeverExpanded) {
    SDKValueListManagerRat manager;
    manager.AddExcluded(Whole(5));
    const SDKChoiceRangeC large(Whole(0), Whole(100000), Whole(1), Whole(5), 1, &manager);
    EXPECT_EQ(large.GetFlags(), CHOICE_RANGE);
    EXPECT_EQ(large.GetCount(), 100001);
    EXPECT_EQ(large.GetLong(5), 5);

    const SDKChoiceRangeC limit(Whole(0), Whole(63999), Whole(1), Whole(0), 1, &manager);
    EXPECT_EQ(limit.GetFlags(), CHOICE_RANGE);
    const SDKChoiceRangeC below(Whole(0), Whole(63998), Whole(1), Whole(0), 1, &manager);
    EXPECT_EQ(below.GetFlags(), CHOICE_LIST);
    EXPECT_EQ(below.GetCount(), 63998);
    EXPECT_EQ(below.GetLong(5), 6);
}

TEST(ValueListFilterTest, ChoicesBuiltWithoutAManagerAreLeftAsTheyAre) {
    const SDKChoiceRangeC range = IntegerRange(nullptr);
    EXPECT_EQ(range.GetFlags(), CHOICE_RANGE);
    const std::vector<int32_t> values{1, 2};
    const SDKChoiceListLongC list(values, 9, nullptr);
    EXPECT_EQ(list.GetLongDefault(0), 9);
}

}  // namespace
