// The docked panel's bar.

#include "ui/controls/panel_bar.h"

#include "core/driver_base.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"
#include "ui/controls/dialog_panel.h"
#include "ui/dialogs/sheet_layout.h"

namespace {

constexpr const char* IMAGE_LIBRARY_PREFIX = "QD_";
constexpr int NO_IMAGE_GROWTH = 0;

// The image by the panel's side, open and closed: the arrow points where a click moves it.
constexpr struct {
    PanelBarImage shown, hidden;
} kImages[PANEL_SIDES] = {
    {ARROW_UP, ARROW_DOWN},     // top
    {ARROW_LEFT, ARROW_RIGHT},  // left
    {ARROW_RIGHT, ARROW_LEFT},  // right
    {ARROW_DOWN, ARROW_UP},     // bottom
};

bool IsHorizontal(int32_t image) { return image == ARROW_DOWN || image == ARROW_UP; }

}  // namespace

SDKDialogPanelBarC::~SDKDialogPanelBarC() {
    if (m_images) m_library.Destroy(m_images);
}

LRESULT SDKDialogPanelBarC::OnCreate(const CREATESTRUCTA& create) {
    m_inner = m_window;
    m_panelWindow = static_cast<HWND>(create.lpCreateParams);
    return SDKCustCtrlC::OnCreate(create);
}

SDKDialogPanelC* SDKDialogPanelBarC::Panel() const {
    if (!m_panelWindow || !IsWindow(m_panelWindow)) return nullptr;
    return dynamic_cast<SDKDialogPanelC*>(
        reinterpret_cast<SDKCustCtrlC*>(GetWindowLongPtrA(m_panelWindow, GWLP_USERDATA)));
}

int32_t SDKDialogPanelBarC::ImageIndex() const {
    const SDKDialogPanelC* panel = Panel();
    if (!panel) return ARROW_RIGHT;
    const auto& images = kImages[panel->Side()];
    return IsWindowVisible(m_panelWindow) ? images.shown : images.hidden;
}

void SDKDialogPanelBarC::TogglePanel() {
    if (SDKDialogPanelC* panel = Panel()) panel->Toggle();
    InvalidateRect(GetParent(m_window), nullptr, TRUE);
}

void SDKDialogPanelBarC::InvertFocusFrame() {
    RECT client{};
    GetClientRect(m_window, &client);
    const WindowDc dc(m_window);
    if (dc.get()) DrawFocusRect(dc.get(), &client);
}

void SDKDialogPanelBarC::Paint(HDC dc) {
    if (!m_images) {
        for (const SDKDriverBaseC::ResourceModule& module : m_driver.ResourceModules()) {
            if (module.prefix != IMAGE_LIBRARY_PREFIX) continue;
            m_images = m_library.LoadTransparent(module.module, PANEL_BAR_IMAGES, PANEL_BAR_IMAGE_SIZE,
                                                 NO_IMAGE_GROWTH);
            break;
        }
    }
    const int32_t image = ImageIndex();
    RECT client{};
    GetClientRect(m_window, &client);
    RECT area = client;
    const HWND sheet = GetParent(m_window);
    if (IsHorizontal(image)) {
        if (const HWND tab = PropSheet_GetTabControl(sheet)) {
            RECT tabRect{};
            GetWindowRect(tab, &tabRect);
            MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&tabRect), 2);
            area.left = tabRect.left;
            area.right = tabRect.right;
        }
    }
    const int x =
        IsHorizontal(image) ? area.left + (area.right - area.left - PANEL_BAR_IMAGE_SIZE) / 2 : area.left;
    const int y =
        IsHorizontal(image) ? area.top : area.top + (area.bottom - area.top - PANEL_BAR_IMAGE_SIZE) / 2;
    if (m_images) m_library.Draw(m_images, image, dc, x, y, ILD_NORMAL);
    if (m_hasFocus) DrawFocusRect(dc, &client);
}

LRESULT SDKDialogPanelBarC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            return SDKCustCtrlC::OnMessage(message, wParam, lParam);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            m_hasFocus = message == WM_SETFOCUS;
            InvertFocusFrame();
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(m_window, &paint);
            const OwnedGdiObject clip(CreateRectRgnIndirect(&paint.rcPaint));
            if (dc && clip) SelectClipRgn(dc, static_cast<HRGN>(clip.get()));
            if (dc) Paint(dc);
            EndPaint(m_window, &paint);
            break;
        }
        case WM_PRINTCLIENT:
            // Pictures of the dialog (PrintWindow) draw the bar as it paints itself.
            Paint(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            TogglePanel();
            break;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) TogglePanel();
            break;
        default:
            break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}
