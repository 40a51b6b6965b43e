#pragma once
// "SDKPrevImg": the window inside the preview control (preview_control.h) that shows the page
// and on which the user selects, draws, moves, resizes and deletes the scan areas. The page is
// drawn by the host's paint callback (or the driver's own, over a preview scan's page); the
// areas come from the Window, SubWindow and inch tags, are framed on top of the page, and
// everything outside the current area is veiled by a light gray haze.
//
// Three coordinate systems meet here: window pixels (the client area), scan pixels (the page
// at the scan resolution, page width x page length as the owner's fit computed them; the whole
// page fills the client area, each axis scaled on its own) and inches (the tags, rationals).
//
// The object is split over three files by concern:
//   preview_image.cpp   the window procedure, zoom and scroll, painting and the haze, colour
//                       picking, the driver's own preview-page callback;
//   area_geometry.cpp   area rectangles, the conversions and snapping, writing a rectangle
//                       back into the tags, the hit tests and the cursor;
//   area_editing.cpp    the edit states: mouse drags, the keyboard operations, and the drawing
//                       of frames, handles, labels and rubber bands.
//
// Every read of the Window tag runs its rules, which rewrite other tags: the code never skips or
// caches one.
//
// Threads: the host's thread that runs the dialog; no locks. Ownership: the preview control makes
// and deletes this object; the window is a child of the control and goes with it. The pens and
// the label font are the object's; the paint callback and the tags are the driver's.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/values.h"
#include "platform/gdi_objects.h"

class SDKPreviewC;
class SDKDriverBaseC;

// Hit flags: what lies under the pointer.
namespace AreaHit {
constexpr uint32_t ON_AREA = 0x01;
constexpr uint32_t CURRENT_AREA = 0x02;
constexpr uint32_t ON_SUB_AREA = 0x08;
constexpr uint32_t CURRENT_SUB_AREA = 0x10;
constexpr uint32_t TOP_LEFT = 0x100;
constexpr uint32_t TOP_RIGHT = 0x200;
constexpr uint32_t BOTTOM_RIGHT = 0x400;
constexpr uint32_t BOTTOM_LEFT = 0x800;
constexpr uint32_t LEFT = 0x1000;
constexpr uint32_t TOP = 0x2000;
constexpr uint32_t RIGHT = 0x4000;
constexpr uint32_t BOTTOM = 0x8000;
constexpr uint32_t HANDLES = 0xFF00;
constexpr uint32_t TOP_EDGE = 0x10000;
constexpr uint32_t LEFT_EDGE = 0x20000;
constexpr uint32_t BOTTOM_EDGE = 0x40000;
constexpr uint32_t RIGHT_EDGE = 0x80000;
constexpr uint32_t EDGES = 0xF0000;
constexpr uint32_t PICK_CURSOR = 0x100000;
}  // namespace AreaHit

// The answer of the hit test when the pointer is on no area.
constexpr int32_t NO_AREA_HIT = 999;

enum class EditState : int32_t {
    Idle = 0,
    MovingArea = 1,
    ResizingArea = 2,
    NewArea = 3,
    MovingSubArea = 4,
    ResizingSubArea = 5,
    NewSubArea = 6,
    PickingColor = 7,
};

class SDKPrevImgC {
public:
    explicit SDKPrevImgC(SDKPreviewC& owner);
    ~SDKPrevImgC();
    SDKPrevImgC(const SDKPrevImgC&) = delete;
    SDKPrevImgC& operator=(const SDKPrevImgC&) = delete;

    // The window procedure of "SDKPrevImg" (its creation parameter is the object).
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // preview_image.cpp ---------------------------------------------------------------------
    // From the owner's refresh: nothing during a drag; else the current area from the tags,
    // zoom and scroll, and a repaint.
    virtual void Refresh();
    virtual void BeginColorPick();
    virtual void EndColorPick(bool keep);
    // Picks the colour of the image pixel under (x, y) into the pick tags; an ISIS code.
    virtual int32_t PickColor(int32_t x, int32_t y);
    // While picking: moves the pick point by (dx, dy) window pixels, picks there and repaints.
    void StepPickPoint(int32_t dx, int32_t dy);

    HWND Window() const { return m_window; }
    SDKPreviewC& Owner() const { return m_owner; }
    SDKDriverBaseC& Driver() const;
    // The client size in window pixels.
    SIZE ClientSize() const;

    // area_geometry.cpp ---------------------------------------------------------------------
    // The rectangle of area `area`, sub-area `subArea`, in scan pixels (a sub-area's relative to
    // its area's top left). In single-area mode, that of the selection the tags hold.
    RECT AreaRect(int32_t area, int32_t subArea);
    RECT ScanToWindow(const RECT& scan) const;
    // Without `newSize` the size is that of the before-step rectangle.
    RECT WindowToScan(const RECT& window, bool newSize) const;
    // Writes a scan-pixel rectangle into the inch tags of (area, subArea), snapped to whole units
    // when SnapCoords asks; `mode` 1 for moves, else the handle dragged (see area_geometry.cpp).
    void WriteAreaRect(RECT scan, int32_t area, int32_t subArea, uint32_t mode);
    // The area under (x, y) or NO_AREA_HIT, with its hit flags, its window rectangle and the
    // sub-area hit.
    int32_t HitTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit, int32_t& subArea);
    // The sub-area under (x, y) or -1.
    int32_t SubAreaHitTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit, int32_t& area);
    int32_t SubAreaBorderTest(int32_t x, int32_t y, uint32_t& flags, RECT& hit);
    void SetCursorFor(uint32_t flags);

    // area_editing.cpp ----------------------------------------------------------------------
    void OnLeftButtonDown(int32_t x, int32_t y, WPARAM keys);
    void OnMouseMove(int32_t x, int32_t y, WPARAM keys);
    void OnLeftButtonUp(int32_t x, int32_t y);
    // The keyboard operations, reached through the preview control's keyboard procedure.
    void InsertArea();
    void InsertSubArea();
    void DeleteCurrent();
    enum class StepLevel : int32_t { Tab = 0, Across = 1, Down = 2 };
    void KeyboardStep(bool next, StepLevel level);
    // Frames area `area` (its label only with `label`) and answers its window rectangle, empty
    // when it was skipped; completes a released drag of the current area.
    RECT PaintArea(HDC dc, int32_t area, bool label);
    // The rubber band of a new area, and its completion once the button went up.
    void PaintNewAreaBand(HDC dc);

    bool IsDragging() const {
        return m_editState >= EditState::MovingArea && m_editState <= EditState::NewSubArea;
    }
    int32_t CurrentArea() const { return m_currentArea; }
    int32_t CurrentSubArea() const { return m_currentSubArea; }
    EditState State() const { return m_editState; }

private:
    // preview_image.cpp's own ---------------------------------------------------------------
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void CreateLabelFont();
    void ZoomAndScroll();
    void Paint();
    void PaintWindows(HDC dc, const RECT& client);
    void PaintPickCross(HDC dc, const RECT& client);
    void OnPickMouse(UINT message, int32_t x, int32_t y);
    // Calls the driver's paint callback with its user value; `fallback` without a callback.
    int32_t CallPaint(int32_t tag, int32_t operation, int32_t param, int32_t fallback = 0) const;

    // area_geometry.cpp's own ---------------------------------------------------------------
    // An area's (or sub-area's) window rectangle; nothing while the page or the client area
    // has no pixels.
    std::optional<RECT> AreaWindowRect(int32_t area, int32_t subArea);
    // The hit flags of one sub-area of the current area, or nothing when it does not hold (x, y).
    std::optional<uint32_t> SubAreaTest(int32_t x, int32_t y, int32_t subArea, RECT& hit);

    // area_editing.cpp's own ----------------------------------------------------------------
    void StartDrag(EditState state, const RECT& hit, int32_t x, int32_t y, uint32_t flags);
    void MoveStep();
    void MoveSubAreaStep();
    void ResizeStep();
    void CompleteNewArea();
    void SelectArea(int32_t area);
    void SelectSubArea(int32_t subArea);
    void ResetArea(int32_t area, int32_t subArea);
    void MarkOnRulersAfterWrite(int32_t area, const RECT& written);
    void PaintHandles(HDC dc, const RECT& frame, bool mark);
    void PaintLabel(HDC dc, int32_t area, const RECT& frame, bool draw);
    void PaintSubAreas(HDC dc, int32_t area, const RECT& areaFrame);
    void InvalidateArea(int32_t area, int32_t subArea);
    void InvalidateChangedAreas();
    void TakeSnapshot();
    void RefreshAllControls();

    // The fields, in the order of their use by the three files.
    SDKPreviewC& m_owner;
    HWND m_window = nullptr;
    HFONT m_labelFont = nullptr;  // m_ownedLabelFont's, or the window's
    OwnedGdiObject m_ownedLabelFont;
    RECT m_beforeStep{};  // scan pixels
    RECT m_dragRect{};    // window pixels
    int32_t m_currentArea = 1;
    int32_t m_currentSubArea = 0;
    EditState m_editState = EditState::Idle;
    uint32_t m_dragFlags = 0;
    POINT m_grab{};
    POINT m_previous{-1, -1};
    POINT m_pointer{};
    bool m_released = false;
    int32_t m_draggedArea = 0;
    int32_t m_draggedSubArea = 0;
    int32_t m_labelWidth = 0;
    int32_t m_currentLabelWidth = 0;
    int32_t m_zoom = 1;
    bool m_savedRulers = false;
    OwnedGdiObject m_framePen;
    // The last snapshot of the areas (scan pixels; element 0 unused).
    std::vector<RECT> m_frontAreas;
    std::vector<RECT> m_backAreas;
    int32_t m_frontCount = 0;
    int32_t m_backCount = 0;
    int32_t m_snapshotWindow = 0;
    int32_t m_snapshotSubWindow = 0;
    RECT m_snapshotRect{};
    // Pick mode: the values of the pick tags when picking began.
    int32_t m_savedPickMode = 0;
    int32_t m_savedRed = 0;
    int32_t m_savedGreen = 0;
    int32_t m_savedBlue = 0;
    POINT m_pickPoint{100, 100};
};
