#pragma once
// The tests' side of the qdpixm.dll stand-in. Its ordinals record what they were asked; these
// entries, found by name with GetProcAddress, read the records back, ask for failures and look
// into the page images. The runtime's own modules in qddflt.dll read page images through the
// same entries.
//
// Every ordinal answers a status: 0, or PIX_ERR_PARAM for a page handle the library does not
// know (never made, or freed). The driver declares those whose answer it does not use without
// one (platform/isis_runtime.h); a test that wants the status finds the ordinal with
// GetProcAddress and calls it through the types below.

#include <cstdint>

#include "common/standin_api.h"

namespace QdpixmOrdinal {
constexpr int32_t DETACH_THREAD = 4;
constexpr int32_t ATTACH_THREAD = 5;
constexpr int32_t NEW_PAGE = 10;
constexpr int32_t FREE_PAGE = 11;
constexpr int32_t SET_TAG = 12;
constexpr int32_t GET_TAG = 13;
constexpr int32_t APPEND_ROW = 14;
constexpr int32_t END_PAGE = 15;
constexpr int32_t APPEND_DATA = 19;
constexpr int32_t MAKE_RATIONAL = 113;
constexpr int32_t NEW_VIEW = 20;
constexpr int32_t FREE_VIEW = 21;
constexpr int32_t SET_VIEW_PROPERTY = 22;
constexpr int32_t DRAW_PAGE = 42;
}  // namespace QdpixmOrdinal

// One call the stand-in received. The views' ordinals record the view where a page would be (the
// handle made, for NEW_VIEW), and SET_VIEW_PROPERTY the property and value as a tag's; DRAW_PAGE
// records the page, the view as `tag`, the flags as `value` and the mode as `bytes`.
struct QdpixmCall {
    int32_t ordinal;
    uint32_t page;    // the page handle passed, or NEW_PAGE: the handle made; 0 for none
    int32_t tag;      // SET_TAG, GET_TAG: the tag; MAKE_RATIONAL: the numerator
    int32_t value;    // SET_TAG: the value; GET_TAG: the value read; MAKE_RATIONAL: the denominator
    int32_t bytes;    // APPEND_DATA, APPEND_ROW: the byte count
    int32_t result;   // what the call answered
    uint32_t thread;  // the calling thread's id
};
static_assert(sizeof(QdpixmCall) == 28);

using QdpixmGetCallProc = int32_t(ISISAPI*)(int32_t index, QdpixmCall* call);

// What a page image holds.
struct QdpixmPageInfo {
    int32_t tagCount;
    uint32_t byteCount;
    int32_t ended;  // 1 once QpEndPage was called, else 0
};
static_assert(sizeof(QdpixmPageInfo) == 12);

// StandinLiveViews(): views made and not yet freed.
constexpr const char* STANDIN_LIVE_VIEWS = "StandinLiveViews";

// StandinLivePages(): page images made and not yet freed.
constexpr const char* STANDIN_LIVE_PAGES = "StandinLivePages";
using StandinLivePagesProc = int32_t(ISISAPI*)();
// StandinPageInfo(page, info): 0 and the page's counts, or PIX_ERR_PARAM for an unknown page.
constexpr const char* STANDIN_PAGE_INFO = "StandinPageInfo";
using StandinPageInfoProc = int32_t(ISISAPI*)(uint32_t page, QdpixmPageInfo* info);
// StandinPageTag(page, index, tag, value): the index-th tag of the page in ascending tag order;
// 0, PIX_ERR_NOTAG past the last one, PIX_ERR_PARAM for an unknown page.
constexpr const char* STANDIN_PAGE_TAG = "StandinPageTag";
using StandinPageTagProc = int32_t(ISISAPI*)(uint32_t page, int32_t index, int32_t* tag, int32_t* value);
// StandinPageBytes(page, offset, buffer, size): copies up to `size` bytes of the page's data from
// `offset` on; the bytes copied, or PIX_ERR_PARAM for an unknown page.
constexpr const char* STANDIN_PAGE_BYTES = "StandinPageBytes";
using StandinPageBytesProc = int32_t(ISISAPI*)(uint32_t page, uint32_t offset, void* buffer, int32_t size);

// The ordinals whose status the driver does not read, as a test calls them to see it.
using QpPageStatusProc = int32_t(ISISAPI*)(uint32_t page);  // FREE_PAGE, END_PAGE
using QpSetTagStatusProc = int32_t(ISISAPI*)(uint32_t page, int32_t tag, int32_t value);
using QpAppendStatusProc = int32_t(ISISAPI*)(uint32_t page, const void* data, int32_t bytes);
