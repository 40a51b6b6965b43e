#pragma once
// A user's input to the list boxes, check lists and multi-select lists of a dialog, sent from
// the test's thread as window messages as the system delivers them: a pick arrives at the
// control as the list's notification, a click on a check box as the press on the list view,
// and what a list shows is read from its windows, its pixels included.
//
// Threads: the test's thread sends; the dialog's thread handles each message before the send
// returns.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control_input.h"

namespace dialogs {

inline HWND ListOf(HWND dialog, int id) {
    return FindWindowExA(Control(dialog, id), nullptr, "ListBox", nullptr);
}
inline HWND ListViewOf(HWND dialog, int id) {
    return FindWindowExA(Control(dialog, id), nullptr, WC_LISTVIEWA, nullptr);
}

// An item's text; in an owner-drawn list without strings, the text its item data points to.
inline std::string ListItemText(HWND list, LRESULT index) {
    if (!(GetWindowLongA(list, GWL_STYLE) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }
    const auto data = reinterpret_cast<const char*>(SendMessageA(list, LB_GETITEMDATA, index, 0));
    return data && data != reinterpret_cast<const char*>(LB_ERR) ? data : "";
}

inline std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) items.push_back(ListItemText(list, i));
    return items;
}

// The selected item's text, or empty.
inline std::string ListSelected(HWND list) {
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR ? std::string() : ListItemText(list, selected);
}

// What the list tells its parent, the control window.
inline void ListNotify(HWND dialog, int id, WORD code) {
    SendMessageA(Control(dialog, id), WM_COMMAND, MAKEWPARAM(0, code),
                 reinterpret_cast<LPARAM>(ListOf(dialog, id)));
}

// The user selects the item with this text; false when the list has no such item.
inline bool ListPick(HWND dialog, int id, const std::string& text) {
    const HWND list = ListOf(dialog, id);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (ListItemText(list, i) != text) continue;
        SendMessageA(list, LB_SETCURSEL, i, 0);
        ListNotify(dialog, id, LBN_SELCHANGE);
        return true;
    }
    return false;
}

inline void ListDoubleClick(HWND dialog, int id) { ListNotify(dialog, id, LBN_DBLCLK); }

// List views --------------------------------------------------------------------------------
inline int RowCount(HWND view) { return static_cast<int>(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0)); }

inline std::string RowText(HWND view, int row) {
    char text[256] = "";
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(view, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

inline std::vector<std::string> RowTexts(HWND view) {
    std::vector<std::string> rows;
    for (int i = 0; i < RowCount(view); ++i) rows.push_back(RowText(view, i));
    return rows;
}

inline int SelectedRow(HWND view) {
    return static_cast<int>(SendMessageA(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

inline RECT RowRect(HWND view, int row, int part = LVIR_BOUNDS) {
    RECT rect{};
    rect.left = part;
    SendMessageA(view, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// A press of the left button at (x, y) of the list view's client area.
inline void PressAt(HWND view, int x, int y) {
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

// The user selects the row, with the notifications a click on its text sends.
inline void SelectRow(HWND view, int row) {
    LVITEMA item{};
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(view, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The list view's picture as it paints its client area; colours by GetPixel's convention.
class ClientPicture {
public:
    explicit ClientPicture(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        m_width = client.right;
        m_height = client.bottom;
        const HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, m_width, m_height);
        ReleaseDC(nullptr, screen);
        m_previous = SelectObject(m_dc, m_bitmap);
        const HBRUSH unpainted = CreateSolidBrush(UNPAINTED);
        FillRect(m_dc, &client, unpainted);
        DeleteObject(unpainted);
        SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc), PRF_CLIENT | PRF_ERASEBKGND);
    }
    ~ClientPicture() {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    ClientPicture(const ClientPicture&) = delete;
    ClientPicture& operator=(const ClientPicture&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

    static constexpr COLORREF UNPAINTED = RGB(1, 2, 3);

private:
    int m_width = 0;
    int m_height = 0;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace dialogs
