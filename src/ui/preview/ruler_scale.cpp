// The ruler's scales and ticks.

#include "ui/preview/ruler_scale.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Turns a unit, a pixel density and a pixel range into a list of ticks. PixelsPerUnit gives the
// density, ChooseRulerScale searches the unit's table from its last row towards its first, and
// RulerTicks walks the chosen row's finest step across the range. Positions are counted in whole
// parts of the unit, so the divisibility tests are exact and only the pixel positions are
// fractional. In every row the steps run from coarse to fine and each is a multiple of the last,
// without which the walk would miss ticks.
constexpr double CENTIMETRES_DIVISOR = 2.540005;
constexpr double POINTS_DIVISOR = 72.25433526;
// Room for a number: this many pixels per digit, and two more.
constexpr int32_t PIXELS_PER_DIGIT = 9;
constexpr int32_t NUMBER_MARGIN = 2;
// The finest ticks are at least this far apart.
constexpr double FINEST_TICK_SPACING = 2.0;
constexpr int32_t DECIMAL_BASE = 10;

// Inches.
constexpr RulerStep kInch1[] = {{1000, 16}, {500, 6}, {100, 3}};
constexpr RulerStep kInch2[] = {{100, 16}, {50, 6}, {5, 3}};
constexpr RulerStep kInch3[] = {{10, 16}, {5, 6}, {1, 3}};
constexpr RulerStep kInch4[] = {{20, 16}, {10, 6}, {2, 4}, {1, 2}};
// Used with denominator 4, this row counts quarter inches: 40 is ten inches and carries the
// number, 20 is five inches, 4 one inch, 2 a half and 1 a quarter.
constexpr RulerStep kInch5[] = {{40, 16}, {20, 9}, {4, 6}, {2, 4}, {1, 2}};
constexpr RulerStep kInch6[] = {{8, 16}, {4, 6}, {2, 4}, {1, 2}};
constexpr RulerStep kInch7[] = {{16, 16}, {8, 8}, {4, 6}, {2, 4}, {1, 2}};
constexpr RulerStep kInch8[] = {{32, 16}, {16, 10}, {8, 8}, {4, 6}, {2, 4}, {1, 2}};
constexpr RulerStep kInch9[] = {{64, 16}, {32, 10}, {16, 8}, {8, 6}, {4, 4}, {1, 2}};
// In this table and those below, the first step of a row is a multiple of the row's denominator,
// so the numbers shown are whole units.
constexpr RulerScale kInches[] = {{1, kInch1}, {1, kInch2},  {1, kInch3},  {2, kInch4}, {4, kInch5},
                                  {8, kInch6}, {16, kInch7}, {32, kInch8}, {64, kInch9}};

// Centimetres.
constexpr RulerStep kCm1[] = {{1000, 16}, {500, 6}, {100, 3}};
constexpr RulerStep kCm2[] = {{100, 16}, {50, 6}, {10, 4}, {5, 2}};
constexpr RulerStep kCm3[] = {{10, 16}, {5, 6}, {1, 3}};
constexpr RulerStep kCm4[] = {{20, 16}, {10, 9}, {2, 6}, {1, 3}};
constexpr RulerStep kCm5[] = {{10, 16}, {5, 6}, {1, 3}};
constexpr RulerStep kCm6[] = {{20, 16}, {10, 12}, {2, 6}, {1, 3}};
constexpr RulerStep kCm7[] = {{100, 16}, {50, 12}, {10, 9}, {5, 6}, {1, 3}};
constexpr RulerScale kCentimetres[] = {{1, kCm1},  {1, kCm2},  {1, kCm3},  {2, kCm4},
                                       {10, kCm5}, {20, kCm6}, {100, kCm7}};

// Points.
constexpr RulerStep kPt1[] = {{110592, 16}, {13824, 6}, {1728, 3}};
constexpr RulerStep kPt2[] = {{13824, 16}, {1728, 6}, {432, 3}};
constexpr RulerStep kPt3[] = {{1728, 16}, {144, 6}, {72, 3}};
constexpr RulerStep kPt4[] = {{1728, 16}, {864, 6}, {144, 3}};
constexpr RulerStep kPt5[] = {{144, 16}, {24, 6}, {12, 3}};
constexpr RulerStep kPt6[] = {{144, 16}, {72, 9}, {24, 6}, {12, 3}};
constexpr RulerScale kPoints[] = {{12, kPt1}, {12, kPt2}, {144, kPt3}, {12, kPt4}, {24, kPt5}, {144, kPt6}};

// Pixels.
constexpr RulerStep kPx1[] = {{100000, 16}, {50000, 6}, {10000, 3}};
constexpr RulerStep kPx2[] = {{10000, 16}, {5000, 12}, {1000, 6}, {500, 3}};
constexpr RulerStep kPx3[] = {{1000, 16}, {500, 12}, {100, 6}, {50, 3}};
constexpr RulerStep kPx4[] = {{100, 16}, {50, 6}, {10, 3}};
constexpr RulerStep kPx5[] = {{10, 16}, {5, 6}, {1, 3}};
// Two rows hold the scale of thousands; the choice treats them alike.
constexpr RulerScale kPixels[] = {{1, kPx1}, {1, kPx2}, {1, kPx3}, {1, kPx3}, {1, kPx4}, {1, kPx5}};

// Zero has one digit, and a minus sign is not counted.
int32_t DecimalDigits(int64_t n) {
    int32_t digits = 1;
    for (n = std::llabs(n); n >= DECIMAL_BASE; n /= DECIMAL_BASE) ++digits;
    return digits;
}

}  // namespace

std::span<const RulerScale> RulerScales(int32_t units) {
    switch (units) {
        case RulerUnit::Inches:
            return kInches;
        case RulerUnit::Centimetres:
            return kCentimetres;
        case RulerUnit::Points:
            return kPoints;
        default:
            return kPixels;
    }
}

double PixelsPerUnit(int32_t units, int32_t clientWidth, double resolution, uint32_t pageWidth) {
    if (pageWidth == 0) return 0;
    // For example, 425 window pixels showing 2550 scan pixels at 300 per inch give 425 * 300 /
    // 2550 = 50 ruler pixels per inch.
    const double perInch = clientWidth * resolution / pageWidth;
    switch (units) {
        case RulerUnit::Inches:
            return perInch;
        case RulerUnit::Centimetres:
            return perInch / CENTIMETRES_DIVISOR;
        case RulerUnit::Points:
            return perInch / POINTS_DIVISOR;
        default:
            return static_cast<double>(clientWidth) / pageWidth;
    }
}

const RulerScale& ChooseRulerScale(int32_t units, double pixelsPerUnit, int32_t end) {
    const std::span<const RulerScale> scales = RulerScales(units);
    // The number at the far end sets the room needed for all. The division requires pixelsPerUnit
    // above 0, which RulerTicks checks before it calls.
    const int32_t digits = DecimalDigits(static_cast<int64_t>(end / pixelsPerUnit));
    const int32_t numberRoom = digits * PIXELS_PER_DIGIT + NUMBER_MARGIN;
    // With 50 pixels per inch and end 400, the room needed is 1 * 9 + 2 = 11. Denominators 64 and
    // 32 put the finest ticks 0.78 and 1.56 pixels apart, too close; 16 gives 3.125 and 50 pixels
    // between numbers, so it is chosen. The loop stops short of the first row, which is the answer
    // when no other fits.
    for (auto scale = scales.rbegin(); scale != std::prev(scales.rend()); ++scale) {
        const double perCount = pixelsPerUnit / scale->denominator;
        const bool roomForNumbers = static_cast<int64_t>(scale->steps.front().step * perCount) >= numberRoom;
        const bool ticksApart = perCount * scale->steps.back().step >= FINEST_TICK_SPACING;
        if (roomForNumbers && ticksApart) return *scale;
    }
    return scales.front();
}

std::vector<RulerTick> RulerTicks(int32_t units, double pixelsPerUnit, int32_t start, int32_t end) {
    std::vector<RulerTick> ticks;
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(pixelsPerUnit > 0)) return ticks;
    const RulerScale& scale = ChooseRulerScale(units, pixelsPerUnit, end);
    const double perCount = pixelsPerUnit / scale.denominator;
    const int64_t finest = scale.steps.back().step;
    // With a finest step of 5, a first count of 12 moves up to 15 and one of -12 to -10.
    const int64_t first = static_cast<int64_t>(start / perCount);
    // The smallest multiple of the finest step not below the first count.
    int64_t count = first >= 0 ? (first + finest - 1) / finest * finest : -((-first) / finest * finest);
    double position = count * perCount;
    while (position <= end) {
        const int32_t pixel = static_cast<int32_t>(position + 0.5);
        // The cut to a whole count and the rounding can put a position just outside the range;
        // such a tick is dropped here.
        if (start <= pixel && pixel < end) {
            for (const RulerStep& step : scale.steps) {
                // The steps are tried from coarse to fine and the search ends at the first that
                // divides the count, so a position gets one tick, the tallest it qualifies for.
                if (count % step.step != 0) continue;
                const bool numbered = &step == &scale.steps.front();
                // At the very start the tick has height 0 but keeps its number. Numbers left of
                // zero are shown without a sign.
                ticks.push_back({pixel - start, pixel == start ? 0 : step.height, numbered,
                                 static_cast<int32_t>(std::llabs(count) / scale.denominator)});
                break;
            }
        }
        count += finest;
        position += finest * perCount;
    }
    return ticks;
}
