/*
 * Gives the layers one way to look into a message and, for data messages, to read, change or
 * shorten the bytes whatever the capacity. The byte and plane-code functions go through WithData,
 * which finds the concrete size and runs a lambda on it; where it finds none, the result preset by
 * the caller stands. ReadableCount bounds the spans handed out, for bytes inside the message as
 * well as in a shared buffer. A layer that drops bytes edits the span from PrivateDataBytes and
 * then calls SetDataByteCount with what is left.
 */
#include "pipeline/layers/layer_messages.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/isis.h"

namespace queue_layers {

namespace {

// Calls `f` with the data message of whichever size `message` is; false for other messages.
template <class F>
bool WithData(SDKMsgC& message, F&& f) {
    // A data message of a capacity not tried below also answers false, so callers see it as
    // holding no bytes and as plane code Ordinary. A new message size has to be added to this
    // chain.
    if (message.GetType() != SDK_MSG_DATA) return false;
    if (auto* data = dynamic_cast<SDKMsgDataC<8192>*>(&message)) return f(*data), true;
    if (auto* data = dynamic_cast<SDKMsgDataC<65536>*>(&message)) return f(*data), true;
    if (auto* data = dynamic_cast<SDKMsgDataC<4096>*>(&message)) return f(*data), true;
    if (auto* data = dynamic_cast<SDKMsgDataC<65550>*>(&message)) return f(*data), true;
    return false;
}

// How many of the message's bytes may be read: its byte count, bounded by its storage.
template <int32_t N>
size_t ReadableCount(const SDKMsgDataC<N>& data) {
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size.
    size_t count = static_cast<size_t>(std::max(data.m_lByteCount, 0));
    if (!data.m_pShared) return std::min(count, static_cast<size_t>(N));

    const SharedDataBuffer& shared = *data.m_pShared;
    if (data.m_lOffset < 0) return 0;
    if (shared.size != 0) {
        const size_t offset = static_cast<size_t>(data.m_lOffset);
        // With 100 shared bytes, offset 80 and a count of 50, 20 bytes are readable; at offset 100
        // or beyond there are none, and the subtraction cannot wrap.
        count = offset >= shared.size ? 0 : std::min(count, shared.size - offset);
    }
    return count;
}

template <int32_t N>
std::span<uint8_t> PrivateBytesOf(SDKMsgDataC<N>& data) {
    const size_t count = ReadableCount(data);
    if (!data.m_pShared) return {data.m_data.data(), count};
    if (data.m_lOffset < 0) return {};
    if (data.m_pShared.use_count() > 1) {
        // Copy on write: the clones keep the bytes as they were.
        auto own = std::make_shared<SharedDataBuffer>();
        own->data = std::make_unique<uint8_t[]>(std::max<size_t>(count, 1));
        own->size = static_cast<uint32_t>(count);
        if (count != 0) std::memcpy(own->data.get(), data.GetData(), count);
        data.m_pShared = std::move(own);
        // The copy begins at the first readable byte, so the old offset no longer applies: 80
        // would lie past the end of a 20-byte copy.
        data.m_lOffset = 0;
    }
    return {data.GetData(), count};
}

}  // namespace

bool LayerImageFormat::Record(const SDKMsgTagLongC& tag) {
    switch (tag.m_wTagID) {
        case TagId::ImageWidth:
            width = tag.m_lValue;
            return true;
        case TagId::BitsPerSample:
            bitsPerSample = tag.m_lValue;
            return true;
        case TagId::SamplesPerPixel:
            samplesPerPixel = tag.m_lValue;
            return true;
        case TagId::Compression:
            compression = tag.m_lValue;
            return true;
        case TagId::PlanarConfiguration:
            planarConfiguration = tag.m_lValue;
            return true;
        default:
            return false;
    }
}

const SDKMsgTagLongC* AsLongTag(const SDKMsgC& message) {
    return message.GetType() == SDK_MSG_TAG_LONG ? dynamic_cast<const SDKMsgTagLongC*>(&message) : nullptr;
}

int32_t ErrorCode(const SDKMsgC& message) {
    if (message.GetType() != SDK_MSG_ERROR) return 0;
    const auto* error = dynamic_cast<const SDKMsgErrorC*>(&message);
    return error ? error->m_lError : 0;
}

bool EndsBatch(const SDKMsgC& message) {
    switch (message.GetType()) {
        case SDK_MSG_SCAN_DONE:
            return true;
        case SDK_MSG_ERROR:
            // An error message that fails the cast has code 0, which is not the separator, so it
            // ends the batch too.
            return ErrorCode(message) != PIX_ERR_BATCHSEP;
        default:
            return false;
    }
}

int32_t PlaneCodeOf(const SDKMsgC& message) {
    int32_t code = PlaneCode::Ordinary;
    // The cast only lets WithData serve const messages as well; the lambda reads and changes
    // nothing.
    WithData(const_cast<SDKMsgC&>(message), [&](auto& data) { code = static_cast<int32_t>(data.m_dwKind); });
    return code;
}

void SetPlaneCode(SDKMsgC& message, int32_t code) {
    WithData(message, [&](auto& data) { data.m_dwKind = static_cast<uint32_t>(code); });
}

std::span<uint8_t> PrivateDataBytes(SDKMsgC& message) {
    std::span<uint8_t> bytes;
    WithData(message, [&](auto& data) { bytes = PrivateBytesOf(data); });
    return bytes;
}

std::span<const uint8_t> DataBytes(const SDKMsgC& message) {
    std::span<const uint8_t> bytes;
    WithData(const_cast<SDKMsgC&>(message), [&](auto& data) {
        if (data.m_pShared && data.m_lOffset < 0) return;
        bytes = {data.GetData(), ReadableCount(data)};
    });
    return bytes;
}

void SetDataByteCount(SDKMsgC& message, size_t count) {
    WithData(message, [&](auto& data) {
        using Data = std::remove_reference_t<decltype(data)>;
        // The bound is the capacity of the concrete type: a count of 5000 becomes 4096 in a
        // 4096-byte message.
        data.m_lByteCount = static_cast<int32_t>(std::min(count, static_cast<size_t>(Data::kCapacity)));
    });
}

std::unique_ptr<SDKMsgC> TakeQueued(SDKQueueC& queue) {
    if (queue.IsEmpty()) return nullptr;
    // Not empty: the read returns at once, and neither waits nor yields.
    return queue.GetBuffer(0, nullptr, 0);
}

void DeleteQueued(SDKQueueC& queue) {
    // Each message taken is destroyed as the condition finishes, so the loop needs no body.
    while (TakeQueued(queue)) {
    }
}

}  // namespace queue_layers
