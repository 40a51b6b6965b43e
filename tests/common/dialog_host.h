#pragma once
// A dialog opened as a host opens one: the message that runs it is sent on a host thread of its
// own, which stays inside the driver's modal loop until the dialog ends, while the test's thread
// finds the window and drives it by window messages, as a user's clicks arrive.
//
// Threads: the host thread makes the one call it is given and nothing else; the test's thread
// waits for it, bounded, before it reads the answer or sends the driver anything more.

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "dialog_watcher.h"

namespace dialogs {

// The inner button of a check box control: the control window's child with its id.
inline HWND InnerButton(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control ? GetDlgItem(control, id) : nullptr;
}

// A user's click on the control's button: the button's own press and release.
inline void ClickButton(HWND dialog, int id) { SendMessageA(InnerButton(dialog, id), BM_CLICK, 0, 0); }

inline bool IsChecked(HWND dialog, int id) {
    return SendMessageA(InnerButton(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

class HostCall {
public:
    explicit HostCall(std::function<void()> call)
        : m_thread([this, call = std::move(call)] {
              call();
              m_returned = true;
          }) {}
    ~HostCall() { Wait(); }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    // True when the call returned within `timeoutMs`. Otherwise every dialog of the process is
    // cancelled until it does, so that a dialog left open fails the test instead of hanging it.
    bool Wait(DWORD timeoutMs = WAIT_MS) {
        if (!m_thread.joinable()) return m_inTime;
        const DWORD start = GetTickCount();
        while (!m_returned && GetTickCount() - start < timeoutMs) Sleep(POLL_MS);
        m_inTime = m_returned;
        while (!m_returned) {
            for (HWND window : FindWindows({"", true, DIALOG_CLASS})) PostClick(window, IDCANCEL);
            Sleep(POLL_MS);
        }
        m_thread.join();
        return m_inTime;
    }

private:
    std::atomic<bool> m_returned{false};
    bool m_inTime = false;
    std::thread m_thread;  // last: it starts once everything above is built
};

}  // namespace dialogs
