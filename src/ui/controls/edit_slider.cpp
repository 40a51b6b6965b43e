// The arrow button of an edit field and the slider it opens.

#include "ui/controls/edit_slider.h"

#include <commctrl.h>

#include <cstdlib>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"

namespace {

constexpr const char* SLIDER_CLASS = "SDKHSlider";
constexpr const char* THUMB_PROPERTY = "thumb";
constexpr const char* COMBO_OPTION = "combo";
constexpr int32_t OPTION_FIELDS = 2;
constexpr char FIELD_SEPARATOR = ',';
constexpr size_t CREATE_TEXT_LIMIT = 127;
// The popup is as high as its thumb, four edges and a pixel.
constexpr int POPUP_EDGES = 4;

}  // namespace

bool SDKEditSliderC::ParseProperties(std::string_view windowText) {
    if (SDKCustCtrlC::ParseProperties(windowText)) {
        if (const auto thumb = GetProperty(THUMB_PROPERTY)) m_thumb = std::atoi(thumb->c_str());
        return true;
    }
    const auto option = FindControlOption(windowText, COMBO_OPTION, OPTION_FIELDS, FIELD_SEPARATOR);
    if (option && option->value) m_thumb = std::atoi(option->value->c_str());
    return false;
}

void SDKEditSliderC::CreateInner(const CREATESTRUCTA& create) {
    m_instance = create.hInstance;
    m_edit = create.hwndParent;
    m_createText = std::string(create.lpszName ? create.lpszName : "").substr(0, CREATE_TEXT_LIMIT);
    m_inner = CreateWindowExA(0, "BUTTON", "", BS_OWNERDRAW | WS_CHILD | WS_VISIBLE, 0, 0, create.cx,
                              create.cy, m_window, nullptr, create.hInstance, nullptr);
}

LRESULT SDKEditSliderC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM:
            Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 0;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) Apply();
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKEditSliderC::Draw(const DRAWITEMSTRUCT& item) {
    RECT rect = item.rcItem;
    DrawEdge(item.hDC, &rect, EDGE_SUNKEN, BF_TOP | BF_RIGHT | BF_BOTTOM);
    const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    rect.right -= edgeX;
    rect.top += edgeY;
    rect.bottom -= edgeY;
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (item.itemState & ODS_SELECTED) state |= DFCS_PUSHED | DFCS_FLAT;
    if (item.itemState & ODS_DISABLED) state |= DFCS_INACTIVE;
    DrawFrameControl(item.hDC, &rect, DFC_SCROLL, state);
}

void SDKEditSliderC::Apply() {
    // Under the field, as wide as it; the slider binds the field's tag through the same text.
    RECT field{};
    GetWindowRect(m_edit, &field);
    const int height = m_thumb + POPUP_EDGES * GetSystemMetrics(SM_CYEDGE) + 1;
    m_popup = CreateWindowExA(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, SLIDER_CLASS, m_createText.c_str(),
                              WS_POPUP | WS_VISIBLE | TBS_BOTH | TBS_NOTICKS, field.left, field.bottom,
                              field.right - field.left, height, m_window, nullptr, m_instance, nullptr);
    if (m_popup) SendMessageA(m_popup, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(m_thumb), 0);
}

void SDKEditSliderC::Update() {
    if (!m_tag) return;
    const bool visible = m_tag->IsAvailable();
    if (visible) {
        ShowWindow(m_inner, SW_SHOW);
        EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    } else {
        EnableWindow(m_inner, FALSE);
        ShowWindow(m_inner, SW_HIDE);
    }
    ShowLinkedControls(visible);
}
