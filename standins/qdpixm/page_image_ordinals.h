#pragma once
// The page-image ordinals of qdpixm.dll as the stand-in defines them and as the runtime's other
// stand-ins (qddflt.dll, PIXMDLN.DLL) call them: each answers a status, also those that the
// driver declares without one (platform/isis_runtime.h). The two declarations never meet in one
// file.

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

}  // extern "C"
