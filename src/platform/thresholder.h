#pragma once
// THR.DLL, the optional software thresholder of the ISIS support files: what the driver calls
// and the records it exchanges. Its entry points are found by name; each answers 0 on success.

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"

// The thresholder the driver opens.
struct ThrRecord {
    int32_t handle;   // 0 until opened; the thresholder's own afterwards
    int32_t version;  // of this record: THR_RECORD_VERSION
    int32_t levels;   // grey levels above black the thresholder distinguishes
    int32_t kind;     // the kind asked for (ThrKind)
    uint8_t reserved[48];
};
static_assert(sizeof(ThrRecord) == 64 && offsetof(ThrRecord, kind) == 12);

constexpr int32_t THR_RECORD_VERSION = 1;
constexpr int32_t THR_LEVELS = 31;

// What the thresholder tells of each of its kinds.
struct ThrProperties {
    int32_t type;  // ThrType
    int32_t handle;
    char name[64];
};
static_assert(sizeof(ThrProperties) == 72);

// Types a thresholder reports, and the kinds the driver offers for them.
enum ThrType : int32_t { THR_TYPE_QUALITY = 1, THR_TYPE_SPEED = 2, THR_TYPE_BALANCED = 3 };
enum ThrKind : int32_t { THR_KIND_QUALITY = 3, THR_KIND_BALANCED = 4, THR_KIND_HIGHEST_SPEED = 5 };

// The open mode the driver asks for.
constexpr uint32_t THR_OPEN_MODE = 0x2000000;
// The version text has room for this many bytes with its terminator.
constexpr int32_t THR_VERSION_SIZE = 512;

extern "C" {
using ThrVerLenProc = int32_t(ISISAPI*)(int32_t* length);
using ThrVerCopyProc = int32_t(ISISAPI*)(char* text);
using ThrEnumProc = int32_t(ISISAPI*)(int32_t* count);
using ThrPropNumProc = int32_t(ISISAPI*)(int32_t index, ThrProperties* properties);
using ThrPropHndlProc = int32_t(ISISAPI*)(int32_t handle, ThrProperties* properties);
using ThrOpenProc = int32_t(ISISAPI*)(ThrRecord* record, uint32_t mode);
using ThrCloseProc = int32_t(ISISAPI*)(ThrRecord* record);
using ThrInitProc = int32_t(ISISAPI*)();
using ThrDeInitProc = int32_t(ISISAPI*)();
}
