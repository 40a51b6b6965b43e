#include "pipeline/layers/photometric_queue.h"

#include <algorithm>

#include "pipeline/layers/layer_messages.h"
#include "platform/isis_runtime.h"

using namespace queue_layers;

namespace {

// The runtime's routine counts in 16 bits: a range longer than one call may take goes in
// pieces.
constexpr size_t SINGLE_INVERSION_LIMIT = 32767;
constexpr size_t INVERSION_PIECE = 16384;

// Replaces each byte by its complement.
void InvertBytes(uint8_t* bytes, size_t count) {
    if (count <= SINGLE_INVERSION_LIMIT) {
        QdInvertBytes(bytes, bytes, static_cast<uint16_t>(count));
        return;
    }
    for (size_t done = 0; done < count; done += INVERSION_PIECE) {
        const size_t piece = std::min(INVERSION_PIECE, count - done);
        QdInvertBytes(bytes + done, bytes + done, static_cast<uint16_t>(piece));
    }
}

}  // namespace

std::unique_ptr<SDKMsgC> SDKFixPhotometricQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield,
                                                            uint32_t mask) {
    if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
    std::unique_ptr<SDKMsgC> message = SDKFixLineOrderQueueC::GetBuffer(timeout, yield, mask);
    if (!message) return nullptr;
    switch (message->GetType()) {
        case SDK_MSG_WINDOW_START:
            m_bFirstData = true;
            return message;
        case SDK_MSG_TAG_LONG:
            RecordImageTag(*message);
            return message;
        case SDK_MSG_DATA:
            return OnData(std::move(message));
        default:
            return message;
    }
}

void SDKFixPhotometricQueueC::RecordImageTag(const SDKMsgC& message) {
    const SDKMsgTagLongC& tag = *AsLongTag(message);
    switch (tag.m_wTagID) {
        case TagId::Compression:
            m_lCompression = tag.m_lValue;
            break;
        case TagId::PhotoMetric:
            m_lPhotometric = tag.m_lValue;
            break;
        case TagId::SamplesPerPixel:
            m_lSamplesPerPixel = tag.m_lValue;
            break;
        default:
            break;
    }
}

void SDKFixPhotometricQueueC::DecideForPage() {
    m_bFirstData = false;
    m_bInvert = false;
    if (m_lCompression == COMPRESSION_NONE) {
        if (m_lSamplesPerPixel == SAMPLES_PER_PIXEL_COLOUR) {
            m_bInvert = m_lPhotometric == PHOTOMETRIC_WHITE_IS_ZERO;
            m_lPhotometric = PHOTOMETRIC_RGB;
        } else if (m_lPhotometric == PHOTOMETRIC_BLACK_IS_ZERO) {
            m_bInvert = true;
            m_lPhotometric = PHOTOMETRIC_WHITE_IS_ZERO;
        }
    }
    // The host hears of a change, and of every page with more than one sample per pixel.
    if (m_bInvert || m_lSamplesPerPixel != SAMPLES_PER_PIXEL_ONE) {
        m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::PhotoMetric, m_lPhotometric));
    }
}

std::unique_ptr<SDKMsgC> SDKFixPhotometricQueueC::OnData(std::unique_ptr<SDKMsgC> message) {
    if (m_bFirstData) DecideForPage();
    if (m_bInvert) {
        // The message is this layer's now; bytes it shares with a clone are copied first.
        const std::span<uint8_t> bytes = PrivateDataBytes(*message);
        InvertBytes(bytes.data(), bytes.size());
    }
    // Behind the PhotoMetric tag of its page, if one was just queued.
    if (m_output.IsEmpty()) return message;
    m_output.PutBuffer(std::move(message));
    return TakeQueued(m_output);
}
