#pragma once
// What a dialog shows, read off the screen: the dialogs lie on top, there being no window
// manager, and the screen shows a new window a moment after it is made.

#include <windows.h>

namespace dialogs {

inline constexpr DWORD SETTLE_MS = 300;

// The pixel at (x, y) of the window's client area as the screen shows it, once the window has
// painted and the screen has settled.
inline COLORREF PixelOf(HWND window, int x, int y) {
    UpdateWindow(window);
    Sleep(SETTLE_MS);
    POINT point{x, y};
    ClientToScreen(window, &point);
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return color;
}

inline SIZE ClientSizeOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

}  // namespace dialogs
