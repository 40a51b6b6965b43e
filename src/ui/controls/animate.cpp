// The animation window class and the control that hosts it.

#include "ui/controls/animate.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/window_dc.h"
#include "platform/window_timer.h"

namespace {

constexpr UINT_PTR FRAME_TIMER_ID = 1;
constexpr DWORD INNER_STYLE_BITS = WS_CHILD | WS_VISIBLE | WS_GROUP;
constexpr WORD PALETTE_DEPTH_LIMIT = 8;

// What one animation window shows: its frames, borrowed from the sender, and which is shown.
struct AnimationState {
    explicit AnimationState(HWND window) : timer(window, FRAME_TIMER_ID) {}
    int32_t current = 0;
    int32_t count = 0;
    WindowTimer timer;
    const AnimationFrame* frames = nullptr;
};

AnimationState* StateOf(HWND window) {
    return reinterpret_cast<AnimationState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The colour table's entries: one per value of a palette pixel, none for deeper pixels.
size_t ColorTableEntries(WORD bitsPerPixel) {
    return bitsPerPixel >= 1 && bitsPerPixel <= PALETTE_DEPTH_LIMIT ? size_t{1} << bitsPerPixel : 0;
}

void DrawFrame(HWND window, HDC dc, const AnimationState& state) {
    if (!state.frames || state.count <= 0 || state.current >= state.count) return;
    const AnimationFrame frame = state.frames[state.current];
    if (!frame) return;
    RECT client{};
    GetClientRect(window, &client);
    const auto* pixels = reinterpret_cast<const BYTE*>(frame) + frame->biSize +
                         ColorTableEntries(frame->biBitCount) * sizeof(RGBQUAD);
    // The frame's top-left corner at the window's, as much of it as the window holds. The
    // source rectangle counts from a bottom-up frame's last row, so a window taller than the
    // frame would otherwise show it at the bottom.
    const LONG rows = std::abs(frame->biHeight);
    const LONG width = std::min(client.right, frame->biWidth);
    const LONG height = std::min(client.bottom, rows);
    const LONG sourceY = frame->biHeight > 0 ? rows - height : 0;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, sourceY, 0,
                      static_cast<UINT>(rows), pixels, reinterpret_cast<const BITMAPINFO*>(frame),
                      DIB_RGB_COLORS);
}

void SetFrames(HWND window, AnimationState& state, int32_t count, const AnimationFrame* frames) {
    state.timer.Stop();
    state.current = 0;
    state.count = count;
    state.frames = frames;
    if (count > 1) state.timer.Start(ANIMATION_FRAME_MS);
    InvalidateRect(window, nullptr, FALSE);
}

void NextFrame(HWND window, AnimationState& state) {
    if (++state.current >= state.count) state.current = 0;
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT CALLBACK AnimationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // No exception leaves a window procedure: a failed allocation fails the creation.
        auto* state = new (std::nothrow) AnimationState(window);
        if (!state) return -1;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return 0;
    }
    AnimationState* state = StateOf(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_DESTROY:
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            delete state;  // and with it its timer
            return 0;
        case ANIMATION_SET_FRAMES:
            SetFrames(window, *state, static_cast<int32_t>(wParam),
                      reinterpret_cast<const AnimationFrame*>(lParam));
            return 0;
        case WM_TIMER:
            if (wParam == FRAME_TIMER_ID) NextFrame(window, *state);
            return 0;
        case WM_PAINT: {
            const PaintDc dc(window);
            DrawFrame(window, dc.get(), *state);
            return 0;
        }
        case WM_PRINTCLIENT:
            // What a capture of the window (PrintWindow) draws.
            DrawFrame(window, reinterpret_cast<HDC>(wParam), *state);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

bool RegisterAnimationClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = AnimationWindowProc;
    windowClass.hInstance = static_cast<HINSTANCE>(GetModuleInstance());
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = ANIMATION_WINDOW_CLASS;
    return RegisterClassA(&windowClass) != 0;
}

void UnregisterAnimationClass() {
    UnregisterClassA(ANIMATION_WINDOW_CLASS, static_cast<HINSTANCE>(GetModuleInstance()));
}

HWND CreateAnimationWindow(HWND control, const CREATESTRUCTA& create) {
    return CreateWindowExA(0, ANIMATION_WINDOW_CLASS, "", static_cast<DWORD>(create.style) & INNER_STYLE_BITS,
                           0, 0, create.cx, create.cy, control, create.hMenu,
                           static_cast<HINSTANCE>(GetModuleInstance()), nullptr);
}

void SDKAnimateC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateAnimationWindow(m_window, create);
}

LRESULT SDKAnimateC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    // The control has no frames of its own to give: the window starts empty.
    SendMessageA(m_inner, ANIMATION_SET_FRAMES, 0, 0);
    Refresh();
    return result;
}

void SDKAnimateC::Update() {
    if (!m_tag) return;
    ShowWindow(m_inner, m_tag->IsAvailable() ? SW_SHOW : SW_HIDE);
}
