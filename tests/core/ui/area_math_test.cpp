// The arithmetic of the preview's scan areas, without a window: the zones of a frame, the
// conversions between window pixels, scan pixels and inches, snapping, the drag steps and the
// order of the areas.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/preview/area_math.h"
#include "ui/preview/preview_image.h"

using namespace AreaMath;

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string Text(SDKRatC r) { return std::to_string(r.num) + "/" + std::to_string(r.den); }

// A letter page at 300 dpi, shown 200 x 260 pixels.
constexpr PageView LETTER{2550, 3300, 200, 260};
const SDKRatC DPI_300{300, 1};

}  // namespace

TEST(AreaZones, HandlesAndEdgeBandsOfAFrame) {
    const RECT frame{10, 10, 110, 60};  // middle at (60, 35)
    const struct {
        POINT point;
        uint32_t handle;
        uint32_t edge;
    } cases[] = {
        {{8, 8}, AreaHit::TOP_LEFT, 0},    // two pixels left of and above the corner
        {{13, 13}, AreaHit::TOP_LEFT, 0},  // the bands are 3 pixels thick
        {{14, 14}, 0, 0},                  // the handle reaches 4 pixels in, exclusive
        {{108, 12}, AreaHit::TOP_RIGHT, AreaHit::TOP_EDGE},
        {{12, 58}, AreaHit::BOTTOM_LEFT, AreaHit::LEFT_EDGE},  // left before bottom
        {{108, 58}, AreaHit::BOTTOM_RIGHT, AreaHit::BOTTOM_EDGE},
        {{60, 9}, AreaHit::TOP, 0},
        {{60, 59}, AreaHit::BOTTOM, AreaHit::BOTTOM_EDGE},
        {{9, 35}, AreaHit::LEFT, 0},
        {{111, 35}, AreaHit::RIGHT, 0},
        {{112, 35}, 0, 0},  // two pixels out at mid height: past the right handle
        {{10, 30}, 0, AreaHit::LEFT_EDGE},
        {{109, 30}, 0, AreaHit::RIGHT_EDGE},
        {{110, 30}, 0, 0},
        {{10, 10}, AreaHit::TOP_LEFT, AreaHit::TOP_EDGE},  // the top band is tried before the left
        {{50, 13}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(HandleAt(frame, c.point), c.handle);
        EXPECT_EQ(EdgeAt(frame, c.point), c.edge);
    }
    // Where the zones of a small frame overlap, the corners win.
    EXPECT_EQ(HandleAt({0, 0, 6, 6}, {3, 1}), AreaHit::TOP_LEFT);
}

TEST(AreaZones, TheCurrentAreaHoldsOnePixelMoreAndAnswersItsHandle) {
    const RECT frame{10, 10, 110, 60};
    const struct {
        POINT point;
        bool current;
        std::optional<uint32_t> flags;
    } cases[] = {
        {{9, 9}, true, AreaHit::TOP_LEFT | AreaHit::ON_AREA | AreaHit::CURRENT_AREA},
        {{110, 60}, true, AreaHit::BOTTOM_RIGHT | AreaHit::ON_AREA | AreaHit::CURRENT_AREA},
        {{50, 30}, true, AreaHit::ON_AREA | AreaHit::CURRENT_AREA},
        {{111, 30}, true, std::nullopt},
        {{9, 9}, false, std::nullopt},
        {{10, 10}, false, AreaHit::ON_AREA},
        {{110, 30}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(AreaTest(frame, c.point, c.current), c.flags);
    }
}

TEST(AreaConversions, ScanAndWindowPixelsRoundEachAxisOnItsOwn) {
    const std::optional<RECT> window = ScanToWindow({300, 300, 1500, 1800}, LETTER);
    ASSERT_TRUE(window);
    EXPECT_TRUE(Same(*window, {24, 24, 118, 142})) << Text(*window);

    const struct {
        const char* name;
        RECT window;
        std::optional<SIZE> keep;
        RECT scan;
    } cases[] = {
        {"back again", {24, 24, 118, 142}, std::nullopt, {306, 305, 1505, 1803}},
        {"past the right edge keeps its size", {150, 0, 250, 50}, std::nullopt, {1275, 0, 2550, 635}},
        {"wider than the page", {-10, 0, 300, 10}, std::nullopt, {0, 0, 2550, 127}},
        {"kept size moved back onto the page",
         {190, 250, 191, 251},
         SIZE{1200, 1500},
         {1350, 1800, 2550, 3300}},
    };
    for (const auto& c : cases) {
        const std::optional<RECT> scan = WindowToScan(c.window, LETTER, c.keep);
        ASSERT_TRUE(scan) << c.name;
        EXPECT_TRUE(Same(*scan, c.scan)) << c.name << ": " << Text(*scan);
    }
}

TEST(AreaConversions, AnEmptyPageOrClientHasNoConversion) {
    for (const PageView view : {PageView{0, 3300, 200, 260}, PageView{2550, 0, 200, 260},
                                PageView{2550, 3300, 0, 260}, PageView{2550, 3300, 200, 0}}) {
        EXPECT_FALSE(ScanToWindow({1, 1, 2, 2}, view));
        EXPECT_FALSE(WindowToScan({1, 1, 2, 2}, view, std::nullopt));
        EXPECT_FALSE(WindowToScan({1, 1, 2, 2}, view, SIZE{1, 1}));
    }
}

TEST(AreaConversions, InchesTruncateThePositionAndRoundTheSize) {
    const RECT whole = InchesToScan(DPI_300, DPI_300, {1, 1}, {1, 2}, {4, 1}, {5, 1});
    EXPECT_TRUE(Same(whole, {300, 150, 1500, 1650})) << Text(whole);
    const SDKRatC dpi200{200, 1};
    const RECT thirds = InchesToScan(dpi200, dpi200, {1, 3}, {0, 1}, {1, 3}, {2, 3});
    EXPECT_TRUE(Same(thirds, {66, 0, 133, 133})) << Text(thirds);  // 66.7 down, 66.7 up
}

TEST(AreaSnapping, RectanglesAreWrittenInWholeUnits) {
    const RECT scan{301, 0, 401, 300};  // left 301, width 100, length 300 at 300 dpi
    const struct {
        int32_t units;
        SDKRatC x, width, length;
    } cases[] = {
        {UNIT_INCHES, {8, 8}, {3, 8}, {8, 8}},                  // nearest eighths
        {UNIT_CENTIMETRES, {250, 254}, {90, 254}, {260, 254}},  // 255 down to 250, 85 up to 90
        {UNIT_POINTS, {72, 72}, {24, 72}, {72, 72}},            // 72.24 down, 24 up
        {UNIT_PIXELS, {301, 300}, {100, 300}, {300, 300}},      // exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        const InchRect inches = SnappedInches(scan, c.units, DPI_300, DPI_300);
        EXPECT_TRUE(inches.x.Equals(c.x)) << Text(inches.x);
        EXPECT_TRUE(inches.y.Equals({0, 1})) << Text(inches.y);
        EXPECT_TRUE(inches.width.Equals(c.width)) << Text(inches.width);
        EXPECT_TRUE(inches.length.Equals(c.length)) << Text(inches.length);
    }
    const InchRect exact = ExactInches({10, 20, 40, 50}, {200, 1}, {300, 2});
    EXPECT_TRUE(exact.x.Equals({10, 200}) && exact.y.Equals({40, 300}));
    EXPECT_TRUE(exact.width.Equals({30, 200}) && exact.length.Equals({60, 300}));
}

TEST(AreaDragging, AResizeStopsEightPixelsShortOfTheOppositeSides) {
    const RECT frame{50, 50, 150, 100};
    const SIZE client{200, 150};
    const struct {
        uint32_t handle;
        POINT pointer;
        RECT expected;
    } cases[] = {
        {AreaHit::TOP_LEFT, {180, 140}, {142, 92, 150, 100}},   // past the bottom-right corner
        {AreaHit::BOTTOM_RIGHT, {250, -5}, {50, 50, 200, 58}},  // the pointer held to the client
        {AreaHit::RIGHT, {10, 70}, {50, 50, 58, 100}},         {AreaHit::TOP, {0, 20}, {50, 20, 150, 100}},
        {AreaHit::BOTTOM_LEFT, {0, 149}, {0, 50, 150, 149}},
    };
    for (const auto& c : cases) {
        const RECT resized = ResizedFrame(frame, c.handle, c.pointer, client);
        EXPECT_TRUE(Same(resized, c.expected)) << std::hex << c.handle << ": " << Text(resized);
    }
}

TEST(AreaDragging, AMovedAreaStopsAtTheClientsEdgesWithItsSize) {
    const SIZE client{200, 150};
    const POINT right = MovedOrigin({190, 40}, {10, 5}, {100, 50}, client);
    EXPECT_EQ(right.x, 100);  // its right side on the window's edge
    EXPECT_EQ(right.y, 35);
    const POINT before = MovedOrigin({-20, -20}, {10, 5}, {100, 50}, client);
    EXPECT_EQ(before.x, 0);
    EXPECT_EQ(before.y, 0);
}

TEST(AreaDragging, WriteModesAndSubAreasKeptInside) {
    EXPECT_EQ(ResizeWriteMode(AreaHit::TOP_LEFT) & 0xFF, 0u);
    EXPECT_EQ(ResizeWriteMode(AreaHit::BOTTOM_LEFT) & 0xFF, 0u);
    EXPECT_EQ(ResizeWriteMode(AreaHit::LEFT) & 0xFF, 0u);
    EXPECT_EQ(ResizeWriteMode(AreaHit::BOTTOM_RIGHT), AreaHit::BOTTOM_RIGHT + 1);
    EXPECT_EQ(ResizeWriteMode(AreaHit::RIGHT), AreaHit::RIGHT + 1);

    const RECT parent{100, 100, 300, 300};
    EXPECT_TRUE(Same(KeepInside(parent, {50, 250, 400, 290}), {100, 250, 300, 290}));
    const RECT outside = KeepInside(parent, {350, 350, 400, 400});
    EXPECT_TRUE(Same(outside, {280, 280, 300, 300})) << Text(outside);
    const RECT band = Ordered({30, 5}, {10, 40});
    EXPECT_TRUE(Same(band, {10, 5, 30, 40}));
    EXPECT_TRUE(Same(ClampToClient({-5, 10, 250, 400}, {200, 150}), {0, 10, 200, 150}));
}

TEST(AreaOrder, TheNextFreeAreaOfASide) {
    const struct {
        const char* name;
        int32_t current;
        AreaCounts counts;
        bool sameSide;
        std::optional<int32_t> area;
    } cases[] = {
        {"both sides current", 0, {1, 1, 2, 2}, false, std::nullopt},
        {"a band: the front when the back has as many", 1, {1, 1, 2, 2}, false, 2},
        {"a band: else the back", 1, {2, 1, 2, 2}, false, -2},
        {"a band: the front full", 1, {2, 2, 2, 2}, false, std::nullopt},
        {"a band: front 1, no back", 1, {1, 0, 2, 2}, false, -1},
        {"Insert on the back", -1, {1, 1, 2, 2}, true, -2},
        {"Insert on a full front", 1, {2, 1, 2, 2}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextFreeArea(c.current, c.counts, c.sameSide), c.area) << c.name;
    }
}

TEST(AreaOrder, StepsRunThroughFrontThenBackAndBackwardsMirrored) {
    const struct {
        int32_t current, front, back, next, previous;
    } cases[] = {
        {1, 2, 2, 2, -2}, {2, 2, 2, -1, 1}, {-1, 2, 2, -2, 2}, {-2, 2, 2, 1, -1}, {1, 1, 1, -1, -1},
        {-1, 1, 1, 1, 1}, {2, 2, 0, 1, 1},  {1, 1, 0, 1, 1},   {3, 2, 1, -1, 1},  // beyond the count: the
                                                                                  // side's last
        {0, 2, 2, 0, 0},                                                          // both sides: no step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.front) + "/" +
                     std::to_string(c.back));
        EXPECT_EQ(NextArea(c.current, c.front, c.back), c.next);
        EXPECT_EQ(PreviousArea(c.current, c.front, c.back), c.previous);
    }
    // Backwards is forwards undone, all the way round.
    for (int32_t a : {1, 2, -1, -2}) EXPECT_EQ(PreviousArea(NextArea(a, 2, 2), 2, 2), a);
}

TEST(AreaOrder, PlainLabelsAndSnapSteps) {
    EXPECT_EQ(PlainAreaLabel(1), "F 0");
    EXPECT_EQ(PlainAreaLabel(2), "F 1");
    EXPECT_EQ(PlainAreaLabel(-2), "B 1");
    EXPECT_EQ(SnapStep(UNIT_INCHES, 200, DPI_300, 2550), 2);       // 60000 / 20400
    EXPECT_EQ(SnapStep(UNIT_CENTIMETRES, 200, DPI_300, 2550), 5);  // 15240000 / 2550000
    EXPECT_EQ(SnapStep(UNIT_INCHES, 200, DPI_300, 0), 75);         // an unknown extent counts 100
    EXPECT_EQ(SnapStep(UNIT_PIXELS, 200, DPI_300, 2550), 0);
    EXPECT_EQ(SnapStep(UNIT_POINTS, 200, DPI_300, 2550), 0);
}
