// The owner-drawn control.

#include "ui/controls/owner_draw.h"

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/text.h"

namespace {

constexpr char NAME_SEPARATOR = ',';
constexpr int32_t DECIMAL_BASE = 10;
// The exported name fits the text the control reads.
constexpr size_t FUNCTION_NAME_LIMIT = 259;

}  // namespace

void SDKImageC::ParseText(std::string_view head) {
    m_text = {};
    m_number = 0;
    size_t position = 0;
    while (position < head.size() && head[position] >= '0' && head[position] <= '9') {
        m_number = m_number * DECIMAL_BASE + (head[position] - '0');
        ++position;
    }
    const size_t comma = head.find(NAME_SEPARATOR, position);
    m_functionName = comma == std::string_view::npos ? std::string() : std::string(head.substr(comma + 1));
    if (m_functionName.size() > FUNCTION_NAME_LIMIT) m_functionName.resize(FUNCTION_NAME_LIMIT);
}

// The window draws itself: there is no standard control inside.
void SDKImageC::CreateInner(const CREATESTRUCTA&) { m_inner = m_window; }

LRESULT SDKImageC::OnCreate(const CREATESTRUCTA& create) {
    SDKCustCtrlC::OnCreate(create);
    if (!m_functionName.empty()) {
        const auto module = static_cast<HMODULE>(GetModuleInstance());
        if (const FARPROC entry = GetProcAddress(module, m_functionName.c_str()))
            m_function = reinterpret_cast<SDKImageDrawFunction>(reinterpret_cast<void*>(entry));
    }
    Call(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    m_driver.UpdateControls(true);
    return 0;
}

LRESULT SDKImageC::Call(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_function) return DefWindowProcA(m_window, message, wParam, lParam);
    return m_function(&m_driver, m_number, m_window, message, wParam, lParam);
}

LRESULT SDKImageC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
            case WM_DESTROY: {
                const LRESULT answer = m_function ? Call(message, wParam, lParam) : 0;
                // Nothing reaches the function after its window's end.
                m_function = nullptr;
                return answer;
            }
            case WM_LBUTTONDOWN:
                SetFocus(m_window);
                if (m_function) Call(message, wParam, lParam);
                return 0;
            default:
                return Call(message, wParam, lParam);
        }
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
        return 0;
    }
}

void SDKImageC::Update() {
    SendMessageA(m_window, OWNER_DRAW_REFRESH, 0, 0);
    InvalidateRect(m_window, nullptr, FALSE);
}
