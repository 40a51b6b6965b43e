// Tag value storage: elements per combination of the dimension tags, value sets per thread
// role, saved sets, and what happens to indexes and lengths outside the stored values.

#include <climits>

#include "tag_fixture.h"

namespace tagtest {
namespace {

// A dimension tag without the model's checked accessors: it holds whatever it is given, also
// values outside its own range.
class RawDimensionTag : public SDKTagLongC {
public:
    RawDimensionTag(SDKDriverBaseC* driver, const char* name) : SDKTagLongC(driver), m_name(name) {}
    const char* GetName() override { return m_name; }
    std::unique_ptr<SDKChoiceBaseC> GetChoice() override {
        // Three values, -1 to 1 in steps of 1. They size a tag that has this one as its dimension,
        // while the value held here may still lie outside them.
        return std::make_unique<SDKChoiceRangeC>(SDKRatC(-1, 1), SDKRatC(1, 1), SDKRatC(1, 1), SDKRatC(0, 1),
                                                 1, nullptr);
    }

private:
    const char* m_name;
};

using TagStorageTest = TagModelTest;

TEST_F(TagStorageTest, ATagHasNoValuesUntilInitializedAndThenOneElement) {
    RangeTag tag(&driver, "Plain", 0, 100, 1, 7);
    EXPECT_FALSE(tag.IsInitialized());
    // Before Initialize there is no storage to index, so reading, writing and saving raise a
    // software error; a bad index into existing values raises PIX_ERR_PARAM instead.
    EXPECT_EQ(RaisedBy([&] { tag.GetLong(0); }), PIX_ERR_SOFTWARE);
    EXPECT_EQ(RaisedBy([&] { tag.SetLong(0, 1); }), PIX_ERR_SOFTWARE);
    EXPECT_EQ(RaisedBy([&] { tag.PushValues(); }), PIX_ERR_SOFTWARE);

    Start({&window, &tag});
    EXPECT_TRUE(tag.IsInitialized());
    EXPECT_EQ(tag.ElementCount(), 1);
    EXPECT_EQ(tag.GetIndex(), 0);
    EXPECT_EQ(tag.GetLength(), 1);
    EXPECT_EQ(tag.GetLong(0), 7);
}

TEST_F(TagStorageTest, DimensionTagsSizeTheValuesAndSelectTheElement) {
    RangeTag first(&driver, "First", -1, 1, 1, 0);
    RangeTag second(&driver, "Second", 0, 9, 1, 0);
    static constexpr const char* dimensions[] = {"First", "Second"};
    RangeTag tag(&driver, "Grid", 0, 1000, 1, 0, dimensions);
    Start({&window, &first, &second, &tag});

    // Three values of First times ten of Second.
    EXPECT_EQ(tag.ElementCount(), 30);
    EXPECT_FALSE(tag.IsPerSide());
    first.SetLong(0, 1);
    second.SetLong(0, 2);
    EXPECT_EQ(tag.GetIndex(), 8);  // (1 - -1) + 3 x (2 - 0): the first dimension varies fastest
    tag.SetLong(0, 81);

    first.SetLong(0, -1);
    second.SetLong(0, 0);
    // The lowest value of both dimensions selects element 0, even though First is negative: the
    // index counts from each range's minimum. The 81 written to element 8 must not show here, and
    // must be there again once the dimensions return to 1 and 2.
    EXPECT_EQ(tag.GetIndex(), 0);
    EXPECT_EQ(tag.GetLong(0), 0);
    first.SetLong(0, 1);
    second.SetLong(0, 2);
    EXPECT_EQ(tag.GetLong(0), 81);
}

TEST_F(TagStorageTest, TheWindowDimensionMakesATagPerSide) {
    RangeTag side(&driver, "Side", 0, 100, 1, 50, BY_WINDOW);
    Start({&window, &side});
    EXPECT_TRUE(side.IsPerSide());
    EXPECT_EQ(side.ElementCount(), 3);
}

TEST_F(TagStorageTest, ADimensionTheDriverLacksLeavesTheTagWithoutValues) {
    static constexpr const char* dimensions[] = {"Nowhere"};
    RangeTag tag(&driver, "Orphan", 0, 10, 1, 0, dimensions);
    // The dimension is looked up by name when the tag is initialized, not when it is constructed,
    // so the error comes from this call.
    EXPECT_EQ(RaisedBy([&] { tag.Initialize(); }), PIX_ERR_NOTAG);
    EXPECT_FALSE(tag.IsInitialized());
}

TEST_F(TagStorageTest, InitializingAgainStartsAfresh) {
    RangeTag side(&driver, "Side", 0, 100, 1, 50, BY_WINDOW);
    Start({&window, &side});
    window.SetLong(0, WINDOW_FRONT);
    side.SetLong(0, 20);
    // Saves a set under the first layout, so that there is something for the second Initialize to
    // discard.
    side.PushValues();

    side.Initialize();
    EXPECT_EQ(side.ElementCount(), 3);  // not 9: the count starts from 1 again
    EXPECT_EQ(side.UserGetLong(0), 0);  // new values, not yet defaulted
    // Values saved under the earlier layout are gone with it.
    EXPECT_EQ(RaisedBy([&] { side.PopValues(); }), PIX_ERR_PARAM);
}

TEST_F(TagStorageTest, IndexesAndLengthsOutsideTheStoredValuesAreRefused) {
    // The last case needs a selecting tag that accepts a value outside its own range, so that the
    // refusal comes from the tag being selected.
    RawDimensionTag selector(&driver, "Selector");
    static constexpr const char* dimensions[] = {"Selector"};
    RangeTag tag(&driver, "Selected", 0, 100, 1, 7, dimensions);
    RationalRangeTag rational(&driver, "Fraction", SDKRatC(0, 1), SDKRatC(1, 1), SDKRatC(0, 1),
                              SDKRatC(1, 2));
    Start({&window, &selector, &tag, &rational});

    const struct {
        const char* what;
        std::function<void()> access;
    } cases[] = {
        {"value past the element", [&] { tag.GetLong(1); }},
        {"negative value index", [&] { tag.GetLong(-1); }},
        {"write past the element", [&] { tag.SetLong(5, 1); }},
        {"negative length", [&] { tag.SetLength(-1); }},
        {"rational past the element", [&] { rational.GetRational(2); }},
        {"dimension outside its range",
         [&] {
             // Value 2 would select index 2 - -1 = 3, one past the three elements 0 to 2.
             selector.SetLong(0, 2);
             tag.GetLong(0);
         }},
    };
    for (const auto& c : cases) {
        // Select a valid element before each case, so that an error can come from the access under
        // test and not from a selector left outside its range.
        selector.SetLong(0, 0);
        EXPECT_EQ(RaisedBy(c.access), PIX_ERR_PARAM) << c.what;
    }
    // The selector still holds 2 from the last case and must be valid again before the tag is
    // read. The refused writes and the refused length must have left one element with its default
    // 7.
    selector.SetLong(0, 0);
    EXPECT_EQ(tag.GetLength(), 1);
    EXPECT_EQ(tag.GetLong(0), 7);
}

TEST_F(TagStorageTest, SetLengthKeepsTheFirstValuesAndAddsDefaults) {
    RangeTag tag(&driver, "Many", 0, 100, 1, 7);
    Start({&window, &tag});
    tag.SetLength(3);
    tag.SetLong(1, 20);
    tag.SetLong(2, 30);
    // Cutting to two values discards the 30 for good: growing to four afterwards gives 7, 20, 0,
    // 0. The added values are 0, not the tag's default 7.
    tag.SetLength(2);
    tag.SetLength(4);
    ASSERT_EQ(tag.GetLength(), 4);
    const int32_t expected[] = {7, 20, 0, 0};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(tag.GetLong(i), expected[i]) << i;

    // A length no memory can hold is an error the host hears about, and the values stay.
    EXPECT_EQ(RaisedBy([&] { tag.SetLength(INT_MAX); }), PIX_ERR_NOMEM);
    EXPECT_EQ(tag.GetLength(), 4);
}

TEST_F(TagStorageTest, SavedValuesComeBackOrAreDropped) {
    RangeTag side(&driver, "Side", 0, 100, 1, 50, BY_WINDOW);
    Start({&window, &side});
    // With nothing saved, both taking back and dropping a set are errors.
    EXPECT_EQ(RaisedBy([&] { side.PopValues(); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { side.DropValues(); }), PIX_ERR_PARAM);

    // The window tag selects the element that the next access to side uses, so it has to be set
    // before each write. The window is left on the back.
    auto setSides = [&](int32_t front, int32_t back) {
        window.SetLong(0, WINDOW_FRONT);
        side.SetLong(0, front);
        window.SetLong(0, WINDOW_BACK);
        side.SetLong(0, back);
    };
    auto sides = [&] {
        window.SetLong(0, WINDOW_FRONT);
        // The front value is copied before the window moves on, since the same call then reads the
        // back.
        const int32_t front = side.GetLong(0);
        window.SetLong(0, WINDOW_BACK);
        return std::pair(front, side.GetLong(0));
    };

    setSides(10, 20);
    side.PushValues();  // every element is saved
    setSides(30, 40);
    // The window stands on the back here, yet both sides return to 10 and 20: a saved set holds
    // the whole tag, not just the selected element.
    side.PopValues();
    EXPECT_EQ(sides(), std::pair(10, 20));

    side.PushValues();
    setSides(30, 40);
    // Dropping removes the saved 10 and 20 without touching the current 30 and 40. The PopValues
    // below then finds no set left, which also shows that the earlier PopValues took its own set
    // off the stack.
    side.DropValues();
    EXPECT_EQ(sides(), std::pair(30, 40));
    EXPECT_EQ(RaisedBy([&] { side.PopValues(); }), PIX_ERR_PARAM);
}

TEST_F(TagStorageTest, TheScanThreadWorksOnTheSnapshotWhileTheHostKeepsItsValues) {
    RangeTag tag(&driver, "Live", 0, 100, 1, 7);
    Start({&window, &tag});
    tag.SetLong(0, 40);
    tag.Snapshot();
    // The host moves on to 50 after the snapshot was taken at 40, so the two threads' values can
    // be told apart from here on.
    tag.SetLong(0, 50);

    driver.BecomeScanThread(true);
    EXPECT_EQ(tag.GetLong(0), 40);
    // Changes the snapshot alone: the host still reads 50 below, and the 41 is found again when
    // the scan thread returns to the snapshot.
    tag.SetLong(0, 41);
    tag.PushValues();  // onto the scan thread's own stack
    driver.BecomeHostThread();
    EXPECT_EQ(tag.GetLong(0), 50);
    // The set saved by the scan thread is not on the host's stack, which is empty.
    EXPECT_EQ(RaisedBy([&] { tag.PopValues(); }), PIX_ERR_PARAM);

    // The snapshot is read only while the driver says the scan works on it.
    driver.BecomeScanThread(false);
    EXPECT_EQ(tag.GetLong(0), 50);
    driver.BecomeScanThread(true);
    EXPECT_EQ(tag.GetLong(0), 41);

    tag.FreeSnapshot();
    // Without a snapshot the scan thread gets an error; it does not fall back to the host's 50.
    EXPECT_EQ(RaisedBy([&] { tag.GetLong(0); }), PIX_ERR_SOFTWARE);
    driver.BecomeHostThread();
    EXPECT_EQ(tag.GetLong(0), 50);
}

}  // namespace
}  // namespace tagtest
