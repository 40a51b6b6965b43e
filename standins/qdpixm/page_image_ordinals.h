#pragma once
// The page-image ordinals of qdpixm.dll as the stand-in defines them and as the runtime's other
// stand-ins (qddflt.dll, PIXMDLN.DLL) call them: each answers a status, also those that the
// driver declares without one (platform/isis_runtime.h). The two declarations never meet in one
// file.

#include <windows.h>

#include <cstdint>

#include "platform/callconv.h"

extern "C" {

int32_t ISISAPI QpAttachThread();
int32_t ISISAPI QpDetachThread();
int32_t ISISAPI QpNewPage(uint32_t* page);
int32_t ISISAPI QpFreePage(uint32_t page);
int32_t ISISAPI QpSetTag(uint32_t page, int32_t tag, int32_t value);
int32_t ISISAPI QpGetTag(uint32_t page, int32_t tag, int32_t* value);
int32_t ISISAPI QpAppendData(uint32_t page, const void* data, int32_t bytes);
int32_t ISISAPI QpAppendRow(uint32_t page, const void* row, int32_t bytes);
int32_t ISISAPI QpEndPage(uint32_t page);
// The packed fraction of a rational tag: numerator in the low 16 bits, denominator in the high.
int32_t ISISAPI QpMakeRational(int32_t numerator, int32_t denominator, int32_t flags);
// Views over page images, and drawing a page through one.
int32_t ISISAPI QpNewView(uint32_t* view, int32_t flags, uint32_t page);
int32_t ISISAPI QpFreeView(uint32_t view);
int32_t ISISAPI QpSetViewProperty(uint32_t view, int32_t property, int32_t reserved, int32_t form,
                                  int32_t value);
int32_t ISISAPI QpDrawPage(HWND window, HDC dc, uint32_t page, uint32_t view, int32_t flags,
                           const RECT* target, const RECT* clip, int32_t reserved1, int32_t reserved2,
                           int32_t mode, int32_t reserved3, int32_t reserved4);

}  // extern "C"
