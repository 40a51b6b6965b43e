#pragma once
// The entries that every stand-in of the ISIS runtime exports by name for the tests; the
// driver's import libraries do not know them. Tests find them with GetProcAddress.

#include <cstdint>

#include "platform/callconv.h"

constexpr const char* STANDIN_CALL_COUNT = "StandinCallCount";
constexpr const char* STANDIN_GET_CALL = "StandinGetCall";
constexpr const char* STANDIN_RESET = "StandinReset";
constexpr const char* STANDIN_FAIL_NEXT = "StandinFailNext";

using StandinCallCountProc = int32_t(ISISAPI*)();  // calls received since the last reset
using StandinResetProc = void(ISISAPI*)();         // forgets the calls and the failures asked for
// The next call of `ordinal` does nothing but answer `result`.
using StandinFailNextProc = void(ISISAPI*)(int32_t ordinal, int32_t result);
// StandinGetCall(index, record): 0 and the record, or -1 past the calls kept. Each stand-in has
// its own record type.
