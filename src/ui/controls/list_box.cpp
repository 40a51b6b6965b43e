// The list box control.

#include "ui/controls/list_box.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/control_fields.h"

namespace {

// LBS_NOTIFY makes the list box send LBN_SELCHANGE and LBN_DBLCLK to its parent; without it
// OnNotification would never see a pick or a double click.
constexpr DWORD LIST_STYLE = WS_CHILD | WS_VSCROLL | LBS_NOTIFY;
constexpr size_t VALUE_TEXT_LIMIT = 255;
// The inner list's window text, compared with the value text, is read this far.
constexpr int SHOWN_TEXT_LIMIT = 99;
constexpr char DEBUG_PREFIX_END = ']';

// GetWindowTextA cuts the text to the buffer and terminates it, so at most 99 characters come
// back; a window without text gives "".
std::string ShownText(HWND window) {
    char text[SHOWN_TEXT_LIMIT + 1] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

// For "[tag#282] 300" the bracket is found at index 8, nine characters go, and then the one blank,
// which leaves "300". A plain text that has a "]" of its own would be cut as well, so
// WriteSelection calls this only in TagDebugMode.
std::string WithoutTagDebugPrefix(std::string text) {
    if (const size_t end = text.find(DEBUG_PREFIX_END); end != std::string::npos) {
        text.erase(0, end + 1);
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    }
    return text;
}

// The limit of 255 characters counts the prefix too: snprintf cuts the end of a longer text and
// still terminates it. Items and the current value both pass through here by way of ListText, so
// they are cut alike and still compare equal.
std::string TagDebugListText(SDKTagBaseC& tag, const std::string& text) {
    char prefixed[VALUE_TEXT_LIMIT + 1];
    if (tag.GetID() != 0) {
        snprintf(prefixed, sizeof prefixed, "[tag#%d] %s", static_cast<int>(tag.GetID()), text.c_str());
    } else {
        snprintf(prefixed, sizeof prefixed, "[tag<%s>] %s", tag.GetName(), text.c_str());
    }
    return prefixed;
}

SDKListBoxC::SDKListBoxC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {
    m_backColor = GetSysColor(COLOR_WINDOW);
}

// Without LBS_NOINTEGRALHEIGHT the list box would shrink itself to a whole number of rows instead
// of keeping the size it is given.
DWORD SDKListBoxC::ListStyle() const { return LIST_STYLE | LBS_NOINTEGRALHEIGHT; }

void SDKListBoxC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = ListStyle() | static_cast<DWORD>(create.style);
    m_inner = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", style, 0, 0, create.cx, create.cy, m_window,
                              nullptr, create.hInstance, nullptr);
}

// The pending flag stays off until the first fill is done, so that a paint during creation does
// not start a refresh. It is then set, and the next refresh that gets as far as the list fills it
// once more.
LRESULT SDKListBoxC::OnCreate(const CREATESTRUCTA& create) {
    m_refillPending = false;
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (!m_tag) return result;
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (choice) FillList(*choice);
    const std::string text = ListText(ValueText());
    ShowCreatedValue(text);
    m_refillPending = true;
    return result;
}

LRESULT SDKListBoxC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            if (m_refillPending) Refresh();
            break;
        case WM_COMMAND:
            // OnNotification and WriteSelection use m_tag without testing it, and rely on this
            // check.
            if (!m_tag) return -1;
            return OnNotification(message, wParam, lParam);
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

LRESULT SDKListBoxC::OnNotification(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (HIWORD(wParam)) {
        case LBN_SELCHANGE:
            WriteSelection();
            break;
        case LBN_DBLCLK:
            // The base class handles the message before the named function is called, and its
            // answer is the one returned. Without a Value part a double click gets only the base
            // class's handling.
            if (m_text.value) {
                const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
                CallDoubleClickFunction();
                return result;
            }
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKListBoxC::CallDoubleClickFunction() {
    // A name that resolves to no function is passed over, but the controls are refreshed either
    // way.
    if (const PushFunction function = FindPushFunction(*m_text.value)) function(&m_driver, m_window);
    m_driver.UpdateControls(true);
}

void SDKListBoxC::WriteSelection() {
    const LRESULT selected = SendMessageA(m_inner, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return;
    {
        // The choice is needed only for this bounds test and is released at the end of the block,
        // before the tag is written. The test drops a pick from a list that is out of date: with
        // three choices left, item 4 is ignored.
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        if (!choice || selected >= choice->GetCount()) return;
    }
    // The text is written, not the index: FillList leaves out choices that IsChoiceListed rejects,
    // so item 2 of the list may be choice 5 of the tag.
    std::string text = ItemText(selected);
    if (text.empty()) return;
    // In TagDebugMode the items carry the tag's id in front; the tag takes the plain value.
    if (m_driver.TagDebugMode()) text = WithoutTagDebugPrefix(std::move(text));
    try {
        m_tag->SetValueText(text.c_str(), static_cast<int32_t>(m_text.mask));
    } catch (IsisError) {
        // The list would go on showing the refused pick until something else changed.
        m_driver.UpdateControls(false);
        // The controls are already refreshed here; the same error goes on to the caller, which has
        // to handle it.
        throw;
    }
    m_driver.UpdateControls(false);
}

void SDKListBoxC::ClearItems() { SendMessageA(m_inner, LB_RESETCONTENT, 0, 0); }

void SDKListBoxC::AddItem(const std::string& text) {
    SendMessageA(m_inner, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Starting at -1 searches the whole list from its first item. The comparison takes the full text
// but ignores case, and of equal items the first is returned.
LRESULT SDKListBoxC::FindItem(const std::string& text) const {
    return SendMessageA(m_inner, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text.c_str()));
}

std::string SDKListBoxC::ItemText(LRESULT index) const {
    const LRESULT length = SendMessageA(m_inner, LB_GETTEXTLEN, index, 0);
    // This covers both an empty item and LB_ERR (-1) for a bad index. The length leaves out the
    // terminator, hence the extra byte below: "300" gives 3 and needs 4.
    if (length < 1) return {};
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(m_inner, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string SDKListBoxC::ValueText() const {
    return m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)).substr(0, VALUE_TEXT_LIMIT);
}

std::string SDKListBoxC::ListText(const std::string& text) const {
    return m_driver.TagDebugMode() ? TagDebugListText(*m_tag, text) : text;
}

// Emptying the list also drops its selection, so the value is looked up and selected again at the
// end; a value that is not listed leaves nothing selected. An IsisError from the tag is shown and
// goes no further, and the items added before it stay.
void SDKListBoxC::FillList(const SDKChoiceBaseC& choice) {
    try {
        ClearItems();
        const auto mask = static_cast<int32_t>(m_text.mask);
        for (int32_t i = 0; i < choice.GetCount(); ++i) {
            if (IsChoiceListed(*m_tag, choice, i, m_text.leading, m_text.trailing)) AddItem(ListText(m_tag->GetChoiceText(i, mask)));
        }
        const LRESULT found = FindItem(ListText(ValueText()));
        if (found != LB_ERR) SendMessageA(m_inner, LB_SETCURSEL, found, 0);
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
    }
}

// Each call overwrites the remembered values, so a second call in the same refresh would report no
// change. Numeric choices compare their ends: 75 to 600 becoming 75 to 1200 counts as moved. For
// texts m_firstValue holds the sum instead: "AB" gives 131, "AC" 132.
bool SDKListBoxC::ChoiceMoved(const SDKChoiceBaseC& choice) {
    const int32_t type = m_tag->GetType();
    const int32_t count = choice.GetCount();
    if (IsLongTagType(type) || type == TAG_TYPE_RATIONAL) {
        const int32_t first = ChoiceNumber(choice, type, 0);
        const int32_t last = ChoiceNumber(choice, type, count - 1);
        const bool moved = first != m_firstValue || last != m_lastValue;
        m_firstValue = first;
        m_lastValue = last;
        return moved;
    }
    if (type != TAG_TYPE_ASCII) return false;
    // Texts that change while their count stays (a preset renamed) change their sum.
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        for (const char c : choice.GetAscii(i)) sum += static_cast<signed char>(c);
    }
    const bool moved = sum != m_firstValue;
    m_firstValue = sum;
    return moved;
}

void SDKListBoxC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    if (m_driver.IsPollRefresh() && !m_tag->RefreshOnPoll()) return;
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
        ShowLinkedControls(false);
        return;
    }
    // The style bit tells whether the list itself was hidden; IsWindowVisible would also answer no
    // while a parent is hidden.
    if (!(GetWindowLongPtrA(m_inner, GWL_STYLE) & WS_VISIBLE)) ShowBoth(true);
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (!choice) return;
    const int32_t count = choice->GetCount();
    const auto itemCount = [&] { return SendMessageA(m_inner, LB_GETCOUNT, 0, 0); };
    // The pending flag is read here before it is cleared below, so the first refresh to get this
    // far after creation refills the list.
    bool changed =
        count != itemCount() || m_refillPending || m_tag->IsEnabled() != (IsWindowEnabled(m_inner) != FALSE);
    m_refillPending = false;
    // Called even when a change is already known, because the call also stores the ends or the sum
    // for the next refresh.
    if (ChoiceMoved(*choice)) changed = true;
    const std::string value = ListText(ValueText());
    const LRESULT found = FindItem(value);
    const LRESULT selected = SendMessageA(m_inner, LB_GETCURSEL, 0, 0);
    if (found != LB_ERR && !changed) {
        // The selection is set only when it differs, which spares the list a needless redraw.
        if (found != selected) SendMessageA(m_inner, LB_SETCURSEL, found, 0);
    } else if (ShownText(m_inner) != value || changed || count != itemCount()) {
        FillList(*choice);
    }
    // The control's window takes the size of the inner list. The rectangle is in screen
    // coordinates, so only its differences are used and the position is left alone.
    RECT inner{};
    GetWindowRect(m_inner, &inner);
    SetWindowPos(m_window, nullptr, 0, 0, inner.right - inner.left, inner.bottom - inner.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(true);
}
