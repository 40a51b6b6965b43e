// The ruler's graduation, without a window.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/preview/ruler_scale.h"
#include "core/values.h"

TEST(RulerScale, PixelsPerUnitFollowTheUnit) {
    // A Letter page of 2550 scan pixels at 300 dpi in a window 425 pixels wide.
    EXPECT_DOUBLE_EQ(PixelsPerUnit(RulerUnit::Inches, 425, 300, 2550), 50.0);
    EXPECT_DOUBLE_EQ(PixelsPerUnit(RulerUnit::Centimetres, 425, 300, 2550), 50.0 / 2.540005);
    EXPECT_DOUBLE_EQ(PixelsPerUnit(RulerUnit::Points, 425, 300, 2550), 50.0 / 72.25433526);
    EXPECT_DOUBLE_EQ(PixelsPerUnit(RulerUnit::Pixels, 510, 300, 5100), 0.1);
    EXPECT_DOUBLE_EQ(PixelsPerUnit(RulerUnit::Inches, 425, 300, 0), 0.0) << "a page without width";
}

TEST(RulerScale, TheFinestScaleWithRoomForItsNumbersAndTicksIsChosen) {
    const struct {
        const char* name;
        int32_t units;
        double pixelsPerUnit;
        int32_t end;
        int32_t denominator, coarsest, finest;
    } cases[] = {
        // 4 digits need 38 pixels: steps of 1000 are 100 apart, the finest (50) 5 apart.
        {"pixels", RulerUnit::Pixels, 0.1, 510, 1, 1000, 50},
        // 64ths and 32nds are closer than 2 pixels; 16ths are 3.1 apart and 1 inch 50.
        {"inches", RulerUnit::Inches, 50, 425, 16, 16, 1},
        // 2 digits need 20 pixels; quarter inches are 1.25 apart, half inches 2.5.
        {"small inches", RulerUnit::Inches, 5, 100, 2, 20, 1},
        // 19.685 pixels per centimetre is 19 whole pixels: short of 20 until the halves.
        {"centimetres", RulerUnit::Centimetres, 50 / 2.540005, 425, 2, 20, 1},
        // Nothing fits 7 digits: the coarsest scale.
        {"too small", RulerUnit::Pixels, 0.0001, 100, 1, 100000, 10000},
        {"any other unit counts as pixels", 7, 0.1, 510, 1, 1000, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerScale& scale = ChooseRulerScale(c.units, c.pixelsPerUnit, c.end);
        EXPECT_EQ(scale.denominator, c.denominator);
        EXPECT_EQ(scale.steps.front().step, c.coarsest);
        EXPECT_EQ(scale.steps.back().step, c.finest);
    }
}

TEST(RulerScale, TicksOfSixteenthsOnAnInchRuler) {
    // 50 pixels per inch, 3 1/8 per sixteenth, from 0 to 425: sixteenths 0 to 135 (136 lies on
    // the end, which is left out).
    const std::vector<RulerTick> ticks = RulerTicks(RulerUnit::Inches, 50, 0, 425);
    ASSERT_EQ(ticks.size(), 136u);
    EXPECT_EQ(ticks[0].position, 0);
    EXPECT_EQ(ticks[0].height, 0) << "no tick on the start itself";
    EXPECT_TRUE(ticks[0].numbered);
    EXPECT_EQ(ticks[0].number, 0);
    const struct {
        size_t index;
        int32_t position, height;
        bool numbered;
        int32_t number;
    } expected[] = {
        {1, 3, 2, false, 0},   // 3 1/8 rounds to 3
        {2, 6, 4, false, 0},   // 6.25
        {4, 13, 6, false, 0},  // 12.5 rounds up
        {8, 25, 8, false, 0},    {16, 50, 16, true, 1},   {24, 75, 8, false, 0},
        {128, 400, 16, true, 8}, {135, 422, 2, false, 0},  // 421.875
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(ticks[e.index].position, e.position);
        EXPECT_EQ(ticks[e.index].height, e.height);
        EXPECT_EQ(ticks[e.index].numbered, e.numbered);
        if (e.numbered) {
            EXPECT_EQ(ticks[e.index].number, e.number);
        }
    }
}

TEST(RulerScale, TicksStartAtTheFirstFinestStepWithinTheRuler) {
    // Pixels at 0.1 per scan pixel, the ruler from 32 to 60: scan pixels 320 to 600, in steps of
    // 50 from 350 on; 600 lies on the end.
    const std::vector<RulerTick> ticks = RulerTicks(RulerUnit::Pixels, 0.1, 32, 60);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{3, 3}, {8, 6}, {13, 3}, {18, 12}, {23, 3}};
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const RulerTick& tick : ticks) seen.emplace_back(tick.position, tick.height);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(RulerTicks(RulerUnit::Inches, 0, 0, 425).empty()) << "a page without width has no ticks";
}
