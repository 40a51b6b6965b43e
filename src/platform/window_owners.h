#pragma once
// Owners of the USER objects that are not a dialog's own children: windows made apart from a
// template (a tooltip window), message hooks, cursors, icons and menus made by the driver. Each
// is given back whatever leaves the scope.
//
// Threads: a window and a thread's hook belong to the thread that made them; they are destroyed
// or removed there.

#include <windows.h>

#include <memory>
#include <type_traits>

// A window of CreateWindowEx; null when none.
struct WindowDestroy {
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

// A hook of SetWindowsHookEx; null when none.
struct HookRemove {
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};
using OwnedHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemove>;

// A cursor of CreateCursor; null when none.
struct CursorDestroy {
    void operator()(HCURSOR cursor) const noexcept { DestroyCursor(cursor); }
};
using OwnedCursor = std::unique_ptr<std::remove_pointer_t<HCURSOR>, CursorDestroy>;

// An icon of LoadImage (without LR_SHARED) or CreateIcon; null when none.
struct IconDestroy {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using OwnedIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// The common controls' image list, named here without the rest of their header.
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

// An image list of a common-controls library that stays loaded while the list lives, destroyed
// by that library's own ImageList_Destroy; null when none.
struct ImageListDestroy {
    using Call = BOOL(WINAPI*)(HIMAGELIST);
    Call destroy = nullptr;
    void operator()(HIMAGELIST list) const noexcept {
        if (destroy) destroy(list);
    }
};
using OwnedImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroy>;

// A menu of LoadMenu or CreatePopupMenu that no window holds; null when none.
struct MenuDestroy {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using OwnedMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroy>;
