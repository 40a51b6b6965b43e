#pragma once
// What the transports make of a command's outcome: the ISIS codes of failed commands, the
// request record whose status the SCSI level reads, and the directions of a command's data.

#include <cstddef>
#include <cstdint>

#include "core/isis.h"
#include "platform/aspi.h"

// The codes of failed commands. Only -4560 has an ISIS name of its own (PIX_ERR_ASPI_NOTFOUND).
namespace CommandError {
constexpr IsisError Pending = -4556;  // the request never completed
constexpr IsisError Aborted = -4557;
constexpr IsisError InvalidCommand = -4558;
constexpr IsisError InvalidAdapter = -4559;
constexpr IsisError NoDevice = PIX_ERR_ASPI_NOTFOUND;
constexpr IsisError Failed = -4561;  // any other failure, a check condition among them
constexpr IsisError ReservationConflict = -4579;
}  // namespace CommandError

// Request and target states as ASPI and the still-image driver report them.
namespace RequestStatus {
constexpr uint8_t Pending = 0;
constexpr uint8_t Complete = 1;
constexpr uint8_t Aborted = 2;
constexpr uint8_t CompleteWithRecovery = 3;  // the still-image driver's other success
constexpr uint8_t InvalidCommand = 0x80;
constexpr uint8_t InvalidAdapter = 0x81;
constexpr uint8_t NoDevice = 0x82;
// Further answers that the still-image driver counts as success.
constexpr uint8_t StiSuccessE0 = 0xE0;
constexpr uint8_t StiSuccessE4 = 0xE4;
constexpr uint8_t StiSuccessE6 = 0xE6;
}  // namespace RequestStatus

namespace TargetStatus {
constexpr uint8_t Good = 0;
constexpr uint8_t CheckCondition = 2;
constexpr uint8_t Busy = 8;
constexpr uint8_t ReservationConflict = 0x18;
}  // namespace TargetStatus

// The direction of a command's data, in the flags of Exec.
namespace CommandDirection {
constexpr uint32_t Mask = 0xFF;
constexpr uint32_t In = 8;
constexpr uint32_t Out = 16;
}  // namespace CommandDirection
static_assert(CommandDirection::In == AspiFlag::DataIn && CommandDirection::Out == AspiFlag::DataOut);

// The ISIS code of an ASPI request's outcome; 0 for success.
IsisError AspiRequestError(const AspiExecRequest& request);
// The ISIS code of a still-image request's status word; 0 for success.
IsisError StiStatusError(uint32_t status);
