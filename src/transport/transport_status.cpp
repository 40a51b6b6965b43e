/*
 * Turns the states of ASPI requests and still-image status words into ISIS codes, with 0 for
 * success. Each public function settles its own successes first and leaves the rest to one shared
 * switch, which would answer Failed for a Complete.
 */
#include "transport/transport_status.h"

namespace {

// The request states that the two transports map alike.
IsisError UnsuccessfulRequestError(uint32_t status) {
    // The whole 32-bit word is compared: 0x102 is not Aborted (2) but falls to Failed.
    switch (status) {
        case RequestStatus::Pending:
            return CommandError::Pending;
        case RequestStatus::Aborted:
            return CommandError::Aborted;
        case RequestStatus::InvalidCommand:
            return CommandError::InvalidCommand;
        case RequestStatus::InvalidAdapter:
            return CommandError::InvalidAdapter;
        case RequestStatus::NoDevice:
            return CommandError::NoDevice;
        default:
            return CommandError::Failed;
    }
}

}  // namespace

IsisError AspiRequestError(const AspiExecRequest& request) {
    // The host and target states count only once the request itself is Complete.
    if (request.status != RequestStatus::Complete) return UnsuccessfulRequestError(request.status);
    if (request.hostStatus != 0) return CommandError::Failed;
    switch (request.targetStatus) {
        case TargetStatus::Good:
            return 0;
        case TargetStatus::Busy:
            return PIX_ERR_BUSY;
        case TargetStatus::ReservationConflict:
            return CommandError::ReservationConflict;
        default:
            return CommandError::Failed;  // a check condition among them
    }
}

IsisError StiStatusError(uint32_t status) {
    switch (status) {
        case RequestStatus::Complete:
        // Success only here: the same 3 in an ASPI request gives Failed, -4561.
        case RequestStatus::CompleteWithRecovery:
        case RequestStatus::StiSuccessE0:
        case RequestStatus::StiSuccessE4:
        case RequestStatus::StiSuccessE6:
            return 0;
        default:
            return UnsuccessfulRequestError(status);
    }
}
