#pragma once
// The tests' side of the WFAPI.DLL stand-in: the Citrix server API inside a session, and the ICA
// client engine at the far end of its one virtual channel.
//
// Without a client end attached, the far end is the test itself: what the driver writes is
// kept for StandinTakeWritten, what StandinInject gives is what the driver reads, and the
// client's channel data is the scripted record (StandinSetClientData).
//
// With a client end attached (StandinAttachClient, given a virtual driver's procedure table),
// the stand-in plays the client engine: it loads and opens the virtual driver, answers its
// library look-ups, its open-channel query and its write hook, polls it from a thread of its
// own, and moves bytes: each write of the server end reaches the virtual driver's arrival
// procedure in pieces of the channel's size, each packet the virtual driver writes through the
// output procedures is what the server end reads. The channel data is then what the virtual
// driver's information procedure fills, and the channel opens only under the virtual driver's
// own channel name.
//
// Every entry is recorded. Failures on request: FailNext(entry, last error) makes the entry's
// next call fail with that last error; the session's first byte, a broken channel and the
// library's absence are scripted below.

#include <cstdint>

#include "common/standin_api.h"
#include "platform/citrix_api.h"

constexpr const char* WFAPI_STANDIN_LIBRARY = "WFAPI.DLL";

namespace WfapiEntry {
constexpr int32_t CHANNEL_OPEN = 1;
constexpr int32_t CHANNEL_QUERY = 2;
constexpr int32_t SESSION_QUERY = 3;
constexpr int32_t CHANNEL_CLOSE = 4;
constexpr int32_t FREE_MEMORY = 5;
constexpr int32_t CHANNEL_WRITE = 6;
constexpr int32_t CHANNEL_READ = 7;
// The client engine's side, for the record.
constexpr int32_t ENGINE_LOOKUP = 20;        // name: the library table's
constexpr int32_t ENGINE_OPEN_CHANNEL = 21;  // name: the channel's; detail: its number
constexpr int32_t ENGINE_WRITE_HOOK = 22;    // detail: the maximum write size given
constexpr int32_t ENGINE_ARRIVAL = 23;       // length: the piece's bytes
constexpr int32_t ENGINE_WRITE = 24;         // length: the packet's bytes, header not counted
constexpr int32_t ENGINE_POLL = 25;          // result: the poll's answer (not recorded when 21)
}  // namespace WfapiEntry

// A set environment variable of this name makes the library refuse to load, as if it were absent.
constexpr const char* WFAPI_STANDIN_ABSENT_VARIABLE = "WFAPI_STANDIN_ABSENT";

// The number of the channel the engine opens, and the engine's largest write by default.
constexpr uint16_t WFAPI_STANDIN_CHANNEL = 5;
constexpr uint16_t WFAPI_STANDIN_MAX_WRITE = 2048;
// The client data's maximum data size when nothing else is scripted.
constexpr uint16_t WFAPI_STANDIN_MAX_DATA = 1600;
// The last error of a read or write on a broken channel.
constexpr uint32_t WFAPI_STANDIN_BROKEN_ERROR = 31;  // ERROR_GEN_FAILURE

struct WfapiCall {
    int32_t entry;   // WfapiEntry
    int32_t result;  // what the call answered (BOOL, handle bits, or the procedure's answer)
    int32_t length;  // bytes asked for, written or read
    int32_t detail;  // read: the time-out; query: the class; see WfapiEntry for the engine's
    char name[16];
};
static_assert(sizeof(WfapiCall) == 32);

extern "C" {
using WfapiGetCallProc = int32_t(ISISAPI*)(int32_t index, WfapiCall* call);
// The first byte of the session number the session query answers (default 0, the console session).
using WfapiSetSessionProc = void(ISISAPI*)(uint8_t firstByte);
// The client data the channel query answers while no client end is attached.
using WfapiSetClientDataProc = void(ISISAPI*)(const CitrixModuleInfo* data);
// A broken channel fails every read and write with WFAPI_STANDIN_BROKEN_ERROR.
using WfapiBreakChannelProc = void(ISISAPI*)(int32_t broken);
// One packet for the server end to read, as a client would have written it.
using WfapiInjectProc = void(ISISAPI*)(const uint8_t* bytes, int32_t length);
// The next write of the server end, waited for up to `timeoutMs`: its length (at most `size`
// bytes copied), or -1 when none came.
using WfapiTakeWrittenProc = int32_t(ISISAPI*)(uint8_t* buffer, int32_t size, int32_t timeoutMs);
// Plays the client engine towards `procedures`: load, open (its answer is returned), then polls.
using WfapiAttachClientProc = int32_t(ISISAPI*)(const CitrixVirtualDriverTable* procedures,
                                                uint16_t maximumWriteSize);
// Stops polling, then closes and unloads the virtual driver.
using WfapiDetachClientProc = void(ISISAPI*)();
// Blocks of the API's memory handed out and not yet given back with WFFreeMemory.
using WfapiOutstandingMemoryProc = int32_t(ISISAPI*)();
}

constexpr const char* WFAPI_SET_SESSION = "StandinSetSession";
constexpr const char* WFAPI_SET_CLIENT_DATA = "StandinSetClientData";
constexpr const char* WFAPI_BREAK_CHANNEL = "StandinBreakChannel";
constexpr const char* WFAPI_INJECT = "StandinInject";
constexpr const char* WFAPI_TAKE_WRITTEN = "StandinTakeWritten";
constexpr const char* WFAPI_ATTACH_CLIENT = "StandinAttachClient";
constexpr const char* WFAPI_DETACH_CLIENT = "StandinDetachClient";
constexpr const char* WFAPI_OUTSTANDING_MEMORY = "StandinOutstandingMemory";
