#pragma once
// "SDKUpdateImg": the zoom view inside the update control (update_control.h). It shows the image
// the paint callback draws, without areas or rulers; the user drags a rectangle with the left
// button and zooms to it with the right, and scrolls with the scroll bars or the arrow keys.
//
// The zoom stays the view's own while the zoom-level tag (where the driver has one) keeps the
// level of the last zoom; a new level re-bases it.
//
// Threads and ownership: the host's dialog thread; the update control makes and deletes the
// object, the window is the control's child. The pen and label font are the object's.

#include <windows.h>

#include <cstdint>

#include "platform/gdi_objects.h"

class SDKUpdateC;
class SDKDriverBaseC;

class SDKUpdateImgC {
public:
    explicit SDKUpdateImgC(SDKUpdateC& owner);
    ~SDKUpdateImgC();
    SDKUpdateImgC(const SDKUpdateImgC&) = delete;
    SDKUpdateImgC& operator=(const SDKUpdateImgC&) = delete;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // From the owner's refresh: the current area from the tags, zoom and scroll, a repaint.
    virtual void Refresh();

    HWND Window() const { return m_window; }
    SDKDriverBaseC& Driver() const;
    int32_t Zoom() const { return m_zoom; }

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void Paint();
    // Zoom and scroll; to the dragged rectangle when `toRectangle`.
    void ZoomAndScroll(bool toRectangle);
    void ZoomToRectangle();
    POINT ClampToClient(int32_t x, int32_t y) const;
    int32_t CallPaint(int32_t tag, int32_t operation, int32_t param) const;

    SDKUpdateC& m_owner;
    HWND m_window = nullptr;
    OwnedGdiObject m_labelFont;
    int32_t m_currentArea = 1;
    int32_t m_currentSubArea = 0;
    int32_t m_editState = 0;
    OwnedGdiObject m_framePen;
    POINT m_start{};
    POINT m_current{};
    bool m_valid = false;
    bool m_dragging = false;
    int32_t m_zoom = 1;
    int32_t m_levelSeen = 10000;  // no level a tag holds
};
