// The check box control.

#include "ui/controls/check_box.h"

#include <memory>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

// Asks the box to write the tag, as a click does.
constexpr UINT MESSAGE_APPLY = WM_USER + 5;

}  // namespace

void SDKCheckBoxC::CreateInner(const CREATESTRUCTA& create) {
    // BS_CHECKBOX reports a click without changing its mark, which is what lets Apply read the
    // state from before the click.
    const DWORD style = BS_CHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP | static_cast<DWORD>(create.style);
    m_inner = CreateWindowExA(0, "BUTTON", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

LRESULT SDKCheckBoxC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (m_driver.IsTagDebugMode()) {
        const std::string text = TagDebugText();
        SetWindowTextA(m_inner, text.c_str());
        SetWindowTextA(m_window, text.c_str());
    } else {
        const std::string label = LocalizedLabel();
        // With no label given, the box is captioned with the Value itself; the outer window gets
        // the label in either case.
        SetWindowTextA(m_inner, (m_text.label ? label : LocalizedValue()).c_str());
        SetWindowTextA(m_window, label.c_str());
    }
    if (!IsUsable()) EnableBoth(false);
    return result;
}

LRESULT SDKCheckBoxC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (!m_tag) return -1;
            if (HIWORD(wParam) == BN_CLICKED) Apply();
            break;
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        case MESSAGE_APPLY:
            if (!m_tag) return -1;
            Apply();
            return 1;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKCheckBoxC::Apply() {
    // The box has not changed its state yet: a checked box is being unchecked.
    const bool checked = SendMessageA(m_inner, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // With Value "1" and choices "1" and "0", a click on a clear box writes "1". On a checked box
    // the loop passes over "1" and writes "0". If no choice differs from the Value, nothing is
    // written.
    const std::string value = LocalizedValue();
    const auto mask = static_cast<int32_t>(m_text.mask);
    if (!checked) {
        m_tag->SetValueText(value.c_str(), mask);
    } else {
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        for (int32_t i = 0; choice && i < choice->GetCount(); ++i) {
            const std::string other = m_tag->GetChoiceText(i, mask);
            if (other == value) continue;
            m_tag->SetValueText(other.c_str(), mask);
            break;
        }
    }
    // The refresh runs even when nothing was written; Update then sets the mark from the tag.
    m_driver.UpdateControls(false);
}

bool SDKCheckBoxC::IsUsable() {
    if (!m_tag) return false;
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    // With fewer than two choices there would be nothing to write on unchecking, and a Value
    // outside the choices could not be written on checking, so either case disables the box.
    return choice && choice->GetCount() >= 2 && IsValueAvailable(LocalizedValue());
}

void SDKCheckBoxC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    if (!visible) {
        EnableBoth(false);
        ShowBoth(false);
    } else {
        ShowBoth(true);
        const bool checked = m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)) == LocalizedValue();
        // The mark is sent only when it differs from the one shown, so a refresh without a change
        // leaves the box alone.
        if ((SendMessageA(m_inner, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) {
            SendMessageA(m_inner, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        EnableBoth(IsUsable() && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    }
    // Linked controls follow the tag's availability alone: a box that is visible but disabled
    // still shows them.
    ShowLinkedControls(visible);
}
