#pragma once
// What the tests of the picture, link, colour and panel controls share: a window's client area
// drawn into a bitmap of its own, as a picture of the dialog takes it, read pixel by pixel.
//
// Threads: the test's thread asks; the window's thread draws before the send returns.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace dialogs {

// A window's client area as WM_PRINTCLIENT draws it: pixels 0xRRGGBB, rows from the top.
class ClientPicture {
public:
    explicit ClientPicture(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        m_width = client.right;
        m_height = client.bottom;
        if (m_width <= 0 || m_height <= 0) return;
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), m_width, -m_height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC screen = GetDC(nullptr);
        const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        m_pixels.assign(pixels, pixels + static_cast<size_t>(m_width) * m_height);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The colour at (x, y); NO_PIXEL outside the picture.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return NO_PIXEL;
        return m_pixels[static_cast<size_t>(y) * m_width + x] & 0xFFFFFF;
    }
    static constexpr uint32_t NO_PIXEL = 0xFFFFFFFF;

private:
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
};

}  // namespace dialogs
