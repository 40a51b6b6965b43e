// The custom colour button.

#include "ui/controls/custom_color.h"

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "platform/gdi_objects.h"
#include "platform/kernel_handles.h"

namespace {

// BS_OWNERDRAW leaves the painting to the button's parent: Windows sends WM_DRAWITEM to the
// control window, where OnMessage hands it to Draw.
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr LRESULT ITEM_DRAWN = 1;
constexpr int DISABLED_FRAME = 1;
constexpr int PUSH_FRAME = 4;
constexpr int FOCUS_INSET = 3;
constexpr const char* COLOUR_DIALOG_LIBRARY = "comdlg32.dll";
constexpr const char* COLOUR_DIALOG = "ChooseColorA";
using ChooseColorCall = BOOL(WINAPI*)(CHOOSECOLORA*);

// The module's custom colours, which every colour dialog offers and may change.
COLORREF g_customColours[CUSTOM_COLOUR_COUNT] = {
    FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR,
    FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR,
    FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR,
    FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR, FIRST_CUSTOM_COLOUR,
};

}  // namespace

// The style bits the template gave the control window are kept and the owner-draw bits added to
// them. The button fills the control window and takes over its id.
void SDKCustomColorC::CreateInner(const CREATESTRUCTA& create) {
    const DWORD style = static_cast<DWORD>(create.style) | BUTTON_STYLE;
    m_inner = CreateWindowExA(0, "BUTTON", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

// Both cases are notifications from the inner button to its parent. A click still goes on to the
// base after the dialog has closed, while a drawn item is answered here.
LRESULT SDKCustomColorC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DRAWITEM:
            Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return ITEM_DRAWN;
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) ChooseColour();
            break;
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

// EnableBoth has to run before ShowLinkedControls, which copies the inner window's enabled state
// to the linked items. The final invalidation makes the button ask for a new drawing, and so picks
// up a changed colour.
void SDKCustomColorC::Update() {
    if (!m_tag) return;
    const bool visible = m_tag->IsAvailable();
    ShowBoth(visible);
    EnableBoth(visible && m_tag->IsEnabled() && !m_tag->IsDisabled());
    ShowLinkedControls(visible);
    InvalidateRect(m_inner, nullptr, TRUE);
}

void SDKCustomColorC::Draw(const DRAWITEMSTRUCT& item) {
    if (!m_tag || !m_tag->IsAvailable()) return;
    RECT rect{};
    GetClientRect(m_inner, &rect);
    if (item.itemAction & ODA_DRAWENTIRE) {
        // The disabled look is a flat one-pixel outline, the enabled one a push button whose edge
        // takes four pixels on each side. An enabled button of 40 by 20 therefore shows 32 by 12
        // pixels of colour.
        if (!m_tag->IsEnabled() || m_tag->IsDisabled()) {
            Rectangle(item.hDC, rect.left, rect.top, rect.right, rect.bottom);
            InflateRect(&rect, -DISABLED_FRAME, -DISABLED_FRAME);
        } else {
            UINT state = DFCS_BUTTONPUSH;
            if (item.itemState & ODS_SELECTED) state |= DFCS_PUSHED;
            if (item.itemState & ODS_INACTIVE) state |= DFCS_INACTIVE;
            DrawFrameControl(item.hDC, &rect, DFC_BUTTON, state);
            InflateRect(&rect, -PUSH_FRAME, -PUSH_FRAME);
        }
        const OwnedGdiObject brush(CreateSolidBrush(static_cast<COLORREF>(m_tag->GetLong(0))));
        if (brush) FillRect(item.hDC, &rect, static_cast<HBRUSH>(brush.get()));
    }
    // DrawFocusRect inverts pixels, so drawing the same rectangle again on the next focus change
    // removes it. The rectangle is measured afresh because the one above may have been shrunk.
    if (item.itemAction & ODA_FOCUS) {
        RECT focus{};
        GetClientRect(m_inner, &focus);
        InflateRect(&focus, -FOCUS_INSET, -FOCUS_INSET);
        DrawFocusRect(item.hDC, &focus);
    }
}

// The record is complete before OnBegin, so a tag can alter what the dialog starts with. OnAccept
// runs before SetLong, so a colour it puts into rgbResult is the one the tag receives.
void SDKCustomColorC::ChooseColour() {
    if (!m_tag || !m_tag->IsAvailable() || !m_tag->IsEnabled()) return;
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_inner;
    dialog.lpCustColors = g_customColours;
    // CC_RGBINIT makes the dialog open on the colour in rgbResult.
    dialog.Flags = CC_RGBINIT;
    dialog.rgbResult = static_cast<COLORREF>(m_tag->GetLong(0));
    auto* chooser = dynamic_cast<IChooseColor*>(m_tag);
    if (chooser) chooser->OnBegin(dialog);
    // The colour dialog's library is loaded for the dialog alone, as the file dialog's is.
    const OwnedLibrary library(LoadLibraryA(COLOUR_DIALOG_LIBRARY));
    const auto choose = library ? reinterpret_cast<ChooseColorCall>(
                                      reinterpret_cast<void*>(GetProcAddress(library.get(), COLOUR_DIALOG)))
                                : nullptr;
    // A library or function that could not be loaded takes the same path as a cancelled dialog:
    // OnCancel is called and the tag keeps its colour.
    if (choose && choose(&dialog)) {
        if (chooser) chooser->OnAccept(dialog);
        m_tag->SetLong(0, static_cast<int32_t>(dialog.rgbResult));
        Refresh();
    } else if (chooser) {
        chooser->OnCancel(dialog);
    }
}
