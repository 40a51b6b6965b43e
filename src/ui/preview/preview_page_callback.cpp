// The preview page's paint callback.

#include "ui/preview/preview_page_callback.h"

#include <windows.h>

#include "core/isis.h"
#include "platform/isis_runtime.h"
#include "ui/preview/paint_callback.h"

namespace {

// Serves the page's paint requests: each call's opword is split into an operation and a tag, and
// the request is carried out on the page image through one display view. Open replaces any earlier
// view with a fresh one, SetViewTag writes properties into it, Paint draws the page through it,
// and Close frees it. The view's handle lives in g_display and outlasts each call, so a tag set in
// one call shapes the paints that follow. SetViewTag and Paint create the view themselves when
// there is none.
constexpr int32_t PIX_ERR_NO_PAGE_IMAGE = -5012;
constexpr int OPERATION_BITS = 16;
constexpr uint32_t LOW_HALF = 0xFFFF;

// The display image: the view through which the page is shown; 0 when none.
uint32_t g_display = 0;

// Setting the handle back to 0 makes a repeated call do nothing and tells the next set or paint
// that it needs a new view.
void FreeDisplay() {
    if (g_display) QpFreeView(g_display);
    g_display = 0;
}

// A new display image with the view tags at their starting values; 0, else the error.
int32_t CreateDisplay() {
    uint32_t view = 0;
    if (const int32_t result = QpNewView(&view, QP_NEW_VIEW_FLAGS, 0); result != 0) return result;
    const struct {
        int32_t tag;
        int32_t value;
    } start[] = {{PaintTag::ViewScale, 0},
                 {PaintTag::ViewMode, VIEW_MODE_VALUE},
                 {PaintTag::ViewQuality, VIEW_QUALITY_VALUE}};
    // g_display takes the view only after every starting value is in. If one is refused, the view
    // is freed here, since no one else holds its handle yet.
    for (const auto& property : start) {
        if (const int32_t result = QpSetViewProperty(view, property.tag, 0, 0, property.value); result != 0) {
            QpFreeView(view);
            return result;
        }
    }
    g_display = view;
    return 0;
}

// A value the page cannot give leaves the answer words as they were: the caller keeps its own.
int32_t GetImageTag(uint32_t page, int32_t tag, int32_t* answer) {
    int32_t value = 0;
    switch (tag) {
        case PaintTag::ImageWidth:
        case PaintTag::ImageLength:
            if (QpGetTag(page, tag, &value) == 0) answer[0] = value;
            return 0;
        case PaintTag::XResolution:
        case PaintTag::YResolution:
            // Packed: the numerator in the low half, the denominator in the high.
            if (QpGetTag(page, tag, &value) == 0) {
                // For example, 0x0001012C gives 300 in answer[0] and 1 in answer[1]. The unsigned
                // casts keep the shift from copying a sign bit into the denominator.
                answer[0] = static_cast<int32_t>(static_cast<uint32_t>(value) & LOW_HALF);
                answer[1] = static_cast<int32_t>(static_cast<uint32_t>(value) >> OPERATION_BITS);
            }
            return 0;
        default:
            return PIX_ERR_NOTAG;
    }
}

}  // namespace

int32_t ISISAPI PreviewPageCallback(int32_t opword, int32_t param, int32_t pageValue) {
    const auto page = static_cast<uint32_t>(pageValue);
    // For example, opword 0x01020003 holds operation 3 and tag 0x0102.
    const int32_t operation = static_cast<int32_t>(static_cast<uint32_t>(opword) & LOW_HALF);
    const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(opword) >> OPERATION_BITS);
    switch (operation) {
        case PaintOperation::Open:
            if (!page) return PIX_ERR_NO_PAGE_IMAGE;
            FreeDisplay();
            return CreateDisplay();
        case PaintOperation::Close:
            FreeDisplay();
            return 0;
        case PaintOperation::GetImageTag:
            if (!page) return PIX_ERR_NO_PAGE_IMAGE;
            // For this operation param is the address of the answer words. Widening it through
            // uint32_t keeps an address with the top bit set from being sign-extended.
            return GetImageTag(
                page, tag, reinterpret_cast<int32_t*>(static_cast<uintptr_t>(static_cast<uint32_t>(param))));
        case PaintOperation::SetViewTag:
            if (!page) return PIX_ERR_NO_PAGE_IMAGE;
            if (!g_display) {
                if (const int32_t result = CreateDisplay(); result != 0) return result;
            }
            return QpSetViewProperty(g_display, tag, 0, 0, param);
        case PaintOperation::Paint: {
            if (!page) return PIX_ERR_NO_PAGE_IMAGE;
            if (!g_display && CreateDisplay() != 0) return 0;
            const auto* request =
                reinterpret_cast<const PaintRequest*>(static_cast<uintptr_t>(static_cast<uint32_t>(param)));
            if (!request) return PIX_ERR_PARAM;
            return QpDrawPage(nullptr, request->dc, page, g_display, QP_DRAW_FLAG_PREVIEW, &request->client,
                              &request->clipBox, 0, 0, QP_DRAW_MODE_PREVIEW, 0, 0);
        }
        default:
            return PIX_ERR_NOT_AVAILABLE;
    }
}
