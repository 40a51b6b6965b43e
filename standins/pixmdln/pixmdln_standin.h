#pragma once
// The tests' side of the PIXMDLN.DLL stand-in. Its entries (platform/pixmdln.h) pass each call on
// to the page images of qdpixm.dll and record it; these entries, found by name with
// GetProcAddress, read the records back and ask for failures.

#include <cstdint>

#include "common/standin_api.h"

// The entries as the records and StandinFailNext name them.
namespace PixmdlnEntry {
constexpr int32_t INITIALIZE = 1;
constexpr int32_t DONE = 2;
constexpr int32_t PAGE_NEW = 3;
constexpr int32_t PAGE_FREE = 4;
constexpr int32_t PAGE_GET = 5;
constexpr int32_t PAGE_SET = 6;
constexpr int32_t PAGE_STORE_HUGE = 7;
constexpr int32_t PAGE_END = 8;
}  // namespace PixmdlnEntry

// One call the stand-in received.
struct PixmdlnCall {
    int32_t entry;
    uint32_t page;   // the page handle passed, or PAGE_NEW: the handle made; 0 for none
    int32_t tag;     // PAGE_GET, PAGE_SET
    int32_t value;   // PAGE_SET: the value; PAGE_GET: the value read
    uint32_t bytes;  // PAGE_STORE_HUGE: the byte count
    int32_t result;  // what the call answered
};
static_assert(sizeof(PixmdlnCall) == 24);

using PixmdlnGetCallProc = int32_t(ISISAPI*)(int32_t index, PixmdlnCall* call);
