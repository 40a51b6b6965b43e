// The ruler window: its graduation, numbers and guide lines.

#include "ui/preview/ruler.h"

#include <new>
#include <string>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/tags/tag_base.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/preview_image.h"
#include "ui/preview/ruler_scale.h"
#include "ui/preview/view_window.h"

namespace {

// Paints the ruler window and keeps its guide lines in step with the image view. WM_CREATE ties
// the window to its object and settles the orientation; WM_PAINT leads to Paint, which draws the
// edges, then the ticks and numbers, then the marks. The paint records the extent, unit and page
// size it used, and Refresh compares them with the current ones to decide on a repaint. Between
// paints, Mark and PointerLine erase a line by drawing it again at its remembered position, so
// m_marked and m_pointer must match what is on the screen.
constexpr COLORREF LIGHT_EDGE = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF DARK_EDGE = RGB(0x40, 0x40, 0x40);
constexpr COLORREF GUIDE_COLOR = RGB(0xFF, 0xFF, 0xFF);
// Ticks grow from this row (horizontal) or column (vertical) towards the outer edge.
constexpr int32_t TICK_BASE = 22;
// Numbers of the horizontal ruler: each digit this far right of the last, one more for any
// digit but a narrow 1.
constexpr int32_t NUMBER_LEAD = 4;
constexpr int32_t DIGIT_ADVANCE = 5;
// Numbers of the vertical ruler stand in a column, overlapping by this much.
constexpr int32_t NUMBER_COLUMN = 3;
constexpr int32_t DIGIT_OVERLAP = 3;
// The guide lines stop short of the far edge.
constexpr int32_t GUIDE_SHORTENING = 2;

// LineTo leaves out the end point, so a line drawn to client.right ends on the last visible
// column, right - 1.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

}  // namespace

SDKRulerC::SDKRulerC(SDKPreviewC& owner) : m_owner(owner) {}

// Zeroes the window's user data, so no pointer to the deleted object stays there for messages that
// still arrive. WindowProc passes a message without an object to DefWindowProcA.
SDKRulerC::~SDKRulerC() {
    if (m_window) SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
}

LRESULT CALLBACK SDKRulerC::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        if (auto* object = BindViewObject<SDKRulerC>(window, lParam)) {
            const auto& create = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
            object->m_window = window;
            // The orientation is decided once, from the size at creation; a square window counts
            // as vertical, and a later resize changes nothing.
            object->m_horizontal = create.cy < create.cx;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    SDKRulerC* object = ViewObject<SDKRulerC>(window);
    if (message != WM_PAINT || !object) return DefWindowProcA(window, message, wParam, lParam);
    return ShownOnFailure(object->m_owner.Driver(), [&]() -> LRESULT {
               const PaintDc paint(window);
               object->Paint(paint.get());
               return 0;
           })
        .value_or(0);
}

// Without a Units tag the ruler counts in pixels.
int32_t SDKRulerC::UnitsNow() const {
    SDKTagBaseC* units = m_owner.Driver().FrameworkTags().units;
    return units ? units->GetLong(0) : RulerUnit::Pixels;
}

void SDKRulerC::ClientExtent(int32_t& start, int32_t& end) const {
    RECT client{};
    GetClientRect(m_window, &client);
    start = m_horizontal ? client.left : client.top;
    end = m_horizontal ? client.right : client.bottom;
}

void SDKRulerC::Refresh() {
    if (!m_window) return;
    // An IsisError from reading the unit or the page size is shown here and does not reach the
    // caller.
    try {
        int32_t start = 0, end = 0;
        ClientExtent(start, end);
        // Until the first paint the remembered values describe nothing on the screen, so m_painted
        // is tested first.
        if (!m_painted || UnitsNow() != m_units || m_owner.PageWidth() != m_pageWidth ||
            m_owner.PageLength() != m_pageLength || start != m_start || end != m_end) {
            InvalidateRect(m_window, nullptr, TRUE);
        }
    } catch (IsisError code) {
        ShowScannerError(&m_owner.Driver(), code);
    }
}

void SDKRulerC::Paint(HDC dc) {
    RECT client{};
    GetClientRect(m_window, &client);
    const OwnedGdiObject light(CreatePen(PS_SOLID, 1, LIGHT_EDGE));
    const OwnedGdiObject dark(CreatePen(PS_SOLID, 1, DARK_EDGE));
    const HGDIOBJ previousPen = SelectObject(dc, light.get());
    SetROP2(dc, R2_COPYPEN);
    if (m_horizontal) {
        Line(dc, client.left, client.top, client.right, client.top);
        SelectObject(dc, dark.get());
        Line(dc, client.left, client.bottom - 1, client.right, client.bottom - 1);
        // The extent has to be stored before PaintTicks and Mark run: the ticks are laid out
        // between m_start and m_end, and GuideLine checks its position against them.
        m_start = client.left;
        m_end = client.right;
    } else {
        Line(dc, client.left, client.top, client.left, client.bottom);
        SelectObject(dc, dark.get());
        Line(dc, client.right - 1, client.top, client.right - 1, client.bottom);
        m_start = client.top;
        m_end = client.bottom;
    }
    PaintTicks(dc);
    m_painted = true;
    // The painting wiped the guide lines: they are drawn anew where they were.
    m_pointer = NONE;
    // With m_marked emptied, Mark takes the old edges for new ones and draws each once, with no
    // erasing pass. The pointer line is only forgotten; the next PointerLine draws it again.
    const RECT marked = m_marked;
    m_marked = {NONE, NONE, NONE, NONE};
    // The old pen goes back before the two owned pens are released at the end of the method,
    // because GDI does not delete a pen that is still selected into a DC.
    SelectObject(dc, previousPen);
    // While this is set, GuideLine draws into the DC of the running paint and opens no other on
    // the window. It is cleared afterwards because the DC does not outlive the paint.
    m_paintDc = dc;
    Mark(&marked);
    m_paintDc = nullptr;
}

void SDKRulerC::PaintTicks(HDC dc) {
    const SelectedObject font(dc, GetStockObject(ANSI_VAR_FONT));
    const SelectedObject pen(dc, GetStockObject(BLACK_PEN));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int background = SetBkMode(dc, TRANSPARENT);
    m_units = UnitsNow();
    m_pageWidth = m_owner.PageWidth();
    m_pageLength = m_owner.PageLength();

    const SDKRatC resolution = m_owner.XResolution();
    // A zero denominator gives 0 pixels per inch. Inches, centimetres and points then get no
    // ticks, while pixels do not use the resolution.
    const double perInch = resolution.den != 0 ? static_cast<double>(resolution.num) / resolution.den : 0;
    const int32_t imageWidth = m_owner.Image() ? m_owner.Image()->ClientSize().cx : 0;
    const double pixelsPerUnit = PixelsPerUnit(m_units, imageWidth, perInch, m_pageWidth);
    for (const RulerTick& tick : RulerTicks(m_units, pixelsPerUnit, m_start, m_end)) {
        if (tick.height > 0) {
            if (m_horizontal)
                Line(dc, tick.position, TICK_BASE, tick.position, TICK_BASE - tick.height);
            else
                Line(dc, TICK_BASE, tick.position, TICK_BASE - tick.height, tick.position);
        }
        if (!tick.numbered) continue;
        const std::string digits = std::to_string(tick.number);
        if (m_horizontal) {
            // For the number 10 at position 50, base starts at 46; the 1 is drawn at 51 and sets
            // base to 50, and the 0 is drawn at 56.
            int32_t base = tick.position - NUMBER_LEAD;
            for (const char digit : digits) {
                const int32_t x = base + DIGIT_ADVANCE + (digit != '1' ? 1 : 0);
                TextOutA(dc, x, 0, &digit, 1);
                base = x - (digit == '1' ? 1 : 0);
            }
        } else {
            int32_t y = tick.position;
            for (const char digit : digits) {
                TextOutA(dc, NUMBER_COLUMN, y, &digit, 1);
                y += metrics.tmHeight - DIGIT_OVERLAP;
            }
        }
    }
    SetBkMode(dc, background);
}

void SDKRulerC::GuideLine(HDC dc, int32_t position) const {
    // NONE is negative, so callers may pass a line that does not exist, and nothing is drawn.
    if (position < 0 || m_start + position > m_end) return;
    RECT client{};
    GetClientRect(m_window, &client);
    LOGBRUSH brush{BS_SOLID, GUIDE_COLOR, 0};
    const OwnedGdiObject pen(ExtCreatePen(PS_COSMETIC | PS_DASH, 1, &brush, 0, nullptr));
    const SelectedObject selected(dc, pen.get());
    // XOR with white flips every colour bit, so the second drawing restores the pixels. The
    // transparent background leaves the gaps between the dashes untouched in both passes.
    const int mode = SetROP2(dc, R2_XORPEN);
    const int background = SetBkMode(dc, TRANSPARENT);
    if (m_horizontal)
        Line(dc, position, 0, position, client.bottom - GUIDE_SHORTENING);
    else
        Line(dc, 0, position, client.right - GUIDE_SHORTENING, position);
    SetBkMode(dc, background);
    SetROP2(dc, mode);
}

void SDKRulerC::GuideLine(int32_t position) const {
    if (!m_window || position < 0) return;
    if (m_paintDc) {
        GuideLine(m_paintDc, position);
        return;
    }
    const WindowDc dc(m_window);
    if (dc.get()) GuideLine(dc.get(), position);
}

void SDKRulerC::Mark(const RECT* rectangle) {
    const RECT wanted = rectangle ? *rectangle : RECT{NONE, NONE, NONE, NONE};
    // These member pointers pick left and right or top and bottom, so one piece of code serves
    // both orientations.
    LONG RECT::*first = m_horizontal ? &RECT::left : &RECT::top;
    LONG RECT::*second = m_horizontal ? &RECT::right : &RECT::bottom;
    if (m_marked.*first != NONE) {
        // An edge that stays in place is skipped, since drawing it again would erase it. Going
        // from 10 and 50 to 10 and 70 erases 50, draws 70 and leaves 10 alone.
        if (m_marked.*first != wanted.*first) GuideLine(m_marked.*first);
        if (m_marked.*second != wanted.*second) GuideLine(m_marked.*second);
    }
    if (wanted.*first != NONE) {
        if (wanted.*first != m_marked.*first) GuideLine(wanted.*first);
        if (wanted.*second != m_marked.*second) GuideLine(wanted.*second);
    }
    m_marked.*first = wanted.*first;
    m_marked.*second = wanted.*second;
}

void SDKRulerC::PointerLine(int32_t x, int32_t y) {
    // The old line must be erased before m_pointer changes, as its position is kept nowhere else.
    // The new one lies one pixel before the pointer; at 0 that equals NONE and no line appears.
    GuideLine(m_pointer);
    m_pointer = (m_horizontal ? x : y) - 1;
    GuideLine(m_pointer);
}
