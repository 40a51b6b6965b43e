// The radio button control.

#include "ui/controls/radio_button.h"

#include <string>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"

namespace {

// The outer window's style bits the inner button takes: child, visible, group, tab stop and
// the button's own layout bits.
constexpr DWORD INHERITED_STYLE = 0x5003BF20;

}  // namespace

void SDKRadioC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = BS_AUTORADIOBUTTON | (static_cast<DWORD>(create.style) & INHERITED_STYLE);
    m_inner = CreateWindowExA(0, "BUTTON", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

LRESULT SDKRadioC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    const std::string text = m_driver.TagDebugMode() ? TagDebugText()
                             : m_text.label            ? LocalizedLabel()
                                                       : LocalizedValue();
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    if (!IsValueAvailable(LocalizedValue())) EnableBoth(false);
    return result;
}

LRESULT SDKRadioC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (!m_tag) return -1;
            if (HIWORD(wParam) != BN_CLICKED) return 0;
            // A disabled button is never a user's click, only what another program sent (its
            // value may be none of the tag's choices): nothing is written, and the group shows
            // the tag's value again.
            if (IsWindowEnabled(m_inner))
                Apply();
            else
                m_driver.UpdateControls(false);
            return 0;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        default:
            return SDKCustCtrlC::OnMessage(message, wParam, lParam);
    }
}

void SDKRadioC::Apply() {
    SetFocus(m_inner);
    try {
        m_tag->SetValueText(LocalizedValue().c_str(), static_cast<int32_t>(m_text.mask));
    } catch (IsisError code) {
        // Shown as the host would have been answered: a short code with the host's error word.
        ShowScannerError(&m_driver,
                         IsPlainResult(code) ? CombineResult(code, m_driver.HostErrorWord()) : code);
    }
    // A refused value puts the group back to the tag's value.
    m_driver.UpdateControls(false);
}

void SDKRadioC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    if (!visible) {
        EnableBoth(false);
        ShowBoth(false);
    } else {
        ShowBoth(true);
        const std::string value = LocalizedValue();
        const bool checked = m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)) == value;
        if ((SendMessageA(m_inner, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) {
            SendMessageA(m_inner, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        EnableBoth(IsValueAvailable(value) && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() &&
                   !m_tag->IsDisabled());
        const LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
        SetWindowLongPtrA(m_window, GWL_STYLE, checked ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
    ShowLinkedControls(visible);
}
