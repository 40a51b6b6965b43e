// Operations whose concerns this build of the framework does not contain: the dialogs, the tag
// files and presets, gamma and dither files, the counters, network set-up and the page
// pipeline. Each answers PIX_ERR_NOT_AVAILABLE, so that a host is never told that something
// happened which did not.

#include "core/driver_base.h"

int32_t SDKDriverBaseC::SetDialog(HWND, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::SetMoreDialog(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::AboutDialog(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::AreaDialog(HWND, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ExtendedDialog(HWND, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::WiaDialog(HWND, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ConfigureDialog(HWND) { Raise(PIX_ERR_NOT_AVAILABLE); }

void SDKDriverBaseC::TagSaveFile(const char*, const char*) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::TagRestoreFile(const char*, const char*) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::TagSaveFileEx(void*, void*) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::TagRestoreFileEx(void*, void*) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ProfileSave(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ProfileDelete(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ProfileImport(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }

int32_t SDKDriverBaseC::SendGamma(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::SendDither(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ReadGammaFile(int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ReadDitherFile(int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::GetCounterTags(int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::SetCounterTags(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }

int32_t SDKDriverBaseC::NetworkShareScanner(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::NetworkStopSharing(int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::NetworkAddConfig(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::NetworkDeleteConfig(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }

void SDKDriverBaseC::StartPage(bool) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::EStack(PixHandleBlock*, uint32_t, int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::PutData(int32_t, int32_t, int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
void SDKDriverBaseC::Forward(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::PageLoaded(int32_t) { Raise(PIX_ERR_NOT_AVAILABLE); }
int32_t SDKDriverBaseC::ScanAheadClear() { Raise(PIX_ERR_NOT_AVAILABLE); }
