#pragma once
// What the conversion layers of the scan queue share: the values of the image tags they
// follow, and typed looks at the messages that pass through them.

#include <cstdint>
#include <memory>
#include <span>

#include "core/isis_tag_ids.h"
#include "core/messages.h"
#include "pipeline/queues/page_queue.h"

namespace queue_layers {

// Values of the image tags that the layers compare with.
constexpr int32_t COMPRESSION_NONE = 1;
constexpr int32_t PHOTOMETRIC_WHITE_IS_ZERO = 0;
constexpr int32_t PHOTOMETRIC_BLACK_IS_ZERO = 1;
constexpr int32_t PHOTOMETRIC_RGB = 2;
constexpr int32_t PHOTOMETRIC_PALETTE = 3;
constexpr int32_t SAMPLES_PER_PIXEL_ONE = 1;
constexpr int32_t SAMPLES_PER_PIXEL_COLOUR = 3;

// The page format as a layer follows it from the tag messages that pass. The values hold
// until a tag message changes them; a window start does not reset them.
struct LayerImageFormat {
    int32_t width = 1728;  // the ISIS default ImageWidth
    int32_t bitsPerSample = 1;
    int32_t samplesPerPixel = SAMPLES_PER_PIXEL_ONE;
    int32_t compression = COMPRESSION_NONE;
    int32_t planarConfiguration = 1;  // samples of a pixel side by side

    // Records a width, depth, samples, compression or planar configuration tag; false for
    // any other tag.
    bool Record(const SDKMsgTagLongC& tag);
};

// The plane code of a data message: what the line-order layer does with it.
namespace PlaneCode {
constexpr int32_t Ordinary = 0;  // in image order already
constexpr int32_t Red = 1;       // a line of one plane of plane-separated colour data
constexpr int32_t Green = 2;
constexpr int32_t Blue = 3;
constexpr int32_t InOrder = 4;  // needs no reordering
// Negative codes and codes above InOrder are data deferred to a later window.
}  // namespace PlaneCode

// The long tag message, or null for any other message.
const SDKMsgTagLongC* AsLongTag(const SDKMsgC& message);
// The code of an error message; 0 for any other message.
int32_t ErrorCode(const SDKMsgC& message);
// True for what ends a batch and so clears every layer: scan done, and any error but the
// batch separator, after which the scan goes on.
bool EndsBatch(const SDKMsgC& message);

// A data message's plane code (Ordinary for a message that is not data), and its replacement.
int32_t PlaneCodeOf(const SDKMsgC& message);
void SetPlaneCode(SDKMsgC& message, int32_t code);

// The bytes a data message holds, for the layer that owns the message to change in place.
// When the bytes lie in a buffer that another message shares, this message gets a private
// copy first, so that a change never shows through a clone. Never more than the message's
// storage holds; empty for a message that is not data.
std::span<uint8_t> PrivateDataBytes(SDKMsgC& message);

// The bytes a data message holds, to read: never more than its storage holds; empty for a
// message that is not data.
std::span<const uint8_t> DataBytes(const SDKMsgC& message);
// Sets how many of a data message's bytes count (at most its storage); nothing for others.
void SetDataByteCount(SDKMsgC& message, size_t count);

// A new data message of N bytes, holding none yet; zeroed for a layer that ORs bits into it.
template <int32_t N>
std::unique_ptr<SDKMsgDataC<N>> NewDataMessage(bool zeroed) {
    auto message = std::make_unique<SDKMsgDataC<N>>();
    message->m_lByteCount = 0;
    if (zeroed) message->m_data.fill(0);
    return message;
}

// The first message of one of a layer's own queues, or null when it holds none. Only the
// reader's thread uses these queues, so a queue that is not empty cannot become empty here.
std::unique_ptr<SDKMsgC> TakeQueued(SDKQueueC& queue);
// Deletes every message of one of a layer's own queues.
void DeleteQueued(SDKQueueC& queue);

}  // namespace queue_layers
