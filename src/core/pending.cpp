// Operations whose concerns this build of the framework does not contain yet: the network
// set-up dialog and the gamma and dither file readers. Each answers PIX_ERR_NOT_AVAILABLE, so
// that a host is never told that something happened which did not.

#include "core/driver_base.h"

int32_t SDKDriverBaseC::NetworkOpenDialog(int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }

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
