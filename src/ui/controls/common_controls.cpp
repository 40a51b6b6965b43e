// The common-controls library, loaded at run time.

#include "ui/controls/common_controls.h"

#include <atomic>
#include <mutex>

namespace {

constexpr const char* LIBRARY_NAME = "comctl32.dll";
// The list views and the date picker, whose window classes the controls create by name.
constexpr DWORD CONTROL_CLASSES = ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES;
constexpr int IMAGE_NOT_ADDED = -1;
// Loading an image list with transparency: the colour of the image's first pixel is the mask.
constexpr COLORREF MASK_FROM_FIRST_PIXEL = 0xFF000000;
constexpr UINT TRANSPARENT_LOAD_FLAGS = LR_CREATEDIBSECTION | LR_LOADTRANSPARENT;

std::once_flag g_firstLoad;
std::atomic<FARPROC> g_trackMouseEvent{nullptr};

using InitCommonControlsExCall = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
using AddCall = int(WINAPI*)(HIMAGELIST, HBITMAP, HBITMAP);
using AddMaskedCall = int(WINAPI*)(HIMAGELIST, HBITMAP, COLORREF);
using CreateCall = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
using DestroyCall = BOOL(WINAPI*)(HIMAGELIST);
using DrawCall = BOOL(WINAPI*)(HIMAGELIST, int, HDC, int, int, UINT);
using LoadImageCall = HIMAGELIST(WINAPI*)(HINSTANCE, LPCSTR, int, int, COLORREF, UINT, UINT);

template <class Call>
Call As(FARPROC entry) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(entry));
}

}  // namespace

CommonControlsLibrary::CommonControlsLibrary() : m_module(LoadLibraryA(LIBRARY_NAME)) {
    if (!m_module) return;
    std::call_once(g_firstLoad, [this] {
        if (const auto init = As<InitCommonControlsExCall>(Find("InitCommonControlsEx"))) {
            const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), CONTROL_CLASSES};
            init(&classes);
        }
        g_trackMouseEvent = Find("_TrackMouseEvent");
    });
}

FARPROC CommonControlsLibrary::Find(const char* name) const {
    return m_module ? GetProcAddress(m_module.get(), name) : nullptr;
}

FARPROC CommonControlsLibrary::TrackMouseEventEntry() { return g_trackMouseEvent.load(); }

int CommonControlsLibrary::Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) const {
    const auto call = As<AddCall>(Find("ImageList_Add"));
    return call ? call(list, image, mask) : IMAGE_NOT_ADDED;
}

int CommonControlsLibrary::AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) const {
    const auto call = As<AddMaskedCall>(Find("ImageList_AddMasked"));
    return call ? call(list, image, mask) : IMAGE_NOT_ADDED;
}

HIMAGELIST CommonControlsLibrary::Create(int width, int height, UINT flags, int initial, int grow) const {
    const auto call = As<CreateCall>(Find("ImageList_Create"));
    return call ? call(width, height, flags, initial, grow) : nullptr;
}

BOOL CommonControlsLibrary::Destroy(HIMAGELIST list) const {
    const auto call = As<DestroyCall>(Find("ImageList_Destroy"));
    return call ? call(list) : FALSE;
}

BOOL CommonControlsLibrary::Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) const {
    const auto call = As<DrawCall>(Find("ImageList_Draw"));
    return call ? call(list, index, dc, x, y, style) : FALSE;
}

HIMAGELIST CommonControlsLibrary::LoadBitmap(HINSTANCE instance, const char* name, int width, int grow,
                                             COLORREF mask) const {
    const auto call = As<LoadImageCall>(Find("ImageList_LoadImageA"));
    return call ? call(instance, name, width, grow, mask, IMAGE_BITMAP, 0) : nullptr;
}

HIMAGELIST CommonControlsLibrary::LoadTransparent(HINSTANCE instance, const char* name, int width,
                                                  int grow) const {
    const auto call = As<LoadImageCall>(Find("ImageList_LoadImageA"));
    return call ? call(instance, name, width, grow, MASK_FROM_FIRST_PIXEL, IMAGE_BITMAP,
                       TRANSPARENT_LOAD_FLAGS)
                : nullptr;
}
