// The walk over every combination of a tag's dimension tags.

#include "core/tags/tag_iterator.h"

#include "tag_fixture.h"

namespace tagtest {
namespace {

class TagIteratorTest : public TagModelTest {
protected:
    // Both dimension tags start at 1, away from the walk's first combination, (-1)(0), so a walk
    // has to move them and bring them back afterwards.
    TagIteratorTest() {
        Start({&window, &first, &second, &grid});
        first.SetLong(0, 1);
        second.SetLong(0, 1);
    }

    static constexpr const char* DIMENSIONS[] = {"First", "Second"};
    RangeTag first{&driver, "First", -1, 1, 1, 0};
    RangeTag second{&driver, "Second", 0, 1, 1, 0};
    RangeTag grid{&driver, "Grid", 0, 100, 1, 0, DIMENSIONS};
};

TEST_F(TagIteratorTest, EveryCombinationIsVisitedLastDimensionFastestAndTheTagsArePutBack) {
    std::vector<std::string> keys;
    SDKTagIteratorC walk(grid);
    for (bool more = walk.First(); more; more = walk.Next()) {
        keys.push_back(walk.Key());
        // The key is compared with what the dimension tags hold at that moment: a walk that
        // produced the right keys without selecting the tags would fail here.
        EXPECT_EQ(walk.Key(), "Grid(" + std::to_string(first.GetLong(0)) + ")(" +
                                  std::to_string(second.GetLong(0)) + ")");
    }
    const std::vector<std::string> expected = {"Grid(-1)(0)", "Grid(-1)(1)", "Grid(0)(0)",
                                               "Grid(0)(1)",  "Grid(1)(0)",  "Grid(1)(1)"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(first.GetLong(0), 1);
    EXPECT_EQ(second.GetLong(0), 1);
}

TEST_F(TagIteratorTest, AWalkCutShortStillPutsTheTagsBack) {
    {
        SDKTagIteratorC walk(grid);
        ASSERT_TRUE(walk.First());
        ASSERT_TRUE(walk.Next());
        ASSERT_TRUE(walk.Next());
        // First gave (-1)(0) and the two Next calls (-1)(1) and (0)(0), so both tags are away from
        // their starting 1 when the next step runs into this failure.
        second.failOn = [] { return true; };
        EXPECT_EQ(RaisedBy([&] { walk.Next(); }), PIX_ERR_SOFTWARE);
        // Cleared inside the block, so that destroying the walk at its end does not meet the
        // failure again.
        second.failOn = nullptr;
    }
    EXPECT_EQ(first.GetLong(0), 1);
    EXPECT_EQ(second.GetLong(0), 1);
}

TEST_F(TagIteratorTest, ATagWithoutDimensionsIsOneCombination) {
    SDKTagIteratorC walk(first);
    ASSERT_TRUE(walk.First());
    EXPECT_EQ(walk.Key(), "First");
    EXPECT_FALSE(walk.Next());
}

}  // namespace
}  // namespace tagtest
