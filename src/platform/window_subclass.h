#pragma once
// A window procedure put in front of a window's own for the life of the owner: the window's
// messages reach the new procedure first, which hands them on with CallPrevious. The previous
// procedure is put back when the owner goes, or earlier with Release (a window procedure does it
// at the window's WM_NCDESTROY); a window that has gone, or that another procedure has been put
// in front of since, is left as it is.
//
// Threads: the window's own thread attaches, calls and releases.

#include <windows.h>

class WindowSubclass {
public:
    WindowSubclass() = default;
    ~WindowSubclass() { Release(); }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    void Attach(HWND window, WNDPROC procedure) {
        Release();
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
        if (!m_previous) return;
        m_window = window;
        m_procedure = procedure;
    }
    void Release() noexcept {
        if (!m_window) return;
        if (IsWindow(m_window) &&
            GetWindowLongPtrA(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(m_procedure)) {
            SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        }
        m_window = nullptr;
    }
    bool IsAttached() const { return m_window != nullptr; }
    LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
        return CallWindowProcA(m_previous, window, message, wParam, lParam);
    }

private:
    HWND m_window = nullptr;
    WNDPROC m_procedure = nullptr;
    WNDPROC m_previous = nullptr;
};
