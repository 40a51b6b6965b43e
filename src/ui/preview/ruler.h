#pragma once
// "SDKRuler": the ruler above (horizontal) and left of (vertical) the preview image, 24 pixels
// thick: the page's extent in the unit of the Units tag with graded ticks and numbers, a dashed
// line that follows the pointer over the image, and dashed lines at the edges of the area under
// the pointer or being dragged. The guide lines are drawn in XOR, so drawing one twice removes it.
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

    virtual void Refresh();
    // The pointer is at (x, y) over the image window.
    void PointerLine(int32_t x, int32_t y);
    // Marks the edges of `rectangle` (image-window pixels); null, or all -1, marks none.
    void Mark(const RECT* rectangle);

    HWND Window() const { return m_window; }

private:
    // Implementation (ruler.cpp) adds what it needs here.
    SDKPreviewC& m_owner;
    HWND m_window = nullptr;
};
