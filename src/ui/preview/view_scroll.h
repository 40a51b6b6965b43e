#pragma once
// What the preview image window and the zoom view share of their view: the zoom at which the
// page's width fills the window, the zoom of a zoom level, the scroll bars (1 to 100: the
// percentage scrolled past) and the view origin they give the paint callback.
//
// Threads: the host's dialog thread, within the window's own messages.

#include <windows.h>

#include <cstdint>

#include "core/driver_base.h"
#include "core/values.h"

// What the paint callback tells of the image it shows (answers start at 0).
struct ShownImage {
    int32_t xResolution[2] = {0, 0};  // numerator, denominator
    int32_t yResolution[2] = {0, 0};
    int32_t width = 0;  // image pixels
    int32_t length = 0;
};

// Asks the driver's paint callback; nothing is asked without one.
ShownImage AskShownImage(SDKDriverBaseC& driver);

// The zoom at which the page's width fills `clientWidth`: the image's resolution against the
// scan's (`setting`).
int64_t BaseZoom(const ShownImage& image, SDKRatC setting, LONG clientWidth);
// Each level up adds half the base; each level down divides it.
int64_t ZoomOfLevel(int64_t base, int32_t level);

// The bars show what part of the page the window holds: a page size below 100 enables them,
// else both go back to the start and are disabled.
void ShowVisiblePart(HWND window, int64_t base, int32_t zoom);
// The view origin along one bar, in window pixels.
int32_t ViewOrigin(HWND window, int bar, int32_t extent, int64_t base, int32_t zoom, uint32_t pageWidth);
// The bar's position after a WM_HSCROLL or WM_VSCROLL request.
int ScrolledPosition(HWND window, int bar, WPARAM request);
// The bar's position moved a page back or on (an arrow key).
int PagedPosition(HWND window, int bar, bool back);

// Moves one bar of the view in `window`; the preview is laid out again for the new view.
void ScrollView(SDKDriverBaseC& driver, HWND window, int bar, int position);
// Answers a WM_HSCROLL or WM_VSCROLL request.
void ScrollViewBy(SDKDriverBaseC& driver, HWND window, int bar, WPARAM request);
// An arrow key pages the view back or on along its bar; other keys do nothing.
void ScrollViewByKey(SDKDriverBaseC& driver, HWND window, WPARAM key);
// Gives a new view window its bars' range, shown or hidden.
void PrepareViewBars(HWND window, bool shown);

// Sends the view tags: scale, origin, mode and quality.
void SendView(SDKDriverBaseC& driver, int32_t zoom, uint32_t pageWidth, int32_t xOrigin, int32_t yOrigin);

constexpr int SCROLL_FIRST = 1;
constexpr int SCROLL_LAST = 100;
