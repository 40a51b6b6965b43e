#pragma once
// The tests' side of the THR.DLL stand-in: the calls it received, read back through its entries
// found by name (see common/standin_api.h), and failures asked for by entry.
//
// Its thresholders do the work: 8-bit grey, and colour by its luminance, against one level from
// brightness and contrast, into 1-bit lines of the source's width (a set bit is white, the first
// pixel in the high bit, no padding) at the source's resolutions. JPEG data is refused.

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
constexpr int32_t SET_GENERIC = 10;
constexpr int32_t WRITE = 11;
constexpr int32_t READ = 12;
}  // namespace ThrEntry

// The kinds of thresholder the stand-in reports, by index: types 1, 2 and 3.
constexpr int32_t THR_STANDIN_TYPE_COUNT = 3;
constexpr const char* THR_STANDIN_VERSION = "Stand-in thresholder 1.0";

// The stand-in's own answers, besides those the tests ask for.
constexpr int32_t THR_STANDIN_FAILED = 1;       // a missing record or an unknown thresholder
constexpr int32_t THR_STANDIN_BAD_METHOD = 2;   // a generic set-up of another method
constexpr int32_t THR_STANDIN_UNSUPPORTED = 3;  // JPEG, or samples it cannot threshold
constexpr int32_t THR_STANDIN_NO_JOB = 4;       // a job it does not run, or one already read out

struct ThrCall {
    int32_t entry;   // ThrEntry
    int32_t result;  // what the call answered
    int32_t detail;  // PROP_NUM: the index; OPEN: the record's kind; WRITE: the source bytes;
                     // READ: the result bytes
    uint32_t mode;   // OPEN: the mode asked for
    // SET_GENERIC: brightness, contrast, method. WRITE: the job's handle as it came, source
    // width, length, bits per sample, samples per pixel, x resolution. READ: result width,
    // length, x and y resolution.
    int32_t args[6];
};
static_assert(sizeof(ThrCall) == 40);

using ThrGetCallProc = int32_t(ISISAPI*)(int32_t index, ThrCall* call);
