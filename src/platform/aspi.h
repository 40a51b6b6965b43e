#pragma once
// ASPI for Win32 (wnaspi32.dll), loaded at run time when it is installed: its four entries and
// the request records the driver hands SendASPI32Command. Every request record begins with the
// same eight bytes: command code, status, host adapter, flags and a reserved word.
//
// The layer's entries use the C calling convention (the caller removes the arguments) and are
// found by their undecorated names.

#include <cstddef>
#include <cstdint>

#define ASPIAPI __cdecl

namespace AspiEntry {
constexpr const char* LIBRARY = "wnaspi32.dll";
constexpr const char* SEND_COMMAND = "SendASPI32Command";
constexpr const char* SUPPORT_INFO = "GetASPI32SupportInfo";
constexpr const char* GET_BUFFER = "GetASPI32Buffer";
constexpr const char* FREE_BUFFER = "FreeASPI32Buffer";
}  // namespace AspiEntry

// The command code of a request, its first byte.
namespace AspiCommand {
constexpr uint8_t HostAdapterInquiry = 0;
constexpr uint8_t ExecScsiCommand = 2;
constexpr uint8_t RescanBus = 7;
constexpr uint8_t SetTimeouts = 8;
}  // namespace AspiCommand

// The status byte of a request, as the layer writes it back (and of the support answer).
namespace AspiStatus {
constexpr uint8_t Pending = 0;
constexpr uint8_t Complete = 1;
constexpr uint8_t Aborted = 2;
constexpr uint8_t InvalidCommand = 0x80;
constexpr uint8_t InvalidAdapter = 0x81;
constexpr uint8_t NoDevice = 0x82;
constexpr uint8_t NoAdapters = 0xE8;
}  // namespace AspiStatus

// Flags of an execute request: the direction of its data, and completion by event.
namespace AspiFlag {
constexpr uint8_t NoData = 0;
constexpr uint8_t DataIn = 8;
constexpr uint8_t DataOut = 16;
constexpr uint8_t DirectionMask = DataIn | DataOut;
constexpr uint8_t PostByEvent = 0x40;
// Of a set-time-outs request: the time-out is set, not read.
constexpr uint8_t SetTimeout = 16;
}  // namespace AspiFlag

// GetASPI32SupportInfo answers the status in its second byte and the adapter count in its low byte.
constexpr uint32_t ASPI_SUPPORT_STATUS_SHIFT = 8;
constexpr uint32_t ASPI_SUPPORT_BYTE_MASK = 0xFF;

// What a host adapter inquiry says of an adapter that cannot be used.
constexpr uint8_t ASPI_ADAPTER_UNUSABLE_ID = 0xFF;
constexpr size_t ASPI_ADAPTER_IDENTIFIER_SIZE = 16;
constexpr size_t ASPI_ADAPTER_UNIQUE_SIZE = 16;

// Host adapter inquiry (command 0): the adapter's own SCSI id, its name and the bytes that
// describe its limits.
struct AspiHostAdapterInquiry {
    uint8_t command;
    uint8_t status;  // preset by the driver; 1 once answered
    uint8_t adapter;
    uint8_t flags;
    uint32_t reserved4;
    uint8_t adapterCount;
    uint8_t adapterScsiId;  // ASPI_ADAPTER_UNUSABLE_ID: not usable
    uint8_t managerId[16];
    uint8_t identifier[ASPI_ADAPTER_IDENTIFIER_SIZE];
    // Bytes 0-1: the buffer alignment mask (little-endian); bytes 8-11: the pages one transfer
    // may span.
    uint8_t unique[ASPI_ADAPTER_UNIQUE_SIZE];
    uint16_t reserved58;
};
static_assert(sizeof(AspiHostAdapterInquiry) == 60 && offsetof(AspiHostAdapterInquiry, adapterScsiId) == 9);
static_assert(offsetof(AspiHostAdapterInquiry, identifier) == 26 &&
              offsetof(AspiHostAdapterInquiry, unique) == 42);

// Where the limits lie among an adapter's unique bytes.
constexpr size_t ASPI_UNIQUE_ALIGNMENT_OFFSET = 0;
constexpr size_t ASPI_UNIQUE_PAGES_OFFSET = 8;

// The status and flags the driver presets in a host adapter inquiry.
constexpr uint8_t ASPI_INQUIRY_STATUS_PRESET = 4;
constexpr uint8_t ASPI_INQUIRY_FLAGS = 8;

// The most bytes of command block an execute request carries; its sense data follow the
// command block in the same area.
constexpr size_t ASPI_CDB_CAPACITY = 16;
constexpr size_t ASPI_CDB_AND_SENSE_SIZE = 48;

// Execute SCSI command (command 2): the SCSI level fills it and the layer writes the three
// states back.
struct AspiExecRequest {
    uint8_t command;
    uint8_t status;
    uint8_t adapter;
    uint8_t flags;  // direction, and posting by event
    uint32_t reserved4;
    uint8_t target;
    uint8_t lun;
    uint16_t reserved10;
    uint32_t dataLength;
    uint32_t dataPointer;
    uint8_t senseLength;
    uint8_t cdbLength;
    uint8_t hostStatus;
    uint8_t targetStatus;
    uint32_t postEvent;  // the event the layer signals on completion
    uint8_t reserved28[20];
    uint8_t cdbAndSense[ASPI_CDB_AND_SENSE_SIZE];
};
static_assert(sizeof(AspiExecRequest) == 96 && offsetof(AspiExecRequest, status) == 1);
static_assert(offsetof(AspiExecRequest, target) == 8 && offsetof(AspiExecRequest, dataLength) == 12);
static_assert(offsetof(AspiExecRequest, hostStatus) == 22 && offsetof(AspiExecRequest, postEvent) == 24);
static_assert(offsetof(AspiExecRequest, senseLength) == 20 && offsetof(AspiExecRequest, cdbAndSense) == 48);

// Rescan bus (command 7).
struct AspiRescanRequest {
    uint8_t command;
    uint8_t status;
    uint8_t adapter;
    uint8_t flags;
    uint32_t reserved4;
};
static_assert(sizeof(AspiRescanRequest) == 8 && offsetof(AspiRescanRequest, adapter) == 2);

#pragma pack(push, 1)
// Set time-outs (command 8) of one device, in whole seconds.
struct AspiSetTimeoutsRequest {
    uint8_t command;
    uint8_t status;
    uint8_t adapter;
    uint8_t flags;
    uint32_t reserved4;
    uint8_t target;
    uint8_t lun;
    uint32_t timeoutSeconds;
    uint16_t reserved14;
};
#pragma pack(pop)
static_assert(sizeof(AspiSetTimeoutsRequest) == 16 && offsetof(AspiSetTimeoutsRequest, target) == 8);
static_assert(offsetof(AspiSetTimeoutsRequest, timeoutSeconds) == 10);

// The description of a transfer buffer that GetASPI32Buffer fills and FreeASPI32Buffer takes.
struct AspiBufferRecord {
    uint32_t bufferPointer;
    uint32_t length;
    uint32_t zeroFill;
    uint32_t reserved;
};
static_assert(sizeof(AspiBufferRecord) == 16 && offsetof(AspiBufferRecord, length) == 4);

// GetASPI32Buffer and FreeASPI32Buffer answer this when they succeed.
constexpr int32_t ASPI_BUFFER_DONE = 1;

using SendAspi32CommandProc = uint32_t(ASPIAPI*)(void* request);
using GetAspi32SupportInfoProc = uint32_t(ASPIAPI*)();
using GetAspi32BufferProc = int32_t(ASPIAPI*)(AspiBufferRecord* buffer);
using FreeAspi32BufferProc = int32_t(ASPIAPI*)(AspiBufferRecord* buffer);
