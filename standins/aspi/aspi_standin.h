#pragma once
// The tests' side of the wnaspi32.dll stand-in: its scripted host adapters and devices, set up
// through entries found by name (see common/standin_api.h for the common ones), and every
// request it received, read back as AspiCall records.
//
// Unscripted, the layer answers "complete" with no host adapters. Each adapter added answers its
// host adapter inquiry; each device added answers at its adapter, target and LUN: INQUIRY with its
// INQUIRY data, READ(6) with its read data, any other command with no data, every one with its
// scripted states, completed at once, by its event from a thread of the layer after a delay, or
// never (until AspiStandinCompletePending). An address without a device answers "no device".

#include <cstddef>
#include <cstdint>

#include "common/standin_api.h"
#include "platform/aspi.h"

namespace AspiStandinEntry {
constexpr int32_t SEND_COMMAND = 1;
constexpr int32_t SUPPORT_INFO = 2;
constexpr int32_t GET_BUFFER = 3;
constexpr int32_t FREE_BUFFER = 4;
}  // namespace AspiStandinEntry

// How a device completes a command.
namespace AspiCompletion {
constexpr int32_t Immediate = 0;  // before SendASPI32Command returns
constexpr int32_t ByEvent = 1;    // from the layer's own thread, after the device's delay
constexpr int32_t Never = 2;      // the request stays pending
}  // namespace AspiCompletion

struct AspiStandinAdapter {
    uint8_t scsiId = 7;  // ASPI_ADAPTER_UNUSABLE_ID for an adapter that cannot be used
    uint8_t reserved[3] = {};
    char identifier[ASPI_ADAPTER_IDENTIFIER_SIZE] = {};
    uint8_t unique[ASPI_ADAPTER_UNIQUE_SIZE] = {};
};
static_assert(sizeof(AspiStandinAdapter) == 36);

constexpr size_t ASPI_STANDIN_INQUIRY_SIZE = 96;

struct AspiStandinDevice {
    uint8_t adapter = 0, target = 0, lun = 0, reserved = 0;
    int32_t completion = AspiCompletion::Immediate;
    uint32_t delayMs = 20;  // ByEvent
    // The states every command ends with.
    uint8_t status = AspiStatus::Complete, hostStatus = 0, targetStatus = 0, reserved2 = 0;
    uint32_t inquiryLength = 0;
    uint8_t inquiry[ASPI_STANDIN_INQUIRY_SIZE] = {};
};
static_assert(sizeof(AspiStandinDevice) == 116);

// The data of a command's request that the record keeps.
constexpr size_t ASPI_STANDIN_KEPT_DATA = 64;

// One call of the layer's entries.
struct AspiCall {
    int32_t entry;    // AspiStandinEntry
    int32_t result;   // what the entry answered
    uint8_t command;  // SEND_COMMAND: the request's command code
    uint8_t adapter, target, lun;
    uint8_t flags;
    uint8_t cdbLength;
    uint8_t senseLength;
    uint8_t reserved;
    uint32_t dataLength;      // an execute request's data length
    uint32_t timeoutSeconds;  // a set-time-outs request's time-out
    uint32_t bufferLength;    // GET_BUFFER, FREE_BUFFER: the record's length
    uint8_t cdb[ASPI_CDB_CAPACITY];
    uint32_t keptData;  // bytes of data out kept below
    uint8_t data[ASPI_STANDIN_KEPT_DATA];
};
static_assert(sizeof(AspiCall) == 112);

constexpr const char* ASPI_STANDIN_LIBRARY = "wnaspi32.dll";
constexpr const char* ASPI_STANDIN_ADD_ADAPTER = "AspiStandinAddAdapter";
constexpr const char* ASPI_STANDIN_ADD_DEVICE = "AspiStandinAddDevice";
constexpr const char* ASPI_STANDIN_SET_READ_DATA = "AspiStandinSetReadData";
constexpr const char* ASPI_STANDIN_SET_SUPPORT_STATUS = "AspiStandinSetSupportStatus";
constexpr const char* ASPI_STANDIN_SET_BUFFER_LIMIT = "AspiStandinSetBufferLimit";
constexpr const char* ASPI_STANDIN_COMPLETE_PENDING = "AspiStandinCompletePending";
constexpr const char* ASPI_STANDIN_PENDING_COUNT = "AspiStandinPendingCount";

// Answers the adapter's number.
using AspiStandinAddAdapterProc = int32_t(ISISAPI*)(const AspiStandinAdapter* adapter);
// A device at the same address replaces the one before.
using AspiStandinAddDeviceProc = void(ISISAPI*)(const AspiStandinDevice* device);
using AspiStandinSetReadDataProc = void(ISISAPI*)(uint8_t adapter, uint8_t target, uint8_t lun,
                                                  const uint8_t* data, int32_t length);
// GetASPI32SupportInfo answers this status (AspiStatus::Complete unless asked otherwise): any
// other tells the driver that no layer can be used.
using AspiStandinSetSupportStatusProc = void(ISISAPI*)(uint8_t status);
// GetASPI32Buffer grants buffers of up to this many bytes (0x80000 unless asked otherwise).
using AspiStandinSetBufferLimitProc = void(ISISAPI*)(uint32_t bytes);
// Completes every request left pending, as its device would have; answers how many.
using AspiStandinCompletePendingProc = int32_t(ISISAPI*)();
// Requests not completed yet, whatever their completion.
using AspiStandinPendingCountProc = int32_t(ISISAPI*)();
using AspiStandinGetCallProc = int32_t(ISISAPI*)(int32_t index, AspiCall* call);
