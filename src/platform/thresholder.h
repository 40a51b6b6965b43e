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

// The open mode the driver asks for: THR_OPEN_MODE for the highest-speed kind, the other for
// every other kind.
constexpr uint32_t THR_OPEN_MODE = 0x2000000;
constexpr uint32_t THR_OPEN_MODE_OTHER = 0x3000000;
// The version text has room for this many bytes with its terminator.
constexpr int32_t THR_VERSION_SIZE = 512;

// The method of the generic set-up: one level, from brightness and contrast.
constexpr int32_t THR_METHOD_FIXED_LEVEL = 2;

// One page through an open thresholder. The caller zero-fills a new job; the library gives it
// its handle at the first write. Before each write the caller sets the source fields, before
// each read the result buffer; the library reports the result's format with every read.
struct ThrJob {
    int32_t handle;  // 0 for a new job
    const uint8_t* sourceData;
    int32_t sourceBytes;
    char sourceMark[4];       // THR_MARK_JPEG for JPEG data; zeros for the raw samples below
    int32_t sourceWidth;      // pixels per line
    int32_t sourceLength;     // lines, as far as known
    int32_t bitsPerSample;    // 8
    int32_t samplesPerPixel;  // 1: grey, 3: colour
    int32_t sampleOrder;      // THR_SAMPLES_INTERLEAVED
    int32_t linePadding;      // bytes after each line: 0
    int32_t sourceXResolution;
    int32_t sourceYResolution;
    uint8_t* resultData;
    int32_t resultCapacity;
    int32_t resultBytes;  // written into resultData by the read
    int32_t resultWidth;
    int32_t resultLength;
    int32_t resultXResolution;
    int32_t resultYResolution;
};
static_assert(sizeof(ThrJob) == 76 && offsetof(ThrJob, sourceMark) == 12 &&
              offsetof(ThrJob, resultData) == 48 && offsetof(ThrJob, resultYResolution) == 72);

constexpr char THR_MARK_JPEG[4] = {'J', 'P', 'E', 'G'};
// The samples of a pixel lie side by side.
constexpr int32_t THR_SAMPLES_INTERLEAVED = 2;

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
using ThrSetGenericProc = int32_t(ISISAPI*)(ThrRecord* record, int32_t brightness, int32_t contrast,
                                            int32_t method);
// A write takes the job's source data in; a read hands out the next piece of the result, and a
// read that leaves room in the buffer is the last of its job.
using ThrWriteProc = int32_t(ISISAPI*)(ThrRecord* record, ThrJob* job);
using ThrReadProc = int32_t(ISISAPI*)(ThrRecord* record, ThrJob* job);
}
