// Checked tag access: values brought into the choice, disabled tags, both sides of a per-side
// tag, the scan thread's driver value, and the defaults walk.

#include <deque>

#include "tag_fixture.h"

namespace tagtest {
namespace {

using TagCheckedTest = TagModelTest;

TEST_F(TagCheckedTest, ARangeSnapsReadsToItsNearestStepAndNeverPastItsEnds) {
    const struct {
        int32_t minimum, maximum, step, stored, read;
    } cases[] = {
        {0, 100, 5, 12, 10},
        {0, 100, 5, 13, 15},
        {0, 100, 5, -3, 0},
        {0, 100, 5, 250, 100},
        {-10, 10, 4, -7, -6},
        {0, 100, 1, 37, 37},
        {0, 100, 0, 37, 37},
        // A maximum off the grid: the range ends at its last step, 8.
        {0, 11, 4, 10, 8},
        {0, 11, 4, 11, 8},
        {0, 11, 4, 5, 4},
    };
    // A deque leaves its elements in place when it grows, so tags already started keep their
    // addresses. A vector could relocate them.
    std::deque<RangeTag> tags;
    for (const auto& c : cases) {
        RangeTag& tag = tags.emplace_back(&driver, "Range", c.minimum, c.maximum, c.step, c.minimum);
        Start({&tag});
        tag.UserSetLong(0, c.stored);
        EXPECT_EQ(tag.GetLong(0), c.read)
            << c.minimum << ".." << c.maximum << " step " << c.step << ": " << c.stored;
    }
}

// A range choice that reports its maximum itself rather than its last step, as a choice of a
// model may.
class OffGridRange : public SDKChoiceBaseC {
public:
    OffGridRange(int32_t minimum, int32_t maximum, int32_t step)
        : m_min(minimum), m_max(maximum), m_step(step) {}
    // Counts the steps that fit, so the step must not be zero. For 0..11 step 4 this gives 3
    // positions (0, 4 and 8), although the reported maximum is 11.
    int32_t GetCount() const override { return (m_max - m_min) / m_step + 1; }
    uint32_t GetFlags() const override { return CHOICE_RANGE; }
    int32_t GetLong(int32_t index) const override {
        // The special indices have to be answered before the arithmetic below, which would treat
        // them as ordinary positions.
        if (index == CHOICE_INDEX_FIRST) return m_min;
        if (index == CHOICE_INDEX_LAST) return m_max;
        if (index == CHOICE_INDEX_STEP) return m_step;
        return m_min + index * m_step;
    }
    SDKRatC GetRational(int32_t index) const override { return SDKRatC(GetLong(index), 1); }

private:
    int32_t m_min, m_max, m_step;
};

TEST_F(TagCheckedTest, ASnappedValueNeverPassesTheMaximumAChoiceReports) {
    class OffGridTag : public RangeTag {
    public:
        using RangeTag::RangeTag;
        std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
            return std::make_unique<OffGridRange>(0, 11, 4);
        }
    };
    OffGridTag tag(&driver, "OffGrid", 0, 11, 4, 0);
    Start({&tag});
    // 11 reads as itself because it is the reported maximum, though its nearest step would be 12.
    // With the stock range choice in the test above, the same stored 11 reads 8.
    const struct { int32_t stored, read; } cases[] = {{10, 8}, {9, 8}, {11, 11}, {7, 8}, {5, 4}};
    for (const auto& c : cases) {
        tag.UserSetLong(0, c.stored);
        EXPECT_EQ(tag.GetLong(0), c.read) << c.stored;  // 10 is nearest to 12, past the maximum
    }
}

// 3/10 is 1.2 steps of 1/4, so it reads 1/4. In the last case 21/20 is below the maximum of 11/10
// but 2.625 steps up. The third step, 6/5, is out of range, so the read falls back to 4/5.
TEST_F(TagCheckedTest, ARationalRangeSnapsReadsTheSameWay) {
    const struct {
        SDKRatC minimum, maximum, step, stored;
        Parts read;
    } cases[] = {
        {SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(1, 4), SDKRatC(3, 10), {1, 4}},
        {SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(1, 4), SDKRatC(-1, 2), {0, 1}},
        {SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(1, 4), SDKRatC(3, 2), {1, 1}},
        {SDKRatC(1, 2), SDKRatC(1, 1), SDKRatC(0, 1), SDKRatC(2, 3), {2, 3}},
        // A maximum off the grid: the range ends at its last step, 4/5.
        {SDKRatC(0, 1), SDKRatC(11, 10), SDKRatC(2, 5), SDKRatC(21, 20), {4, 5}},
    };
    std::deque<RationalRangeTag> tags;
    for (const auto& c : cases) {
        RationalRangeTag& tag =
            tags.emplace_back(&driver, "Fraction", c.minimum, c.maximum, c.step, c.minimum);
        Start({&tag});
        tag.UserSetRational(0, c.stored.num, c.stored.den);
        EXPECT_EQ(PartsOf(SDKRatC(tag.GetRational(0).num, tag.GetRational(0).den)), c.read)
            << c.stored.num << "/" << c.stored.den;
    }
}

TEST_F(TagCheckedTest, ListsAnswerTheirDefaultForAValueTheyLack) {
    ListTag list(&driver, "List", {100, 200, 300}, 200);
    TextListTag text(&driver, "Words", {"Alpha", "Beta"}, "Beta");
    Start({&list, &text});

    // A list does not snap to a neighbour: 150 lies halfway between 100 and 200 and reads 200
    // because that is the default.
    list.UserSetLong(0, 150);
    EXPECT_EQ(list.GetLong(0), 200);
    list.UserSetLong(0, 300);
    EXPECT_EQ(list.GetLong(0), 300);

    text.UserSetAscii("Gamma");
    EXPECT_EQ(text.GetAscii(), "Beta");
    text.UserSetAscii("Alpha");
    EXPECT_EQ(text.GetAscii(), "Alpha");
    text.UserSetAscii("alpha");  // texts match exactly
    EXPECT_EQ(text.GetAscii(), "Beta");
}

TEST_F(TagCheckedTest, ADisabledTagReadsItsDisabledValueAndIgnoresWritesUnlessAllAreBeingSet) {
    RangeTag tag(&driver, "Switched", 0, 100, 1, 40);
    Start({&tag});
    tag.enabled = false;
    EXPECT_EQ(tag.GetLong(0), 0);
    tag.SetLong(0, 60);
    // The user accessor skips the enabled check, so it shows that the write of 60 was dropped and
    // the stored 40 survived.
    EXPECT_EQ(tag.UserGetLong(0), 40);

    driver.SetSettingAll(true);
    EXPECT_EQ(tag.GetLong(0), 40);
    tag.SetLong(0, 60);
    driver.SetSettingAll(false);
    // Read through the user accessor because the tag is still disabled, and GetLong would give the
    // disabled value again.
    EXPECT_EQ(tag.UserGetLong(0), 60);
}

// Window selects which stored element of a per-side tag is accessed: front, back, or a separate
// one for both. `side` and `fraction` are dimensioned by it, `plain` is not.
class PerSideTest : public TagModelTest {
protected:
    PerSideTest() { Start({&window, &side, &plain, &fraction}); }

    // The stored value of one element, read without the checks.
    int32_t StoredAt(int32_t selected) {
        // Leaves Window at WINDOW_BOTH, not at its earlier value, so a test that cares about the
        // selection must check it before calling this. It also goes through side's user accessor
        // and raises if failOn applies.
        window.UserSetLong(0, selected);
        const int32_t value = side.UserGetLong(0);
        window.UserSetLong(0, WINDOW_BOTH);
        return value;
    }
    void StoreAt(int32_t selected, int32_t value) {
        window.UserSetLong(0, selected);
        side.UserSetLong(0, value);
        window.UserSetLong(0, WINDOW_BOTH);
    }
    bool Selected(int32_t selected) { return window.UserGetLong(0) == selected; }

    RangeTag side{&driver, "Side", 0, 100, 1, 50, BY_WINDOW};
    RangeTag plain{&driver, "Plain", 0, 100, 1, 50};
    RationalRangeTag fraction{&driver,       "Fraction",    SDKRatC(0, 1), SDKRatC(1, 1),
                              SDKRatC(0, 1), SDKRatC(1, 2), BY_WINDOW};
};

TEST_F(PerSideTest, WithBothSidesSelectedReadsGiveTheFrontAndWritesReachBothSides) {
    StoreAt(WINDOW_FRONT, 10);
    StoreAt(WINDOW_BACK, 20);
    StoreAt(WINDOW_BOTH, 70);
    EXPECT_EQ(side.GetLong(0), 10);
    EXPECT_TRUE(Selected(WINDOW_BOTH));

    side.SetLong(0, 30);
    EXPECT_TRUE(Selected(WINDOW_BOTH));
    EXPECT_EQ(StoredAt(WINDOW_FRONT), 30);
    EXPECT_EQ(StoredAt(WINDOW_BACK), 30);
    // The both-sides element has a value of its own. A checked write goes to front and back and
    // leaves this 70 alone.
    EXPECT_EQ(StoredAt(WINDOW_BOTH), 70);
}

TEST_F(PerSideTest, WithOneSideSelectedOnlyThatSideIsReadAndWritten) {
    StoreAt(WINDOW_BACK, 20);
    window.SetLong(0, WINDOW_FRONT);
    side.SetLong(0, 30);
    EXPECT_EQ(side.GetLong(0), 30);
    EXPECT_EQ(StoredAt(WINDOW_BACK), 20);
}

TEST_F(PerSideTest, ASettingNotKeptPerSideIsShownDisabledWhileOneSideIsEdited) {
    EXPECT_FALSE(plain.IsDisabled());
    window.SetLong(0, WINDOW_FRONT);
    EXPECT_TRUE(plain.IsDisabled());
    EXPECT_FALSE(side.IsDisabled());
}

// Window stays at both sides during the write, so 1/4 lands in that element alone and the front
// keeps its default of 1/2. An ordinary checked write in the same state would go to front and back
// instead.
TEST_F(PerSideTest, WhileAllAreBeingSetARationalReachesOnlyTheSelectedElement) {
    // Defaults and restored files carry a value for each element, the both-sides one too.
    driver.SetSettingAll(true);
    fraction.SetRational(0, 1, 4);
    driver.SetSettingAll(false);
    EXPECT_EQ(PartsOf(fraction.UserGetRational(0)), (Parts{1, 4}));
    window.SetLong(0, WINDOW_FRONT);
    EXPECT_EQ(PartsOf(fraction.GetRational(0)), (Parts{1, 2}));
}

TEST_F(PerSideTest, AFailedBothSidesWriteLeavesTheUnwrittenSideAndWindowAsTheyWere) {
    for (int32_t failing : {WINDOW_FRONT, WINDOW_BACK}) {
        StoreAt(WINDOW_FRONT, 10);
        StoreAt(WINDOW_BACK, 20);
        side.failOn = [&] { return Selected(failing); };
        EXPECT_EQ(RaisedBy([&] { side.SetLong(0, 30); }), PIX_ERR_SOFTWARE) << failing;
        // Cleared before StoredAt, whose read of the failing side would raise again, and before
        // `failing`, captured by reference, goes out of scope.
        side.failOn = nullptr;
        EXPECT_TRUE(Selected(WINDOW_BOTH)) << failing;
        // The front is written first and is not rolled back. A failure on the front leaves 10 and
        // 20, a failure on the back leaves 30 and 20.
        EXPECT_EQ(StoredAt(WINDOW_FRONT), failing == WINDOW_FRONT ? 10 : 30) << failing;
        EXPECT_EQ(StoredAt(WINDOW_BACK), 20) << failing;
    }
}

TEST_F(PerSideTest, AFailedBothSidesReadPutsWindowBack) {
    // Window is at both sides when the read begins, so the hook fires only once the read has
    // itself switched Window to the front.
    side.failOn = [&] { return Selected(WINDOW_FRONT); };
    EXPECT_EQ(RaisedBy([&] { side.GetLong(0); }), PIX_ERR_SOFTWARE);
    EXPECT_TRUE(Selected(WINDOW_BOTH));

    fraction.failOn = [&] { return Selected(WINDOW_FRONT); };
    EXPECT_EQ(RaisedBy([&] { fraction.GetRational(0); }), PIX_ERR_SOFTWARE);
    EXPECT_TRUE(Selected(WINDOW_BOTH));
}

TEST_F(PerSideTest, DefaultsReachBothSidesAndWindowKeepsItsValue) {
    StoreAt(WINDOW_FRONT, 10);
    StoreAt(WINDOW_BACK, 20);
    window.SetLong(0, WINDOW_FRONT);
    side.SetAllDefaults();
    // Must come before the StoredAt calls, which move Window to both sides.
    EXPECT_TRUE(Selected(WINDOW_FRONT));
    EXPECT_EQ(StoredAt(WINDOW_FRONT), 50);
    EXPECT_EQ(StoredAt(WINDOW_BACK), 50);
}

TEST_F(PerSideTest, AFailingDefaultEndsTheWalkQuietlyWithEverythingPutBack) {
    window.SetLong(0, WINDOW_FRONT);
    side.failOn = [&] { return Selected(WINDOW_BACK); };
    side.SetAllDefaults();  // logs and returns
    side.failOn = nullptr;
    EXPECT_TRUE(Selected(WINDOW_FRONT));
    // A flag left on would let later writes through to disabled tags and keep both-sides writes
    // from reaching front and back.
    EXPECT_FALSE(driver.IsSettingAll());
}

// A tag whose device value is worked out from its stored value, counting how often.
class DeviceValueTag : public RangeTag {
public:
    using RangeTag::RangeTag;
    bool CacheDriverValue() override { return cached; }
    int32_t DriverGetLong(int32_t index) override {
        ++computed;
        // Doubling tells the device value from the stored one: 21 gives 42. Calling GetLong here
        // would lead back into this method on the scan thread.
        return 2 * GetLongCheck(index, true);
    }
    bool cached = false;
    int computed = 0;
};

TEST_F(TagCheckedTest, TheScanThreadReadsTheDriverValueOncePerPageWhenItMayBeCached) {
    DeviceValueTag tag(&driver, "Device", 0, 100, 1, 21);
    Start({&tag});
    driver.BecomeScanThread(true);
    tag.Snapshot();

    EXPECT_EQ(tag.GetLong(0), 42);
    EXPECT_EQ(tag.GetLong(0), 42);
    // Without caching, each of the two reads computes the value anew.
    EXPECT_EQ(tag.computed, 2);

    tag.cached = true;
    tag.StartValueCache();  // the page starts
    tag.GetLong(0);
    tag.GetLong(0);
    EXPECT_EQ(tag.GetLong(0), 42);
    EXPECT_EQ(tag.computed, 3);
    tag.SetLong(0, 30);
    // The new 30 is not seen within the page: the cached 42 holds until the next StartValueCache,
    // after which one computation gives 60.
    EXPECT_EQ(tag.GetLong(0), 42);
    tag.StartValueCache();  // the next page
    EXPECT_EQ(tag.GetLong(0), 60);
    EXPECT_EQ(tag.computed, 4);

    tag.StopValueCache();
    tag.GetLong(0);
    // Once the cache is stopped, a read computes again even though the tag still allows caching.
    EXPECT_EQ(tag.computed, 5);
}

TEST_F(TagCheckedTest, AccessOfTheWrongTypeGivesNeutralValuesExceptARationalStoringALong) {
    RationalRangeTag fraction(&driver, "Fraction", SDKRatC(0, 1), SDKRatC(100, 1), SDKRatC(0, 1),
                              SDKRatC(1, 2));
    RangeTag number(&driver, "Number", 0, 100, 1, 5);
    TextListTag text(&driver, "Words", {"Alpha"}, "Alpha");
    Start({&fraction, &number, &text});

    fraction.SetLong(0, 7);
    EXPECT_EQ(PartsOf(fraction.GetRational(0)), (Parts{7, 1}));
    fraction.UserSetLong(0, 9);
    EXPECT_EQ(PartsOf(fraction.UserGetRational(0)), (Parts{9, 1}));
    // The conversion works for writes only: the stored 9/1 is not turned back into a long, and the
    // read gives the neutral 1.
    EXPECT_EQ(fraction.GetLong(0), 1);
    EXPECT_EQ(PartsOf(number.GetRational(0)), (Parts{1, 1}));
    EXPECT_EQ(number.GetAscii(), "bad");
    number.SetAscii("9");
    EXPECT_EQ(number.GetLong(0), 5);
    text.SetLong(0, 3);
    EXPECT_EQ(text.GetAscii(), "Alpha");
}

}  // namespace
}  // namespace tagtest
