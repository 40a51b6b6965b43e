// The multi-select list control.

#include "ui/controls/multi_list_box.h"

#include <algorithm>
#include <memory>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "platform/window_dc.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_view.h"

namespace {

// With LVS_OWNERDRAWFIXED the view asks its parent to paint each row, which lets DrawItem show the
// tag's marks instead of the view's own selection.
constexpr DWORD LIST_STYLE = WS_CHILD | WS_VSCROLL | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED |
                             LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
// Bits 0 to 30 of the tag: the sign bit is no item.
constexpr int32_t ITEM_LIMIT = 31;
constexpr int32_t BITS = 32;
constexpr int TEXT_INDENT = 4;
// A column narrower than the list view by more than this is widened.
constexpr int COLUMN_SLACK = 4;
constexpr size_t DRAW_TEXT_LIMIT = 255;

// The text of the item being drawn, shared by every multi list of the module.
char g_drawText[DRAW_TEXT_LIMIT + 1];

// Reads the window's own style bit, which stays set while only a parent is hidden.
bool IsShown(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace

SDKMultiListBoxC::SDKMultiListBoxC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {
    m_backColor = GetSysColor(COLOR_WINDOW);
}

void SDKMultiListBoxC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateOneColumnListView(m_window, create, LIST_STYLE);
}

LRESULT SDKMultiListBoxC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (!m_tag) return result;
    std::string text = m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask));
    if (m_driver.TagDebugMode()) text = TagDebugListText(*m_tag, text);
    ShowCreatedValue(text);
    return result;
}

LRESULT SDKMultiListBoxC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM: {
            const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (draw.itemAction != ODA_DRAWENTIRE) break;
            DrawItem(draw);
            return TRUE;
        }
        case WM_NOTIFY: {
            // While the tag is disabled every notification ends here, before the base class sees
            // it, so neither a click nor Space can change the marks. OnNotify and Toggle rely on
            // m_tag being set.
            if (!m_tag || !m_tag->IsEnabled()) return -1;
            const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            // An answer other than 0 from the base class ends the handling; nothing is toggled
            // then.
            if (result != 0) return result;
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (header.hwndFrom == m_inner) OnNotify(header, lParam);
            return 0;
        }
        case WM_COMMAND:
            if (!m_tag) return -1;
            break;
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKMultiListBoxC::OnNotify(const NMHDR& header, LPARAM lParam) {
    if (header.code == NM_CLICK) {
        const int item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        // A click beside the items reports -1.
        if (item < 0) return;
        Toggle(item);
    } else if (header.code == LVN_KEYDOWN) {
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey != VK_SPACE) return;
        // Space acts on the item that DrawItem last painted as selected, not on one named by the
        // message.
        Toggle(m_focusItem);
    } else {
        return;
    }
    m_driver.UpdateControls(true);
    // The marks live in the tag, so the view does not notice that they changed and has to be told
    // to repaint.
    InvalidateRect(m_inner, nullptr, TRUE);
}

// The tag's number is a set of bits, bit n for item n. With value 5 (items 0 and 2 marked),
// toggling item 3 adds 8 and gives 13; toggling it again gives 5.
void SDKMultiListBoxC::Toggle(int index) {
    const int32_t value = m_tag->GetLong(0);
    const auto bit = static_cast<int32_t>(1u << (static_cast<uint32_t>(index) % BITS));
    if (!(value & bit)) {
        m_tag->SetLong(0, value | bit);
        return;
    }
    const int32_t cleared = value & ~bit;
    if (cleared != 0) {
        m_tag->SetLong(0, cleared);
        return;
    }
    // The last mark goes only where the tag may hold no mark at all.
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    // Zero has to lie between the choice's ends. With a choice from 1 to 7 a value of 4 therefore
    // stays when item 2 is toggled, and without a choice the last mark stays too.
    if (choice && choice->GetLong(CHOICE_INDEX_FIRST) <= 0 && choice->GetLong(CHOICE_INDEX_LAST) >= 0)
        m_tag->SetLong(0, 0);
}

// Asks the tag for the text of each item in turn and stops at the first error or empty text, so an
// item behind a gap is not listed. Item i must stay at row i, because Toggle and DrawItem take the
// row as the bit number.
void SDKMultiListBoxC::BuildItems() {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < ITEM_LIMIT; ++i) {
        std::string text;
        try {
            text = m_tag->GetValueText(i, 0);
        } catch (IsisError) {
            break;  // the tag has no value there
        }
        if (text.empty()) break;
        texts.push_back(std::move(text));
    }
    // Most of the work is skipped while the texts are the same, which keeps the view's rows,
    // selection and scroll position through a refresh.
    if (texts == m_texts) return;
    m_texts = std::move(texts);
    SendMessageA(m_inner, LVM_DELETEALLITEMS, 0, 0);
    const WindowDc dc(m_inner);
    int widest = 0;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = m_texts[i].data();
        SendMessageA(m_inner, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SIZE size{};
        // Without a device context the widest text stays 0, and FitColumn then goes by the
        // window's width alone.
        if (dc.get() &&
            GetTextExtentPoint32A(dc.get(), m_texts[i].c_str(), static_cast<int>(m_texts[i].size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx));
    }
    FitColumn(widest);
}

// The column is first fitted to its contents and then widened if it falls short of the window. In
// a window 200 wide the room is 196: a fitted width of 150 becomes 196, or the widest text if that
// is more, while a fitted width of 230 stays.
void SDKMultiListBoxC::FitColumn(int widestText) {
    SendMessageA(m_inner, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0));
    const int width = static_cast<int>(SendMessageA(m_inner, LVM_GETCOLUMNWIDTH, 0, 0));
    RECT window{};
    GetWindowRect(m_inner, &window);
    const int room = window.right - window.left - COLUMN_SLACK;
    if (width < room) SendMessageA(m_inner, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(std::max(widestText, room), 0));
}

void SDKMultiListBoxC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    // A poll refresh ends here for a tag that does not ask for it; its colours and OnControlUpdate
    // have had their turn by then.
    if (m_driver.IsPollRefresh() && !m_tag->RefreshOnPoll()) return;
    const bool visible = m_tag->IsAvailable();
    if (visible) {
        if (!IsShown(m_inner)) ShowBoth(true);
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        BuildItems();
        // Items are built before this, so a list that is shown but disabled still has its current
        // texts.
        EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    } else {
        EnableBoth(false);
        ShowBoth(false);
    }
    ShowLinkedControls(visible);
}

// The highlight colours mean that the item's bit is set in the tag; the view's own selection shows
// only as a focus rectangle. A disabled tag greys every row, marked or not.
void SDKMultiListBoxC::DrawItem(const DRAWITEMSTRUCT& draw) {
    const HDC dc = draw.hDC;
    const int index = static_cast<int>(draw.itemID);
    int background = COLOR_WINDOW;
    int foreground = COLOR_WINDOWTEXT;
    if (!m_tag || !m_tag->IsEnabled()) {
        background = COLOR_BTNFACE;
        foreground = COLOR_GRAYTEXT;
    } else if (m_tag->GetLong(0) & static_cast<int32_t>(1u << (static_cast<uint32_t>(index) % BITS))) {
        background = COLOR_HIGHLIGHT;
        foreground = COLOR_HIGHLIGHTTEXT;
    }
    FillRect(dc, &draw.rcItem, GetSysColorBrush(background));
    SetTextColor(dc, GetSysColor(foreground));
    // Emptied first, so that a failed query draws nothing instead of the text of the item drawn
    // before.
    g_drawText[0] = '\0';
    LVITEMA item{};
    item.pszText = g_drawText;
    item.cchTextMax = sizeof g_drawText;
    SendMessageA(m_inner, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    RECT area = draw.rcItem;
    area.left += TEXT_INDENT;
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, g_drawText, -1, &area, DT_SINGLELINE | DT_VCENTER);
    // The device context is the list view's, so its background mode is put back.
    SetBkMode(dc, mode);
    if (draw.itemState & ODS_SELECTED) {
        DrawFocusRect(dc, &draw.rcItem);
        // Remembered for the Space key, which OnNotify applies to this item.
        m_focusItem = index;
    }
}
