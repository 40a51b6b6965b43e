#pragma once
// The tests' side of the elevated share object's stand-in, elevshare.dll.
//
// Windows makes the object through the elevation moniker, "Elevation:Administrator!new:{class}",
// which starts its local server elevated. Wine has no such moniker, so the stand-in brings one:
// its registration (regsvr32) names the class of an "Elevation" moniker, and while a test has
// started the stand-in's "server" (ElevatedShareStandinStart, in the test's own apartment),
// the moniker's class and the share object's class are there as local servers. Binding the
// moniker then makes the share object of the class the display name names, in the class context
// that the bind options ask for.
//
// The stand-in records the binding and every call of the object's two methods, and answers 0
// or the failure a test asked for (StandinFailNext with one of ElevatedShareEntry).

#include <cstdint>

#include "common/standin_api.h"

constexpr const char* ELEVATED_SHARE_STANDIN_LIBRARY = "elevshare.dll";
constexpr const char* ELEVATED_SHARE_STANDIN_START = "ElevatedShareStandinStart";
constexpr const char* ELEVATED_SHARE_STANDIN_STOP = "ElevatedShareStandinStop";

// {6E1A3C52-8F0B-4C77-A1D2-3B5E9F0C7A41}: the stand-in's "Elevation" moniker class.
constexpr const char* ELEVATION_MONIKER_STANDIN_CLASS = "{6E1A3C52-8F0B-4C77-A1D2-3B5E9F0C7A41}";
constexpr const char* ELEVATION_MONIKER_PROGID = "Elevation";

namespace ElevatedShareEntry {
constexpr int32_t BIND = 1;           // the moniker bound to the object
constexpr int32_t CREATE_SHARE = 9;   // the ninth slot
constexpr int32_t DELETE_SHARE = 10;  // the tenth slot
}  // namespace ElevatedShareEntry

constexpr size_t ELEVATED_SHARE_TEXT_SIZE = 260;

struct ElevatedShareCall {
    int32_t entry;   // ElevatedShareEntry
    int32_t result;  // what the call answered
    // BIND: the bind options as the driver gave them.
    uint32_t bindOptionsSize;
    uint32_t classContext;
    uint32_t ownerWindow;
    // CREATE_SHARE: path, share and remark; DELETE_SHARE: the share (in path's place: share).
    char path[ELEVATED_SHARE_TEXT_SIZE];
    char share[ELEVATED_SHARE_TEXT_SIZE];
    char remark[ELEVATED_SHARE_TEXT_SIZE];
};

using ElevatedShareStartProc = int32_t(ISISAPI*)();  // an HRESULT
using ElevatedShareStopProc = void(ISISAPI*)();
using ElevatedShareGetCallProc = int32_t(ISISAPI*)(int32_t index, ElevatedShareCall* call);
