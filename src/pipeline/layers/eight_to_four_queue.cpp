#include "pipeline/layers/eight_to_four_queue.h"

#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

namespace {

constexpr int32_t SOURCE_BITS = 8;
constexpr int32_t RESULT_BITS = 4;
constexpr uint8_t HIGH_HALF = 0xF0;
constexpr int32_t HALF_SHIFT = 4;

}  // namespace

std::unique_ptr<SDKMsgC> SDKConvert8to4C::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
        std::unique_ptr<SDKMsgC> message = SDKFixMirrorQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        if (EndsBatch(*message)) {
            m_current.reset();
            return message;
        }
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_bFirstDataPending = true;
                m_bHalfPending = false;
                m_current.reset();
                return message;
            case SDK_MSG_WINDOW_DONE:
                FlushPage();
                m_output.PutBuffer(std::move(message));
                break;
            case SDK_MSG_TAG_LONG:
                if (OnLongTag(*AsLongTag(*message))) return message;
                break;
            case SDK_MSG_DATA:
                if (m_bFirstDataPending) DecideForPage();
                if (!m_bActive) return message;
                Convert(DataBytes(*message));
                break;
            default:
                return message;
        }
    }
}

bool SDKConvert8to4C::OnLongTag(const SDKMsgTagLongC& tag) {
    if (tag.m_wTagID == PipelineControlTag::Convert8to4) {
        m_bEnabled = tag.m_lValue != 0;
        return false;
    }
    m_format.Record(tag);
    return true;
}

void SDKConvert8to4C::DecideForPage() {
    m_bFirstDataPending = false;
    m_bActive = m_bEnabled && m_format.samplesPerPixel == SAMPLES_PER_PIXEL_ONE &&
                m_format.bitsPerSample == SOURCE_BITS && m_format.compression == COMPRESSION_NONE &&
                m_format.width > 0;
    if (!m_bActive) return;
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::BitsPerSample, RESULT_BITS));
    m_lLineWidth = m_format.width;
    m_lLinePixels = 0;
}

// A pixel that ends its line as the first of a pair is written alone when the next pixel, of
// the next line, comes, or at the window done.
void SDKConvert8to4C::Convert(std::span<const uint8_t> pixels) {
    for (const uint8_t pixel : pixels) {
        if (m_bHalfPending) {
            m_bHalfPending = false;
            if (m_lLinePixels != 0) {
                WriteByte(static_cast<uint8_t>(m_ucPendingHigh | pixel >> HALF_SHIFT));
                if (++m_lLinePixels == m_lLineWidth) m_lLinePixels = 0;
                continue;
            }
            WriteByte(m_ucPendingHigh);
        }
        m_ucPendingHigh = pixel & HIGH_HALF;
        m_bHalfPending = true;
        if (++m_lLinePixels == m_lLineWidth) m_lLinePixels = 0;
    }
}

void SDKConvert8to4C::WriteByte(uint8_t value) {
    if (!m_current) m_current = NewDataMessage<OutputMessage::kCapacity>(false);
    m_current->m_data[static_cast<size_t>(m_current->m_lByteCount)] = value;
    if (++m_current->m_lByteCount == OutputMessage::kCapacity) m_output.PutBuffer(std::move(m_current));
}

void SDKConvert8to4C::FlushPage() {
    if (m_bHalfPending) {
        WriteByte(m_ucPendingHigh);
        m_bHalfPending = false;
    }
    if (m_current) m_output.PutBuffer(std::move(m_current));
}
