#pragma once
// A window's timer: started and restarted with an interval, stopped when asked and at the
// latest when the owner goes, so that no WM_TIMER reaches a window whose object has gone.
//
// Threads: the window's thread, which receives the timer's messages.

#include <windows.h>

class WindowTimer {
public:
    WindowTimer(HWND window, UINT_PTR id) : m_window(window), m_id(id) {}
    ~WindowTimer() { Stop(); }
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    // Starts the timer, or restarts it with the new interval when it runs.
    void Start(UINT milliseconds) { m_running = SetTimer(m_window, m_id, milliseconds, nullptr) != 0; }
    void Stop() {
        if (m_running) KillTimer(m_window, m_id);
        m_running = false;
    }
    bool IsRunning() const { return m_running; }

private:
    HWND m_window;
    UINT_PTR m_id;
    bool m_running = false;
};
