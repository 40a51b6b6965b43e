// The combo box control.

#include "ui/controls/combo_box.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"

namespace {

// The inner box is this much wider than the control window at creation.
constexpr int EXTRA_WIDTH = 3;
// The height the box is given when it is resized: that of its dropped-down list.
constexpr int DROPPED_HEIGHT = 150;
// Longest text, in characters, that this file's fixed buffers hold; they add one byte for the
// terminator.
constexpr size_t VALUE_TEXT_LIMIT = 255;
constexpr char DEBUG_PREFIX_END = ']';

// Shared by every combo box of the module: the user typed into a box since one gained the
// focus, and a box is resizing its two windows (their size messages must not start another).
bool g_editChanged = false;
bool g_resizing = false;

std::string WindowText(HWND window) {
    char text[VALUE_TEXT_LIMIT + 1] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

// For types that are not long the value is read as a rational and truncated, so callers check that
// the type is long or rational first.
int32_t ChoiceNumber(const SDKChoiceBaseC& choice, int32_t type, int32_t index) {
    return IsLongTagType(type) ? choice.GetLong(index) : choice.GetRational(index).Truncate();
}

// Decides what can be answered without a number: the two ends and every ASCII choice are listed,
// while other types that are neither long nor rational keep only their ends. The remaining choices
// go to IsComboValueListed.
bool IsChoiceListed(SDKTagBaseC& tag, const SDKChoiceBaseC& choice, int32_t index, int32_t leading,
                    int32_t trailing) {
    const int32_t count = choice.GetCount();
    const bool filtered = leading != NO_CONTROL_NUMBER || trailing != NO_CONTROL_NUMBER;
    if (index == 0 || index == count - 1 || !filtered) return true;
    const int32_t type = tag.GetType();
    if (type == TAG_TYPE_ASCII) return true;
    if (!IsLongTagType(type) && type != TAG_TYPE_RATIONAL) return false;
    return IsComboValueListed(index, count, leading, trailing, ChoiceNumber(choice, type, index));
}

// Between the ends, a value is listed when it divides `leading` or is a multiple of `trailing`.
// With a leading number of 24, 8 stays and 9 goes; with a trailing number of 10, 30 stays and 35
// goes. One match is enough when both are given. The zero tests keep the remainders from dividing
// by zero.
bool IsComboValueListed(int32_t index, int32_t count, int32_t leading, int32_t trailing, int32_t value) {
    if (index == 0 || index == count - 1) return true;
    if (leading == NO_CONTROL_NUMBER && trailing == NO_CONTROL_NUMBER) return true;
    if (leading != NO_CONTROL_NUMBER && value != 0 && leading % value == 0) return true;
    return trailing != NO_CONTROL_NUMBER && trailing != 0 && value % trailing == 0;
}

SDKComboBoxC::SDKComboBoxC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {
    m_backColor = GetSysColor(COLOR_WINDOW);
}

void SDKComboBoxC::CreateInner(const CREATESTRUCTA& create) {
    const std::string text = create.lpszName ? create.lpszName : "";
    // A percent sign in the window text makes the box editable; without one the user can only pick
    // from the list. Update reads this flag again for its view-only case.
    m_listOnly = text.find('%') == std::string::npos;
    const DWORD style = (m_listOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | WS_CHILD | WS_VISIBLE | WS_VSCROLL |
                        WS_TABSTOP | static_cast<DWORD>(create.style);
    m_inner = CreateWindowExA(0, "COMBOBOX", "", style, 0, 0, create.cx + EXTRA_WIDTH, create.cy, m_window,
                              nullptr, create.hInstance, nullptr);
}

LRESULT SDKComboBoxC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    // Without a tag there is nothing to list or show, and the box stays empty.
    if (!m_tag) return result;
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (choice) FillList(*choice);
    const std::string text = ListText(ValueText());
    ShowCreatedValue(text);
    return result;
}

// The size and font cases resize the inner box and the control window together, and g_resizing
// stops the size messages this causes from starting another round.
LRESULT SDKComboBoxC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            if (wParam != SIZE_RESTORED || g_resizing) return 0;
            ScopedValue<bool> resizing(g_resizing, true);
            // For a combo box the height given here includes the dropped-down list. FitToInner
            // then measures the closed box, so the control window does not take up the 150 pixels.
            SetWindowPos(m_inner, nullptr, 0, 0, LOWORD(lParam), DROPPED_HEIGHT,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            FitToInner();
            return 0;
        }
        case WM_SETFONT: {
            // The base handles the font before the box is measured, and it does so even during a
            // resize; only the fitting is skipped then.
            SDKCustCtrlC::OnMessage(message, wParam, lParam);
            if (g_resizing) return 0;
            ScopedValue<bool> resizing(g_resizing, true);
            FitToInner();
            return 0;
        }
        case WM_WINDOWPOSCHANGED:
            // A start of -1 removes the selection from the edit field.
            if (m_inner && IsFiltered()) SendMessageA(m_inner, CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
            break;
        case WM_COMMAND:
            // OnNotification uses the tag without checking it, so a control without one must stop
            // here.
            if (!m_tag) return -1;
            return OnNotification(HIWORD(wParam)) ? 0 : SDKCustCtrlC::OnMessage(message, wParam, lParam);
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

// True when the notification is answered here; the others go on to the base.
LRESULT SDKComboBoxC::OnNotification(WORD code) {
    switch (code) {
        case CBN_SETFOCUS:
            // Starts a new round of typing, so that leaving the box without a change writes
            // nothing.
            g_editChanged = false;
            return false;
        case CBN_KILLFOCUS:
            // Typed text is written only on leaving the box, and only when a leading or trailing
            // number is set.
            if (g_editChanged && IsFiltered()) WriteTyped();
            return false;
        case CBN_EDITCHANGE:
            g_editChanged = true;
            return false;
        case CBN_DROPDOWN: {
            const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
            if (choice) FillList(*choice);
            // Update returns at once while this is false, so a refresh cannot rebuild the list
            // while it is open.
            m_refreshAllowed = false;
            return true;
        }
        case CBN_CLOSEUP:
        case CBN_SELENDOK:
            // Allowed again before the write, because WriteSelection ends with a refresh that this
            // box has to take part in.
            m_refreshAllowed = true;
            WriteSelection();
            return true;
        default:
            return false;
    }
}

// Takes the pick by its text, not its position: FillList skips filtered choices, so a row number
// in the box need not be the choice's index. With nothing selected only the refresh runs.
void SDKComboBoxC::WriteSelection() {
    const LRESULT selected = SendMessageA(m_inner, CB_GETCURSEL, 0, 0);
    if (selected != CB_ERR) {
        const LRESULT length = SendMessageA(m_inner, CB_GETLBTEXTLEN, selected, 0);
        // The reported length leaves out the terminator, hence the extra byte; an error (-1)
        // counts as an empty text.
        std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(m_inner, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(buffer.data()));
        std::string text = buffer.data();
        if (m_driver.TagDebugMode()) {
            // "[tag#282] 300": the value follows the bracket and its blank.
            if (const size_t end = text.find(DEBUG_PREFIX_END); end != std::string::npos) {
                text.erase(0, end + 1);
                if (!text.empty() && text.front() == ' ') text.erase(0, 1);
            }
        }
        try {
            // Uses the mask the list texts were made with, so the tag gets the text in the form it
            // was displayed in.
            m_tag->SetValueText(text.c_str(), static_cast<int32_t>(m_text.mask));
        } catch (IsisError) {
            // The box would go on showing the refused pick until something else changed.
            m_driver.UpdateControls(false);
            throw;
        }
    }
    m_driver.UpdateControls(false);
}

void SDKComboBoxC::WriteTyped() {
    const std::string text = WindowText(m_inner);
    // Opening the list may have turned refreshes off, and the box must take part in the refresh
    // that follows the write.
    m_refreshAllowed = true;
    try {
        // Typed text goes in with mask 0, unlike a pick from the list.
        m_tag->SetValueText(text.c_str(), 0);
    } catch (IsisError) {
        m_driver.UpdateControls(false);
        throw;
    }
    m_driver.UpdateControls(false);
}

// Only the size is copied: the rectangle is in screen coordinates, so its position is ignored
// through SWP_NOMOVE.
void SDKComboBoxC::FitToInner() {
    RECT box{};
    GetWindowRect(m_inner, &box);
    SetWindowPos(m_window, nullptr, 0, 0, box.right - box.left, box.bottom - box.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SDKComboBoxC::IsFiltered() const {
    return m_text.leading != NO_CONTROL_NUMBER || m_text.trailing != NO_CONTROL_NUMBER;
}

std::string SDKComboBoxC::ValueText() const {
    return m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)).substr(0, VALUE_TEXT_LIMIT);
}

// In tag debug mode puts the tag's number before the value, or its name when the number is 0. The
// result is cut to 255 characters with the prefix: "[tag#282] " takes 10 and leaves 245 for the
// value. WriteSelection removes this prefix again, so the two have to change together.
std::string SDKComboBoxC::ListText(const std::string& text) const {
    if (!m_driver.TagDebugMode()) return text;
    char prefixed[VALUE_TEXT_LIMIT + 1];
    if (m_tag->GetID() != 0) {
        snprintf(prefixed, sizeof prefixed, "[tag#%d] %s", static_cast<int>(m_tag->GetID()), text.c_str());
    } else {
        snprintf(prefixed, sizeof prefixed, "[tag<%s>] %s", m_tag->GetName(), text.c_str());
    }
    return prefixed;
}

// Rebuilds the rows and then selects the current value. An IsisError is shown here and not passed
// on, so callers continue with whatever rows were added before it.
void SDKComboBoxC::FillList(const SDKChoiceBaseC& choice) {
    try {
        SendMessageA(m_inner, CB_RESETCONTENT, 0, 0);
        const auto mask = static_cast<int32_t>(m_text.mask);
        for (int32_t i = 0; i < choice.GetCount(); ++i) {
            if (!IsChoiceListed(*m_tag, choice, i, m_text.leading, m_text.trailing)) continue;
            const std::string text = ListText(m_tag->GetChoiceText(i, mask));
            SendMessageA(m_inner, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        const std::string value = ValueText();
        const std::string shown = ListText(value);
        // A start of -1 searches the list from its top. The shown text is needed here because the
        // rows carry the debug prefix too.
        const LRESULT found = SendMessageA(m_inner, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(shown.c_str()));
        if (found != CB_ERR) {
            SendMessageA(m_inner, CB_SETCURSEL, found, 0);
        } else {
            SetWindowTextA(m_inner, value.c_str());
        }
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
    }
}

void SDKComboBoxC::Update() {
    if (!m_refreshAllowed || !m_tag) return;
    m_tag->OnControlUpdate(GetParent(m_window));
    // Comes before the focus test, so a box whose tag becomes unavailable is hidden even while the
    // user is in it.
    if (!m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
        ShowLinkedControls(false);
        return;
    }
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (!choice) return;
    const int32_t count = choice->GetCount();
    const HWND focus = GetFocus();
    bool refill = false;
    // Reads the box's own style bit; IsWindowVisible would also answer false when only a parent
    // window is hidden.
    if (!(GetWindowLongPtrA(m_inner, GWL_STYLE) & WS_VISIBLE)) {
        ShowBoth(true);
        if (count != SendMessageA(m_inner, CB_GETCOUNT, 0, 0)) refill = true;
    }
    // The user is working in the box: only a forced refresh may change it.
    if (!m_driver.IsForcingControlRefresh() && focus && (focus == m_inner || IsChild(m_inner, focus))) return;
    if (m_tag->IsEnabled() != (IsWindowEnabled(m_inner) != FALSE)) refill = true;
    const int32_t type = m_tag->GetType();
    if (IsLongTagType(type) || type == TAG_TYPE_RATIONAL) {
        // A changed first or last value shows that the range moved although the count may be the
        // same: 1 to 10 becoming 11 to 20 forces a refill.
        const int32_t first = ChoiceNumber(*choice, type, 0);
        const int32_t last = ChoiceNumber(*choice, type, count - 1);
        if (first != m_firstValue || last != m_lastValue) refill = true;
        m_firstValue = first;
        m_lastValue = last;
    }
    const std::string value = ListText(ValueText());
    // Kept as a function because FillList replaces the rows, after which an earlier position no
    // longer holds.
    const auto find = [&] {
        return SendMessageA(m_inner, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(value.c_str()));
    };
    LRESULT found = find();
    const LRESULT selected = SendMessageA(m_inner, CB_GETCURSEL, 0, 0);
    if (found == CB_ERR || refill) {
        // A value missing from the list is no reason by itself to rebuild it: when the box already
        // shows that text and the row count agrees, the rows stay as they are.
        if (refill || WindowText(m_inner) != value || count != SendMessageA(m_inner, CB_GETCOUNT, 0, 0)) {
            FillList(*choice);
            found = find();
        }
    } else if (found != selected) {
        SendMessageA(m_inner, CB_SETCURSEL, found, 0);
    }
    // A list the user cannot type into whose Value begins with 1 only shows the tag's value.
    const bool viewOnly =
        m_listOnly && m_text.value && !m_text.value->empty() && m_text.value->front() == '1';
    EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled() && !viewOnly);
    // Set again from the latest search; when the value is not in the list, the text already in the
    // box is left alone.
    if (found != CB_ERR) SendMessageA(m_inner, CB_SETCURSEL, found, 0);
    ShowLinkedControls(true);
}
