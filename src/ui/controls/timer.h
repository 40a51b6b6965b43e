#pragma once
// "SDKTimer": an invisible control that polls the driver's status periodically and refreshes
// every control after a poll that changed something. Its text is the interval in milliseconds:
//
//   "1000"    polls once a second
//
// While a scan runs (or the driver's busy indicator, tag 5632, is set) the polls pause and the
// timer backs off to TIMER_BUSY_INTERVAL_MS; the first tick after the busy spell brings the
// interval back. A poll's error is shown once: further ticks wait until its box is closed.
// The back-off, the running poll and the error shown are one mark each for every timer control
// of the module.
//
// Threads and ownership: those of the control base (custom_control.h); the control owns its
// timer.

#include "platform/window_timer.h"
#include "ui/controls/custom_control.h"

constexpr UINT TIMER_BUSY_INTERVAL_MS = 10000;

class SDKTimerC : public SDKCustCtrlC {
public:
    SDKTimerC(HWND window, SDKDriverBaseC& driver);

    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ParseText(std::string_view head) override;
    void Update() override {}

private:
    void Tick();
    bool IsDriverBusy();

    WindowTimer m_timer;
    int32_t m_interval = 0;
};
