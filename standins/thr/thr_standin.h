#pragma once
// The tests' side of the THR.DLL stand-in: the calls it received, read back through its entries
// found by name (see common/standin_api.h), and failures asked for by entry.

#include <cstdint>

#include "common/standin_api.h"

namespace ThrEntry {
constexpr int32_t VER_LEN = 1;
constexpr int32_t VER_COPY = 2;
constexpr int32_t ENUM = 3;
constexpr int32_t PROP_NUM = 4;
constexpr int32_t PROP_HNDL = 5;
constexpr int32_t OPEN = 6;
constexpr int32_t CLOSE = 7;
constexpr int32_t INIT = 8;
constexpr int32_t DEINIT = 9;
}  // namespace ThrEntry

// The kinds of thresholder the stand-in reports, by index: types 1, 2 and 3.
constexpr int32_t THR_STANDIN_TYPE_COUNT = 3;
constexpr const char* THR_STANDIN_VERSION = "Stand-in thresholder 1.0";

struct ThrCall {
    int32_t entry;   // ThrEntry
    int32_t result;  // what the call answered
    int32_t detail;  // PROP_NUM: the index; OPEN: the record's kind
    uint32_t mode;   // OPEN: the mode asked for
};
static_assert(sizeof(ThrCall) == 16);

using ThrGetCallProc = int32_t(ISISAPI*)(int32_t index, ThrCall* call);
