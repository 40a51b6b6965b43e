// The zoom view: the image of the paint callback, zoomed to a dragged rectangle and scrolled.

#include "ui/preview/zoom_view.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "platform/window_dc.h"
#include "ui/dialogs/localize.h"
#include "core/text.h"
#include "ui/preview/paint_callback.h"
#include "ui/preview/update_control.h"
#include "ui/preview/view_scroll.h"
#include "ui/preview/view_window.h"

namespace {

constexpr const char* DEFAULT_LABEL_FONT = "MS Sans Serif/8";
constexpr int FRAME_PEN_WIDTH = 3;
constexpr COLORREF FRAME_PEN_COLOR = RGB(0xC0, 0xC0, 0xC0);
constexpr int64_t ZOOM_MAX = 16384;
constexpr int PERCENT = 100;
constexpr int64_t LEVEL_HALVES = 2;

int32_t LongOf(SDKTagBaseC* tag) { return tag ? tag->GetLong(0) : 0; }

// The zoom level whose zoom is `zoom`: levels above 0 add halves of the base, levels below divide.
int32_t LevelOfZoom(int64_t zoom, int64_t base) {
    if (zoom >= base)
        return static_cast<int32_t>(base == 0 ? zoom * LEVEL_HALVES - LEVEL_HALVES
                                              : (zoom - base) * LEVEL_HALVES / base);
    if (zoom == 0) return static_cast<int32_t>(base / -LEVEL_HALVES);
    return static_cast<int32_t>(base / (-LEVEL_HALVES * zoom));
}

}  // namespace

SDKUpdateImgC::SDKUpdateImgC(SDKUpdateC& owner) : m_owner(owner) {}

SDKUpdateImgC::~SDKUpdateImgC() {
    if (m_window) SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
}

SDKDriverBaseC& SDKUpdateImgC::Driver() const { return m_owner.Driver(); }

int32_t SDKUpdateImgC::CallPaint(int32_t tag, int32_t operation, int32_t param) const {
    const PaintCallback callback = Driver().CurrentPaintCallback();
    return callback ? callback(PaintOpword(tag, operation), param, Driver().PaintUserValue()) : 0;
}

LRESULT CALLBACK SDKUpdateImgC::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* created = BindViewObject<SDKUpdateImgC>(window, lParam);
        if (!created) return -1;
        created->m_window = window;
    }
    SDKUpdateImgC* object = ViewObject<SDKUpdateImgC>(window);
    if (!object) return DefWindowProcA(window, message, wParam, lParam);
    return ShownOnFailure(object->Driver(), [&] { return object->OnMessage(message, wParam, lParam); }).value_or(0);
}

POINT SDKUpdateImgC::ClampToClient(int32_t x, int32_t y) const {
    RECT client{};
    GetClientRect(m_window, &client);
    return {std::clamp<LONG>(x, client.left, client.right), std::clamp<LONG>(y, client.top, client.bottom)};
}

LRESULT SDKUpdateImgC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const int32_t x = static_cast<int16_t>(LOWORD(lParam));
    const int32_t y = static_cast<int16_t>(HIWORD(lParam));
    const bool callback = Driver().CurrentPaintCallback() != nullptr;
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_KEYDOWN:
            ScrollViewByKey(Driver(), m_window, wParam);
            return 0;
        case WM_HSCROLL:
            ScrollViewBy(Driver(), m_window, SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            ScrollViewBy(Driver(), m_window, SB_VERT, wParam);
            return 0;
        case WM_MOUSEMOVE:
            if (!m_dragging) break;
            m_current = ClampToClient(x, y);
            m_valid = true;
            InvalidateRect(m_window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            if (!callback) break;
            SetFocus(m_owner.Window());
            m_start = {x, y};
            m_dragging = true;
            SetCapture(m_window);
            return 0;
        case WM_LBUTTONUP:
            if (!callback) break;
            m_current = ClampToClient(x, y);
            m_valid = true;
            m_dragging = false;
            InvalidateRect(m_window, nullptr, FALSE);
            ReleaseCapture();
            return 0;
        case WM_RBUTTONDOWN:
            if (!callback || !m_valid) break;
            ZoomToRectangle();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

void SDKUpdateImgC::OnCreate() {
    PrepareViewBars(m_window, true);
    const std::string font = LocalizeWord(&Driver(), DEFAULT_LABEL_FONT);
    m_labelFont = CreateFontFromSpec(font);
    m_framePen.reset(CreatePen(PS_SOLID, FRAME_PEN_WIDTH, FRAME_PEN_COLOR));
    ZoomAndScroll(false);
    const SDKTagPointers& tags = Driver().FrameworkTags();
    m_currentArea = LongOf(tags.window);
    m_currentSubArea = LongOf(tags.subWindow);
    m_editState = 0;
}

void SDKUpdateImgC::Refresh() {
    if (m_editState != 0) return;
    try {
        if (!m_owner.IsSingleArea()) {
            const SDKTagPointers& tags = Driver().FrameworkTags();
            m_currentArea = LongOf(tags.window);
            m_currentSubArea = LongOf(tags.subWindow);
        }
        ZoomAndScroll(false);
        if (m_window) InvalidateRect(m_window, nullptr, FALSE);
    } catch (IsisError code) {
        ShowScannerError(&Driver(), code);
    }
}

void SDKUpdateImgC::ZoomAndScroll(bool toRectangle) {
    SDKDriverBaseC& driver = Driver();
    if (!driver.CurrentPaintCallback()) return;
    const ShownImage image = AskShownImage(driver);
    RECT client{};
    GetClientRect(m_window, &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    const int64_t base = BaseZoom(image, m_owner.XResolution(), client.right);
    SDKTagBaseC* zoomLevel = driver.FrameworkTags().zoomLevel;
    int64_t zoom = m_zoom;
    if (toRectangle) {
        const LONG width = std::labs(m_start.x - m_current.x);
        if (width != 0) zoom = static_cast<int64_t>(m_zoom) * client.right / width;
        if (zoomLevel) zoomLevel->SetLong(0, LevelOfZoom(zoom, base));
        // The rectangle's corner becomes the view's: the bars move before the origin follows.
        const int32_t previous = std::max(m_zoom, 1);
        const int horizontal =
            GetScrollPos(m_window, SB_HORZ) + 1 + std::min(m_start.x, m_current.x) * PERCENT / previous;
        const int vertical = GetScrollPos(m_window, SB_VERT) + 1 +
                             static_cast<int>(static_cast<int64_t>(std::min(m_start.y, m_current.y)) *
                                              client.right * PERCENT / previous / client.bottom);
        SetScrollPos(m_window, SB_HORZ, horizontal, TRUE);
        SetScrollPos(m_window, SB_VERT, vertical, TRUE);
    } else {
        // The view keeps its own zoom until the level changes from the one it last zoomed to.
        const int32_t level = LongOf(zoomLevel);
        if (level != m_levelSeen) zoom = std::max<int64_t>(ZoomOfLevel(base, level), 1);
    }
    m_zoom = static_cast<int32_t>(std::clamp<int64_t>(zoom, 0, ZOOM_MAX));
    ShowVisiblePart(m_window, base, m_zoom);
    const uint32_t pageWidth = m_owner.PageWidth();
    SendView(driver, m_zoom, pageWidth, ViewOrigin(m_window, SB_HORZ, image.width, base, m_zoom, pageWidth),
             ViewOrigin(m_window, SB_VERT, image.length, base, m_zoom, pageWidth));
}

void SDKUpdateImgC::ZoomToRectangle() {
    ZoomAndScroll(true);
    m_start = m_current = {};
    m_valid = m_dragging = false;
    m_levelSeen = LongOf(Driver().FrameworkTags().zoomLevel);
    Driver().SetPreviewRelayout();
    Driver().UpdateControls(true);
}

void SDKUpdateImgC::Paint() {
    const PaintDc paint(m_window);
    const HDC dc = paint.get();
    RECT client{};
    GetClientRect(m_window, &client);
    if (Driver().CurrentPaintCallback()) {
        PaintRequest request{sizeof(PaintRequest), dc, client, {}};
        GetClipBox(dc, &request.clipBox);
        if (CallPaint(0, PaintOperation::Paint, ValueOf(&request)) != 0)
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        if (m_valid) {
            const RECT band{std::min(m_start.x, m_current.x), std::min(m_start.y, m_current.y),
                            std::max(m_start.x, m_current.x), std::max(m_start.y, m_current.y)};
            FrameRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    }
}

