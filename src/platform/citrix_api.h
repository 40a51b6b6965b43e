#pragma once
// The two sides of a Citrix virtual channel as this driver meets them.
//
// The server API (WFAPI.DLL, loaded at run time, its entries found by their undecorated names):
// inside a session the driver opens a virtual channel by name towards the user's computer,
// reads the client's channel data, and writes and reads bytes on it.
//
// The ICA client's virtual-driver interface: on the user's computer the client engine calls a
// virtual driver through a table of eight procedures, and the driver calls the engine back
// through the engine's own table (reached through the link in the open record) and through the
// four output procedures that the engine hands over with the write hook.
//
// Every procedure uses the standard calling convention. Records are little-endian.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"

// Server API --------------------------------------------------------------------------------

constexpr const char* WFAPI_LIBRARY = "WFAPI.DLL";

constexpr const char* WF_VIRTUAL_CHANNEL_OPEN = "WFVirtualChannelOpen";
constexpr const char* WF_VIRTUAL_CHANNEL_QUERY = "WFVirtualChannelQuery";
constexpr const char* WF_QUERY_SESSION_INFORMATION = "WFQuerySessionInformationA";
constexpr const char* WF_VIRTUAL_CHANNEL_CLOSE = "WFVirtualChannelClose";
constexpr const char* WF_FREE_MEMORY = "WFFreeMemory";
constexpr const char* WF_VIRTUAL_CHANNEL_WRITE = "WFVirtualChannelWrite";
constexpr const char* WF_VIRTUAL_CHANNEL_READ = "WFVirtualChannelRead";

// The server and the session the calling process runs on.
inline HANDLE const WF_CURRENT_SERVER = nullptr;
constexpr DWORD WF_CURRENT_SESSION = static_cast<DWORD>(-1);

// Session information: the session's number; its first byte is 0 in the console session.
constexpr int32_t WF_SESSION_INFO_SESSION_NUMBER = 4;
// Channel information: the client's channel data (a CitrixModuleInfo).
constexpr int32_t WF_CHANNEL_INFO_CLIENT_DATA = 0;

// A read that found nothing within its time-out fails with this last error.
constexpr DWORD WF_READ_TIMED_OUT = WAIT_TIMEOUT;  // 258

extern "C" {
using WFVirtualChannelOpenProc = HANDLE(WINAPI*)(HANDLE server, DWORD session, char* channelName);
// `*buffer` is the API's memory, freed with WFFreeMemory.
using WFVirtualChannelQueryProc = BOOL(WINAPI*)(HANDLE channel, int32_t infoClass, void** buffer,
                                                DWORD* bytesReturned);
using WFQuerySessionInformationAProc = BOOL(WINAPI*)(HANDLE server, DWORD session, int32_t infoClass,
                                                     char** buffer, DWORD* bytesReturned);
using WFVirtualChannelCloseProc = BOOL(WINAPI*)(HANDLE channel);
using WFFreeMemoryProc = void(WINAPI*)(void* memory);
using WFVirtualChannelWriteProc = BOOL(WINAPI*)(HANDLE channel, char* bytes, ULONG length, ULONG* written);
// Waits up to `timeoutMs` for data, then gives at most `length` bytes.
using WFVirtualChannelReadProc = BOOL(WINAPI*)(HANDLE channel, ULONG timeoutMs, char* buffer, ULONG length,
                                               ULONG* read);
}

// The client's module information for a virtual channel: what the virtual driver's information
// procedure fills and what the server reads as the channel's client data.
#pragma pack(push, 1)
struct CitrixModuleInfo {
    uint16_t byteCount;  // CITRIX_MODULE_INFO_SIZE
    uint8_t moduleCount;
    uint8_t moduleClass;  // CITRIX_MODULE_CLASS_VIRTUAL_DRIVER
    uint8_t versionLow;
    uint8_t versionHigh;
    char moduleName[13];
    char hostModuleName[9];  // CITRIX_HOST_MODULE_NAME
    uint16_t moduleDate;
    uint16_t moduleTime;
    uint32_t moduleSize;
    uint32_t channelMask;
    uint32_t flags;  // 0
    uint8_t reserved[4];
    uint16_t maxDataSize;  // the largest piece the client takes at once
};
#pragma pack(pop)
static_assert(sizeof(CitrixModuleInfo) == 50 && offsetof(CitrixModuleInfo, moduleClass) == 3 &&
              offsetof(CitrixModuleInfo, versionLow) == 4 && offsetof(CitrixModuleInfo, versionHigh) == 5 &&
              offsetof(CitrixModuleInfo, hostModuleName) == 19 &&
              offsetof(CitrixModuleInfo, moduleDate) == 28 && offsetof(CitrixModuleInfo, channelMask) == 36 &&
              offsetof(CitrixModuleInfo, flags) == 40 && offsetof(CitrixModuleInfo, maxDataSize) == 48);

constexpr uint16_t CITRIX_MODULE_INFO_SIZE = sizeof(CitrixModuleInfo);
constexpr uint8_t CITRIX_MODULE_CLASS_VIRTUAL_DRIVER = 3;
constexpr uint8_t CITRIX_MODULE_VERSION = 1;
constexpr const char* CITRIX_HOST_MODULE_NAME = "ICA";

// Virtual-driver interface ------------------------------------------------------------------

// Answers of the procedures on both sides.
constexpr int32_t VD_OK = 0;
constexpr int32_t VD_NOTHING_TO_SEND = 21;   // a poll found nothing queued
constexpr int32_t VD_NO_OUTPUT_BUFFER = 30;  // the engine had no output buffer to give
constexpr int32_t VD_BUFFER_TOO_SMALL = 1004;
constexpr int32_t VD_MISSING_ARGUMENT = 1011;  // also: the engine has no procedure table

// Every procedure of a table: (the caller's link or record, a record, the record's size).
extern "C" {
using VdProcedure = int32_t(ISISAPI*)(void* link, void* record, uint16_t* size);
}

// The slots of a procedure table, the driver's and the engine's alike.
enum VdProcedureIndex : uint32_t {
    VD_PROC_LOAD = 0,
    VD_PROC_UNLOAD = 1,
    VD_PROC_OPEN = 2,
    VD_PROC_CLOSE = 3,
    VD_PROC_INFORMATION = 4,
    VD_PROC_POLL = 5,
    VD_PROC_QUERY_INFORMATION = 6,
    VD_PROC_SET_INFORMATION = 7,
    VD_PROCEDURE_COUNT = 8,
};

struct CitrixVirtualDriverTable {
    VdProcedure procedures[VD_PROCEDURE_COUNT];
};
static_assert(sizeof(CitrixVirtualDriverTable) == 32);

extern "C" {
// The engine's look-up of one of its library tables by name: VD_OK and the table.
using VdLibraryLookup = int32_t(ISISAPI*)(const char* name, void** table);
}

// Given to the load procedure (its link): the engine's look-up in, the driver's table out.
struct VdLoadRecord {
    uint32_t procedureCount;                     // out: VD_PROCEDURE_COUNT
    const CitrixVirtualDriverTable* procedures;  // out
    void* moduleRecord;                          // out: the driver's VdModuleRecord
    VdLibraryLookup lookup;                      // in
};
static_assert(sizeof(VdLoadRecord) == 16 && offsetof(VdLoadRecord, lookup) == 12);

// The driver's own record, which the engine passes back to the arrival procedure.
struct VdModuleRecord {
    uint32_t channelMask;  // set by the open
    uint32_t lastError;
    uint32_t reserved[2];
};
static_assert(sizeof(VdModuleRecord) == 16);

// How the driver reaches the engine: the engine's procedure table and its own word.
struct CitrixEngineLink {
    const CitrixVirtualDriverTable* procedures;
    void* engine;
};
static_assert(sizeof(CitrixEngineLink) == 8);

// Given to the open procedure.
struct VdOpenRecord {
    CitrixEngineLink* engineLink;  // in
    uint32_t channelMask;          // out: 1 << the channel's number
    uint32_t reserved[4];
};
static_assert(sizeof(VdOpenRecord) == 24 && offsetof(VdOpenRecord, channelMask) == 4);

// Given to the information procedure: a buffer for a CitrixModuleInfo.
struct VdInfoRecord {
    void* buffer;
    uint16_t byteCount;  // in: the buffer's size; out: CITRIX_MODULE_INFO_SIZE
    uint16_t reserved;
};
static_assert(sizeof(VdInfoRecord) == 8 && offsetof(VdInfoRecord, byteCount) == 4);

// Given to the query- and set-information procedures, the driver's and the engine's.
struct VdInformationRecord {
    uint16_t infoClass;
    uint16_t reserved;
    void* buffer;
    uint16_t length;
    uint16_t returnedLength;
};
static_assert(sizeof(VdInformationRecord) == 12 && offsetof(VdInformationRecord, buffer) == 4 &&
              offsetof(VdInformationRecord, returnedLength) == 10);

// Query-information classes.
constexpr uint16_t VD_INFO_LAST_ERROR = 0;         // asked of the driver: a VdLastError
constexpr uint16_t ENGINE_INFO_OPEN_CHANNEL = 33;  // asked of the engine: a VdOpenChannel
// Set-information class told to the engine: a VdWriteHook.
constexpr uint16_t ENGINE_INFO_WRITE_HOOK = 10;

struct VdLastError {
    uint32_t error;
    uint32_t reserved;
    char text[284];
};
static_assert(sizeof(VdLastError) == 292);

// The engine opens the channel of this name and answers its number.
struct VdOpenChannel {
    const char* channelName;
    uint16_t channel;  // out
    uint16_t reserved;
};
static_assert(sizeof(VdOpenChannel) == 8 && offsetof(VdOpenChannel, channel) == 4);

extern "C" {
// The engine hands the driver what arrived on its channel.
using VdArrivalProc = int32_t(ISISAPI*)(void* moduleRecord, uint16_t channel, const uint8_t* bytes,
                                        uint32_t length);
// The engine's output: reserve a buffer, append a virtual-driver header and bytes to it, write it.
using VdReserveOutputProc = int32_t(ISISAPI*)(void* engineData, uint16_t size);
using VdAppendProc = int32_t(ISISAPI*)(void* engineData, const uint8_t* bytes, uint16_t length);
using VdWriteProc = int32_t(ISISAPI*)(void* engineData);
using VdAppendHeaderProc = int32_t(ISISAPI*)(void* engineData, uint16_t channel, uint16_t length);
}

// Each packet the driver writes starts with a virtual-driver header of this size.
constexpr uint16_t VD_HEADER_SIZE = 4;

// The write hook: the driver's channel, record and arrival procedure in; the engine's data
// pointer, largest write and output procedures out.
struct VdWriteHook {
    uint16_t channel;
    uint16_t reserved;
    void* moduleRecord;
    VdArrivalProc arrival;
    void* engineData;  // out
    VdReserveOutputProc reserveOutput;
    VdAppendProc append;
    VdWriteProc write;
    VdAppendHeaderProc appendHeader;
    uint16_t maximumWriteSize;  // out: a header and its bytes
    uint16_t reserved2;
    uint32_t reserved3;
};
static_assert(sizeof(VdWriteHook) == 40 && offsetof(VdWriteHook, arrival) == 8 &&
              offsetof(VdWriteHook, engineData) == 12 && offsetof(VdWriteHook, appendHeader) == 28 &&
              offsetof(VdWriteHook, maximumWriteSize) == 32);
