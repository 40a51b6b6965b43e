#pragma once
// The system's common-controls library, loaded for as long as the object lives, with the image
// list functions some controls use, each looked up when it is called: a function the loaded
// version lacks answers -1 (adding an image) or 0 (the others).
//
// Threads: the host's thread that runs the dialogs; the process-wide part (the list-view and date
// classes initialised once, the mouse-tracking entry) is set up by the first object.

#include <windows.h>
#include <commctrl.h>

#include "platform/kernel_handles.h"

class CommonControlsLibrary {
public:
    CommonControlsLibrary();
    CommonControlsLibrary(const CommonControlsLibrary&) = delete;
    CommonControlsLibrary& operator=(const CommonControlsLibrary&) = delete;

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    HMODULE Module() const { return m_module.get(); }
    // The address of a function of the library; null when it or the library is missing.
    FARPROC Find(const char* name) const;

    int Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) const;
    int AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) const;
    HIMAGELIST Create(int width, int height, UINT flags, int initial, int grow) const;
    BOOL Destroy(HIMAGELIST list) const;
    BOOL Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) const;
    HIMAGELIST LoadBitmap(HINSTANCE instance, const char* name, int width, int grow, COLORREF mask) const;
    HIMAGELIST LoadTransparent(HINSTANCE instance, const char* name, int width, int grow) const;

    // "_TrackMouseEvent" as the first object found it; null where the library lacks it.
    static FARPROC TrackMouseEventEntry();

private:
    OwnedLibrary m_module;
};
