/*
 * Pure calculations that turn pointer positions into hits and frames, frames into scan pixels, and
 * scan pixels into inch fractions, and that choose which area number comes next. A drag typically
 * runs through them in that order: a hit test names a handle, the resize or move functions give a
 * new window rectangle, WindowToScan maps it to the page, and SnappedInches or ExactInches gives
 * the values to store. InchesToScan and ScanToWindow lead back to the screen. Nothing is kept
 * between calls. Products are formed in 64 bits and narrowed at the end.
 */
#include "ui/preview/area_math.h"

#include <algorithm>
#include <cstdio>

#include "ui/preview/preview_image.h"

namespace AreaMath {

namespace {

// The Window value that selects both sides at once.
constexpr int32_t BOTH_SIDES = 0;
constexpr int64_t EIGHTHS_PER_INCH = 8;
constexpr int64_t TENTHS_OF_MILLIMETRE_PER_INCH = 254;  // 25.4 mm
constexpr int64_t TENTHS_PER_MILLIMETRE = 10;
constexpr int64_t POINTS_PER_INCH = 72;
constexpr int64_t THOUSANDTHS = 1000;
// The extent a snap step is measured over when the area's is not known.
constexpr int32_t UNKNOWN_EXTENT = 100;

// The zones in the order the handle test tries them.
constexpr uint32_t HANDLE_ORDER[] = {AreaHit::TOP_LEFT,     AreaHit::TOP_RIGHT, AreaHit::BOTTOM_LEFT,
                                     AreaHit::BOTTOM_RIGHT, AreaHit::TOP,       AreaHit::BOTTOM,
                                     AreaHit::LEFT,         AreaHit::RIGHT};

// Does no range check, so callers must pass a result that fits 32 bits.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(value); }

// Rounds to nearest for values of 0 and above, halves going up: 7 / 4 becomes (7 + 2) / 4 = 2.
// Below 0 the division truncates towards zero; WindowToScan limits its positions to 0 afterwards.
int64_t RoundedDivide(int64_t value, int64_t divisor) { return (value + divisor / 2) / divisor; }

// Position and size on one axis, in the unit's steps over `per` steps an inch.
struct AxisUnits {
    int64_t position;
    int64_t size;
    // The inch value is position or size over this number: a position of 24 with 72 steps an inch
    // is a third of an inch.
    int64_t per;
};

// Pixels become steps as pixels * den * steps per inch / num, with rn / 2 added where the result
// is to be the nearest step. A resolution of 0 gives zero values over 1, which avoids the division
// and leaves a valid denominator.
AxisUnits SnapAxis(int64_t position, int64_t size, int32_t units, SDKRatC resolution) {
    const int64_t rn = resolution.num;
    const int64_t rd = resolution.den;
    if (rn == 0) return {0, 0, 1};
    switch (units) {
        case UNIT_INCHES:
            // At 300 dpi, pixel 100 gives (150 + 800) / 300 = 3, so three eighths of an inch.
            return {(rn / 2 + position * rd * EIGHTHS_PER_INCH) / rn,
                    (rn / 2 + size * rd * EIGHTHS_PER_INCH) / rn, EIGHTHS_PER_INCH};
        case UNIT_CENTIMETRES: {
            // Rounding to tenths of a millimetre comes before rounding to whole ones, so that a
            // pixel just short of a millimetre mark does not lose a whole one. At 300 dpi, pixel
            // 118 is 9.99 mm; it becomes 100 tenths and stays at 10 mm instead of dropping to 9.
            const int64_t at = (rn / 2 + position * rd * TENTHS_OF_MILLIMETRE_PER_INCH) / rn;
            const int64_t extent = (rn / 2 + size * rd * TENTHS_OF_MILLIMETRE_PER_INCH) / rn;
            // Rounds the size up where the position goes down: 119 pixels at 300 dpi are 101
            // tenths, which become 11 mm, while 118 pixels are 100 tenths and stay at 10 mm.
            const int64_t wholeExtent = (extent + TENTHS_PER_MILLIMETRE - 1) / TENTHS_PER_MILLIMETRE;
            return {at - at % TENTHS_PER_MILLIMETRE, wholeExtent * TENTHS_PER_MILLIMETRE,
                    TENTHS_OF_MILLIMETRE_PER_INCH};
        }
        case UNIT_POINTS:
            // The position is truncated, while subtracting 1 before the division and adding 1
            // after it rounds a positive size up. At 300 dpi, 100 pixels are exactly 24 points and
            // stay 24; 101 pixels give 7271 / 300 + 1 = 25.
            return {position * rd * POINTS_PER_INCH / rn, (size * rd * POINTS_PER_INCH - 1) / rn + 1,
                    POINTS_PER_INCH};
        default:
            return {position * rd, size * rd, rn};
    }
}

SDKRatC Inches(int64_t steps, int64_t per) { return SDKRatC::Reduce64(steps, per); }

}  // namespace

// Corner zones are 6 by 6 pixels, 2 outside the frame and 4 inside; a side zone has the same depth
// and is 6 long, centred on its edge. For a frame whose left is 10, the left zones cover columns 8
// to 13. An unknown handle gets an empty rectangle, which Contains never matches.
RECT HandleZone(const RECT& frame, uint32_t handle) {
    const int32_t midX = frame.left + (frame.right - frame.left) / 2;
    const int32_t midY = frame.top + (frame.bottom - frame.top) / 2;
    const int32_t leftOut = frame.left - HANDLE_OUTSIDE, leftIn = frame.left + HANDLE_INSIDE;
    const int32_t rightIn = frame.right - HANDLE_INSIDE, rightOut = frame.right + HANDLE_OUTSIDE;
    const int32_t topOut = frame.top - HANDLE_OUTSIDE, topIn = frame.top + HANDLE_INSIDE;
    const int32_t bottomIn = frame.bottom - HANDLE_INSIDE, bottomOut = frame.bottom + HANDLE_OUTSIDE;
    switch (handle) {
        case AreaHit::TOP_LEFT:
            return {leftOut, topOut, leftIn, topIn};
        case AreaHit::TOP_RIGHT:
            return {rightIn, topOut, rightOut, topIn};
        case AreaHit::BOTTOM_LEFT:
            return {leftOut, bottomIn, leftIn, bottomOut};
        case AreaHit::BOTTOM_RIGHT:
            return {rightIn, bottomIn, rightOut, bottomOut};
        case AreaHit::TOP:
            return {midX - HANDLE_HALF_LENGTH, topOut, midX + HANDLE_HALF_LENGTH, topIn};
        case AreaHit::BOTTOM:
            return {midX - HANDLE_HALF_LENGTH, bottomIn, midX + HANDLE_HALF_LENGTH, bottomOut};
        case AreaHit::LEFT:
            return {leftOut, midY - HANDLE_HALF_LENGTH, leftIn, midY + HANDLE_HALF_LENGTH};
        case AreaHit::RIGHT:
            return {rightIn, midY - HANDLE_HALF_LENGTH, rightOut, midY + HANDLE_HALF_LENGTH};
        default:
            return {};
    }
}

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

uint32_t HandleAt(const RECT& frame, POINT point) {
    // Zones overlap on small frames and the first match wins, so corners take precedence over
    // sides. On a frame 8 pixels wide the two top corners cover the whole top handle, which then
    // cannot be hit.
    for (const uint32_t handle : HANDLE_ORDER) {
        if (Contains(HandleZone(frame, handle), point)) return handle;
    }
    return 0;
}

uint32_t EdgeAt(const RECT& frame, POINT point) {
    const struct {
        RECT band;
        uint32_t flag;
    } bands[] = {
        {{frame.left, frame.top, frame.right, frame.top + EDGE_BAND}, AreaHit::TOP_EDGE},
        {{frame.left, frame.top, frame.left + EDGE_BAND, frame.bottom}, AreaHit::LEFT_EDGE},
        {{frame.left, frame.bottom - EDGE_BAND, frame.right, frame.bottom}, AreaHit::BOTTOM_EDGE},
        {{frame.right - EDGE_BAND, frame.top, frame.right, frame.bottom}, AreaHit::RIGHT_EDGE},
    };
    // The bands overlap in the corners, where their order decides: the top left 3 by 3 pixels
    // answer TOP_EDGE, not LEFT_EDGE.
    for (const auto& b : bands) {
        if (Contains(b.band, point)) return b.flag;
    }
    return 0;
}

std::optional<uint32_t> AreaTest(const RECT& frame, POINT point, bool current) {
    if (current) {
        // The extra pixel lets the current area be caught just outside its frame. Handles reach 2
        // pixels out, but only the nearer one counts, because this test comes before HandleAt.
        const RECT grown{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
        if (!Contains(grown, point)) return std::nullopt;
        // HandleAt may give 0, which leaves the two area flags: a hit on the body. That differs
        // from the empty result, which means the point is not on this area.
        return HandleAt(frame, point) | AreaHit::ON_AREA | AreaHit::CURRENT_AREA;
    }
    if (!Contains(frame, point)) return std::nullopt;
    return AreaHit::ON_AREA;
}

std::optional<RECT> ScanToWindow(const RECT& scan, const PageView& view) {
    if (view.IsEmpty()) return std::nullopt;
    const int64_t w = view.pageWidth, l = view.pageLength;
    // Each edge is converted by itself rather than as origin plus size, so two areas that share a
    // scan edge also share it on screen. With a 2550 pixel page in a 510 pixel client, scan 3
    // gives (1530 + 1275) / 2550 = 1.
    const auto x = [&](int32_t v) { return Narrow((view.clientWidth * int64_t{v} + w / 2) / w); };
    const auto y = [&](int32_t v) { return Narrow((view.clientHeight * int64_t{v} + l / 2) / l); };
    return RECT{x(scan.left), y(scan.top), x(scan.right), y(scan.bottom)};
}

std::optional<RECT> WindowToScan(const RECT& window, const PageView& view, std::optional<SIZE> keepSize) {
    if (view.IsEmpty()) return std::nullopt;
    const int64_t w = view.pageWidth, l = view.pageLength;
    const int64_t cw = view.clientWidth, ch = view.clientHeight;
    int64_t width, length;
    // A kept size is used without conversion, so moving an area does not change its size through
    // rounding.
    if (keepSize) {
        width = keepSize->cx;
        length = keepSize->cy;
    } else {
        width = std::min(w, RoundedDivide((window.right - window.left) * w, cw));
        length = std::min(l, RoundedDivide((window.bottom - window.top) * l, ch));
    }
    int64_t left = std::max<int64_t>(0, RoundedDivide(w * window.left, cw));
    // Moves the rectangle back instead of cutting it. With a page of 2550 in a client of 510, a
    // window rectangle from 500 to 540 becomes left 2500 and width 200, and left then drops to
    // 2350. A kept size wider than the page starts at 0 and still reaches past it.
    if (left + width > w) left = std::max<int64_t>(0, w - width);
    int64_t top = std::max<int64_t>(0, RoundedDivide(l * window.top, ch));
    if (top + length > l) top = std::max<int64_t>(0, l - length);
    return RECT{Narrow(left), Narrow(top), Narrow(left + width), Narrow(top + length)};
}

RECT InchesToScan(SDKRatC xResolution, SDKRatC yResolution, SDKRatC x, SDKRatC y, SDKRatC width,
                  SDKRatC length) {
    // Truncates where extent below rounds: at 300 dpi, a seventh of an inch is pixel 42 as a
    // position but 43 pixels as a size. A zero denominator counts as 0 in both.
    const auto position = [](SDKRatC r, SDKRatC inches) -> int64_t {
        const int64_t d = int64_t{r.den} * inches.den;
        return d == 0 ? 0 : int64_t{r.num} * inches.num / d;
    };
    const auto extent = [](SDKRatC r, SDKRatC inches) -> int64_t {
        const int64_t c = int64_t{r.den} * inches.den;
        return c == 0 ? 0 : (int64_t{r.num} * inches.num + c / 2) / c;
    };
    const int64_t left = position(xResolution, x);
    const int64_t top = position(yResolution, y);
    return RECT{Narrow(left), Narrow(top), Narrow(left + extent(xResolution, width)),
                Narrow(top + extent(yResolution, length))};
}

InchRect SnappedInches(const RECT& scan, int32_t units, SDKRatC xResolution, SDKRatC yResolution) {
    // Other units, pixels among them, have no step to snap to and must keep the pixel values
    // exactly.
    if (units != UNIT_INCHES && units != UNIT_CENTIMETRES && units != UNIT_POINTS)
        return ExactInches(scan, xResolution, yResolution);
    const AxisUnits x = SnapAxis(scan.left, int64_t{scan.right} - scan.left, units, xResolution);
    const AxisUnits y = SnapAxis(scan.top, int64_t{scan.bottom} - scan.top, units, yResolution);
    return {Inches(x.position, x.per), Inches(y.position, y.per), Inches(x.size, x.per),
            Inches(y.size, y.per)};
}

InchRect ExactInches(const RECT& scan, SDKRatC xResolution, SDKRatC yResolution) {
    // Pixels divided by num / den are pixels * den over num: 75 pixels at 300/1 are 75 over 300, a
    // quarter of an inch.
    const int64_t xd = xResolution.den, yd = yResolution.den;
    return {Inches(scan.left * xd, xResolution.num), Inches(scan.top * yd, yResolution.num),
            Inches((int64_t{scan.right} - scan.left) * xd, xResolution.num),
            Inches((int64_t{scan.bottom} - scan.top) * yd, yResolution.num)};
}

RECT ResizedFrame(const RECT& frame, uint32_t handle, POINT pointer, SIZE client) {
    // The inner maximum keeps the upper bound from falling below 0, since std::clamp requires
    // ordered bounds.
    const int32_t px = std::clamp<int32_t>(pointer.x, 0, std::max<int32_t>(0, client.cx));
    const int32_t py = std::clamp<int32_t>(pointer.y, 0, std::max<int32_t>(0, client.cy));
    RECT r = frame;
    const bool left = handle & (AreaHit::TOP_LEFT | AreaHit::BOTTOM_LEFT | AreaHit::LEFT);
    const bool right = handle & (AreaHit::TOP_RIGHT | AreaHit::BOTTOM_RIGHT | AreaHit::RIGHT);
    const bool top = handle & (AreaHit::TOP_LEFT | AreaHit::TOP_RIGHT | AreaHit::TOP);
    const bool bottom = handle & (AreaHit::BOTTOM_LEFT | AreaHit::BOTTOM_RIGHT | AreaHit::BOTTOM);
    // Limits are taken from the unchanged opposite side, which stays put when the pointer crosses
    // it: with left 10 and right 50, dragging the left handle to 60 stops at 42. A corner handle
    // sets two of the four flags and so moves two sides.
    if (left) r.left = std::min<int32_t>(px, frame.right - SMALLEST_SIDE);
    if (right) r.right = std::max<int32_t>(px, frame.left + SMALLEST_SIDE);
    if (top) r.top = std::min<int32_t>(py, frame.bottom - SMALLEST_SIDE);
    if (bottom) r.bottom = std::max<int32_t>(py, frame.top + SMALLEST_SIDE);
    return r;
}

POINT MovedOrigin(POINT pointer, POINT grab, SIZE size, SIZE client) {
    POINT origin{std::max<LONG>(0, pointer.x - grab.x), std::max<LONG>(0, pointer.y - grab.y)};
    // With a client 500 wide and a frame 80 wide grabbed at 10, a pointer at 470 asks for 460,
    // which would end at 540, so the origin becomes 420.
    if (origin.x + size.cx > client.cx) origin.x = client.cx - size.cx;
    if (origin.y + size.cy > client.cy) origin.y = client.cy - size.cy;
    return origin;
}

RECT KeepInside(const RECT& parent, RECT child) {
    child.right = std::min(child.right, parent.right);
    child.bottom = std::min(child.bottom, parent.bottom);
    child.left = std::max(child.left, parent.left);
    child.top = std::max(child.top, parent.top);
    // Cutting to the parent can leave the sides crossed when the child lies wholly outside; these
    // four steps undo that. In a parent from 0 to 100, a child from 150 to 200 is first cut to
    // left 150 and right 100, then left moves to 80. A child from -50 to -10 ends as 0 to 20.
    if (child.left + SUB_AREA_MARGIN > parent.right) child.left = parent.right - SUB_AREA_MARGIN;
    if (child.top + SUB_AREA_MARGIN > parent.bottom) child.top = parent.bottom - SUB_AREA_MARGIN;
    if (child.right - SUB_AREA_MARGIN < parent.left) child.right = parent.left + SUB_AREA_MARGIN;
    if (child.bottom - SUB_AREA_MARGIN < parent.top) child.bottom = parent.top + SUB_AREA_MARGIN;
    return child;
}

RECT Ordered(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT ClampToClient(const RECT& rect, SIZE client) {
    // Each side is limited separately, so a rectangle wholly outside collapses to zero width or
    // height at the nearest edge. The inner maximum keeps the clamp's bounds in order.
    const auto x = [&](LONG v) { return std::clamp<LONG>(v, 0, std::max<LONG>(0, client.cx)); };
    const auto y = [&](LONG v) { return std::clamp<LONG>(v, 0, std::max<LONG>(0, client.cy)); };
    return {x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

uint32_t ResizeWriteMode(uint32_t handle) {
    // These are the same handles that set `left` in ResizedFrame; a new handle that moves the left
    // edge has to be added in both places.
    if (handle & (AreaHit::TOP_LEFT | AreaHit::BOTTOM_LEFT | AreaHit::LEFT)) return handle;
    return handle + 1;
}

std::optional<int32_t> NextFreeArea(int32_t current, const AreaCounts& counts, bool sameSide) {
    if (current == BOTH_SIDES) return std::nullopt;
    // Without sameSide, one front and no back area gives -1, one of each gives front 2, two fronts
    // and one back give -2, and two fronts with no back give front 3.
    const bool front =
        sameSide ? current > 0 : (counts.front > 1 && counts.back < 1) || counts.back >= counts.front;
    if (front) {
        const int32_t k = std::max(counts.front + 1, 1);
        if (counts.frontMax >= k) return k;
        // A full side gives nothing; the other side is not tried instead.
        return std::nullopt;
    }
    const int32_t k = std::max(counts.back + 1, 1);
    if (counts.backMax >= k) return -k;
    return std::nullopt;
}

int32_t NextArea(int32_t current, int32_t frontCount, int32_t backCount) {
    if (current > 0) {
        // Brings a number left over from a larger count into range: area 5 of two fronts counts as
        // 2 and steps on to -1. The inner maximum keeps the number at 1 or more when the count is
        // 0.
        const int32_t k = std::min(current, std::max(frontCount, 1));
        if (k < frontCount) return k + 1;
        return backCount > 0 ? -1 : 1;
    }
    if (current < 0) {
        const int32_t k = std::min(-current, std::max(backCount, 1));
        if (k < backCount) return -(k + 1);
        return 1;
    }
    return current;
}

int32_t PreviousArea(int32_t current, int32_t frontCount, int32_t backCount) {
    const int32_t lastFront = std::max(frontCount, 1);
    if (current > 0) {
        const int32_t k = std::min(current, lastFront);
        if (k > 1) return k - 1;
        // Steps back from front 1 to the last back area. With three fronts and two backs the order
        // is 1, -2, -1, 3, 2, 1; with no back areas it goes from 1 straight to the last front.
        return backCount > 0 ? -backCount : lastFront;
    }
    if (current < 0) {
        const int32_t k = std::min(-current, std::max(backCount, 1));
        if (k > 1) return -(k - 1);
        return lastFront;
    }
    return current;
}

std::string PlainAreaLabel(int32_t area) {
    char text[32];
    if (area > 0) {
        snprintf(text, sizeof text, "F %d", static_cast<int>(area - 1));
    } else {
        snprintf(text, sizeof text, "B %d", static_cast<int>(-area - 1));
    }
    return text;
}

int32_t SnapStep(int32_t units, int32_t clientExtent, SDKRatC resolution, int32_t pixels) {
    const int64_t extent = pixels == 0 ? UNKNOWN_EXTENT : pixels;
    // Window pixels per inch are clientExtent * resolution / extent, kept as a numerator and a
    // denominator so that the division comes last. A 2550 pixel page at 300 dpi in 510 window
    // pixels shows 60 pixels an inch, and an eighth of that, 7.5, is truncated to 7. Small views
    // can therefore give 0.
    const int64_t dots = int64_t{clientExtent} * resolution.num;
    const int64_t den = int64_t{resolution.den} * extent;
    if (den == 0) return 0;
    switch (units) {
        case UNIT_INCHES:
            return Narrow(dots / (den * EIGHTHS_PER_INCH));
        case UNIT_CENTIMETRES:
            return Narrow(dots * TENTHS_OF_MILLIMETRE_PER_INCH / (den * THOUSANDTHS));
        default:
            return 0;
    }
}

}  // namespace AreaMath
