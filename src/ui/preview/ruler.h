#pragma once
// "SDKRuler": the ruler above (horizontal) and left of (vertical) the preview image, 24 pixels
// thick: the page's extent in the unit of the Units tag with graded ticks and numbers
// (ruler_scale.h), a dashed line that follows the pointer over the image, and dashed lines at
// the edges of the area under the pointer or being dragged. The guide lines are drawn in XOR, so
// drawing one twice removes it.
//
// Threads and ownership: the host's dialog thread; the preview control makes and deletes the
// object, the window is the control's child.

#include <windows.h>

#include <cstdint>

class SDKPreviewC;

class SDKRulerC {
public:
    explicit SDKRulerC(SDKPreviewC& owner);
    ~SDKRulerC();
    SDKRulerC(const SDKRulerC&) = delete;
    SDKRulerC& operator=(const SDKRulerC&) = delete;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Repaints when the unit, the page or the ruler's extent changed since the last paint.
    virtual void Refresh();
    // The pointer is at (x, y) over the image window.
    void PointerLine(int32_t x, int32_t y);
    // Marks the edges of `rectangle` (image-window pixels); null, or all -1, marks none.
    void Mark(const RECT* rectangle);

    HWND Window() const { return m_window; }
    bool IsHorizontal() const { return m_horizontal; }

private:
    void Paint(HDC dc);
    void PaintTicks(HDC dc);
    // The XOR guide line at ruler position `position`.
    void GuideLine(HDC dc, int32_t position) const;
    void GuideLine(int32_t position) const;
    // The extent (start, end) of the client area along the ruler.
    void ClientExtent(int32_t& start, int32_t& end) const;
    int32_t UnitsNow() const;

    static constexpr int32_t NONE = -1;

    SDKPreviewC& m_owner;
    HWND m_window = nullptr;
    bool m_horizontal = false;
    int32_t m_pointer = NONE;
    int32_t m_start = 0;
    int32_t m_end = 0;
    RECT m_marked{NONE, NONE, NONE, NONE};
    int32_t m_units = NONE;
    uint32_t m_pageWidth = 0;
    uint32_t m_pageLength = 0;
    bool m_painted = false;
    HDC m_paintDc = nullptr;  // while a paint redraws the marks
};
