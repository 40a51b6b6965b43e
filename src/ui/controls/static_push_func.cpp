// The static push function.

#include "ui/controls/static_push_func.h"

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "ui/controls/control_fields.h"

namespace {

enum Field : size_t { FIELD_FUNCTION, FIELD_LABEL, FIELD_TAG };
constexpr DWORD STATIC_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

}  // namespace

void SDKStaticPushFuncC::ParseText(std::string_view head) {
    const std::vector<std::string> fields = SplitControlFields(head);
    m_function = ControlField(fields, FIELD_FUNCTION);
    m_label = ControlField(fields, FIELD_LABEL);
    m_text = {};
    m_text.name = ControlField(fields, FIELD_TAG);
}

void SDKStaticPushFuncC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = static_cast<DWORD>(create.style) | STATIC_STYLE;
    m_inner = CreateWindowExA(0, "STATIC", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

LRESULT SDKStaticPushFuncC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    const std::string text = LocalizeWord(&m_driver, (m_label.empty() ? m_function : m_label).c_str());
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    if (m_function.empty()) EnableWindow(m_window, FALSE);
    return result;
}

LRESULT SDKStaticPushFuncC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC: {
            const LRESULT brush = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetTextColor());
            SetBkColor(dc, GetBackColor());
            return brush;
        }
        case WM_LBUTTONDOWN:
            // What the called function raises is shown as the dispatcher would return it.
            try {
                Apply();
            } catch (IsisError code) {
                ShowControlError(m_driver, code);
                return 0;
            }
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKStaticPushFuncC::Apply() {
    SetFocus(m_inner);
    // The function may open dialogs, close this one, or fail: the refresh follows in every case.
    try {
        if (const PushFunction function = FindPushFunction(m_function)) function(&m_driver, m_window);
    } catch (IsisError) {
        m_driver.UpdateControls(true);
        throw;
    }
    m_driver.UpdateControls(true);
}

void SDKStaticPushFuncC::Update() {
    if (!m_tag) {
        ShowBoth(true);
        EnableBoth(!m_driver.IsSnapshotActive());
        return;
    }
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableBoth(visible && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(visible);
}
