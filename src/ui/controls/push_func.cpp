// The push-function button.

#include "ui/controls/push_func.h"

#include <commctrl.h>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "ui/controls/control_fields.h"

namespace {

// The values are positions in the comma-separated text, so a new field belongs at the end;
// anywhere else it would shift the meaning of existing dialog texts.
enum Field : size_t { FIELD_FUNCTION, FIELD_LABEL, FIELD_TAG, FIELD_SHIELD };
constexpr char SHIELD_MARK = '1';
constexpr UINT BITMAP_LOAD_FLAGS = LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT;
constexpr DWORD IMAGE_STYLES = BS_ICON | BS_BITMAP;

}  // namespace

void SDKPushFuncC::ParseText(std::string_view head) {
    const std::vector<std::string> fields = SplitControlFields(head);
    m_function = ControlField(fields, FIELD_FUNCTION);
    m_label = ControlField(fields, FIELD_LABEL);
    m_text = {};
    m_text.name = ControlField(fields, FIELD_TAG);
    // Just the first character counts: "1" and "1x" both ask for the shield, "01" does not.
    m_shield = ControlField(fields, FIELD_SHIELD).starts_with(SHIELD_MARK);
}

void SDKPushFuncC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateInnerButton(m_window, create, static_cast<DWORD>(create.style) & IMAGE_STYLES);
}

LRESULT SDKPushFuncC::OnCreate(const CREATESTRUCTA& create) {
    m_found = false;  // until the function is looked up, the first refresh offers nothing
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    const auto style = static_cast<DWORD>(GetWindowLongA(m_window, GWL_STYLE));
    // With an image style the label names a resource, otherwise it is the caption. If both style
    // bits are set the bitmap wins, and an empty label takes the text branch whatever the style.
    if (!m_label.empty() && (style & BS_BITMAP)) {
        LoadBitmapImage();
    } else if (!m_label.empty() && (style & BS_ICON)) {
        if (const HICON icon = LoadIconA(m_driver.GetInstance(), m_label.c_str()))
            SendMessageA(m_inner, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    } else {
        const std::string text = LocalizeWord(&m_driver, (m_label.empty() ? m_function : m_label).c_str());
        SetWindowTextA(m_inner, text.c_str());
        SetWindowTextA(m_window, text.c_str());
    }
    // The result is kept for Update, while Apply looks the function up again at every press.
    m_found = FindPushFunction(m_function) != nullptr;
    if (!m_found) EnableButton(false);
    // The shield is a matter of drawing; the function is still called in this process.
    if (m_shield) SendMessageA(m_inner, BCM_SETSHIELD, 0, TRUE);
    if (m_found) Refresh();
    return result;
}

// Walks the modules in their order and stops at the first one that has the bitmap. If none has it,
// m_bitmap stays empty, no image is set, and EnableButton then leaves the image alone.
void SDKPushFuncC::LoadBitmapImage() {
    for (const SDKDriverBaseC::ResourceModule& module : m_driver.ResourceModules()) {
        const std::string name = module.prefix + m_label;
        m_bitmap.reset(static_cast<HBITMAP>(
            LoadImageA(module.module, name.c_str(), IMAGE_BITMAP, 0, 0, BITMAP_LOAD_FLAGS)));
        if (m_bitmap) break;
    }
    if (!m_bitmap) return;
    // Made once here so that EnableButton has just two handles to swap. If the copy fails, the
    // normal bitmap is shown in the disabled state too.
    m_disabledBitmap.reset(
        static_cast<HBITMAP>(CopyImage(m_bitmap.get(), IMAGE_BITMAP, 0, 0, LR_MONOCHROME)));
    SendMessageA(m_inner, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bitmap.get()));
}

LRESULT SDKPushFuncC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            // The inner button has to let go of the bitmap before the handle is given up, or it
            // could paint with a deleted one.
            SendMessageA(m_inner, BM_SETIMAGE, IMAGE_BITMAP, 0);
            m_bitmap.reset();
            break;
        // A nonzero wParam means the button is being pushed in. On a docked panel that alone runs
        // the function, without waiting for a click.
        case BM_SETSTATE:
            if (wParam != 0 && IsOnDockedPanel(m_window)) Apply();
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) Apply();
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKPushFuncC::Apply() {
    SetFocus(m_inner);
    // The function may open dialogs, close this one, or fail: the refresh follows in every case.
    struct RefreshAfter {
        SDKDriverBaseC& driver;
        // A destructor also runs when the function throws. The struct refers to the driver and not
        // to the button, because the function may have closed the dialog.
        ~RefreshAfter() { driver.UpdateControls(true); }
    } refresh{m_driver};
    if (const PushFunction function = FindPushFunction(m_function)) function(&m_driver, m_window);
}

void SDKPushFuncC::EnableButton(bool enable) {
    // The focus moves on first: a disabled window that kept it would swallow the dialog's keyboard
    // input.
    if (!enable) FocusNextTabStop(m_window, m_inner);
    EnableBoth(enable);
    if (m_bitmap) {
        const HBITMAP shown = enable || !m_disabledBitmap ? m_bitmap.get() : m_disabledBitmap.get();
        // The image is sent only when it differs, which spares a repaint at each refresh.
        if (reinterpret_cast<HBITMAP>(SendMessageA(m_inner, BM_GETIMAGE, IMAGE_BITMAP, 0)) != shown)
            SendMessageA(m_inner, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
    }
}

void SDKPushFuncC::Update() {
    // A button whose function the module lacks would do nothing when pressed: it stays disabled.
    if (!m_found) {
        EnableButton(false);
        return;
    }
    // Without a tag there is nothing to ask, so the button is shown and just an active snapshot
    // disables it.
    if (!m_tag) {
        ShowBoth(true);
        EnableButton(!m_driver.IsSnapshotActive());
        return;
    }
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableButton(visible && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    // Linked controls follow the visibility, not the enabled state.
    ShowLinkedControls(visible);
}
