// The preview image window: its window procedure, the view scale and scroll origin it gives the
// paint callback, painting with the areas and the haze, and colour picking.

#include "ui/preview/preview_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "core/tags/toolkit/page_size_tag.h"
#include "core/text.h"
#include "platform/window_dc.h"
#include "ui/dialogs/localize.h"
#include "ui/preview/gray_haze.h"
#include "ui/preview/paint_callback.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/ruler.h"
#include "core/values.h"
#include "ui/preview/view_scroll.h"
#include "ui/preview/view_window.h"

namespace {

// The tags of colour picking: none of them is this model's, so each step asks whether it exists.
namespace PickTag {
constexpr uint32_t Mode = 5813;      // 1 while picking; put back unless the colour is kept
constexpr uint32_t PickWord = 5814;  // the driver's colour-pick word while picking
constexpr uint32_t Red = 5856;
constexpr uint32_t Green = 5857;
constexpr uint32_t Blue = 5858;
}  // namespace PickTag

constexpr const char* DEFAULT_LABEL_FONT = "MS Sans Serif/8";
constexpr int POINTS_PER_INCH = 72;
constexpr int FRAME_PEN_WIDTH = 3;
constexpr COLORREF FRAME_PEN_COLOR = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF PICK_CROSS_COLOR = RGB(0x00, 0x80, 0xFF);  // 0xFF8000 as the system writes it
// The pick cross's arms run from 1/80 to 1/20 of the smaller client side from the point.
constexpr int PICK_ARM_START_DIVISOR = 80;
constexpr int PICK_ARM_END_DIVISOR = 20;
constexpr POINT INITIAL_PICK_POINT{100, 100};

constexpr int32_t ZOOM_MAX = 32768;
// A view scale packs two 16-bit numbers into one word; PickColor splits it with this mask and the
// shift below into a multiplier (high half) and a divisor (low half).
constexpr uint32_t SIXTEEN_BITS = 0xFFFF;
constexpr int SCALE_HIGH_SHIFT = 16;

constexpr const char* PAINT_ERROR_TEXT = "PixErr: Error %x";
constexpr const char* PAINT_ERROR_CAPTION = "paintWindows";

// The tag's value set pushed for the scope; nothing without the tag.
class PushedTag {
public:
    // A null tag is allowed and turns both the push and the pop into nothing, so callers need not
    // test for tags the model lacks.
    explicit PushedTag(SDKTagBaseC* tag) : m_tag(tag) {
        if (m_tag) m_tag->PushValues();
    }
    ~PushedTag() {
        // An exception leaving a destructor ends the process, above all while another one unwinds
        // the stack, so the pop goes through CodeOf.
        if (m_tag) CodeOf([this] { m_tag->PopValues(); });
    }
    PushedTag(const PushedTag&) = delete;
    PushedTag& operator=(const PushedTag&) = delete;

private:
    SDKTagBaseC* m_tag;
};

// A missing tag reads as 0, which makes a missing area count mean no areas to paint.
int32_t LongOf(SDKTagBaseC* tag) { return tag ? tag->GetLong(0) : 0; }

}  // namespace

SDKPrevImgC::SDKPrevImgC(SDKPreviewC& owner) : m_owner(owner) {}

SDKPrevImgC::~SDKPrevImgC() {
    // An unfinished pick ends as cancelled here, which puts the saved tag values and the rulers
    // back.
    if (Driver().ColorPickWord() != COLOR_PICK_IDLE) CodeOf([this] { EndColorPick(false); });
    // Matches the Open sent in OnCreate; it must go out while the driver still has the callback.
    if (Driver().CurrentPaintCallback()) CallPaint(0, PaintOperation::Close, 0);
    // The window may still receive messages after this object is gone. Without the pointer,
    // WindowProc hands them to DefWindowProcA instead of using a deleted object.
    if (m_window) SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
}

SDKDriverBaseC& SDKPrevImgC::Driver() const { return m_owner.Driver(); }

// Answers 0 x 0 as long as there is no window, so callers have to test for an empty client area
// before they scale by it.
SIZE SDKPrevImgC::ClientSize() const {
    RECT client{};
    if (m_window) GetClientRect(m_window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// Packs tag and operation into one word and passes the driver's user value along. Without a
// callback the default fallback is 0, the same answer as success, so a caller that must tell the
// two apart checks CurrentPaintCallback first.
int32_t SDKPrevImgC::CallPaint(int32_t tag, int32_t operation, int32_t param, int32_t fallback) const {
    const PaintCallback callback = Driver().CurrentPaintCallback();
    if (!callback) return fallback;
    return callback(PaintOpword(tag, operation), param, Driver().PaintUserValue());
}

LRESULT CALLBACK SDKPrevImgC::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system sends some messages, WM_NCCREATE among them, before WM_CREATE. No object is bound
    // at that point, so they take the default path below.
    if (message == WM_CREATE) {
        auto* created = BindViewObject<SDKPrevImgC>(window, lParam);
        // Answering -1 to WM_CREATE makes the system destroy the window and CreateWindow return
        // null.
        if (!created) return -1;
        // Has to be set before the message goes on to OnMessage, because OnCreate already works on
        // m_window.
        created->m_window = window;
    }
    SDKPrevImgC* object = ViewObject<SDKPrevImgC>(window);
    if (!object) return DefWindowProcA(window, message, wParam, lParam);
    // Exceptions must not travel through the system's message dispatch. An empty answer means
    // there is no result to return, and the message gets its default handling.
    if (const auto answer = ShownOnFailure(object->Driver(), [&] { return object->OnMessage(message, wParam, lParam); }))
        return *answer;
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT SDKPrevImgC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts keep the sign: with the mouse captured, a point left of or above the client area
    // is negative. A low word of 0xFFFB becomes -5, not 65531. For messages other than mouse ones
    // the two values mean nothing and are not used.
    const int32_t x = static_cast<int16_t>(LOWORD(lParam));
    const int32_t y = static_cast<int16_t>(HIWORD(lParam));
    const bool picking = m_editState == EditState::PickingColor;
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_HSCROLL:
            ScrollViewBy(Driver(), m_window, SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            ScrollViewBy(Driver(), m_window, SB_VERT, wParam);
            return 0;
        // Unlike the scroll bar messages, the key still goes on to DefWindowProcA after scrolling.
        case WM_KEYDOWN:
            ScrollViewByKey(Driver(), m_window, wParam);
            break;
        case WM_KILLFOCUS:
            m_owner.PointerOnRulers(0, 0);
            break;
        case WM_MOUSEMOVE:
            m_owner.PointerOnRulers(x, y);
            if (picking)
                OnPickMouse(message, x, y);
            else
                OnMouseMove(x, y, wParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (picking)
                OnPickMouse(message, x, y);
            else
                OnLeftButtonDown(x, y, wParam);
            return 0;
        case WM_LBUTTONUP:
            if (picking)
                OnPickMouse(message, x, y);
            else
                OnLeftButtonUp(x, y);
            return 0;
        // Outside pick mode the message must reach DefWindowProcA, which makes WM_CONTEXTMENU out
        // of it.
        case WM_RBUTTONUP:
            if (picking) {
                OnPickMouse(message, x, y);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

// The order matters: the callback has to be opened before ZoomAndScroll sends it a view, and a
// callback that refuses with a negative answer is dropped first.
void SDKPrevImgC::OnCreate() {
    PrepareViewBars(m_window, false);
    CreateLabelFont();
    m_framePen.reset(CreatePen(PS_SOLID, FRAME_PEN_WIDTH, FRAME_PEN_COLOR));
    if (Driver().CurrentPaintCallback() && CallPaint(0, PaintOperation::Open, 0) < 0)
        Driver().ForgetPaintCallback();
    ZoomAndScroll();
    const SDKTagPointers& tags = Driver().FrameworkTags();
    m_currentArea = LongOf(tags.window);
    m_currentSubArea = LongOf(tags.subWindow);
    m_editState = EditState::Idle;
    m_pickPoint = INITIAL_PICK_POINT;
}

// Writes the window's font as "face/points", lets LocalizeWord replace that text, and creates a
// font of its own only if there was no window font or the text changed.
void SDKPrevImgC::CreateLabelFont() {
    const auto font = reinterpret_cast<HFONT>(SendMessageA(m_window, WM_GETFONT, 0, 0));
    std::string text = DEFAULT_LABEL_FONT;
    if (font) {
        LOGFONTA description{};
        GetObjectA(font, sizeof description, &description);
        int points = description.lfHeight;
        // A negative lfHeight is a character height in pixels and is converted to points: -11 at
        // 96 dots per inch gives MulDiv(-11, 72, 96) = -8, hence 8 points.
        if (points < 0) {
            const WindowDc screen(nullptr);
            points = -MulDiv(points, POINTS_PER_INCH, GetDeviceCaps(screen.get(), LOGPIXELSY));
        }
        // LF_FACESIZE already counts the terminator; the 16 extra bytes hold the slash and the
        // longest int, 12 characters together.
        char buffer[LF_FACESIZE + 16];
        snprintf(buffer, sizeof buffer, "%s/%d", description.lfFaceName, points);
        text = buffer;
    }
    const std::string translated = LocalizeWord(&Driver(), text.c_str());
    if (!font || translated != text) {
        m_ownedLabelFont = CreateFontFromSpec(translated);
        m_labelFont = static_cast<HFONT>(m_ownedLabelFont.get());
    } else {
        // This font is borrowed from the window. m_ownedLabelFont stays empty, so the object does
        // not delete it.
        m_labelFont = font;
    }
}

// Computes the zoom from the image, the client width and the zoom level tag, then sets up the bars
// and sends the callback its view. Without a callback or a client area it returns early and m_zoom
// keeps its last value.
void SDKPrevImgC::ZoomAndScroll() {
    SDKDriverBaseC& driver = Driver();
    if (!driver.CurrentPaintCallback()) return;
    const ShownImage image = AskShownImage(driver);
    const SIZE client = ClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    const int64_t base = BaseZoom(image, m_owner.XResolution(), client.cx);
    SDKTagBaseC* zoomLevel = driver.FrameworkTags().zoomLevel;
    const int32_t level = zoomLevel ? zoomLevel->GetLong(0) : 0;
    // The arithmetic stays in 64 bits until the result is limited, so a large level cannot
    // overflow the cast. The outcome lies between 1 and 32768.
    m_zoom = static_cast<int32_t>(
        std::clamp<int64_t>(std::max<int64_t>(ZoomOfLevel(base, level), 1), 0, ZOOM_MAX));
    // Comes before the view is sent, because the origins are asked for from the same window and
    // its bars.
    ShowVisiblePart(m_window, base, m_zoom);
    const uint32_t pageWidth = m_owner.PageWidth();
    SendView(driver, m_zoom, pageWidth, ViewOrigin(m_window, SB_HORZ, image.width, base, m_zoom, pageWidth),
             ViewOrigin(m_window, SB_VERT, image.length, base, m_zoom, pageWidth));
}

void SDKPrevImgC::Refresh() {
    // A drag works on the current area and its rectangles across several messages; switching the
    // area in between would apply the drag to another one. Colour picking does not count as a
    // drag, so refreshes go on then.
    if (IsDragging()) return;
    try {
        // In single-area mode the current area and sub-area stay as OnCreate read them.
        if (!m_owner.IsSingleArea()) {
            const SDKTagPointers& tags = Driver().FrameworkTags();
            m_currentArea = LongOf(tags.window);
            m_currentSubArea = LongOf(tags.subWindow);
        }
        ZoomAndScroll();
        // No background erase is asked for: Paint covers the whole client area itself, and erasing
        // first would flicker.
        if (m_window) InvalidateRect(m_window, nullptr, FALSE);
    } catch (IsisError code) {
        ShowScannerError(&Driver(), code);
    }
}

// Draws in layers: first the page or a plain background, then either the pick cross or the areas
// with their haze, never both.
void SDKPrevImgC::Paint() {
    // Needed even when little is drawn: it is the paint DC that validates the window, and without
    // that the system would keep sending WM_PAINT.
    const PaintDc paint(m_window);
    const HDC dc = paint.get();
    RECT client{};
    GetClientRect(m_window, &client);
    if (Driver().CurrentPaintCallback()) {
        PaintRequest request{sizeof(PaintRequest), dc, client, {}};
        GetClipBox(dc, &request.clipBox);
        // Any answer but 0 means that the page was not drawn, and the client area is filled with
        // gray instead.
        if (CallPaint(0, PaintOperation::Paint, ValueOf(&request)) != 0)
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    }
    if (m_editState == EditState::PickingColor) {
        PaintPickCross(dc, client);
    } else if (!(Driver().DialogFlags() & PreviewDialogFlag::ImageOnly)) {
        PaintWindows(dc, client);
    }
}

// Works in two passes: it first frames the areas and collects their window rectangles, then lays
// the haze by those rectangles. The current area's rectangle must be the last in the list, since
// the second pass finds it with back().
void SDKPrevImgC::PaintWindows(HDC dc, const RECT& client) {
    try {
        const bool single = m_owner.IsSingleArea();
        const SDKTagPointers& tags = Driver().FrameworkTags();
        std::optional<PushedTag> window;
        std::vector<RECT> painted;
        if (!single) {
            // The Window tag's values are pushed while the areas are painted one after another,
            // and they come back when this leaves scope, also after an exception.
            window.emplace(tags.window);
            const int32_t front = LongOf(tags.windowCountFront);
            const int32_t back = LongOf(tags.windowCountBack);
            // Front areas count up from 1 and back areas down from -1. With two front areas, one
            // back area and area 2 current, the list becomes 1, -1, 2.
            for (int32_t area = 1; area <= front; ++area) {
                if (area != m_currentArea) painted.push_back(PaintArea(dc, area, false));
            }
            for (int32_t area = -1; area >= -back; --area) {
                if (area != m_currentArea) painted.push_back(PaintArea(dc, area, false));
            }
        }
        painted.push_back(PaintArea(dc, m_currentArea, true));
        if (m_editState == EditState::NewArea) PaintNewAreaBand(dc);

        // The current area keeps the page as it is; every other one is veiled once more.
        OutGrayHaze outer(dc, client, painted.back(), Driver().Haze());
        outer.MakeClipWindow();
        // Stops one short of the end to leave out the current area. Writing the test as i + 1
        // keeps the unsigned arithmetic from wrapping.
        for (size_t i = 0; i + 1 < painted.size(); ++i) {
            InGrayHaze inner(dc, client, painted[i], Driver().Haze(), static_cast<int32_t>(i));
            inner.Do();
        }
        outer.Do();
    } catch (IsisError code) {
        char text[sizeof PAINT_ERROR_TEXT + 16];
        snprintf(text, sizeof text, PAINT_ERROR_TEXT, static_cast<unsigned>(code));
        MessageBoxA(m_window, text, PAINT_ERROR_CAPTION, MB_OK);
    }
}

void SDKPrevImgC::PaintPickCross(HDC dc, const RECT& client) {
    const HWND focus = GetFocus();
    // The cross shows only while the keyboard focus is on this window or on the preview control,
    // the two places from which it can be steered.
    if (focus != m_window && focus != m_owner.Window()) return;
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    // Below 2 pixels the upper clamp limit would fall under the lower one, which std::clamp does
    // not allow.
    if (width < 2 || height < 2) return;
    // The limited point is stored, not just drawn, so a point that StepPickPoint moved outside is
    // back inside the client area after the next paint.
    m_pickPoint.x = std::clamp<LONG>(m_pickPoint.x, 1, width - 1);
    m_pickPoint.y = std::clamp<LONG>(m_pickPoint.y, 1, height - 1);
    const LONG side = std::min(width, height);
    // In a client area of 400 x 300 the arms run from 3 to 15 pixels from the point, which leaves
    // the picked pixel itself uncovered.
    const LONG inner = side / PICK_ARM_START_DIVISOR;
    const LONG outer = side / PICK_ARM_END_DIVISOR;
    const OwnedGdiObject pen(CreatePen(PS_SOLID, 0, PICK_CROSS_COLOR));
    // Declared after the pen, so it is destroyed first and the pen is no longer selected when it
    // gets deleted.
    const SelectedObject selected(dc, pen.get());
    const int mode = SetROP2(dc, R2_COPYPEN);
    const POINT p = m_pickPoint;
    const auto arm = [dc](LONG x1, LONG y1, LONG x2, LONG y2) {
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    };
    arm(p.x - inner, p.y, p.x - outer, p.y);
    arm(p.x + inner, p.y, p.x + outer, p.y);
    arm(p.x, p.y - inner, p.x, p.y - outer);
    arm(p.x, p.y + inner, p.x, p.y + outer);
    SetROP2(dc, mode);
}

// Colour picking ---------------------------------------------------------------------------------

void SDKPrevImgC::BeginColorPick() {
    SDKDriverBaseC& driver = Driver();
    // A second start while picking would save the values of the running pick over the original
    // ones, and cancelling could no longer restore them.
    if (driver.ColorPickWord() != COLOR_PICK_IDLE) return;
    m_editState = EditState::PickingColor;
    if (SDKTagBaseC* mode = driver.FindTag(PickTag::Mode)) {
        // Read before the 1 is written, as a cancelled pick writes this value back.
        m_savedPickMode = mode->GetLong(0);
        mode->SetLong(0, 1);
    }
    SDKTagBaseC* word = driver.FindTag(PickTag::PickWord);
    driver.SetColorPickWord(word ? word->GetLong(0) : 0);
    m_savedRulers = m_owner.HasRulers();
    m_owner.SetRulers(false);
    if (m_window) {
        ShowScrollBar(m_window, SB_BOTH, TRUE);
        EnableScrollBar(m_window, SB_BOTH, ESB_ENABLE_BOTH);
    }
    const auto keep = [&driver](uint32_t id, int32_t& saved) {
        if (SDKTagBaseC* tag = driver.FindTag(id)) saved = tag->GetLong(0);
    };
    // Mouse moves write the picked colour into these tags straight away, so the old values have to
    // be saved before the first move.
    keep(PickTag::Red, m_savedRed);
    keep(PickTag::Green, m_savedGreen);
    keep(PickTag::Blue, m_savedBlue);
    // The rulers have just been switched off, so the children need new places; the request is made
    // before the update that follows.
    driver.SetPreviewRelayout();
    driver.UpdateControls(true);
}

// Undoes what BeginColorPick set up. Without a running pick it does nothing, so a further call,
// such as the destructor's, has no effect.
void SDKPrevImgC::EndColorPick(bool keep) {
    SDKDriverBaseC& driver = Driver();
    if (driver.ColorPickWord() == COLOR_PICK_IDLE) return;
    if (m_window) ShowScrollBar(m_window, SB_BOTH, FALSE);
    m_owner.SetRulers(m_savedRulers);
    if (SDKTagBaseC* zoomLevel = driver.FrameworkTags().zoomLevel) zoomLevel->SetLong(0, 0);
    driver.SetColorPickWord(COLOR_PICK_IDLE);
    m_editState = EditState::Idle;
    // With `keep` the colour tags hold the last picked colour and the mode tag stays at 1.
    // Otherwise all four tags return to their saved values.
    if (!keep) {
        const auto restore = [&driver](uint32_t id, int32_t saved) {
            if (SDKTagBaseC* tag = driver.FindTag(id)) tag->SetLong(0, saved);
        };
        restore(PickTag::Red, m_savedRed);
        restore(PickTag::Green, m_savedGreen);
        restore(PickTag::Blue, m_savedBlue);
        restore(PickTag::Mode, m_savedPickMode);
    }
    driver.SetPreviewRelayout();
    driver.UpdateControls(true);
}

// Asks the callback for its resolutions, origin and scale, turns the window point into an image
// point, has the callback read the colour there, and writes it to the tags. Missing or zero data
// gives PIX_ERR_SOFTWARE before any tag is touched.
int32_t SDKPrevImgC::PickColor(int32_t x, int32_t y) {
    SDKDriverBaseC& driver = Driver();
    if (!driver.CurrentPaintCallback() || m_owner.SnapshotUserData() == 0) return PIX_ERR_SOFTWARE;
    int32_t xResolution[2] = {0, 0};
    int32_t yResolution[2] = {0, 0};
    int32_t xOrigin = 0, yOrigin = 0, scale = 0;
    CallPaint(PaintTag::XResolution, PaintOperation::GetImageTag, ValueOf(xResolution));
    CallPaint(PaintTag::YResolution, PaintOperation::GetImageTag, ValueOf(yResolution));
    CallPaint(PaintTag::XOrigin, PaintOperation::GetImageTag, ValueOf(&xOrigin));
    CallPaint(PaintTag::YOrigin, PaintOperation::GetImageTag, ValueOf(&yOrigin));
    CallPaint(PaintTag::ViewScale, PaintOperation::GetImageTag, ValueOf(&scale));
    SDKRatC width = SDKRatC::Exact(0, 1), length = SDKRatC::Exact(0, 1);
    if (auto* pageSize = dynamic_cast<SDKTagPageSizeC*>(driver.FrameworkTags().pageSize))
        pageSize->GetOrientedSize(&width, &length, true);
    const SIZE client = ClientSize();
    const uint32_t low = static_cast<uint32_t>(scale) & SIXTEEN_BITS;
    const uint32_t high = static_cast<uint32_t>(scale) >> SCALE_HIGH_SHIFT;
    // Both resolutions are pairs, and a zero in either half counts as unknown.
    const bool resolutionsKnown = xResolution[0] && xResolution[1] && yResolution[0] && yResolution[1];
    // The denominators are tested before the divisions. These are whole-number divisions, so a
    // page side below one unit, such as 1/2, also counts as unknown.
    const bool pageKnown =
        width.den != 0 && length.den != 0 && width.num / width.den != 0 && length.num / length.den != 0;
    if (client.cx == 0 || client.cy == 0 || !resolutionsKnown || !pageKnown || low == 0)
        return PIX_ERR_SOFTWARE;

    // Image point = (window point + origin) * high / low. With x = 10, an origin of 5 and a scale
    // of 0x00040001 this is 15 * 4 / 1 = 60. The product is formed in 64 bits because it can
    // exceed 32.
    ColorPickRequest request{sizeof(ColorPickRequest),
                             static_cast<int32_t>((x + xOrigin) * int64_t{high} / low),
                             static_cast<int32_t>((y + yOrigin) * int64_t{high} / low), 0};
    int32_t context = 0;
    driver.GetColorPickContext(&context);
    // Called directly and not through CallPaint, since this operation takes the pick context where
    // the others take the driver's user value.
    const PaintCallback callback = driver.CurrentPaintCallback();
    if (callback(PaintOpword(0, PaintOperation::PickColor), ValueOf(&request), context) != 0)
        return PIX_ERR_SOFTWARE;
    bool changed = false;
    const auto set = [&](uint32_t id, int32_t value) {
        SDKTagBaseC* tag = driver.FindTag(id);
        // Writing only what differs keeps `changed` false while the pointer crosses pixels of one
        // colour, which saves a refresh of all controls on each mouse move.
        if (!tag || tag->GetLong(0) == value) return;
        tag->SetLong(0, value);
        changed = true;
    };
    set(PickTag::Red, GetRValue(request.color));
    set(PickTag::Green, GetGValue(request.color));
    set(PickTag::Blue, GetBValue(request.color));
    if (changed) driver.UpdateControls(true);
    return 0;
}

// Moves the point without limiting it; the repaint asked for here does that when it draws the
// cross. The pick therefore uses the point as moved, and its result code is ignored.
void SDKPrevImgC::StepPickPoint(int32_t dx, int32_t dy) {
    m_pickPoint.x += dx;
    m_pickPoint.y += dy;
    PickColor(m_pickPoint.x, m_pickPoint.y);
    if (m_window) InvalidateRect(m_window, nullptr, FALSE);
}

void SDKPrevImgC::OnPickMouse(UINT message, int32_t x, int32_t y) {
    switch (message) {
        case WM_MOUSEMOVE:
            SetCursorFor(AreaHit::PICK_CURSOR);
            m_pickPoint = {x, y};
            // Picks on every move, so the tags follow the pointer before any button is pressed.
            PickColor(x, y);
            break;
        case WM_LBUTTONDOWN:
            SetCursorFor(AreaHit::PICK_CURSOR);
            break;
        case WM_LBUTTONUP:
            // Takes the colour at the point of release once more before the pick ends and keeps
            // it.
            if (Driver().CurrentPaintCallback() && m_owner.SnapshotUserData() != 0) PickColor(x, y);
            EndColorPick(true);
            break;
        case WM_RBUTTONUP:
            // The right button cancels: the colours that the moves wrote are replaced by the saved
            // ones.
            EndColorPick(false);
            break;
        default:
            break;
    }
}
