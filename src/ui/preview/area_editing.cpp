// Editing the scan areas on the image window with mouse and keyboard, and drawing their frames,
// handles, labels and rubber bands.
//
// Edit states (EditState) and who moves them:
//   Idle            creation; the end of a drag; a mouse move without a button
//   MovingArea      the button goes down on the current area, or a drag starts over it; ends
//                   at the paint after the release, or at a mouse move without a button
//   ResizingArea    the button goes down on a handle of the current area; ends as a move
//   NewArea         Shift and the button; the release makes the band the next free area
//   MovingSubArea   a drag starts over the current sub-area; the paint moves it and draws the
//                   band where it goes; ends at a mouse move without a button
//   ResizingSubArea, NewSubArea: nothing enters them
// Every step writes the area tags at once and refreshes every control, so that the dialog's
// edit boxes follow the drag; the window repaints only the areas that changed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/driver_base.h"
#include "platform/gdi_objects.h"
#include "ui/preview/area_keyboard.h"
#include "ui/preview/area_math.h"
#include "ui/preview/area_tags.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/preview_image.h"

using namespace AreaTags;

namespace {

// Turns mouse and keyboard input into new rectangles in the area tags, and paints what the tags
// then hold. A press or a move opens a drag through StartDrag, each further move runs one step,
// and a step reads the rectangle back from the tags, so it builds on what the last one left. Front
// areas have positive numbers and back areas negative ones. The pixel tags describe the area that
// Window and SubWindow select, so code that looks at another area saves the selection, selects,
// reads or writes, and lets the saved one return. Painting also takes part in editing: it ends
// area drags and moves sub-areas.
constexpr const char* PAINT_SUB_AREAS_CAPTION = "paintSubWindows";
constexpr int32_t FRAME_WIDTH = 3;
constexpr COLORREF SUB_AREA_COLOUR = RGB(0x00, 0x80, 0xFF);  // 0xFF8000
constexpr COLORREF HANDLE_COLOUR = RGB(0x40, 0x40, 0x40);
constexpr COLORREF SUB_AREA_LABEL_COLOUR = RGB(0x00, 0x00, 0xFF);  // 0xFF0000
// A new area or sub-area made by the keyboard lies this far inside the current one (scan pixels).
constexpr int32_t INSERT_INSET = 20;
// What an invalidated area is grown by beyond the pointer's movement and the label.
constexpr int32_t INVALIDATE_MARGIN = 5;
constexpr int32_t LABEL_LEFT = 2;
// Labels are this many average characters wider than their text.
constexpr int32_t LABEL_SPARE_CHARACTERS = 2;
// Stands in m_previous from the start of a drag until its first mouse move; MoveStep tests for it
// to recognise the opening step.
constexpr POINT NO_POINTER{-1, -1};

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The selected area's rectangle as the pixel tags give it.
RECT PixelRect(const SDKTagPointers& tags) {
    // Reads whatever area is selected at the moment, so callers that want a particular one must
    // Select it first. Right and bottom are exclusive, and a missing tag counts as 0.
    const int32_t x = LongOr(tags.xPosition, 0);
    const int32_t y = LongOr(tags.yPosition, 0);
    return {x, y, x + LongOr(tags.imageWidth, 0), y + LongOr(tags.imageLength, 0)};
}

AreaMath::AreaCounts CountsOf(const SDKTagPointers& tags) {
    // Pairs the counts in use with the largest counts the tags allow, which is what NextFreeArea
    // needs to tell whether a side has room.
    return {LongOr(tags.windowCountFront, 0), LongOr(tags.windowCountBack, 0),
            ChoiceMaximum(tags.windowCountFront, 0), ChoiceMaximum(tags.windowCountBack, 0)};
}

SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

// An area made by the keyboard lies inside the current one, on each axis where that leaves it a
// size; on an axis too small for it, it covers the current one.
RECT Inset(RECT r) {
    // The test is strict so that a size is left over: a width of 41 becomes 1, while a width of 40
    // would become 0 and is left alone.
    if (r.right - r.left > 2 * INSERT_INSET) r.left += INSERT_INSET, r.right -= INSERT_INSET;
    if (r.bottom - r.top > 2 * INSERT_INSET) r.top += INSERT_INSET, r.bottom -= INSERT_INSET;
    return r;
}

void Frame(HDC dc, const RECT& r) { Rectangle(dc, r.left, r.top, r.right, r.bottom); }

// Rubber bands are one black pixel wide.
void DrawBand(HDC dc, const RECT& band) {
    FrameRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The band between a drag's start and the pointer, within the client area.
RECT RubberBand(const RECT& dragStart, POINT pointer, SIZE client) {
    // Only the left and top of the start rectangle matter; a new area's drag stores the press
    // point there. Ordering the corners lets the band be drawn in any direction.
    return AreaMath::ClampToClient(AreaMath::Ordered({dragStart.left, dragStart.top}, pointer), client);
}

}  // namespace

// Mouse -----------------------------------------------------------------------------------

void SDKPrevImgC::OnLeftButtonDown(int32_t x, int32_t y, WPARAM keys) {
    SetFocus(Owner().Window());
    if (m_editState == EditState::PickingColor) return SetCursorFor(AreaHit::PICK_CURSOR);
    if (Driver().DialogFlags() & PreviewDialogFlag::ImageOnly) return;
    uint32_t flags = 0;
    RECT hit{};
    int32_t subArea = -1;
    const int32_t area = HitTest(x, y, flags, hit, subArea);
    SetCursorFor(flags);
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();

    // With several areas, a Ctrl press ends here whatever it hit, so it cannot start a drag or
    // change to another single area. In single-area mode Ctrl is ignored and the press goes on
    // below.
    if ((keys & MK_CONTROL) && !single) {
        // Ctrl on the other side's area makes both sides current.
        const bool oneSide = m_currentArea == WINDOW_FRONT || m_currentArea == WINDOW_BACK;
        if (oneSide && m_currentSubArea == 0 && area == -m_currentArea && subArea < 1 &&
            !(flags & AreaHit::HANDLES)) {
            m_currentArea = WINDOW_BOTH;
            m_currentSubArea = 0;
            SetLong(tags.window, WINDOW_BOTH);
            RefreshAllControls();
        }
        return;
    }
    // A press during a running drag must not restart it, as that would replace the start rectangle
    // and the snapshot.
    if (m_editState != EditState::Idle) return;

    if ((keys & MK_SHIFT) && !single) {
        // Asked before the drag begins, so the user hears at once that the side is full instead of
        // drawing a band for nothing; CompleteNewArea asks again for the number itself.
        if (!AreaMath::NextFreeArea(m_currentArea, CountsOf(tags), false)) {
            MessageBeep(0);
            return;
        }
        SetCapture(m_window);
        m_dragRect = {x, y, x, y};
        m_editState = EditState::NewArea;
        m_previous = NO_POINTER;
        m_pointer = {x, y};
        m_released = false;
        m_dragFlags = flags;
        m_draggedArea = 0;
        InvalidateRect(m_window, nullptr, FALSE);
        return;
    }
    // Handles are tested before the selection of another area, so that a press on one resizes. The
    // first step runs at once, with the press point as the pointer.
    if (flags & AreaHit::HANDLES) {
        StartDrag(EditState::ResizingArea, hit, x, y, flags & AreaHit::HANDLES);
        ResizeStep();
        return;
    }
    // This press only selects. The state stays Idle, so if the button is held and the mouse moves,
    // the Idle case of OnMouseMove starts the drag of the newly current area.
    if (area != NO_AREA_HIT && area != m_currentArea) {
        m_currentArea = area;
        SetLong(tags.window, area);
        // Read after Window is written, so that it is the sub-area belonging to the new selection.
        m_currentSubArea = LongOr(tags.subWindow, 0);
        RefreshAllControls();
        InvalidateRect(m_window, nullptr, FALSE);
        return;
    }
    if (flags & AreaHit::CURRENT_AREA) {
        StartDrag(EditState::MovingArea, hit, x, y, flags);
        // This first step writes nothing; it records where in the frame the pointer took hold.
        MoveStep();
    }
}

// Sets everything a drag shares between mouse and paint handlers. Capture keeps the moves coming
// when the pointer leaves the window. The snapshot has to be taken before the first step writes a
// tag, or changes to other areas would be missed by the comparison that follows.
void SDKPrevImgC::StartDrag(EditState state, const RECT& hit, int32_t x, int32_t y, uint32_t flags) {
    SetCapture(m_window);
    m_dragRect = hit;
    m_pointer = {x, y};
    m_dragFlags = flags;
    m_previous = NO_POINTER;
    m_released = false;
    m_draggedArea = m_currentArea;
    m_editState = state;
    TakeSnapshot();
}

void SDKPrevImgC::OnMouseMove(int32_t x, int32_t y, WPARAM keys) {
    if (m_editState == EditState::PickingColor) return;
    const bool imageOnly = (Driver().DialogFlags() & PreviewDialogFlag::ImageOnly) != 0;
    if (!(keys & MK_LBUTTON)) {
        if (imageOnly) return;
        uint32_t flags = 0;
        RECT hit{};
        int32_t subArea = -1;
        HitTest(x, y, flags, hit, subArea);
        // The area's own handles and edges win over a sub-area beneath the pointer; the Idle case
        // below keeps the same precedence, so the cursor agrees with what a drag will do.
        if (flags & (AreaHit::HANDLES | AreaHit::EDGES)) {
            SetCursorFor(flags);
        } else if (!Owner().IsSingleArea()) {
            uint32_t subFlags = 0;
            RECT subHit{};
            int32_t area = 0;
            SetCursorFor(SubAreaHitTest(x, y, subFlags, subHit, area) > 0 ? subFlags : flags);
        }
        // A move without the button closes whatever drag is still open. This is the normal end for
        // a sub-area, which OnLeftButtonUp leaves alone, and it also covers a release that did not
        // reach this window.
        m_editState = EditState::Idle;
        if (GetCapture() == m_window) ReleaseCapture();
        return;
    }

    switch (m_editState) {
        case EditState::Idle: {
            if (imageOnly) return;
            uint32_t flags = 0;
            RECT hit{};
            int32_t subArea = -1;
            HitTest(x, y, flags, hit, subArea);
            if (!(flags & (AreaHit::HANDLES | AreaHit::EDGES))) {
                uint32_t subFlags = 0;
                RECT subHit{};
                int32_t area = 0;
                if (const int32_t j = SubAreaHitTest(x, y, subFlags, subHit, area); j > 0) {
                    flags = subFlags;
                    hit = subHit;
                    subArea = j;
                }
            }
            // Shift and Ctrl have their own meaning at the press, so holding either keeps a plain
            // drag from starting here.
            if (keys & (MK_SHIFT | MK_CONTROL)) return;
            if (flags && Owner().HasRulers()) Owner().MarkOnRulers(&hit);
            // Resizing starts from a press on a handle, not from here, and a move needs the
            // pointer over the current area.
            if ((flags & AreaHit::HANDLES) || !(flags & AreaHit::CURRENT_AREA)) return;
            if (flags & AreaHit::CURRENT_SUB_AREA) {
                StartDrag(EditState::MovingSubArea, hit, x, y, flags);
                m_draggedSubArea = subArea;
                // Unlike an area's move, the hold point is recorded here, since MoveSubAreaStep
                // runs inside the paint and has no opening step of its own. A pointer at x = 130
                // in a frame starting at 120 gives 10.
                m_grab = {x - hit.left, y - hit.top};
                InvalidateArea(m_currentArea, subArea);
            } else {
                StartDrag(EditState::MovingArea, hit, x, y, flags);
                MoveStep();
            }
            return;
        }
        case EditState::MovingArea:
        case EditState::MovingSubArea:
        case EditState::ResizingArea:
        case EditState::ResizingSubArea:
            // The old position must be kept before the new one is stored: InvalidateArea uses the
            // distance between them to cover both the old and the new place.
            m_previous = m_pointer;
            m_pointer = {x, y};
            if (m_editState == EditState::MovingArea) MoveStep();
            if (m_editState == EditState::ResizingArea) ResizeStep();
            // A sub-area moves in the paint of its area, which draws its band there.
            if (m_editState == EditState::MovingSubArea) InvalidateArea(m_draggedArea, 0);
            // Compares with the snapshot of the previous step, then renews it. In the opposite
            // order the comparison would find no difference and other areas moved by the write
            // would not be repainted.
            InvalidateChangedAreas();
            TakeSnapshot();
            return;
        case EditState::NewArea:
            m_previous = m_pointer;
            m_pointer = {x, y};
            InvalidateRect(m_window, nullptr, FALSE);
            return;
        case EditState::NewSubArea:
            m_previous = m_pointer;
            m_pointer = {x, y};
            InvalidateArea(m_currentArea, 0);
            return;
        default:
            return;
    }
}

void SDKPrevImgC::OnLeftButtonUp(int32_t x, int32_t y) {
    if (m_editState == EditState::PickingColor) return;
    if (!(Driver().DialogFlags() & PreviewDialogFlag::ImageOnly)) {
        uint32_t flags = 0;
        RECT hit{};
        int32_t subArea = -1;
        HitTest(x, y, flags, hit, subArea);
    }
    // Other states pass through untouched; a sub-area's drag goes on until the next move without
    // the button.
    if (m_editState != EditState::MovingArea && m_editState != EditState::ResizingArea &&
        m_editState != EditState::NewArea)
        return;
    m_previous = m_pointer;
    // The release itself runs no move or resize step, so the area stays where the last one put it.
    // The flag tells PaintArea to close the drag, or, for a new area, is followed by its
    // completion right here.
    m_released = true;
    m_pointer = {x, y};
    if (m_editState == EditState::NewArea) {
        // The band becomes an area at once: the window's refresh rests during a drag, so a
        // paint would have to be asked for, and the paint's saved Window would undo the
        // selection of the new area.
        CompleteNewArea();
        return;
    }
    RefreshAllControls();
    // The paint completes the drag; ask for it.
    InvalidateRect(m_window, nullptr, FALSE);
}

void SDKPrevImgC::CompleteNewArea() {
    const RECT band = RubberBand(m_dragRect, m_pointer, ClientSize());
    // The drag is closed and the band's repaint requested before anything can fail, so an early
    // return leaves no open state behind.
    m_editState = EditState::Idle;
    if (GetCapture() == m_window) ReleaseCapture();
    InvalidateRect(m_window, nullptr, FALSE);
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const std::optional<RECT> scan = AreaMath::WindowToScan(band, ViewOf(*this), std::nullopt);
    const std::optional<int32_t> area = AreaMath::NextFreeArea(m_currentArea, CountsOf(tags), false);
    if (!scan || !area) return;
    // The count is raised to the new area's number before that area is selected: area -3 sets the
    // back count to 3. SubWindowCount is cleared after the selection, so that it applies to the
    // new area and not to the old one.
    SetLong(*area > 0 ? tags.windowCountFront : tags.windowCountBack, std::abs(*area));
    Select(tags, *area, 0);
    SetLong(tags.subWindowCount, 0);
    WriteAreaRect(*scan, *area, 0, AreaMath::WRITE_MODE_MOVE);
    AreaKeyboard::SelectArea(KeyboardSelection(), *area);
}

// Drag steps ------------------------------------------------------------------------------

void SDKPrevImgC::MoveStep() {
    // Moves the area's frame in window pixels and writes it back in scan pixels. The old rectangle
    // comes from the tags at every step, while the hold point stays fixed for the whole drag.
    const int32_t area = m_currentArea;
    const RECT before = AreaRect(area, 0);
    m_beforeStep = before;
    const std::optional<RECT> frame = AreaMath::ScanToWindow(before, ViewOf(*this));
    if (!frame) return;
    // The opening step only stores the pointer's offset in the frame, so the area does not jump to
    // the pointer: a pointer at (120, 80) in a frame at (100, 50) gives (20, 30).
    if (m_previous.x == NO_POINTER.x && m_previous.y == NO_POINTER.y) {
        m_grab = {m_pointer.x - frame->left, m_pointer.y - frame->top};
        return;
    }
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();
    // Held in an optional so that it lives to the end of the function, covering the write and the
    // refresh; in single-area mode the selection is not touched.
    std::optional<SavedTag> savedWindow;
    if (!single) savedWindow.emplace(tags.window);
    const SIZE size = SizeOf(*frame);
    const POINT origin = AreaMath::MovedOrigin(m_pointer, m_grab, size, ClientSize());
    const RECT moved{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    if (!single) Select(tags, area, 0);
    const RECT scan = WindowToScan(moved, false);
    WriteAreaRect(scan, area, 0, AreaMath::WRITE_MODE_MOVE);
    MarkOnRulersAfterWrite(area, moved);
    // Small pointer movements can map to the same scan rectangle, and then neither the repaint nor
    // the refresh of the controls is needed.
    if (!SameRect(scan, before)) {
        InvalidateArea(area, 0);
        RefreshAllControls();
    }
}

void SDKPrevImgC::ResizeStep() {
    const int32_t area = m_currentArea;
    // The resize belongs to the area it started on; if the current area has changed since, the
    // step does nothing.
    if (area != m_draggedArea) return;
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();
    std::optional<SavedTag> savedWindow;
    if (!single) savedWindow.emplace(tags.window);
    const RECT before = AreaRect(area, 0);
    m_beforeStep = before;
    const std::optional<RECT> frame = AreaMath::ScanToWindow(before, ViewOf(*this));
    if (!frame) return;
    // The handle chosen at the press decides which edges follow the pointer for the whole drag,
    // wherever the pointer is now, and also picks the write mode below.
    const uint32_t handle = m_dragFlags & AreaHit::HANDLES;
    const RECT resized = AreaMath::ResizedFrame(*frame, handle, m_pointer, ClientSize());
    if (!single) Select(tags, area, 0);
    const RECT scan = WindowToScan(resized, true);
    WriteAreaRect(scan, area, 0, AreaMath::ResizeWriteMode(handle));
    MarkOnRulersAfterWrite(area, resized);
    if (!SameRect(scan, before)) {
        InvalidateArea(area, 0);
        RefreshAllControls();
    }
}

// A sub-area moves within its area's frame, the pointer taken relative to the area; answers
// where it went, in window pixels relative to the area.
std::optional<RECT> SDKPrevImgC::MoveSubAreaStep() {
    const int32_t area = m_currentArea;
    const int32_t subArea = m_draggedSubArea;
    // Sub-area numbers start at 1, as 0 stands for the area itself.
    if (subArea < 1) return std::nullopt;
    const AreaMath::PageView view = ViewOf(*this);
    const std::optional<RECT> parent = AreaMath::ScanToWindow(AreaRect(area, 0), view);
    const RECT before = AreaRect(area, subArea);
    const std::optional<RECT> frame = AreaMath::ScanToWindow(before, view);
    if (!parent || !frame) return std::nullopt;
    m_beforeStep = before;
    const SIZE size = SizeOf(*frame);
    // Sub-area rectangles are relative to their area, so the pointer is brought into the same
    // terms: x = 150 in an area starting at 100 becomes 50. The parent's size then bounds the
    // move.
    const POINT relative{m_pointer.x - parent->left, m_pointer.y - parent->top};
    const POINT origin = AreaMath::MovedOrigin(relative, m_grab, size, SizeOf(*parent));
    const RECT moved{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
    // Hands over the present scan size, so the move need not work it out again from window pixels;
    // a freshly drawn band in CompleteNewArea has no such size to give.
    const std::optional<RECT> scan = AreaMath::WindowToScan(moved, view, SizeOf(before));
    if (!scan) return std::nullopt;
    WriteAreaRect(*scan, area, subArea, AreaMath::WRITE_MODE_MOVE);
    if (!SameRect(*scan, before)) {
        InvalidateArea(area, subArea);
        RefreshAllControls();
    }
    return moved;
}

// With snapping, the rulers show where the area landed, not where the pointer put it.
void SDKPrevImgC::MarkOnRulersAfterWrite(int32_t area, const RECT& written) {
    if (!Owner().HasRulers()) return;
    RECT mark = written;
    // Must run after the write, because the landed rectangle is read back from the tags. If it
    // cannot be mapped to the window, the requested one is shown.
    if (LongOr(Driver().FrameworkTags().snapCoords, 0) != 0) {
        if (const std::optional<RECT> landed = AreaWindowRect(area, 0)) mark = *landed;
    }
    Owner().MarkOnRulers(&mark);
}

// Keyboard --------------------------------------------------------------------------------

void SDKPrevImgC::InsertArea() {
    if (Owner().IsSingleArea()) return;
    const SDKTagPointers& tags = Driver().FrameworkTags();
    // Taken while the old area is still current; m_currentArea changes only once the new rectangle
    // is written. If no number is free, nothing has been changed and the method returns silently.
    RECT inner = AreaRect(m_currentArea, 0);
    const std::optional<int32_t> area = AreaMath::NextFreeArea(m_currentArea, CountsOf(tags), true);
    if (!area) return;
    SetLong(*area > 0 ? tags.windowCountFront : tags.windowCountBack, std::abs(*area));
    Select(tags, *area, 0);
    SetLong(tags.subWindowCount, 0);
    WriteAreaRect(Inset(inner), *area, 0, AreaMath::WRITE_MODE_MOVE);
    m_currentArea = *area;
    m_currentSubArea = 0;
    InvalidateRect(m_window, nullptr, FALSE);
    RefreshAllControls();
}

void SDKPrevImgC::InsertSubArea() {
    if (Owner().IsSingleArea()) return;
    const SDKTagPointers& tags = Driver().FrameworkTags();
    RECT inner = AreaRect(m_currentArea, 0);
    SetLong(tags.window, m_currentArea);
    // SubWindowCount includes the area itself as number 0. A count of 0 or 1 therefore gives the
    // first sub-area number 1 and a new count of 2; a count of 3 gives number 3 and a count of 4.
    const int32_t subArea = std::max(LongOr(tags.subWindowCount, 0), 1);
    if (ChoiceMaximum(tags.subWindow, 0) < subArea) return;
    SetLong(tags.subWindowCount, subArea + 1);
    SetLong(tags.subWindow, subArea);
    // Shifts the area to the origin, since sub-areas are stored relative to it: an area from 100
    // to 500 becomes 0 to 400, and the inset makes that 20 to 380.
    OffsetRect(&inner, -inner.left, -inner.top);
    WriteAreaRect(Inset(inner), m_currentArea, subArea, AreaMath::WRITE_MODE_MOVE);
    // Selected once more so that the tag names the new sub-area whatever selection the write left
    // behind.
    SetLong(tags.subWindow, subArea);
    m_currentSubArea = subArea;
    InvalidateRect(m_window, nullptr, FALSE);
    RefreshAllControls();
}

void SDKPrevImgC::DeleteCurrent() {
    if (!Owner().IsSingleArea()) AreaKeyboard::DeleteCurrent(KeyboardSelection());
}

void SDKPrevImgC::KeyboardStep(bool next, StepLevel level) {
    if (!Owner().IsSingleArea()) AreaKeyboard::Step(KeyboardSelection(), next, level);
}

AreaKeyboard::Selection SDKPrevImgC::KeyboardSelection() {
    return {Driver(), m_window, m_currentArea, m_currentSubArea};
}

// Drawing ---------------------------------------------------------------------------------

RECT SDKPrevImgC::PaintArea(HDC dc, int32_t area, bool label) {
    // Answers the frame in window pixels, or an empty rectangle if the area is hidden or cannot be
    // mapped. The label and the sub-areas are placed from this same frame.
    const RECT scan = AreaRect(area, 0);
    m_beforeStep = scan;
    // While both sides are current, area 0 stands for the front, and for the back where the
    // back is the same.
    if (m_currentArea == WINDOW_BOTH) {
        if (area == WINDOW_FRONT) return {};
        if (area == WINDOW_BACK && SameRect(scan, AreaRect(WINDOW_BOTH, 0))) return {};
    }
    const std::optional<RECT> frame = AreaMath::ScanToWindow(scan, ViewOf(*this));
    if (!frame) return {};
    SetROP2(dc, R2_COPYPEN);
    {
        // The null brush makes Rectangle draw the outline alone, so the image stays visible
        // inside; without a frame pen the stock black one is used.
        SelectedObject pen(dc, m_framePen ? m_framePen.get() : GetStockObject(BLACK_PEN));
        SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
        Frame(dc, *frame);
    }
    const bool current = area == m_currentArea;
    if (current) {
        // The rulers follow the area only while none of its sub-areas is selected; otherwise
        // PaintSubAreas marks the selected one.
        PaintHandles(dc, *frame, m_currentSubArea == 0);
        const bool dragging = m_editState == EditState::MovingArea || m_editState == EditState::ResizingArea;
        // Completes the drag that OnLeftButtonUp flagged. The state goes back to Idle before the
        // controls are refreshed, so that the refresh no longer runs during a drag.
        if (dragging && m_released) {
            m_editState = EditState::Idle;
            if (GetCapture() == m_window) ReleaseCapture();
            RefreshAllControls();
        }
    }
    // Called even if the label is not to be drawn, because it also measures the width that
    // InvalidateArea relies on.
    PaintLabel(dc, area, *frame, label);
    if (current && !Owner().IsSingleArea()) PaintSubAreas(dc, area, *frame);
    return *frame;
}

void SDKPrevImgC::PaintHandles(HDC dc, const RECT& frame, bool mark) {
    const OwnedGdiObject brush(CreateSolidBrush(HANDLE_COLOUR));
    if (!brush) return;
    for (const uint32_t handle :
         {AreaHit::TOP_LEFT, AreaHit::TOP_RIGHT, AreaHit::BOTTOM_RIGHT, AreaHit::BOTTOM_LEFT, AreaHit::LEFT,
          AreaHit::TOP, AreaHit::RIGHT, AreaHit::BOTTOM}) {
        const RECT zone = AreaMath::HandleZone(frame, handle);
        FillRect(dc, &zone, static_cast<HBRUSH>(brush.get()));
    }
    if (mark && Owner().HasRulers()) Owner().MarkOnRulers(&frame);
}

void SDKPrevImgC::PaintLabel(HDC dc, int32_t area, const RECT& frame, bool draw) {
    if (!m_labelFont) return;
    const SDKTagPointers& tags = Driver().FrameworkTags();
    std::string text;
    if (tags.window) {
        if (Owner().IsSingleArea()) {
            text = tags.window->GetValueText(0, 0);
        } else {
            // The tag answers the text of the selected area, so this one is selected for the
            // query; the block's end gives the selection back before any drawing.
            SavedSelection saved(tags, false);
            Select(tags, area, 0);
            text = tags.window->GetValueText(0, 0);
        }
    }
    const bool plain = text.empty();
    if (plain) text = AreaMath::PlainAreaLabel(area);

    SelectedObject font(dc, m_labelFont);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // A text 40 pixels wide with an average character of 6 gives 40 + 2 * 6 = 52.
    const int32_t width = extent.cx + LABEL_SPARE_CHARACTERS * metrics.tmAveCharWidth;
    // Otherwise the member keeps the widest label seen, so that repaints cover any of them; a
    // plain label on the area being moved resets it to its own width.
    if (plain && area == m_currentArea && m_editState == EditState::MovingArea) {
        m_labelWidth = width;
    } else {
        m_labelWidth = std::max(m_labelWidth, width);
    }
    m_currentLabelWidth = width;
    if (!draw) return;
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, frame.left + LABEL_LEFT + metrics.tmAveCharWidth / 2, frame.top + metrics.tmExternalLeading,
             text.c_str(), static_cast<int>(text.size()));
    SetBkMode(dc, previousMode);
}

void SDKPrevImgC::PaintSubAreas(HDC dc, int32_t area, const RECT& areaFrame) {
    // Tag access here may raise an error, which is shown to the user instead of leaving the paint
    // handler as an exception.
    try {
        const SDKTagPointers& tags = Driver().FrameworkTags();
        SavedTag savedWindow(tags.window);
        SetLong(tags.window, area);
        const int32_t subAreas = SubAreaCount(tags);
        const bool newSubArea =
            m_editState == EditState::NewSubArea && (area == m_currentArea || m_currentArea == WINDOW_BOTH);
        if (newSubArea) DrawBand(dc, RubberBand(m_dragRect, m_pointer, ClientSize()));
        if (subAreas == 0) return;
        const std::string areaText = tags.window ? tags.window->GetValueText(0, 0) : std::string();
        const OwnedGdiObject pen(CreatePen(PS_SOLID, FRAME_WIDTH, SUB_AREA_COLOUR));
        for (int32_t i = 1; i <= subAreas; ++i) {
            // Read before the move below, so the frame is drawn at the old place while the band
            // shows the new one.
            const std::optional<RECT> relative = AreaMath::ScanToWindow(AreaRect(area, i), ViewOf(*this));
            if (!relative) return;
            RECT frame = *relative;
            OffsetRect(&frame, areaFrame.left, areaFrame.top);
            const bool dragged =
                area == m_currentArea && i == m_draggedSubArea &&
                (m_editState == EditState::MovingSubArea || m_editState == EditState::ResizingSubArea);
            std::optional<RECT> band;
            // The move happens here, in the paint, and writes the tags; the invalidation it causes
            // brings the next paint, which draws the frame where the sub-area landed.
            if (dragged && m_editState == EditState::MovingSubArea) band = MoveSubAreaStep();
            {
                SelectedObject framePen(dc, pen ? pen.get() : GetStockObject(BLACK_PEN));
                SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
                Frame(dc, frame);
            }
            if (area == m_currentArea && i == m_currentSubArea) PaintHandles(dc, frame, true);
            if (dragged && m_released) {
                m_editState = EditState::Idle;
                if (GetCapture() == m_window) ReleaseCapture();
                RefreshAllControls();
            } else if (band) {
                // The answer is relative to the area and has to be shifted into the window: 10 to
                // 60 in an area at 100 becomes 110 to 160.
                OffsetRect(&*band, areaFrame.left, areaFrame.top);
                DrawBand(dc, *band);
            }
            // Without a font only the label is skipped; the frames of the remaining sub-areas are
            // still drawn.
            if (!m_labelFont) continue;
            std::string subText;
            if (tags.subWindow) {
                // Lasts just for the query of the text, so the loop leaves SubWindow as it found
                // it. An empty text is replaced by the number, giving for example the area's text
                // followed by ", 2".
                SavedTag savedSubWindow(tags.subWindow);
                SetLong(tags.subWindow, i);
                subText = tags.subWindow->GetValueText(0, 0);
            }
            if (subText.empty()) subText = std::to_string(i);
            const std::string text = areaText + ", " + subText;
            SelectedObject font(dc, m_labelFont);
            TEXTMETRICA metrics{};
            GetTextMetricsA(dc, &metrics);
            const int previousMode = SetBkMode(dc, TRANSPARENT);
            const COLORREF previousColour = SetTextColor(dc, SUB_AREA_LABEL_COLOUR);
            TextOutA(dc, frame.left + LABEL_LEFT + metrics.tmAveCharWidth / 2,
                     frame.top + metrics.tmExternalLeading, text.c_str(), static_cast<int>(text.size()));
            SetTextColor(dc, previousColour);
            SetBkMode(dc, previousMode);
        }
    } catch (IsisError code) {
        ShowAreaError(m_window, code, PAINT_SUB_AREAS_CAPTION);
    }
}

void SDKPrevImgC::PaintNewAreaBand(HDC dc) {
    if (m_editState != EditState::NewArea) return;
    // Computed exactly as in CompleteNewArea, so the band on screen is the one that becomes the
    // area.
    const RECT band = RubberBand(m_dragRect, m_pointer, ClientSize());
    DrawBand(dc, band);
    if (Owner().HasRulers()) Owner().MarkOnRulers(&band);
}

// Repainting what changed -----------------------------------------------------------------

void SDKPrevImgC::InvalidateArea(int32_t area, int32_t subArea) {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    const bool single = Owner().IsSingleArea();
    // Declared before the selection and kept to the end, since the units, resolutions and sizes
    // read below must be those of the area being invalidated.
    SavedSelection saved(tags, single);
    if (!single) Select(tags, area, subArea);
    const std::optional<RECT> frame = AreaWindowRect(area, subArea);
    if (!frame) return;
    RECT grown = *frame;
    // The frame is grown to cover the place it came from and its label. Moving from x = 100 to 112
    // with a label width of 52 gives 12 + 52 + 5 = 69 on each side. At the start of a drag
    // m_previous is NO_POINTER, which merely makes the margin larger.
    int32_t dx = std::abs(m_pointer.x - m_previous.x) + m_labelWidth + INVALIDATE_MARGIN;
    int32_t dy = std::abs(m_pointer.y - m_previous.y) + INVALIDATE_MARGIN;
    const int32_t units = LongOr(tags.units, UNIT_PIXELS);
    // With snapping in a unit other than pixels, the area can land up to a step away from the
    // pointer, so that distance is added too.
    if (LongOr(tags.snapCoords, 0) != 0 && units != UNIT_PIXELS) {
        const SIZE client = ClientSize();
        dx += AreaMath::SnapStep(units, client.cx, Rational(tags.xResolution), LongOr(tags.imageWidth, 0));
        dy += AreaMath::SnapStep(units, client.cy, Rational(tags.yResolution), LongOr(tags.imageLength, 0));
    }
    InflateRect(&grown, dx, dy);
    InvalidateRect(m_window, &grown, FALSE);
}

void SDKPrevImgC::InvalidateChangedAreas() {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    if (Owner().IsSingleArea()) {
        // In single-area mode no selection may be changed, so the selected area's tags are
        // compared directly with the snapshot.
        const bool moved = LongOr(tags.window, 0) != m_snapshotWindow ||
                           LongOr(tags.subWindow, 0) != m_snapshotSubWindow ||
                           !SameRect(PixelRect(tags), m_snapshotRect);
        if (moved) InvalidateArea(m_currentArea, m_currentSubArea);
        return;
    }
    const auto check = [&](int32_t area, const RECT& before) {
        // The drag step has invalidated the current area itself; this looks for others whose
        // rectangles changed along with it.
        if (area == m_currentArea) return;
        bool changed = false;
        {
            SavedSelection saved(tags, false);
            Select(tags, area, 0);
            changed = !SameRect(PixelRect(tags), before);
        }
        if (changed) InvalidateArea(area, 0);
    };
    // Runs over the areas the snapshot knows, from 1 upwards, with the vector's size as a second
    // bound.
    for (int32_t a = 1; a <= m_frontCount && a < static_cast<int32_t>(m_frontAreas.size()); ++a)
        check(a, m_frontAreas[a]);
    for (int32_t a = 1; a <= m_backCount && a < static_cast<int32_t>(m_backAreas.size()); ++a)
        check(-a, m_backAreas[a]);
}

void SDKPrevImgC::TakeSnapshot() {
    const SDKTagPointers& tags = Driver().FrameworkTags();
    if (Owner().IsSingleArea()) {
        m_snapshotWindow = LongOr(tags.window, 0);
        m_snapshotSubWindow = LongOr(tags.subWindow, 0);
        m_snapshotRect = PixelRect(tags);
        return;
    }
    m_frontCount = std::max(0, LongOr(tags.windowCountFront, 0));
    m_backCount = std::max(0, LongOr(tags.windowCountBack, 0));
    // One entry more than the count, so that an area's number is its index: 2 front areas need 3
    // entries, with entry 0 left blank. Back area -2 is stored at index 2 of its own vector.
    m_frontAreas.assign(static_cast<size_t>(m_frontCount) + 1, RECT{});
    m_backAreas.assign(static_cast<size_t>(m_backCount) + 1, RECT{});
    // Reading each rectangle means selecting each area in turn; the selection in force before the
    // loops is saved first.
    SavedSelection saved(tags, false);
    for (int32_t a = 1; a <= m_frontCount; ++a) {
        Select(tags, a, 0);
        m_frontAreas[a] = PixelRect(tags);
    }
    for (int32_t a = 1; a <= m_backCount; ++a) {
        Select(tags, -a, 0);
        m_backAreas[a] = PixelRect(tags);
    }
}

void SDKPrevImgC::RefreshAllControls() { Driver().UpdateControls(true); }
