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

// Check lists ---------------------------------------------------------------------------------
// The check boxes the driver draws when no image library offers them: in each 16-pixel image a
// 13-pixel square at (1, 1), its border of 1 pixel, and a tick through (4, 7), (6, 9), (10, 5).
namespace check_box_picture {
inline constexpr COLORREF BORDER = RGB(64, 64, 64);
inline constexpr COLORREF DISABLED_BORDER = RGB(160, 160, 160);
inline constexpr COLORREF FILL_ENABLED = RGB(255, 255, 255);
inline constexpr COLORREF FILL_DISABLED = RGB(240, 240, 240);
inline constexpr COLORREF FILL_FIXED = RGB(216, 216, 216);
inline constexpr COLORREF MARK = RGB(0, 0, 0);
inline constexpr COLORREF DISABLED_MARK = RGB(160, 160, 160);
// A row's image lies 2 pixels right of the rectangle the list view hands its owner to draw the
// row in (the row's label rectangle, after the list view's own margin), at its top.
inline constexpr int IMAGE_INDENT = 2;
// Inside the square, clear of the tick; on the tick's corner; on the left border.
inline constexpr POINT INSIDE = {4, 4};
inline constexpr POINT TICK = {6, 9};
inline constexpr POINT LEFT_BORDER = {1, 7};
// Clicks at this x fall on the box.
inline constexpr int BOX_X = 8;
}  // namespace check_box_picture

// The image a check list's row shows, by the order of the strip: 0 clear, 1 checked, 2 and 3
// disabled, 4 and 5 fixed; -1 for a picture that is none of them.
inline int CheckImageOf(const ClientPicture& picture, const RECT& row) {
    using namespace check_box_picture;
    const int x = row.left + IMAGE_INDENT;
    const int y = row.top;
    const COLORREF inside = picture.At(x + INSIDE.x, y + INSIDE.y);
    const COLORREF tick = picture.At(x + TICK.x, y + TICK.y);
    const COLORREF border = picture.At(x + LEFT_BORDER.x, y + LEFT_BORDER.y);
    if (inside == FILL_DISABLED && border == DISABLED_BORDER)
        return tick == DISABLED_MARK ? 3 : (tick == FILL_DISABLED ? 2 : -1);
    if (border != BORDER) return -1;
    const int base = inside == FILL_ENABLED ? 0 : (inside == FILL_FIXED ? 4 : -1);
    if (base < 0) return -1;
    return tick == MARK ? base + 1 : (tick == inside ? base : -1);
}

// Every row's image, top to bottom.
inline std::vector<int> CheckImagesOf(HWND view) {
    const ClientPicture picture(view);
    std::vector<int> images;
    for (int row = 0; row < RowCount(view); ++row)
        images.push_back(CheckImageOf(picture, RowRect(view, row, LVIR_LABEL)));
    return images;
}

// The user clicks the row's check box.
inline void ClickCheckBox(HWND view, int row) {
    const RECT rect = RowRect(view, row);
    PressAt(view, check_box_picture::BOX_X, (rect.top + rect.bottom) / 2);
}

}  // namespace dialogs
