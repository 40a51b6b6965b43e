// Operations whose concerns this build of the framework does not contain yet: the gamma and
// dither file readers, and the painting of a preview page. Each answers PIX_ERR_NOT_AVAILABLE,
// so that a host is never told that something happened which did not.

#include "core/driver_base.h"
#include "ui/preview/preview_page_callback.h"

int32_t SDKDriverBaseC::LoadGammaTable(SDKTagBaseC*, SDKTagBaseC*, HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::LoadDitherPattern(SDKTagBaseC*, SDKTagBaseC*, SDKTagBaseC*, HWND) {
    Raise(PIX_ERR_NOT_AVAILABLE);
}

// The gamma editor.
int32_t SDKDriverBaseC::HistogramControlProc(int32_t, int32_t, int32_t, int32_t, int32_t) {
    Raise(PIX_ERR_NOT_AVAILABLE);
}
int32_t SDKDriverBaseC::GammaListDblClk(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::GammaControlProc(int32_t, int32_t, int32_t, int32_t, int32_t) {
    Raise(PIX_ERR_NOT_AVAILABLE);
}
int32_t SDKDriverBaseC::GammaLoad(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::GammaSave(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::GammaDelete(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::GammaLoadStart(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::GammaReset(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }

// The preview page's callback is installed and removed like any other, but draws nothing yet.
int32_t ISISAPI PreviewPageCallback(int32_t event, int32_t, int32_t) {
    return event == PAINT_EVENT_INSTALLED || event == PAINT_EVENT_REMOVED ? 0 : PIX_ERR_NOT_AVAILABLE;
}
