// The check list control.

#include "ui/controls/check_list.h"

#include <algorithm>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/window_dc.h"
#include "ui/controls/check_list_images.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_view.h"

namespace {

// Owner drawing brings each row to DrawItem through WM_DRAWITEM, and the single selection lets one
// selected row stand for the tag's value.
constexpr DWORD LIST_STYLE = WS_CHILD | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
// Clicks left of this x fall on the row's check box.
constexpr int CHECK_COLUMN_WIDTH = 16;
constexpr int IMAGE_INDENT = 2;
constexpr int TEXT_INDENT = 2;
constexpr int ITEM_TEXT_LIMIT = 127;
constexpr int EDIT_TEXT_LIMIT = 255;
// The state image indexes the rows carry (1-based, as the list view counts them).
constexpr UINT STATE_CLEAR = 1;
constexpr UINT STATE_CHECKED = 2;
// Update adds the two offsets below to a base of 1 or 3: an enabled tag with several values that
// is on gives 1 + 1 = 2, a disabled one that is on gives 3 + 1 = 4. DrawItem does not read these
// indexes; it takes its picture from ImageOf.
constexpr UINT STATE_DISABLED = 3;
constexpr UINT STATE_FIXED = 2;  // added for a tag of one value
constexpr UINT STATE_SET = 1;    // added for a tag that is on

// A commit of a typed value runs in one check list of the module at a time, so that the
// focus change it makes does not start another.
bool g_committing = false;

// If the class name can't be read, the buffer stays empty and matches none of the names asked for
// here.
bool IsOfClass(HWND window, const char* className) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return EqualsIgnoringCase(name, className);
}

// Mouse coordinates are signed 16-bit halves: 0xFFFF has to become -1, not 65535, when the pointer
// is left of the window.
int PointX(LPARAM point) { return static_cast<short>(LOWORD(point)); }
int PointY(LPARAM point) { return static_cast<short>(HIWORD(point)); }

bool HasSingleValue(SDKTagBaseC& tag) {
    const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
    return choice && choice->GetCount() == 1;
}

// A row's tag that takes no change now: its box is drawn disabled and its text grey.
bool IsOff(SDKTagBaseC& tag) { return !tag.IsEnabled() || tag.IsDisabled(); }

}  // namespace

SDKCheckListC::SDKCheckListC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {}

SDKCheckListC::~SDKCheckListC() {
    // The subclass goes first, because ListProc reaches this object through the list's user data.
    // The image list is made on the first draw, so there may be none to destroy.
    m_subclass.Release();
    if (m_stateImages) m_commonControls.Destroy(m_stateImages);
}

void SDKCheckListC::CreateInner(const CREATESTRUCTA& create) {
    m_inner = CreateOneColumnListView(m_window, create, LIST_STYLE);
}

LRESULT SDKCheckListC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (!m_inner) return result;
    if (m_tag) {
        std::string text = m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask));
        if (m_driver.TagDebugMode()) text = TagDebugListText(*m_tag, text);
        ShowCreatedValue(text);
    }
    // The list view's client area is known only now that it has its frame: the column fills it.
    RECT client{};
    GetClientRect(m_inner, &client);
    SendMessageA(m_inner, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(client.right, 0));
    // The pointer must be in place before the subclass: ListProc sends messages to DefWindowProc
    // while it is null, which would bypass the list view's own handling.
    SetWindowLongPtrA(m_inner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_subclass.Attach(m_inner, ListProc);
    // The base's refresh came before the subclass: the rows are built now.
    Refresh();
    return result;
}

LRESULT SDKCheckListC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            // The list view takes this size after the message: its client area will be the new
            // width less its frame and scroll bar.
            RECT window{}, client{};
            GetWindowRect(m_inner, &window);
            GetClientRect(m_inner, &client);
            // A list 200 wide with a client width of 180 gives 20 for frame and scroll bar, so a
            // new width of 300 makes the column 280.
            const int frame = (window.right - window.left) - client.right;
            SendMessageA(m_inner, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LOWORD(lParam) - frame, 0));
            return 0;
        }
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 0;
        case WM_NOTIFY: {
            if (!m_tag || !m_tag->IsEnabled()) return -1;
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            const bool fromList = header.hwndFrom == m_inner;
            // The list view announces a change before making it, so a value still being typed is
            // written to its tag before the new row's text goes into this one.
            if (fromList) CommitPendingEdit(*reinterpret_cast<const NMLISTVIEW*>(lParam));
            const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            if (result != 0) return result;
            if (fromList) OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
            return result;
        }
        case WM_KEYDOWN:
            // OnKey answers true only when the selection moved; a space toggles the row and
            // refreshes the controls from Toggle itself.
            if (OnKey(wParam)) m_driver.UpdateControls(true);
            break;
        case WM_COMMAND:
            return m_tag ? 0 : -1;
        case WM_LBUTTONDOWN:
            // OnListMessage passes its point on unchanged, so it is in the list's client
            // coordinates, as HitItem needs.
            Toggle(HitItem(lParam));
            return 0;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

// The list view's own messages: the keys that move or toggle go to the control window, as do
// clicks on a box; a row whose tag is disabled takes no click at all.
LRESULT CALLBACK SDKCheckListC::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<SDKCheckListC*>(GetWindowLongPtrA(list, GWLP_USERDATA));
    if (!control) return DefWindowProcA(list, message, wParam, lParam);
    // An exception must not cross the window procedure into the system. It is shown to the user
    // instead, and the message counts as handled with 0.
    try {
        return control->OnListMessage(message, wParam, lParam);
    } catch (IsisError code) {
        ShowScannerError(&control->m_driver, code);
    } catch (...) {
        ShowScannerError(&control->m_driver, PIX_ERR_SOFTWARE);
    }
    return 0;
}

LRESULT SDKCheckListC::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
            m_hasFocus = true;
            break;
        case WM_KILLFOCUS:
            m_hasFocus = false;
            break;
        case WM_KEYDOWN:
            // The range from VK_SPACE to VK_HOME covers space, page up, page down, end and home.
            // Left and right lie outside it and stay with the list view. Returning 0 keeps the
            // list view from moving the selection a second time.
            if ((wParam >= VK_SPACE && wParam <= VK_HOME) || wParam == VK_UP || wParam == VK_DOWN) {
                SendMessageA(m_window, WM_KEYDOWN, wParam, lParam);
                return 0;
            }
            break;
        case WM_LBUTTONDOWN: {
            const int hit = HitItem(lParam);
            if (const CheckListItem* item = ItemAt(hit);
                item && item->checkTag && !item->checkTag->IsEnabled())
                return 0;
            // A click at x = 15 toggles the box without selecting the row; at x = 16 it goes to
            // the list view and selects.
            if (PointX(lParam) < CHECK_COLUMN_WIDTH) {
                SendMessageA(m_window, WM_LBUTTONDOWN, wParam, lParam);
                InvalidateRect(m_window, nullptr, TRUE);
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return m_subclass.CallPrevious(m_inner, message, wParam, lParam);
}

SDKCheckListC::CheckListItem* SDKCheckListC::ItemAt(int index) const {
    // Hit tests and the selection mark give -1 when there is no row, so callers can pass their
    // answer on unchecked. The record returned belongs to m_items and is valid until RemoveItem
    // takes its row out.
    if (index < 0) return nullptr;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageA(m_inner, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<CheckListItem*>(item.lParam);
}

int SDKCheckListC::ItemCount() const {
    return static_cast<int>(SendMessageA(m_inner, LVM_GETITEMCOUNT, 0, 0));
}

int SDKCheckListC::HitItem(LPARAM point) const {
    LVHITTESTINFO hit{};
    hit.pt = {PointX(point), PointY(point)};
    return static_cast<int>(SendMessageA(m_inner, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

// The tag that the choice's entry `text` names by its data word, or none.
SDKTagBaseC* SDKCheckListC::CheckTagOf(const SDKChoiceBaseC& choice, const std::string& text) {
    uint32_t data = 0;
    choice.FindText(text.c_str(), &data);
    // The data word holds the address of a tag name. It stays 0 when the entry is not found or
    // names no tag.
    if (data == 0) return nullptr;
    return m_driver.FindTagByName(reinterpret_cast<const char*>(static_cast<uintptr_t>(data)));
}

bool SDKCheckListC::ChoiceNames(const SDKChoiceBaseC& choice, const SDKTagBaseC* tag) {
    for (int32_t c = 0; c < choice.GetCount(); ++c) {
        const std::string text = choice.GetAscii(c);
        // An entry without a tag yields null, so a null `tag` would match it; the rows' records
        // hold tags that InsertItem has already read through, never null.
        if (!text.empty() && CheckTagOf(choice, text) == tag) return true;
    }
    return false;
}

void SDKCheckListC::RemoveItem(int index) {
    // The record is looked up before the deletion, after which the index means the following row.
    // It is freed only after the row is gone, because the row's lParam points to it.
    CheckListItem* record = ItemAt(index);
    SendMessageA(m_inner, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    std::erase_if(m_items,
                  [record](const std::unique_ptr<CheckListItem>& item) { return item.get() == record; });
}

void SDKCheckListC::InsertItem(int index, const std::string& text, SDKTagBaseC* checkTag) {
    // Allocated on its own, the record keeps its address while m_items grows, as the row's lParam
    // requires. It holds the choice's raw text, which is written to the tag and compared with it;
    // only the shown text is localized. If the insertion fails, the record is freed on return.
    auto record = std::make_unique<CheckListItem>(CheckListItem{text, checkTag});
    std::string shown = LocalizeWord(&m_driver, text.c_str());
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_STATE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = shown.data();
    item.state = INDEXTOSTATEIMAGEMASK(checkTag->GetLong(0) != 0 ? STATE_CHECKED : STATE_CLEAR);
    item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
    item.lParam = reinterpret_cast<LPARAM>(record.get());
    if (SendMessageA(m_inner, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) >= 0)
        m_items.push_back(std::move(record));
}

void SDKCheckListC::BuildItems() {
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (!choice) return;
    // From the last row to the first, so that a removal does not shift the rows still to be
    // checked.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        const CheckListItem* item = ItemAt(i);
        if (!item || !item->checkTag->IsAvailable() || !ChoiceNames(*choice, item->checkTag)) RemoveItem(i);
    }
    // The remaining rows are matched against the choices in order and the gaps filled. With rows A
    // and C and choices A, B, C: A matches at 0, B finds C at 1 and is inserted there, and C then
    // matches at 2.
    int position = 0;
    for (int32_t c = 0; c < choice->GetCount(); ++c) {
        const std::string text = choice->GetAscii(c);
        if (text.empty()) continue;
        SDKTagBaseC* checkTag = CheckTagOf(*choice, text);
        if (!checkTag || !checkTag->IsAvailable()) continue;
        const CheckListItem* present = ItemAt(position);
        if (!present || present->checkTag != checkTag) InsertItem(position, text, checkTag);
        ++position;
    }
}

void SDKCheckListC::Select(int index, bool selected) {
    LVITEMA item{};
    item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // A real change of state makes the list view notify the control, so this can lead into
    // CommitPendingEdit and OnItemChanged before it returns.
    SendMessageA(m_inner, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void SDKCheckListC::Update() {
    // BuildItems and the row states send messages that assume the finished list, so the base's
    // refresh during creation, which comes before the subclass, is passed over here.
    if (!m_tag || m_suppressNotifications || !m_subclass.IsAttached()) return;
    BuildItems();
    const bool visible = m_tag->IsAvailable();
    // The list's own style bit is read, as it does not depend on whether the dialog around it is
    // visible yet.
    const bool shown = (GetWindowLongPtrA(m_inner, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible) {
        for (int i = 0; i < ItemCount(); ++i) {
            SDKTagBaseC& checkTag = *ItemAt(i)->checkTag;
            // Other types have no on or off state to show; their rows keep the index they were
            // inserted with.
            if (checkTag.GetType() != TAG_TYPE_LONG) continue;
            UINT state = checkTag.IsEnabled() ? STATE_CLEAR : STATE_DISABLED;
            if (HasSingleValue(checkTag)) state += STATE_FIXED;
            if (checkTag.GetLong(0) != 0) state += STATE_SET;
            LVITEMA item{};
            item.state = INDEXTOSTATEIMAGEMASK(state);
            item.stateMask = LVIS_STATEIMAGEMASK;
            SendMessageA(m_inner, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        // A list that was hidden is shown first, so that it ends enabled as the tag allows.
        if (!shown) ShowBoth(true);
        EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
        const std::string current = m_tag->GetAscii();
        // Selecting the row can bring OnItemChanged to write the same text and refresh again. That
        // inner refresh finds the row already selected, which ends the round.
        for (int i = 0; i < ItemCount(); ++i) {
            if (ItemAt(i)->text == current) {
                Select(i, true);
                break;
            }
        }
    } else if (shown) {
        EnableBoth(false);
        ShowBoth(false);
    }
    ShowLinkedControls(visible);
}

void SDKCheckListC::OnItemChanged(const NMLISTVIEW& change) {
    // The code is tested before the other fields because a notification of another kind need not
    // carry a whole NMLISTVIEW. Only a row that becomes selected goes further; the one losing the
    // selection is ignored.
    if (m_suppressNotifications || change.hdr.code != LVN_ITEMCHANGED || change.uChanged != LVIF_STATE ||
        !(change.uNewState & LVIS_SELECTED))
        return;
    const CheckListItem* item = ItemAt(change.iItem);
    if (!item) return;
    if (item->checkTag->IsEnabled()) {
        m_tag->SetAscii(item->text.c_str());
        m_driver.UpdateControls(true);
        m_currentItem = change.iItem;
        return;
    }
    // A row whose tag is disabled cannot be the selected one: the selection goes back.
    const bool suppressed = m_suppressNotifications;
    // Suppressed, the reselection does not write the tag again. With row 2 current and a disabled
    // row 4 picked, row 2 is selected once more and the tag keeps its text. The earlier flag is
    // put back rather than cleared, so an outer suppression survives.
    m_suppressNotifications = true;
    if (m_currentItem >= 0) Select(m_currentItem, true);
    m_suppressNotifications = suppressed;
}

void SDKCheckListC::CommitPendingEdit(const NMLISTVIEW& change) {
    // The selected row is about to lose its selection: the moment to save what is still being
    // typed in another control.
    const bool leaving = change.hdr.code == LVN_ITEMCHANGING && change.uNewState == 0 &&
                         (change.uOldState & LVIS_SELECTED) != 0;
    // The first notification to arrive after m_commitOnce is set only clears it, whatever its
    // kind, so one change of row does not commit twice.
    if (!leaving || g_committing || m_commitOnce) {
        m_commitOnce = false;
        return;
    }
    m_commitOnce = true;
    // The destructor clears the flag on every way out, the early returns and an exception
    // included.
    struct Committing {
        Committing() { g_committing = true; }
        ~Committing() { g_committing = false; }
    } committing;
    // Read before SetFocus moves it, since this window holds the typed text.
    const HWND focus = GetFocus();
    SetFocus(m_inner);
    if (!focus || focus == m_inner) return;
    HWND control = focus;
    // An edit field sits directly in its control or inside a combo box in it, so the climb is one
    // or two parents.
    if (IsOfClass(control, "Edit")) {
        control = GetParent(control);
        if (control && IsOfClass(control, "ComboBox")) control = GetParent(control);
    }
    if (!control) return;
    // The class must be known before the cast: a window of another class may keep something else
    // in its user data.
    if (!IsOfClass(control, "SDKEdit") && !IsOfClass(control, "SDKComboBox")) return;
    auto* owner = reinterpret_cast<SDKCustCtrlC*>(GetWindowLongPtrA(control, GWLP_USERDATA));
    if (!owner || !owner->Tag()) return;
    char text[EDIT_TEXT_LIMIT + 1] = "";
    GetWindowTextA(focus, text, sizeof text);
    owner->Tag()->SetValueText(text, 0);
}

bool SDKCheckListC::OnKey(WPARAM key) {
    const int count = ItemCount();
    if (m_currentItem < 0)
        m_currentItem = static_cast<int>(SendMessageA(m_inner, LVM_GETSELECTIONMARK, 0, 0));
    // Keys step over disabled rows: with row 1 disabled, up from row 2 goes to row 0. There is no
    // wrapping, and if no usable row lies that way the target stays where it is.
    const auto usable = [&](int i) {
        const CheckListItem* item = ItemAt(i);
        return item && item->checkTag->IsEnabled();
    };
    int target = m_currentItem;
    switch (key) {
        case VK_SPACE:
            Toggle(static_cast<int>(SendMessageA(m_inner, LVM_GETSELECTIONMARK, 0, 0)));
            break;
        // Page keys act as home and end do: they go to the first or last usable row, not by a
        // screenful.
        case VK_PRIOR:
        case VK_HOME:
            for (int i = 0; i < count; ++i) {
                if (usable(i)) {
                    target = i;
                    break;
                }
            }
            break;
        case VK_NEXT:
        case VK_END:
            for (int i = count - 1; i >= 0; --i) {
                if (usable(i)) {
                    target = i;
                    break;
                }
            }
            break;
        case VK_UP:
            for (int i = m_currentItem - 1; i >= 0; --i) {
                if (usable(i)) {
                    target = i;
                    break;
                }
            }
            break;
        case VK_DOWN:
            for (int i = m_currentItem + 1; i < count; ++i) {
                if (usable(i)) {
                    target = i;
                    break;
                }
            }
            break;
        default:
            break;
    }
    if (target == m_currentItem || target < 0 || target >= count) return false;
    // The old row is released first, which lets CommitPendingEdit save a typed value. Selecting
    // the target then runs OnItemChanged, which writes the tag and sets m_currentItem, so it is
    // not set here.
    if (m_currentItem >= 0) Select(m_currentItem, false);
    Select(target, true);
    // Space toggles the row at the selection mark, so the mark has to follow the selection.
    SendMessageA(m_inner, LVM_SETSELECTIONMARK, 0, target);
    return true;
}

void SDKCheckListC::Toggle(int index) {
    const CheckListItem* item = ItemAt(index);
    if (!item || !item->checkTag) return;
    SDKTagBaseC& checkTag = *item->checkTag;
    if (checkTag.GetType() != TAG_TYPE_LONG || !checkTag.IsEnabled()) return;
    {
        const std::unique_ptr<SDKChoiceBaseC> choice = checkTag.GetChoice();
        // A tag with a single value has nothing to change to.
        if (!choice || choice->GetCount() <= 1) return;
    }
    // Zero and negative values turn to 1, positive ones to 0. The state index is the value plus
    // one: 0 gives STATE_CLEAR, 1 gives STATE_CHECKED.
    const int32_t value = checkTag.GetLong(0) <= 0 ? 1 : 0;
    checkTag.SetLong(0, value);
    LVITEMA state{};
    state.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(value) + 1);
    state.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageA(m_inner, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    m_driver.UpdateControls(true);
}

int32_t SDKCheckListC::ImageOf(SDKTagBaseC& checkTag) {
    // Being off takes precedence over having a single value, and the mark then comes from the
    // disabled value instead of the current one. In each pair the checked image follows the clear
    // one, hence the added 1.
    if (IsOff(checkTag)) return CHECK_IMAGE_DISABLED_CLEAR + (checkTag.GetDisabledLong() > 0 ? 1 : 0);
    const int32_t base = HasSingleValue(checkTag) ? CHECK_IMAGE_FIXED_CLEAR : CHECK_IMAGE_CLEAR;
    return base + (checkTag.GetLong(0) > 0 ? 1 : 0);
}

void SDKCheckListC::DrawItem(const DRAWITEMSTRUCT& draw) {
    // Loaded on the first draw and kept until the destructor. If loading fails, rows are drawn
    // without a box and the next draw tries again.
    if (!m_stateImages) m_stateImages = LoadCheckListImages(m_commonControls, m_driver);
    if (draw.itemAction != ODA_DRAWENTIRE) return;
    const int index = static_cast<int>(draw.itemID);
    const CheckListItem* record = ItemAt(index);
    char text[ITEM_TEXT_LIMIT + 1] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(m_inner, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const HDC dc = draw.hDC;
    const int left = draw.rcItem.left + IMAGE_INDENT;
    if (m_stateImages && record)
        m_commonControls.Draw(m_stateImages, ImageOf(*record->checkTag), dc, left, draw.rcItem.top,
                              ILD_TRANSPARENT);
    RECT client{};
    GetClientRect(m_inner, &client);
    // With a row starting at 0, the image is at 2, the filled area starts at 18 and the text at
    // 20, so the highlight leaves the box uncovered.
    RECT area{left + CHECK_COLUMN_WIDTH, draw.rcItem.top, client.right, draw.rcItem.bottom};
    const bool disabled = record && IsOff(*record->checkTag);
    if (draw.itemState & ODS_SELECTED) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
        if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT textArea = area;
    textArea.left += TEXT_INDENT;
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &textArea, DT_SINGLELINE | DT_VCENTER);
    SetBkMode(dc, mode);
    if ((draw.itemState & ODS_FOCUS) && m_hasFocus) {
        const WindowDc listDc(m_inner);
        if (listDc.get()) DrawFocusRect(listDc.get(), &area);
    }
    // Enabled, unselected rows set no text color of their own, so a highlight or grey color must
    // not stay in the device context for them.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}
