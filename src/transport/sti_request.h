#pragma once
// The records a still-image device's escape call exchanges with the scanner's still-image
// driver: one SCSI command block with its data, status and sense bytes.
//
// A 32-bit still-image driver receives StiRequestRecord itself (escape code 1, no output) and
// moves the data and writes the status block through the addresses in it. A 64-bit one cannot
// follow 32-bit addresses, so a 32-bit process on 64-bit Windows sends the pointer-free layout:
// a StiWow64Header, followed by the data of a data-out command; the answer is the status block,
// followed by the data of a data-in command.

#include <cstddef>
#include <cstdint>

namespace StiEscape {
constexpr uint32_t Command = 1;  // run one request record
constexpr uint32_t Query = 2;    // a 32-bit word; 1 means the driver has no use for a probe
}  // namespace StiEscape

// The direction word of a request.
namespace StiDirection {
constexpr uint32_t None = 0;
constexpr uint32_t In = 1;
constexpr uint32_t Out = 2;
constexpr uint32_t SetSenseLength = 3;  // the sense length travels in the first two CDB bytes
}  // namespace StiDirection

constexpr size_t STI_CDB_BYTES = 10;
constexpr size_t STI_SENSE_BYTES = 64;

struct StiRequestRecord {
    uint32_t direction;  // StiDirection
    uint8_t cdb[STI_CDB_BYTES];
    uint16_t cdbLength;
    uint32_t dataLength;
    uint32_t dataAddress;
    uint32_t statusAddress;  // of a StiCommandStatus
    uint32_t timeout;
};
static_assert(sizeof(StiRequestRecord) == 32 && offsetof(StiRequestRecord, cdb) == 4);
static_assert(offsetof(StiRequestRecord, cdbLength) == 14 && offsetof(StiRequestRecord, dataLength) == 16);
static_assert(offsetof(StiRequestRecord, statusAddress) == 24 && offsetof(StiRequestRecord, timeout) == 28);

// What the still-image driver writes back: the status word (RequestStatus; 0 while pending) and
// the sense bytes of a failed command.
struct StiCommandStatus {
    uint32_t status;
    uint8_t sense[STI_SENSE_BYTES];
};
static_assert(sizeof(StiCommandStatus) == 68 && offsetof(StiCommandStatus, sense) == 4);

struct StiWow64Header {
    uint32_t direction;
    uint8_t cdb[STI_CDB_BYTES];  // bytes 0 to 7, then 8 and 9
    uint16_t cdbLength;
    uint32_t timeout;
    uint32_t dataLength;
};
static_assert(sizeof(StiWow64Header) == 24 && offsetof(StiWow64Header, cdbLength) == 14);
static_assert(offsetof(StiWow64Header, timeout) == 16 && offsetof(StiWow64Header, dataLength) == 20);

// A data-in request carries this many bytes after its header, all zero.
constexpr size_t STI_WOW64_IN_PADDING = 4;
// The answer to any request that brings no data back: the status block and four more bytes.
constexpr size_t STI_WOW64_STATUS_ANSWER = sizeof(StiCommandStatus) + 4;
