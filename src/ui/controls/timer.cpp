// The timer control and the driver's status poll.

#include "ui/controls/timer.h"

#include <cstdlib>
#include <string>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"

namespace {

constexpr UINT_PTR POLL_TIMER_ID = 1;
constexpr int DECIMAL_BASE = 10;

// Shared by every timer control of the module, on the host's thread.
bool g_backedOff = false;    // a busy spell set the interval to TIMER_BUSY_INTERVAL_MS
bool g_pollRunning = false;  // a tick arriving inside a poll (its refresh) does nothing
bool g_errorShown = false;   // nor while a poll's error is on the screen

}  // namespace

void SDKDriverBaseC::RunStatusPoll() {
    {
        const DWORD scanThread = m_scan.threadId.exchange(GetCurrentThreadId());
        const ScopeExit restore([this, scanThread] { m_scan.threadId = scanThread; });
        m_dialog.pollChanged = true;
        PollStatus();
    }
    if (!m_dialog.pollChanged) return;
    const ScopedValue<bool> refresh(m_dialog.pollRefresh, true);
    UpdateControls(true);
}

SDKTimerC::SDKTimerC(HWND window, SDKDriverBaseC& driver)
    : SDKCustCtrlC(window, driver), m_timer(window, POLL_TIMER_ID) {}

void SDKTimerC::ParseText(std::string_view head) {
    m_text = ControlText{};
    const std::string text(head);
    m_interval = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, DECIMAL_BASE));
}

LRESULT SDKTimerC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    m_timer.Start(static_cast<UINT>(m_interval));
    return result;
}

LRESULT SDKTimerC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            m_timer.Stop();
            break;
        case WM_TIMER:
            if (wParam == POLL_TIMER_ID) Tick();
            return 0;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

bool SDKTimerC::IsDriverBusy() {
    if (m_driver.IsSnapshotActive()) return true;
    SDKTagBaseC* const busy = m_driver.FindTag(TagId::BusyIndicator);
    return busy && busy->GetLong(0) != 0;
}

void SDKTimerC::Tick() {
    if (g_pollRunning || g_errorShown) return;
    if (IsDriverBusy()) {
        if (!g_backedOff) m_timer.Start(TIMER_BUSY_INTERVAL_MS);
        g_backedOff = true;
        return;
    }
    if (g_backedOff) {
        g_backedOff = false;
        m_timer.Start(static_cast<UINT>(m_interval));
        return;
    }
    IsisError code = 0;
    {
        g_pollRunning = true;
        m_timer.Stop();
        const ScopeExit finish([this] {
            g_pollRunning = false;
            m_timer.Start(static_cast<UINT>(m_interval));
        });
        try {
            m_driver.RunStatusPoll();
        } catch (IsisError raised) {
            code = raised;
        }
    }
    if (code != 0) {
        // The box's own message loop delivers ticks; they wait until it is closed.
        const ScopedValue<bool> shown(g_errorShown, true);
        ShowScannerError(&m_driver, code);
    }
}
