// The push button.

#include "ui/controls/push_button.h"

#include <memory>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "ui/controls/control_fields.h"

namespace {

constexpr int32_t LEAST_CHOICES = 2;

}  // namespace

void SDKPushButtonC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateInnerButton(m_window, create, 0);
}

LRESULT SDKPushButtonC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    const std::string text = m_driver.TagDebugMode() ? TagDebugText()
                             : m_text.label            ? LocalizedLabel()
                                                       : LocalizedValue();
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    if (m_tag) {
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        if (!choice || choice->GetCount() < LEAST_CHOICES || !IsValueAvailable(LocalizedValue()))
            EnableWindow(m_window, FALSE);
    }
    return result;
}

LRESULT SDKPushButtonC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (!m_tag) return -1;
        if (HIWORD(wParam) == BN_CLICKED) Apply();
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKPushButtonC::Apply() {
    if (!m_tag) return;
    SetFocus(m_inner);
    try {
        m_tag->SetValueText(LocalizedValue().c_str(), static_cast<int32_t>(m_text.mask));
    } catch (IsisError code) {
        ShowControlError(m_driver, code);
    }
    m_driver.UpdateControls(false);
}

void SDKPushButtonC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableBoth(visible && IsValueAvailable(LocalizedValue()) && m_tag->IsEnabled() &&
               !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(visible);
}
