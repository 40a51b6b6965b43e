#pragma once
// The tests' side of the qddflt.dll stand-in. Its runtime ordinals record what the driver sent;
// these entries, found by name with GetProcAddress, read the records back and ask for failures.

#include <cstdint>

#include "common/standin_api.h"

namespace QddfltOrdinal {
constexpr int32_t ALLOC_BLOCK = 1;
constexpr int32_t FREE_BLOCK = 3;
constexpr int32_t PASS_MESSAGE = 23;
constexpr int32_t OPEN_MODULE = 29;
constexpr int32_t CLOSE_MODULE = 30;
constexpr int32_t ERROR_TEXT = 44;
constexpr int32_t INVERT_BYTES = 53;
constexpr int32_t START_MODULE = 70;
}  // namespace QddfltOrdinal

// One call the stand-in received.
struct QddfltCall {
    int32_t ordinal;
    uint32_t module;   // the handle block passed, or the module record; 0 for none
    uint32_t message;  // PASS_MESSAGE: the message; ERROR_TEXT: the code; OPEN_MODULE: the flags
    int32_t lParam1;   // PASS_MESSAGE: lParam1; ERROR_TEXT: the buffer's size
    int32_t lParam2;   // PASS_MESSAGE: lParam2; START_MODULE: the parameter
    int32_t result;    // what the call answered
    char name[32];     // OPEN_MODULE: the module's name, cut to fit
};
static_assert(sizeof(QddfltCall) == 56);

using QddfltGetCallProc = int32_t(ISISAPI*)(int32_t index, QddfltCall* call);
