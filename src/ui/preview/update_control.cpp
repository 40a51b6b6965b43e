// The update control: the frame of the zoom view and its keyboard.

#include "ui/preview/update_control.h"

#include <new>

#include "core/text.h"
#include "ui/preview/area_keyboard.h"
#include "ui/preview/zoom_view.h"

namespace {

// Frames the zoom view as its only child window and steers the keyboard to it. CreateChildren
// makes the view object and then its window, and PlaceChildren keeps the window's size in step
// with m_viewRect. OnMessage tracks the modifier keys in g_updateModifiers and turns arrows,
// Delete and Tab into calls on the view. Messages not finished here go on to OnFrameMessage.
constexpr const char* ZOOM_VIEW_CLASS = "SDKUpdateImg";
// WM_GETDLGCODE: the zoom view takes every key, Tab among them.
constexpr LRESULT UPDATE_DIALOG_CODE = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;

PreviewModifierKeys g_updateModifiers;

}  // namespace

SDKUpdateC::SDKUpdateC(HWND window, SDKDriverBaseC& driver) : PreviewFrameC(window, driver) {}

SDKUpdateC::~SDKUpdateC() {
    BeginClosing();
    m_view.reset();
}

// The text is ignored. m_singleArea has to be off, because the key handling below bypasses the
// view while it is set.
void SDKUpdateC::ParseText(std::string_view /*head*/) {
    m_rulers = false;
    m_singleArea = false;
}

void SDKUpdateC::CreateChildren() {
    // The object comes first because its address is handed to the window as the creation
    // parameter.
    m_view = std::make_unique<SDKUpdateImgC>(*this);
    m_viewWindow =
        CreateWindowExA(0, ZOOM_VIEW_CLASS, "", WS_CHILD | WS_VISIBLE, m_viewRect.left, m_viewRect.top,
                        m_viewRect.right - m_viewRect.left, m_viewRect.bottom - m_viewRect.top, m_window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(m_window))),
                        static_cast<HINSTANCE>(GetModuleInstance()), m_view.get());
    if (!m_viewWindow) throw std::bad_alloc();
}

void SDKUpdateC::RefreshChildren() {
    if (m_view) m_view->Refresh();
}

void SDKUpdateC::PlaceChildren(const RECT& image, const RECT& /*vertical*/, const RECT& /*horizontal*/) {
    // Before the window exists only the rectangle is stored, and CreateChildren uses it for the
    // first placement.
    if (EqualRect(&image, &m_viewRect)) return;
    m_viewRect = image;
    if (m_viewWindow) {
        // SWP_NOMOVE makes the call ignore the two zeros, so only the size changes.
        SetWindowPos(m_viewWindow, nullptr, 0, 0, image.right - image.left, image.bottom - image.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
}

LRESULT SDKUpdateC::OnKeyDown(WPARAM key, LPARAM lParam) {
    if (!m_view || m_singleArea) return OnFrameMessage(WM_KEYDOWN, key, lParam);
    if (key == VK_SHIFT) g_updateModifiers.shift = true;
    if (key == VK_CONTROL) g_updateModifiers.ctrl = true;
    if (const auto step = AreaKeyboard::StepOfArrow(key)) {
        // The step first, then the view scrolls with the same key.
        m_view->KeyboardStep(step->next, step->level);
        // An arrow key does not end here: after the view has handled it, the frame gets it too.
        // Delete, in contrast, is used up.
        if (m_viewWindow) SendMessageA(m_viewWindow, WM_KEYDOWN, key, lParam);
    }
    if (key == VK_DELETE) {
        m_view->DeleteCurrent();
        return 0;
    }
    return OnFrameMessage(WM_KEYDOWN, key, lParam);
}

LRESULT SDKUpdateC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // The flags are added to the frame's answer, not put in its place.
            return OnFrameMessage(message, wParam, lParam) | UPDATE_DIALOG_CODE;
        case WM_KEYDOWN:
            return OnKeyDown(wParam, lParam);
        case WM_KEYUP:
            if (wParam == VK_SHIFT) g_updateModifiers.shift = false;
            if (wParam == VK_CONTROL) g_updateModifiers.ctrl = false;
            break;
        case WM_CHAR:
            if (wParam == AreaKeyboard::TAB_CHARACTER && !m_singleArea && m_view) {
                // Tab steps forward, and backward while Shift is held, as recorded from the
                // WM_KEYDOWN and WM_KEYUP messages.
                m_view->KeyboardStep(!g_updateModifiers.shift, AreaKeyboard::StepLevel::Tab);
                return 0;
            }
            break;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Alt arrives as a system key, hence its separate pair of messages; the message itself
            // tells pressed from released.
            if (wParam == VK_MENU) g_updateModifiers.alt = message == WM_SYSKEYDOWN;
            break;
        default:
            break;
    }
    return OnFrameMessage(message, wParam, lParam);
}
