// The property-sheet button.

#include "ui/controls/push_properties.h"

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "ui/controls/control_fields.h"
#include "ui/dialogs/property_sheet.h"

namespace {

// The caption comes last because it may itself contain commas; ParseText takes everything from
// this field on.
enum Field : size_t { FIELD_PAGES, FIELD_LABEL, FIELD_TAG, FIELD_CAPTION };
constexpr const char* DEFAULT_CAPTION = "Properties for %s";
// The sheet's caption is held in a buffer of 128 bytes.
constexpr size_t CAPTION_LIMIT = 127;

}  // namespace

void SDKPushPropertiesC::ParseText(std::string_view head) {
    const std::vector<std::string> fields = SplitControlFields(head);
    m_pages = ControlField(fields, FIELD_PAGES);
    m_label = ControlField(fields, FIELD_LABEL);
    m_text = {};
    m_text.name = ControlField(fields, FIELD_TAG);
    m_caption = DEFAULT_CAPTION;
    // The default holds only while there is no fourth field; one that is present but empty gives
    // an empty caption.
    if (fields.size() > FIELD_CAPTION) {
        m_caption.clear();
        // The split cut the caption at its commas, and the loop puts them back: the fields "Size"
        // and "Type" become "Size,Type" again.
        for (size_t i = FIELD_CAPTION; i < fields.size(); ++i)
            m_caption += (i > FIELD_CAPTION ? "," : "") + fields[i];
        // One byte of the buffer is left for the closing zero, hence 127 characters and not 128.
        if (m_caption.size() > CAPTION_LIMIT) m_caption.resize(CAPTION_LIMIT);
    }
}

void SDKPushPropertiesC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateInnerButton(m_window, create, BS_NOTIFY);
}

LRESULT SDKPushPropertiesC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    // In tag debug mode a button with a tag shows the tag's id in place of its label; without a
    // tag the label stays.
    const std::string text =
        m_driver.TagDebugMode() && m_tag ? TagIdText(*m_tag) : LocalizeWord(&m_driver, m_label.c_str());
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    // A button without pages has nothing to open, so it starts hidden and disabled; Apply returns
    // early for the same case.
    ShowBoth(!m_pages.empty());
    EnableBoth(!m_pages.empty());
    return result;
}

// The button keeps to itself: only its creation, its end, its font and its presses reach the
// control base.
LRESULT SDKPushPropertiesC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
        case WM_SETFONT:
            return SDKCustCtrlC::OnMessage(message, wParam, lParam);
        case BM_SETSTATE:
            if (wParam != 0 && IsOnDockedPanel(m_window)) Apply();
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) Apply();
            return SDKCustCtrlC::OnMessage(message, wParam, lParam);
        default:
            break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void SDKPushPropertiesC::Apply() {
    if (m_pages.empty()) return;
    // A sheet that cannot be shown says so; the dialog under it stays as it is.
    try {
        // The dialog that holds the button is passed as the sheet's parent, and the caption still
        // carries its "%s" at this point.
        ShowPropertySheet(m_driver, GetParent(m_window), m_caption.c_str(), m_pages.c_str(),
                          m_driver.DialogFlags(), false, nullptr);
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
    }
}

void SDKPushPropertiesC::Update() {
    // Without a tag the state set by OnCreate stays as it is.
    if (!m_tag) return;
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    // The visibility comes first, so an unavailable tag is not asked for the rest.
    EnableBoth(visible && m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(visible);
}
