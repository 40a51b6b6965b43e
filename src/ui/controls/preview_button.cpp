// The preview button.

#include "ui/controls/preview_button.h"

#include <cstdlib>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/callconv.h"
#include "ui/controls/control_fields.h"

namespace {

enum Field : size_t { FIELD_VALUE, FIELD_LABEL, FIELD_TAG };
constexpr const char* PREVIEW_CALLBACK_TAG = "PreviewCallback";
// The dialog shows a preview (DialogFlags).
constexpr int32_t DIALOG_FLAG_SHOW_PREVIEW = 0x08;
constexpr int32_t IN_PREVIEW_DIALOG = 1;
constexpr int DECIMAL = 10;

// The host's preview function: (its handle block, the button's window, the button's Value).
using HostPreview = int32_t(ISISAPI*)(PixHandleBlock* block, HWND window, int32_t value);

}  // namespace

void SDKPreviewButtonC::ParseText(std::string_view head) {
    const std::vector<std::string> fields = SplitControlFields(head);
    m_value = ControlField(fields, FIELD_VALUE);
    m_label = ControlField(fields, FIELD_LABEL);
    m_text = {};
    m_text.name = ControlField(fields, FIELD_TAG);
}

void SDKPreviewButtonC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateInnerButton(m_window, create, 0);
}

LRESULT SDKPreviewButtonC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    EnableBoth(true);
    SetWindowTextA(m_inner, LocalizeWord(&m_driver, (m_label.empty() ? m_value : m_label).c_str()));
    return result;
}

LRESULT SDKPreviewButtonC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_SETSTATE && wParam != 0 && IsOnDockedPanel(m_window)) Apply();
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) Apply();
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

int32_t SDKPreviewButtonC::TakePreview() {
    SDKTagBaseC* const callback = m_driver.GetTagByName(PREVIEW_CALLBACK_TAG);
    const auto address = static_cast<uint32_t>(callback->GetLong(0));
    if (address == 0) return m_driver.PreviewScan();
    const auto preview = reinterpret_cast<HostPreview>(static_cast<uintptr_t>(address));
    return preview(m_driver.HandleBlock(), m_window,
                   static_cast<int32_t>(std::strtol(m_value.c_str(), nullptr, DECIMAL)));
}

void SDKPreviewButtonC::Apply() {
    SetFocus(m_inner);
    int32_t result = 0;
    try {
        result = TakePreview();
    } catch (IsisError code) {
        result = code;
    }
    m_driver.ClearSnapshotFlag();
    if (result != 0) {
        const auto inPreview = m_driver.InDialogWordScope(IN_PREVIEW_DIALOG);
        ShowScannerError(&m_driver, result);
        return;
    }
    m_driver.MarkPreviewTaken();
    m_driver.UpdateControls(true);
}

void SDKPreviewButtonC::Update() {
    if (!(m_driver.DialogFlags() & DIALOG_FLAG_SHOW_PREVIEW)) {
        EnableBoth(false);
        return;
    }
    EnableBoth(true);
    if (!m_tag) return;
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableBoth(visible && m_tag->IsEnabled() && !m_driver.IsSnapshotActive());
}
