#pragma once
// The tests' side of the qddflt.dll stand-in. Its runtime ordinals record what the driver sent;
// these entries, found by name with GetProcAddress, read the records back and ask for failures.

#include <cstdint>

#include "common/standin_api.h"

namespace QddfltOrdinal {
constexpr int32_t PASS_MESSAGE = 23;
constexpr int32_t ERROR_TEXT = 44;
}  // namespace QddfltOrdinal

// One call the stand-in received.
struct QddfltCall {
    int32_t ordinal;
    uint32_t module;   // the handle block passed, as a 32-bit value; 0 for none
    uint32_t message;  // PASS_MESSAGE: the message; ERROR_TEXT: the code
    int32_t lParam1;   // PASS_MESSAGE: lParam1; ERROR_TEXT: the buffer's size
    int32_t lParam2;   // PASS_MESSAGE: lParam2; ERROR_TEXT: 0
    int32_t result;    // what the call answered
};
static_assert(sizeof(QddfltCall) == 24);

using QddfltGetCallProc = int32_t(ISISAPI*)(int32_t index, QddfltCall* call);
