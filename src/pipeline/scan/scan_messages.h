#pragma once
// What the scan steps share about the messages they pass: the bytes of a data message of any
// size, the log lines of a message read from a queue, and the values of the tags they compare.
//
// PageMessageSequence, the order every writer and reader of the scan queue keeps for a batch:
// for each page a window start (window 1), the page's tags, its data in image order, then a
// window done (or, at a batch separator, an error -4464 and nothing more of the page), a Window
// tag with the next window (1 travels as 0), the end-of-page tags replayed after a front or
// single-sided page, and a next page when another page follows; the batch ends with exactly one
// scan done or one error message.

#include <cstdint>

#include "core/isis_tag_ids.h"
#include "core/messages.h"
#include "pipeline/layers/pipeline_control_tags.h"

namespace scan_messages {

// A data message's bytes and their number; null and 0 for any other message.
struct DataView {
    uint8_t* bytes = nullptr;
    int32_t count = 0;
};
DataView ViewData(SDKMsgC& message);

// "%s got %s" with the queue's name and the type's name, and the value of a long tag or an
// error, under the log category `mask`.
void LogReceived(uint32_t mask, const char* queueName, const SDKMsgC& message);

// The code an error message carries.
inline int32_t ErrorCode(const SDKMsgC& message) {
    return static_cast<const SDKMsgErrorC&>(message).m_lError;
}

inline bool IsTagMessage(int32_t type) {
    return type == SDK_MSG_TAG_LONG || type == SDK_MSG_TAG_RAT || type == SDK_MSG_TAG_ASCII;
}
inline bool IsPageNotice(int32_t type) {
    return type == SDK_MSG_BARDATAREADY || type == SDK_MSG_ENDORSER_DATA_START ||
           type == SDK_MSG_ENDORSER_DATA_READY;
}

}  // namespace scan_messages

// Values of the tags the scan steps compare.
namespace ScanValue {
constexpr int32_t ScanTypeAutomatic = 0;
constexpr int32_t ScanTypeFlatbed = 2;
constexpr int32_t ScanTypeFeeder = 3;
constexpr int32_t ScanTypeDuplexFrontFirst = 4;
constexpr int32_t ScanTypeDuplexBackFirst = 5;
constexpr int32_t ScanTypeBackOnly = 6;
constexpr int32_t PhotometricPalette = 3;
constexpr int32_t CompressionNone = 1;
constexpr int32_t ColorReductionDefault = 3;
constexpr uint32_t DefaultNopageTimeoutMs = 250;
}  // namespace ScanValue
