// Operations whose concerns this build of the framework does not contain yet: the painting of
// a preview page. It answers PIX_ERR_NOT_AVAILABLE, so that a host is never told that something
// happened which did not.

#include "core/driver_base.h"
#include "ui/preview/preview_page_callback.h"

// The preview page's callback is installed and removed like any other, but draws nothing yet.
int32_t ISISAPI PreviewPageCallback(int32_t event, int32_t, int32_t) {
    return event == PAINT_EVENT_INSTALLED || event == PAINT_EVENT_REMOVED ? 0 : PIX_ERR_NOT_AVAILABLE;
}
