// The scroll bars.

#include "ui/controls/scroll_bar.h"

#include <algorithm>
#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "ui/controls/choice_bar.h"

namespace {

constexpr const char* SCROLL_COLOR_PROPERTY = "scrollcolor";
// The top byte is set, which no plain RGB colour has, so OnMessage can tell "no colour" from white
// (0x00FFFFFF).
constexpr COLORREF NO_SCROLL_COLOR = 0xFFFFFFFF;
constexpr COLORREF COLOR_NONE_BYTE = 0xFF000000;
// With a single choice there is nowhere to move the thumb.
constexpr int32_t LEAST_CHOICES = 2;
constexpr int32_t LINE = 1;

// A tag without a choice object counts as having none. The object is fetched anew and freed on
// return, so the count follows the tag's present choices.
int32_t ChoiceCount(SDKTagBaseC& tag) {
    const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    return choice ? choice->GetCount() : 0;
}

}  // namespace

SDKScrollBarC::SDKScrollBarC(HWND window, SDKDriverBaseC& driver, bool vertical)
    : SDKCustCtrlC(window, driver), m_vertical(vertical), m_scrollColor(NO_SCROLL_COLOR) {}

void SDKScrollBarC::CreateInner(const CREATESTRUCTA& create) {
    // Read before the bar exists, so that its first request for a colour already finds the value.
    if (const auto color = GetProperty(SCROLL_COLOR_PROPERTY)) m_scrollColor = ColorFromText(*color);
    const DWORD style = (m_vertical ? SBS_VERT : SBS_HORZ) | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_inner = CreateWindowExA(0, "SCROLLBAR", "", style, 0, 0, create.cx, create.cy, m_window, nullptr,
                              create.hInstance, nullptr);
}

LRESULT SDKScrollBarC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (m_tag) EnableWindow(m_window, ChoiceCount(*m_tag) >= LEAST_CHOICES);
    return result;
}

LRESULT SDKScrollBarC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A bar answers just the scroll message of its own direction; the other one goes on to the
    // control base.
    if (message == (m_vertical ? WM_VSCROLL : WM_HSCROLL)) {
        if (!m_tag) return -1;
        Move(LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    if (message == WM_CTLCOLORSCROLLBAR || message == WM_CTLCOLORSTATIC) {
        // The base answers first and supplies the brush; the background colour is set after it so
        // that this setting is the one that lasts.
        const LRESULT brush = SDKCustCtrlC::OnMessage(message, wParam, lParam);
        // 0x00808000 has a clear top byte and is applied, while 0xFFFFFFFF leaves the device
        // context as the base set it.
        if (!(m_scrollColor & COLOR_NONE_BYTE)) SetBkColor(reinterpret_cast<HDC>(wParam), m_scrollColor);
        return brush;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKScrollBarC::Move(int code, int32_t position) {
    const auto mask = static_cast<int32_t>(m_text.mask);
    const int32_t count = ChoiceCount(*m_tag);
    // Without a current index there is no place to step from, so the move is dropped and the tag
    // stays unchanged.
    const std::optional<int32_t> current = CurrentChoiceIndex(*m_tag, mask, count);
    if (!current || count < 1) return;
    const BarSteps steps{LINE, TenthPage(count), 0, count - 1};
    const int32_t index = std::clamp(MovedIndex(code, position, *current, steps), 0, count - 1);
    // Dragging from 10 to 40 writes 40 to the tag but leaves the bar's own position alone. The
    // release then reports 40, equal to the current index, and must still get through to set the
    // position.
    if (index == *current && code != SB_THUMBPOSITION) return;
    // While the thumb is dragged the bar is where the user holds it.
    if (code != SB_THUMBTRACK) SetScrollPos(m_inner, SB_CTL, index, TRUE);
    WriteChoiceAt(*m_tag, mask, index);
}

bool SDKScrollBarC::Usable() {
    return m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled();
}

void SDKScrollBarC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    if (!visible) {
        EnableWindow(m_inner, FALSE);
        ShowWindow(m_inner, SW_HIDE);
        if (!m_vertical) {
            EnableWindow(m_window, FALSE);
            ShowWindow(m_window, SW_HIDE);
        }
        ShowLinkedControls(false);
        return;
    }
    const int32_t count = ChoiceCount(*m_tag);
    ShowWindow(m_inner, SW_SHOW);
    if (!m_vertical) ShowWindow(m_window, SW_SHOW);
    if (count < LEAST_CHOICES) {
        if (m_vertical || IsWindowEnabled(m_inner)) EnableWindow(m_window, FALSE);
        ShowLinkedControls(true);
        return;
    }
    const std::optional<int32_t> current =
        CurrentChoiceIndex(*m_tag, static_cast<int32_t>(m_text.mask), count);
    if (!Usable()) {
        // Done only on the change from enabled to disabled. The range 0..0 takes the thumb away;
        // once the bar is usable again, the range test below finds a different upper end and
        // restores it.
        if (IsWindowEnabled(m_inner)) {
            SetScrollRange(m_inner, SB_CTL, 0, 0, TRUE);
            EnableScrollBar(m_inner, SB_CTL, ESB_DISABLE_BOTH);
            EnableWindow(m_inner, FALSE);
        }
    } else {
        if (!IsWindowEnabled(m_inner)) {
            EnableWindow(m_window, TRUE);
            EnableWindow(m_inner, TRUE);
            EnableScrollBar(m_inner, SB_CTL, ESB_ENABLE_BOTH);
        }
        int low = 0, high = 0;
        if (!GetScrollRange(m_inner, SB_CTL, &low, &high) || low != 0 || high != count - 1)
            SetScrollRange(m_inner, SB_CTL, 0, count - 1, FALSE);
        // A value that is not among the choices puts the thumb at the start; the tag itself is not
        // written.
        const int32_t position = current.value_or(0);
        if (GetScrollPos(m_inner, SB_CTL) != position) SetScrollPos(m_inner, SB_CTL, position, TRUE);
    }
    ShowLinkedControls(true);
}
