/*
 * Creates the report view first and then its single column, because the column's width is read
 * from the client area of the finished view.
 */
#include "ui/controls/list_view.h"

#include <commctrl.h>

namespace {

constexpr DWORD LIST_EX_STYLE = WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT;

}  // namespace

HWND CreateOneColumnListView(HWND control, const CREATESTRUCTA& create, DWORD style) {
    const HWND list = CreateWindowExA(LIST_EX_STYLE, WC_LISTVIEWA, "", style | static_cast<DWORD>(create.style), 0,
                                      0, create.cx, create.cy, control, nullptr, create.hInstance, nullptr);
    if (!list) return nullptr;
    // The first value is the mask of styles to change, so other extended list view styles stay as
    // they are.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(list, &client);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = client.right;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    return list;
}
