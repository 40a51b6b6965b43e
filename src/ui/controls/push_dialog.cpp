// The push-dialog button.

#include "ui/controls/push_dialog.h"

#include <commctrl.h>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "ui/controls/control_fields.h"

namespace {

enum Field : size_t { FIELD_TEMPLATE, FIELD_LABEL, FIELD_OPTIONAL, FIELD_TAG, FIELD_SHIELD };
constexpr const char* OPTIONAL_MARK = "1";
constexpr char SHIELD_MARK = '1';

}  // namespace

void SDKPushDlgC::ParseText(std::string_view head) {
    const std::vector<std::string> fields = SplitControlFields(head);
    m_template = ControlField(fields, FIELD_TEMPLATE);
    m_label = ControlField(fields, FIELD_LABEL);
    m_optional = ControlField(fields, FIELD_OPTIONAL) == OPTIONAL_MARK;
    m_text = {};
    m_text.name = ControlField(fields, FIELD_TAG);
    m_shield = ControlField(fields, FIELD_SHIELD).starts_with(SHIELD_MARK);
}

void SDKPushDlgC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateInnerButton(m_window, create, BS_NOTIFY);
}

LRESULT SDKPushDlgC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    std::string text;
    if (m_driver.TagDebugMode() && m_tag)
        text = TagIdText(*m_tag);
    else
        text = LocalizeWord(&m_driver, (m_label.empty() ? m_template : m_label).c_str());
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    if (m_template.empty()) {
        EnableBoth(false);
    } else if (!IsOfferedByDialog()) {
        EnableBoth(false);
        ShowBoth(false);
        m_hidden = true;
    } else {
        ShowBoth(true);
        EnableBoth(true);
    }
    if (m_shield) SendMessageA(m_inner, BCM_SETSHIELD, 0, TRUE);
    return result;
}

LRESULT SDKPushDlgC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == m_inner && HIWORD(wParam) == BN_CLICKED)
        Apply();
    if (message == BM_SETSTATE && wParam != 0 && IsOnDockedPanel(m_window)) Apply();
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKPushDlgC::Apply() {
    if (m_template.empty()) return;
    SetFocus(m_inner);
    m_driver.DoDialogInDialog(m_window, m_template.c_str());
}

bool SDKPushDlgC::IsOfferedByDialog() const {
    return !m_optional || (m_driver.DialogFlags() & DialogFlag::ShowOptionalButtons);
}

void SDKPushDlgC::Update() {
    if (m_hidden) {
        EnableBoth(false);
        ShowBoth(false);
        ShowLinkedControls(false);
        return;
    }
    if (!m_tag) {
        if (m_template.empty() || !IsOfferedByDialog()) return;
        ShowBoth(true);
        EnableBoth(true);
        return;
    }
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableBoth(visible && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(visible);
}
