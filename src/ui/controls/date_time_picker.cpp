// The date and time picker.

#include "ui/controls/date_time_picker.h"

#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

// The picker lets the user type a date, which it hands to the tag as a user string.
constexpr DWORD PICKER_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_APPCANPARSE;

}  // namespace

void SDKDateTimePickerC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = static_cast<DWORD>(create.style) | PICKER_STYLE;
    m_inner = CreateWindowExA(create.dwExStyle | WS_EX_CLIENTEDGE, DATETIMEPICK_CLASSA, "", style, 0, 0,
                              create.cx, create.cy, m_window, nullptr, create.hInstance, nullptr);
}

LRESULT SDKDateTimePickerC::OnCreate(const CREATESTRUCTA& create) {
    SDKCustCtrlC::OnCreate(create);
    if (!m_tag) return 0;
    if (auto* picker = dynamic_cast<IDateTimePicker*>(m_tag); picker && picker->GetDate(m_date))
        SendMessageA(m_inner, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&m_date));
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
    }
    return 0;
}

std::optional<LRESULT> SDKDateTimePickerC::Notify(NMHDR& notice) {
    if (!m_tag) return std::nullopt;
    auto* picker = dynamic_cast<IDateTimePicker*>(m_tag);
    auto* format = dynamic_cast<IDateTimePickerFormat*>(m_tag);
    auto* userString = dynamic_cast<IDateTimePickerUserString*>(m_tag);
    switch (notice.code) {
        case DTN_DATETIMECHANGE:
            if (picker) return picker->OnDateTimeChange(reinterpret_cast<NMDATETIMECHANGE&>(notice));
            break;
        case DTN_USERSTRINGA:
            if (userString) return userString->OnUserString(reinterpret_cast<NMDATETIMESTRINGA&>(notice));
            break;
        case DTN_FORMATA:
            if (format) return format->OnFormat(reinterpret_cast<NMDATETIMEFORMATA&>(notice));
            break;
        case DTN_FORMATQUERYA:
            if (format) return format->OnFormatQuery(reinterpret_cast<NMDATETIMEFORMATQUERYA&>(notice));
            break;
        case DTN_DROPDOWN:
            if (picker) return picker->OnDropDown(notice);
            break;
        case DTN_CLOSEUP:
            if (picker) return picker->OnCloseUp(notice);
            break;
        default:
            break;
    }
    return std::nullopt;
}

LRESULT SDKDateTimePickerC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) {
        const std::optional<LRESULT> answer = Notify(*reinterpret_cast<NMHDR*>(lParam));
        if (answer && *answer != DATE_TIME_PASS_ON) return *answer;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKDateTimePickerC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    if (m_driver.IsPollRefresh() && !m_tag->RefreshOnPoll()) return;
    bool visible = false;
    if (m_tag->IsAvailable()) {
        char format[DATE_TIME_FORMAT_SIZE] = "";
        if (auto* picker = dynamic_cast<IDateTimePicker*>(m_tag);
            picker && picker->GetFormat(format, sizeof format)) {
            format[sizeof format - 1] = '\0';
            if (m_format != format) {
                SendMessageA(m_inner, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(format));
                m_format = format;
            }
        }
        if (!IsWindowVisible(m_inner)) ShowBoth(true);
        RECT picker{};
        GetWindowRect(m_inner, &picker);
        SetWindowPos(m_window, nullptr, 0, 0, picker.right - picker.left, picker.bottom - picker.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
        visible = true;
    } else {
        EnableBoth(false);
        ShowBoth(false);
    }
    ShowLinkedControls(visible);
}
