// The views' zoom and scroll bars.

#include "ui/preview/view_scroll.h"

#include <algorithm>

#include "ui/preview/paint_callback.h"
#include "core/values.h"

namespace {

// Works out the zoom and origin of a view and sends them to the driver's current paint callback as
// view tags. BaseZoom derives a starting zoom from the image's resolution, ZoomOfLevel steps it up
// or down, and ShowVisiblePart shows the visible share on the scroll bars. The bars themselves
// hold the scroll state: ViewOrigin and the position helpers read page and position back from the
// window, so ShowVisiblePart has to set the page first. A scroll request moves the bar and then
// has the driver update its controls.
constexpr int SCROLL_LIMIT_LOW = 0;
constexpr int PERCENT = 100;
constexpr int32_t LEVEL_HALVES = 2;
constexpr uint32_t SIXTEEN_BITS = 0xFFFF;

int32_t Call(SDKDriverBaseC& driver, int32_t tag, int32_t operation, int32_t param) {
    const PaintCallback callback = driver.CurrentPaintCallback();
    // Having no callback counts as success, and a question then leaves its answer words as they
    // were.
    return callback ? callback(PaintOpword(tag, operation), param, driver.PaintUserValue()) : 0;
}

SCROLLINFO ScrollState(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS | SIF_PAGE;
    GetScrollInfo(window, bar, &info);
    return info;
}

}  // namespace

ShownImage AskShownImage(SDKDriverBaseC& driver) {
    // A value the callback does not supply keeps what ShownImage starts with.
    ShownImage image;
    Call(driver, PaintTag::XResolution, PaintOperation::GetImageTag, ValueOf(image.xResolution));
    Call(driver, PaintTag::YResolution, PaintOperation::GetImageTag, ValueOf(image.yResolution));
    Call(driver, PaintTag::ImageWidth, PaintOperation::GetImageTag, ValueOf(&image.width));
    Call(driver, PaintTag::ImageLength, PaintOperation::GetImageTag, ValueOf(&image.length));
    return image;
}

int64_t BaseZoom(const ShownImage& image, SDKRatC setting, LONG clientWidth) {
    int64_t divisor = static_cast<int64_t>(image.xResolution[0]) * setting.den;
    // A zero resolution or denominator would otherwise cause a division by zero below.
    if (divisor == 0) divisor = 1;
    // Adding half the divisor rounds to the nearest whole. With an image at 300/1, a setting of
    // 200/1 and 400 client pixels, (80000 + 150) / 300 gives 267.
    return (static_cast<int64_t>(image.xResolution[1]) * setting.num * clientWidth + divisor / 2) / divisor;
}

int64_t ZoomOfLevel(int64_t base, int32_t level) {
    // With base 400, levels 1 and 2 give 600 and 800, and levels -1 and -2 give 200 and 100. The
    // two negative divisors cancel, so the zoom stays positive.
    return level >= 0 ? base + level * base / LEVEL_HALVES : base / level / -LEVEL_HALVES;
}

void ShowVisiblePart(HWND window, int64_t base, int32_t zoom) {
    // Base 400 at zoom 800 leaves 50 percent visible. A zoom of 0 or less counts as fully visible.
    const int64_t visible = zoom > 0 ? base * PERCENT / zoom : PERCENT;
    if (visible < PERCENT) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE;
        info.nPage = static_cast<UINT>(std::max<int64_t>(visible, 0));
        SetScrollInfo(window, SB_HORZ, &info, TRUE);
        SetScrollInfo(window, SB_VERT, &info, TRUE);
        EnableScrollBar(window, SB_BOTH, ESB_ENABLE_BOTH);
    } else {
        // Back at the first position, ViewOrigin answers 0 whatever page size the bar still holds.
        SetScrollPos(window, SB_HORZ, SCROLL_FIRST, TRUE);
        SetScrollPos(window, SB_VERT, SCROLL_FIRST, TRUE);
        EnableScrollBar(window, SB_BOTH, ESB_DISABLE_BOTH);
    }
}

int32_t ViewOrigin(HWND window, int bar, int32_t extent, int64_t base, int32_t zoom, uint32_t pageWidth) {
    const SCROLLINFO state = ScrollState(window, bar);
    const int range = PERCENT - static_cast<int>(state.nPage);
    // A bar whose page is the whole range has nothing to scroll.
    if (range <= 0 || zoom <= 0 || pageWidth == 0) return 0;
    // With extent and pageWidth 2000, base 400 and zoom 800, 1000 are hidden. A page of 50 leaves
    // a range of 50, so 25 steps past the first position scroll 500, and 500 * 800 / 2000 gives an
    // origin of 200.
    const int64_t hidden = extent - extent * base / zoom;
    const float scrolled = static_cast<float>(hidden) * static_cast<float>(state.nPos - SCROLL_FIRST) / range;
    return static_cast<int32_t>(scrolled * static_cast<float>(zoom) / static_cast<float>(pageWidth));
}

int ScrolledPosition(HWND window, int bar, WPARAM request) {
    const SCROLLINFO state = ScrollState(window, bar);
    const int page = static_cast<int>(state.nPage);
    switch (LOWORD(request)) {
        case SB_LINEUP:
            return std::max(state.nPos - 1, SCROLL_LIMIT_LOW);
        case SB_LINEDOWN:
            return std::min(state.nPos + 1, SCROLL_LAST);
        case SB_PAGEUP:
            return std::max(state.nPos - page, SCROLL_LIMIT_LOW);
        case SB_PAGEDOWN:
            return std::min(state.nPos + page, SCROLL_LAST);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // Thumb messages carry the position in the high word, read here as a signed 16-bit
            // number.
            return static_cast<int16_t>(HIWORD(request));
        case SB_TOP:
            return SCROLL_LIMIT_LOW;
        case SB_BOTTOM:
            return SCROLL_LAST;
        default:
            // Other requests, such as the end of scrolling, keep the position.
            return state.nPos;
    }
}

int PagedPosition(HWND window, int bar, bool back) {
    const SCROLLINFO state = ScrollState(window, bar);
    const int page = static_cast<int>(state.nPage);
    // Moves by the visible share, so a bar with page 50 goes from 30 to 80, and the clamp holds it
    // within the limits.
    return std::clamp(state.nPos + (back ? -page : page), SCROLL_LIMIT_LOW, SCROLL_LAST);
}

void SendView(SDKDriverBaseC& driver, int32_t zoom, uint32_t pageWidth, int32_t xOrigin, int32_t yOrigin) {
    // A page without width is sent as 1, which keeps the scale's denominator from being 0.
    const uint32_t width = pageWidth ? pageWidth : 1;
    Call(driver, PaintTag::ViewScale, PaintOperation::SetViewTag,
         static_cast<int32_t>(PackRational(static_cast<uint32_t>(zoom), width & SIXTEEN_BITS)));
    Call(driver, PaintTag::XOrigin, PaintOperation::SetViewTag, xOrigin);
    Call(driver, PaintTag::YOrigin, PaintOperation::SetViewTag, yOrigin);
    Call(driver, PaintTag::ViewMode, PaintOperation::SetViewTag, VIEW_MODE_VALUE);
    Call(driver, PaintTag::ViewQuality, PaintOperation::SetViewTag, VIEW_QUALITY_VALUE);
}

void ScrollView(SDKDriverBaseC& driver, HWND window, int bar, int position) {
    // The new position has to be in the bar before the controls are updated, since ViewOrigin
    // takes it from there.
    SetScrollPos(window, bar, position, TRUE);
    driver.SetPreviewRelayout();
    driver.UpdateControls(true);
}

void ScrollViewBy(SDKDriverBaseC& driver, HWND window, int bar, WPARAM request) {
    ScrollView(driver, window, bar, ScrolledPosition(window, bar, request));
}

void ScrollViewByKey(SDKDriverBaseC& driver, HWND window, WPARAM key) {
    // An arrow key moves its bar by a whole page, not by a line; other keys do nothing.
    if (key == VK_LEFT || key == VK_RIGHT)
        ScrollView(driver, window, SB_HORZ, PagedPosition(window, SB_HORZ, key == VK_LEFT));
    if (key == VK_UP || key == VK_DOWN)
        ScrollView(driver, window, SB_VERT, PagedPosition(window, SB_VERT, key == VK_UP));
}

void PrepareViewBars(HWND window, bool shown) {
    // Sets the bounds within which the position arithmetic above works. These two calls do not
    // redraw the bars.
    SetScrollRange(window, SB_HORZ, SCROLL_FIRST, SCROLL_LAST, FALSE);
    SetScrollRange(window, SB_VERT, SCROLL_FIRST, SCROLL_LAST, FALSE);
    ShowScrollBar(window, SB_BOTH, shown ? TRUE : FALSE);
}
