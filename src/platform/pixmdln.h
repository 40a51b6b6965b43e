#pragma once
// The page-image library PIXMDLN.DLL, loaded by name for the filter thread and bound entry by
// entry (undecorated names). Its page images are those of the ISIS runtime's qdpixm.dll: a
// handle from PixmPageNew can be played out by the runtime's "FROMPIXM" module.

#include <cstdint>

#include "platform/callconv.h"

namespace pixmdln {

constexpr const char* LIBRARY_NAME = "PIXMDLN.DLL";

// Once after loading, and once before freeing.
using InitializeProc = int32_t(ISISAPI*)();
using DoneProc = int32_t(ISISAPI*)();
// A new, empty page image in `*page`; 0, else a negative ISIS error code.
using PageNewProc = int32_t(ISISAPI*)(uint32_t* page);
using PageFreeProc = int32_t(ISISAPI*)(uint32_t page);
// Reads a tag of the page into `*value`: 0 when the page has it.
using PageGetProc = int32_t(ISISAPI*)(uint32_t page, int32_t tag, int32_t* value);
using PageSetProc = int32_t(ISISAPI*)(uint32_t page, int32_t tag, int32_t value);
// Appends page data: 0, else a negative ISIS error code.
using PageStoreHugeProc = int32_t(ISISAPI*)(uint32_t page, const void* data, uint32_t bytes);
// The page's data is complete: 0, else a negative ISIS error code.
using PageEndProc = int32_t(ISISAPI*)(uint32_t page);

constexpr const char* INITIALIZE = "PixmInitialize";
constexpr const char* DONE = "PixmDone";
constexpr const char* PAGE_NEW = "PixmPageNew";
constexpr const char* PAGE_GET = "PixmPageGet";
constexpr const char* PAGE_FREE = "PixmPageFree";
constexpr const char* PAGE_SET = "PixmPageSet";
constexpr const char* PAGE_STORE_HUGE = "PixmPageStoreHuge";
constexpr const char* PAGE_END = "PixmPageEnd";

}  // namespace pixmdln
