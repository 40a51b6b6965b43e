// The scan areas' geometry on the image window: an area's rectangle from its inch tags, the
// conversions between the page and the window, writing a rectangle back into the inch tags
// (snapped to whole units where SnapCoords asks), the hit tests that tell which area, handle or
// edge lies under the pointer, and the cursor for what they found.
//
// Areas are numbered as the Window tag numbers them: 1 .. WindowCountFront on the front,
// -1 .. -WindowCountBack on the back, 0 both sides. A sub-area j of an area is selected by
// SubWindow j; SubWindowCount is one more than the number of sub-areas (0 or 1: none).

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/driver_base.h"
#include "ui/preview/area_math.h"
#include "ui/preview/area_tags.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/preview_image.h"

using namespace AreaTags;

namespace {

constexpr const char* CURSOR_DROPPER = "CURSOR_DROPPER";
constexpr const char* HIT_TEST_CAPTION = "hitTest";
constexpr const char* BORDER_TEST_CAPTION = "hitTestSubWindowBorder";

// A hit on a sub-area is a hit on (a sub-area of) the current area.
constexpr uint32_t SUB_AREA_HIT = AreaHit::CURRENT_AREA | AreaHit::ON_SUB_AREA;
// This sum carries the bit for the current area too, so code that tests only CURRENT_AREA, such as
// the last line of SetCursorFor, treats the current sub-area the same way.
constexpr uint32_t CURRENT_SUB_AREA_HIT = SUB_AREA_HIT | AreaHit::CURRENT_SUB_AREA;

// Works on its own copy, so the caller's rectangle stays as it was.
RECT Offset(RECT rect, LONG dx, LONG dy) {
    OffsetRect(&rect, dx, dy);
    return rect;
}

// Width plus height, the measure of size by which both hit tests choose the smallest. It is not
// the surface: 100 by 10 gives 110 and so counts as larger than 50 by 50, which gives 100.
LONG Span(const RECT& r) { return (r.right - r.left) + (r.bottom - r.top); }

// Writes to whatever area and sub-area the tags have selected at that moment, so the caller must
// set the selection first.
void WriteInches(const SDKTagPointers& tags, const AreaMath::InchRect& inches) {
    SetRational(tags.xPositionInch, inches.x);
    SetRational(tags.yPositionInch, inches.y);
    SetRational(tags.imageWidthInch, inches.width);
    SetRational(tags.imageLengthInch, inches.length);
}

// The selected area's (or sub-area's) rectangle in scan pixels from the inch tags as they are.
RECT SelectedScanRect(const SDKTagPointers& tags) {
    return AreaMath::InchesToScan(Rational(tags.xResolution), Rational(tags.yResolution),
                                  Rational(tags.xPositionInch), Rational(tags.yPositionInch),
                                  Rational(tags.imageWidthInch), Rational(tags.imageLengthInch));
}

}  // namespace

// In single-area mode both arguments are ignored and the tags are read as they stand. Otherwise
// the selection is switched for the read; the result is built before the saved selection is
// destroyed, so the tags still point at the requested area while they are read. A sub-area's
// result is relative to its area.
RECT SDKPrevImgC::AreaRect(int32_t area, int32_t subArea) {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();
    SavedSelection saved(tags, single);
    if (!single) Select(tags, area, subArea);
    return SelectedScanRect(tags);
}

// Where the conversion yields nothing the result is an all-zero rectangle, which callers can't
// tell from a real empty one. AreaWindowRect keeps the optional for that reason.
RECT SDKPrevImgC::ScanToWindow(const RECT& scan) const {
    return AreaMath::ScanToWindow(scan, ViewOf(*this)).value_or(RECT{});
}

// With newSize false, as for a plain move, the size of m_beforeStep is passed along as the one to
// keep; with newSize true no size is passed and it follows from the window rectangle.
RECT SDKPrevImgC::WindowToScan(const RECT& window, bool newSize) const {
    std::optional<SIZE> keep;
    if (!newSize) keep = SIZE{m_beforeStep.right - m_beforeStep.left, m_beforeStep.bottom - m_beforeStep.top};
    return AreaMath::WindowToScan(window, ViewOf(*this), keep).value_or(RECT{});
}

// Gives nothing when the view is empty or a conversion fails, and the hit tests take that as a
// miss.
std::optional<RECT> SDKPrevImgC::AreaWindowRect(int32_t area, int32_t subArea) {
    const AreaMath::PageView view = ViewOf(*this);
    if (view.IsEmpty()) return std::nullopt;
    if (subArea == 0) return AreaMath::ScanToWindow(AreaRect(area, 0), view);
    // A sub-area's rectangle is relative to its area's top left.
    const std::optional<RECT> parent = AreaMath::ScanToWindow(AreaRect(area, 0), view);
    // Parent and child are converted separately and added in window units: a parent whose left is
    // at 100 and a child at 20 give a left of 120.
    const std::optional<RECT> child = AreaMath::ScanToWindow(AreaRect(area, subArea), view);
    if (!parent || !child) return std::nullopt;
    return Offset(*child, parent->left, parent->top);
}

// The rectangle is taken by value because its right edge may be corrected below, and the sub-areas
// are then fitted to the corrected one. For a sub-area it must be relative to the parent area, as
// AreaRect returns it.
void SDKPrevImgC::WriteAreaRect(RECT scan, int32_t area, int32_t subArea, uint32_t mode) {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();
    SavedSelection saved(tags, single);
    if (!single) Select(tags, area, subArea);

    const bool snap = LongOr(tags.snapCoords, 0) != 0;
    const int32_t units = LongOr(tags.units, UNIT_PIXELS);
    const SDKRatC rx = Rational(tags.xResolution);
    const SDKRatC ry = Rational(tags.yResolution);
    // Pixel units never snap, and pixels are also the fallback for the unit, so snapping needs
    // both the flag and a real unit.
    const bool snapping = snap && units != UNIT_PIXELS;

    if (snapping) {
        WriteInches(tags, AreaMath::SnappedInches(scan, units, rx, ry));
    } else {
        AreaMath::InchRect inches = AreaMath::ExactInches(scan, rx, ry);
        // The position is stored before the rest because the test below reads it back from the
        // tag: what counts is the pixel that the stored value leads to.
        SetRational(tags.xPositionInch, inches.x);
        // Where the left edge's inch value lands on another pixel, a drag of the left edge
        // keeps the right edge where it was by giving the difference to the width.
        const int32_t left = SDKRatC::Multiply(rx, Rational(tags.xPositionInch)).Truncate();
        // Example at 300 per inch: left 100, right 400, and a stored position just under a third
        // of an inch truncates to pixel 99. The right becomes 401, the width 301, and 99 plus 301
        // puts the right edge back at 400. Only the right changes, so the position already written
        // needs no second write.
        if (left != scan.left && (mode & 0xFF) == 0) {
            scan.right += scan.left - left;
            inches = AreaMath::ExactInches(scan, rx, ry);
        }
        SetRational(tags.yPositionInch, inches.y);
        SetRational(tags.imageWidthInch, inches.width);
        SetRational(tags.imageLengthInch, inches.length);
    }

    // An area's sub-areas stay inside it.
    if (subArea != 0 || single) return;
    // The count is read while this area is still selected; the loop below then moves SubWindow,
    // which is why that tag is saved first.
    const int32_t subAreas = SubAreaCount(tags);
    if (subAreas == 0) return;
    SavedTag savedSubWindow(tags.subWindow);
    for (int32_t j = 1; j <= subAreas; ++j) {
        SetLong(tags.subWindow, j);
        // The stored sub-area is relative, so it is shifted into the area's own coordinates for
        // the comparison and shifted back before writing. With the area's left at 200, a sub-area
        // at 50 is compared at 250 and, if it already fits, written back as 50. Sub-areas that fit
        // are rewritten too, so they snap along with the others.
        const RECT child = Offset(SelectedScanRect(tags), scan.left, scan.top);
        const RECT kept = Offset(AreaMath::KeepInside(scan, child), -scan.left, -scan.top);
        WriteInches(tags, snapping ? AreaMath::SnappedInches(kept, units, rx, ry)
                                   : AreaMath::ExactInches(kept, rx, ry));
    }
}

// The order of the tests is the priority: handles, then edges, then interiors, since a handle or
// edge would otherwise be hidden by the interior around it. Returns NO_AREA_HIT on a miss. The
// subArea output stays -1 except for a handle or border of a sub-area; hits in a sub-area's
// interior are left to SubAreaHitTest.
int32_t SDKPrevImgC::HitTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit, int32_t& subArea) {
    flags = 0;
    hit = {};
    subArea = -1;
    // While a colour is being picked, no area reacts: the answer is 0 with no flags, and the tags
    // are not touched.
    if (m_editState == EditState::PickingColor) return 0;
    const POINT point{x, y};
    int32_t found = NO_AREA_HIT;
    try {
        const SDKTagPointers& tags = Driver().FrameworkTags();
        const bool single = Owner().IsSingleArea();
        // Optional because single-area mode leaves the Window tag alone. The counts then stay 0 as
        // well, so the walk below would visit nothing.
        std::optional<SavedTag> savedWindow;
        int32_t fronts = 0, backs = 0;
        if (!single) {
            savedWindow.emplace(tags.window);
            fronts = LongOr(tags.windowCountFront, 0);
            backs = LongOr(tags.windowCountBack, 0);
        }
        // Visits areas until the visitor returns true and tells whether one did. With two fronts
        // and one back the order is 1, 2, -1. Area 0 is not visited; it is tested only when it is
        // the current area.
        const auto each = [&](auto&& visit) {
            for (int32_t a = 1; a <= fronts; ++a) {
                if (visit(a)) return true;
            }
            for (int32_t a = -1; a >= -backs; --a) {
                if (visit(a)) return true;
            }
            return false;
        };

        const std::optional<RECT> current = AreaWindowRect(m_currentArea, 0);
        if (!current) return found;
        // Handles of the current area, then of its current sub-area.
        if (const uint32_t handle = AreaMath::HandleAt(*current, point)) {
            flags = handle | AreaHit::ON_AREA | AreaHit::CURRENT_AREA;
            hit = *current;
            return found = m_currentArea;
        }
        if (!single && m_currentSubArea > 0) {
            if (const std::optional<RECT> sub = AreaWindowRect(m_currentArea, m_currentSubArea)) {
                if (const uint32_t handle = AreaMath::HandleAt(*sub, point)) {
                    flags = handle | CURRENT_SUB_AREA_HIT;
                    hit = *sub;
                    subArea = m_currentSubArea;
                    return found = m_currentArea;
                }
            }
        }
        // Edge bands: the current area's, every area's, the current area's sub-areas'.
        if (const uint32_t edge = AreaMath::EdgeAt(*current, point)) {
            flags = edge | AreaHit::ON_AREA | AreaHit::CURRENT_AREA;
            hit = *current;
            return found = m_currentArea;
        }
        if (!single) {
            const bool onEdge = each([&](int32_t a) {
                const std::optional<RECT> r = AreaWindowRect(a, 0);
                const uint32_t edge = r ? AreaMath::EdgeAt(*r, point) : 0;
                if (!edge) return false;
                flags = edge | AreaHit::ON_AREA | (a == m_currentArea ? AreaHit::CURRENT_AREA : 0);
                hit = *r;
                found = a;
                return true;
            });
            if (onEdge) return found;
            uint32_t borderFlags = 0;
            RECT border{};
            if (const int32_t j = SubAreaBorderTest(x, y, borderFlags, border); j > 0) {
                flags = borderFlags;
                hit = border;
                subArea = j;
                return found = m_currentArea;
            }
        }
        // Inside: the current area, else the smallest area holding the point (the later one of
        // equal sizes).
        if (const std::optional<uint32_t> inside = AreaMath::AreaTest(*current, point, true)) {
            flags = *inside;
            hit = *current;
            return found = m_currentArea;
        }
        if (!single) {
            LONG smallest = 0;
            // This visitor returns false even on a hit, so the walk runs to the end and can
            // compare sizes. Spans of 300, 200 and 200 select the third, because an equal span
            // replaces the earlier one.
            each([&](int32_t a) {
                const std::optional<RECT> r = AreaWindowRect(a, 0);
                if (!r) return false;
                const std::optional<uint32_t> inside = AreaMath::AreaTest(*r, point, a == m_currentArea);
                if (!inside) return false;
                if (found == NO_AREA_HIT || Span(*r) <= smallest) {
                    smallest = Span(*r);
                    flags = *inside;
                    hit = *r;
                    found = a;
                }
                return false;
            });
        }
    } catch (IsisError code) {
        ShowAreaError(m_window, code, HIT_TEST_CAPTION);
    }
    return found;
}

// Returns the lowest-numbered sub-area whose edge band holds the point, or -1 for none or after an
// error. It clears both outputs on entry and uses the Window tag without checking for single-area
// mode; both callers rule that mode out first.
int32_t SDKPrevImgC::SubAreaBorderTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit) {
    flags = 0;
    hit = {};
    try {
        const SDKTagPointers& tags = Driver().FrameworkTags();
        SavedTag savedWindow(tags.window);
        // SubAreaCount is read for the selected area, so the current one has to be selected first.
        SetLong(tags.window, m_currentArea);
        const int32_t subAreas = SubAreaCount(tags);
        for (int32_t j = 1; j <= subAreas; ++j) {
            const std::optional<RECT> r = AreaWindowRect(m_currentArea, j);
            const uint32_t edge = r ? AreaMath::EdgeAt(*r, {x, y}) : 0;
            if (!edge) continue;
            flags = edge | (j == m_currentSubArea ? CURRENT_SUB_AREA_HIT : SUB_AREA_HIT);
            hit = *r;
            return j;
        }
    } catch (IsisError code) {
        ShowAreaError(m_window, code, BORDER_TEST_CAPTION);
    }
    return -1;
}

// One sub-area of the current area: the current one holds a pixel more and answers its handles.
std::optional<uint32_t> SDKPrevImgC::SubAreaTest(int32_t x, int32_t y, int32_t subArea, RECT& hit) {
    hit = {};
    const std::optional<RECT> r = AreaWindowRect(m_currentArea, subArea);
    if (!r) return std::nullopt;
    const bool current = subArea == m_currentSubArea;
    const std::optional<uint32_t> inside = AreaMath::AreaTest(*r, {x, y}, current);
    if (!inside) return std::nullopt;
    hit = *r;
    // Another sub-area reports no CURRENT_AREA bit here, so SetCursorFor shows the plain arrow
    // over its interior.
    if (!current) return AreaHit::ON_SUB_AREA;
    // Only the handle bits are taken from the area test; the rest is replaced by the sub-area
    // flags.
    return (*inside & AreaHit::HANDLES) | CURRENT_SUB_AREA_HIT;
}

// Tests only the current area's sub-areas, and returns -1 for a miss, an error or single-area
// mode. The current sub-area goes first, so its interior wins even over a smaller sub-area lying
// within it; only its handles outrank a border.
int32_t SDKPrevImgC::SubAreaHitTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit, int32_t& area) {
    flags = 0;
    hit = {};
    area = m_currentArea;
    if (Owner().IsSingleArea()) return -1;
    try {
        const SDKTagPointers& tags = Driver().FrameworkTags();
        SavedTag savedWindow(tags.window);
        if (m_currentSubArea > 0) {
            RECT r{};
            if (const std::optional<uint32_t> f = SubAreaTest(x, y, m_currentSubArea, r)) {
                flags = *f;
                hit = r;
                if (*f & AreaHit::HANDLES) return m_currentSubArea;
                // Separate variables, because the border test clears its outputs on entry and a
                // miss would wipe the flags and rectangle just set.
                uint32_t borderFlags = 0;
                RECT border{};
                if (const int32_t j = SubAreaBorderTest(x, y, borderFlags, border); j > 0) {
                    flags = borderFlags;
                    hit = border;
                    return j;
                }
                return m_currentSubArea;
            }
        }
        if (const int32_t j = SubAreaBorderTest(x, y, flags, hit); j > 0) return j;
        SetLong(tags.window, m_currentArea);
        const int32_t subAreas = SubAreaCount(tags);
        int32_t found = -1;
        LONG smallest = 0;
        for (int32_t j = 1; j <= subAreas; ++j) {
            RECT r{};
            const std::optional<uint32_t> f = SubAreaTest(x, y, j, r);
            if (!f) continue;
            // Of equal sizes the earlier one wins.
            if (found < 0 || Span(r) < smallest) {
                smallest = Span(r);
                found = j;
                flags = *f;
                hit = r;
            }
        }
        return found;
    } catch (IsisError code) {
        ShowAreaError(m_window, code, HIT_TEST_CAPTION);
    }
    return -1;
}

// Goes from the most specific flag to the least, and the first match decides. The dropper comes
// before the ImageOnly check, so it also appears in that mode.
void SDKPrevImgC::SetCursorFor(uint32_t flags) {
    if (flags & AreaHit::PICK_CURSOR) {
        for (const SDKDriverBaseC::ResourceModule& module : Driver().ResourceModules()) {
            const std::string name = module.prefix + CURSOR_DROPPER;
            // LoadCursorA returns null where a module lacks the resource; the next module is then
            // tried, and if none has it the ordinary choice below applies.
            if (const HCURSOR dropper = LoadCursorA(module.module, name.c_str())) {
                SetCursor(dropper);
                return;
            }
        }
    }
    const auto show = [](LPCSTR cursor) { SetCursor(LoadCursorA(nullptr, cursor)); };
    if (Driver().DialogFlags() & PreviewDialogFlag::ImageOnly) return show(IDC_ARROW);
    // Opposite corners share a diagonal, so one cursor serves both.
    if (flags & (AreaHit::TOP_LEFT | AreaHit::BOTTOM_RIGHT)) return show(IDC_SIZENWSE);
    if (flags & (AreaHit::TOP_RIGHT | AreaHit::BOTTOM_LEFT)) return show(IDC_SIZENESW);
    if (flags & (AreaHit::LEFT | AreaHit::RIGHT)) return show(IDC_SIZEWE);
    if (flags & (AreaHit::TOP | AreaHit::BOTTOM)) return show(IDC_SIZENS);
    if (flags & AreaHit::EDGES) {
        // On an edge of the current sub-area no cursor is set here, and the one already showing
        // stays. By this point none of the handle bits is set.
        const bool currentSubAreaEdge =
            (flags & AreaHit::CURRENT_AREA) && (flags & AreaHit::CURRENT_SUB_AREA);
        if (!currentSubAreaEdge) show(IDC_UPARROW);
        return;
    }
    show(flags & AreaHit::CURRENT_AREA ? IDC_SIZEALL : IDC_ARROW);
}
