#pragma once
// The arithmetic of the scan areas on the preview, without a window or a tag:
//
//   zones        the eight handles and four edge bands of an area's frame, in window pixels;
//                a zone is half open (left and top inside, right and bottom outside)
//   conversions  window pixels <-> scan pixels (the whole page fills the client area, each
//                axis scaled on its own), and inches (rationals) -> scan pixels
//   snapping     the rationals a scan-pixel rectangle is written as: whole eighths of an inch,
//                whole millimetres or whole points, or exact
//   dragging     the rectangle a handle drag gives (never below 8 pixels), where a moved area
//                stops at the client's edges, a sub-area kept inside its area
//   areas        the next free area of a side, and the order the keyboard steps through them:
//                front 1 .. n, back -1 .. -m, and round again
//
// A page or a client area of no pixels has no conversion: those answer nothing.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/values.h"

namespace AreaMath {

// Each handle reaches this far outside the frame and this far inside it.
constexpr int32_t HANDLE_OUTSIDE = 2;
constexpr int32_t HANDLE_INSIDE = 4;
// The side handles are this wide along their edge, either side of the middle.
constexpr int32_t HANDLE_HALF_LENGTH = 3;
// The edge bands lie inside the frame, this thick.
constexpr int32_t EDGE_BAND = 3;
// The smallest side a resize leaves, in window pixels.
constexpr int32_t SMALLEST_SIDE = 8;
// A sub-area keeps at least this much of itself inside its area, in scan pixels.
constexpr int32_t SUB_AREA_MARGIN = 20;

// A rectangle's zone of one handle flag (AreaHit::TOP_LEFT ... AreaHit::BOTTOM).
RECT HandleZone(const RECT& frame, uint32_t handle);
// The handle under `point`, tried top-left, top-right, bottom-left, bottom-right, top, bottom,
// left, right; 0 for none.
uint32_t HandleAt(const RECT& frame, POINT point);
// The edge band under `point`, tried top, left, bottom, right; 0 for none.
uint32_t EdgeAt(const RECT& frame, POINT point);
// Whether `point` lies in `rect` (half open).
bool Contains(const RECT& rect, POINT point);
// The hit flags of `point` on one area, or nothing when the area does not hold it: the current
// area holds one pixel beyond its frame and answers its handle, another area answers ON_AREA.
std::optional<uint32_t> AreaTest(const RECT& frame, POINT point, bool current);

// The page in scan pixels and the client area that shows it, in window pixels.
struct PageView {
    uint32_t pageWidth = 0;
    uint32_t pageLength = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    bool IsEmpty() const {
        return pageWidth == 0 || pageLength == 0 || clientWidth <= 0 || clientHeight <= 0;
    }
};

// Scan pixels to window pixels, rounded; nothing for an empty view.
std::optional<RECT> ScanToWindow(const RECT& scan, const PageView& view);
// Window pixels to scan pixels. The size is the window rectangle's, converted and limited to
// the page, or `keepSize` as it is; the rectangle is then moved back onto the page where it
// reaches past it. Nothing for an empty view.
std::optional<RECT> WindowToScan(const RECT& window, const PageView& view, std::optional<SIZE> keepSize);

// An area's inch values (left, top, width, length) in scan pixels at the resolutions: the
// position truncated, the size rounded.
RECT InchesToScan(SDKRatC xResolution, SDKRatC yResolution, SDKRatC x, SDKRatC y, SDKRatC width,
                  SDKRatC length);

// The four inch values a scan-pixel rectangle is written as.
struct InchRect {
    SDKRatC x;
    SDKRatC y;
    SDKRatC width;
    SDKRatC length;
};
// Snapped to whole units of `units` (MeasurementUnit): positions to the nearest eighth of an
// inch, down to a millimetre or down to a point; sizes to the nearest eighth, up to a
// millimetre or up to a point. Pixels (and any other unit) give the exact values.
InchRect SnappedInches(const RECT& scan, int32_t units, SDKRatC xResolution, SDKRatC yResolution);
InchRect ExactInches(const RECT& scan, SDKRatC xResolution, SDKRatC yResolution);

// The frame a drag of `handle` (one handle flag) to `pointer` makes of `frame`; the pointer is
// first limited to the client area, and no side comes closer than SMALLEST_SIDE to its opposite.
RECT ResizedFrame(const RECT& frame, uint32_t handle, POINT pointer, SIZE client);
// The top left a frame of `size` moves to when grabbed at `grab` (pointer minus the frame's top
// left) and dragged to `pointer`: not before 0, not past the client's right or bottom edge.
POINT MovedOrigin(POINT pointer, POINT grab, SIZE size, SIZE client);
// `child` limited to `parent`, keeping at least SUB_AREA_MARGIN of it inside.
RECT KeepInside(const RECT& parent, RECT child);
// The sides in order: left <= right, top <= bottom.
RECT Ordered(POINT a, POINT b);
// `rect` limited to the client area.
RECT ClampToClient(const RECT& rect, SIZE client);

// The window-to-scan write mode of a drag: 1 for moves and new areas; for a resize the handle
// plus 1, except for the handles that move the left edge, whose mode has a low byte of 0 (the
// right edge is then kept where it is when the left edge's inch value rounds).
constexpr uint32_t WRITE_MODE_MOVE = 1;
uint32_t ResizeWriteMode(uint32_t handle);

// The counts and limits of the areas of both sides.
struct AreaCounts {
    int32_t front = 0;     // WindowCountFront
    int32_t back = 0;      // WindowCountBack
    int32_t frontMax = 0;  // its choice's largest value
    int32_t backMax = 0;
};
// The area a new one would be, or nothing. `sameSide` puts it on the side of `current` (Insert);
// else (a new band, Shift-click) on the front when it has more than one area and the back none,
// or when the back has at least as many as the front; otherwise on the back. Nothing while both
// sides are current (area 0) or when the side is full.
std::optional<int32_t> NextFreeArea(int32_t current, const AreaCounts& counts, bool sameSide);

// The keyboard's next area after `current`: front 1 .. n, then back -1 .. -m, then front 1
// again; and the previous one, in the mirrored order. An area beyond its side's count counts as
// that side's last. `current` itself when there is no area, or while both sides are current.
int32_t NextArea(int32_t current, int32_t frontCount, int32_t backCount);
int32_t PreviousArea(int32_t current, int32_t frontCount, int32_t backCount);

// The label of an area whose Window value has no text: "F 0" for front area 1, "B 1" for back
// area -2.
std::string PlainAreaLabel(int32_t area);

// One snap step of `units` in window pixels along an axis: an eighth of an inch, or a
// millimetre, of a page of `pixels` scan pixels (100 when 0) at `resolution` shown over
// `clientExtent`; 0 for pixels and points.
int32_t SnapStep(int32_t units, int32_t clientExtent, SDKRatC resolution, int32_t pixels);

}  // namespace AreaMath
