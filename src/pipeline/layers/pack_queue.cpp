/*
 * Removes alignment padding from uncompressed lines, or merges separate plane lines into lines of
 * side-by-side samples, and lets other pages through. Tags update the format as they pass; a
 * window start arms ChooseMode, which settles the mode at the first data, and OnData acts by it.
 * Stripping edits a message in place and returns it, while interleaving has the packer write into
 * m_current, which moves to m_output when full. Line and pass state carries over between messages,
 * because a message may end in the middle of a line.
 */
#include "pipeline/layers/pack_queue.h"

#include <algorithm>
#include <cstring>

#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

namespace {

// The device's private planar configuration: each image line arrives as three plane lines.
constexpr int32_t PLANAR_PLANE_LINES = 5000;
constexpr int32_t PLANAR_INTERLEAVED = 1;
constexpr int32_t PLANE_COUNT = 3;
constexpr int32_t BITS_PER_BYTE = 8;
constexpr int32_t NO_ALIGNMENT = 1;
// The repacker's accumulator holds a sample and up to seven bits before it.
constexpr int32_t MAX_PACKED_SAMPLE_BITS = 24;
constexpr int32_t BYTE_SAMPLE_BITS = 8;

int32_t CeilBytes(int64_t bits) {
    return static_cast<int32_t>(
        std::clamp<int64_t>((bits + BITS_PER_BYTE - 1) / BITS_PER_BYTE, 0, INT32_MAX));
}

}  // namespace

std::unique_ptr<SDKMsgC> SDKFixPackQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
        std::unique_ptr<SDKMsgC> message = SDKFixPhotometricQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        if (EndsBatch(*message)) {
            // m_output is already empty here, since the layer below is read only after it has
            // drained; the unfinished message is all that is left to drop.
            m_current.reset();
            // The packer may point into the message just deleted.
            m_mode = Mode::PassThrough;
            return message;
        }
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                // The choice waits for the first data, so that tags sent between the window start
                // and the data still count.
                m_bFirstDataPending = true;
                return message;
            case SDK_MSG_TAG_LONG:
                if (OnLongTag(*AsLongTag(*message))) return message;
                break;
            case SDK_MSG_WINDOW_DONE:
                FlushOutput();
                // The packer may still point into the message just queued: data before the
                // next window start passes unchanged.
                m_mode = Mode::PassThrough;
                // Queued rather than returned, so that the lines just flushed come out ahead of
                // it.
                m_output.PutBuffer(std::move(message));
                break;
            case SDK_MSG_DATA:
                if (std::unique_ptr<SDKMsgC> out = OnData(std::move(message))) return out;
                break;
            default:
                return message;
        }
    }
}

bool SDKFixPackQueueC::OnLongTag(const SDKMsgTagLongC& tag) {
    if (tag.m_wTagID == PipelineControlTag::LineByteAlignment) {
        // The value holds until the next such tag; a window start does not reset it. The tag
        // itself goes no further up the stack.
        m_lAlignment = tag.m_lValue;
        return false;
    }
    m_format.Record(tag);
    return true;
}

void SDKFixPackQueueC::ChooseMode() {
    m_bFirstDataPending = false;
    m_mode = Mode::PassThrough;
    const int32_t width = m_format.width;
    const int32_t bits = m_format.bitsPerSample;
    if (width <= 0 || bits <= 0) return;
    // An alignment of 0 or less pads nothing, as 1 does.
    const int32_t alignment = std::max(m_lAlignment, NO_ALIGNMENT);
    const bool uncompressed = m_format.compression == COMPRESSION_NONE;
    const bool colour = m_format.samplesPerPixel == SAMPLES_PER_PIXEL_COLOUR;

    if (colour && uncompressed && m_format.planarConfiguration == PLANAR_PLANE_LINES) {
        // Computed in 64 bits, as width times depth times three can overflow 32. A width of 1728
        // at 8 bits gives 5184 bytes.
        const int32_t lineBytes = CeilBytes(static_cast<int64_t>(width) * bits * PLANE_COUNT);
        // A line must fit one output message; samples wider than the repacker holds are not
        // interleaved. Such pages go on as they came.
        if (bits > MAX_PACKED_SAMPLE_BITS || lineBytes > OutputMessage::kCapacity) return;
        m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::PlanarConfiguration, PLANAR_INTERLEAVED));
        m_lPass = 0;
        m_lDestinationLineBytes = lineBytes;
        m_packer.Clear();
        m_packer.Init(width, bits, alignment, lineBytes);
        m_packer.SetSourceLayout(0, 0);
        m_bNeedInput = false;
        m_mode = Mode::InterleavePlanes;
        return;
    }

    int64_t samplesPerLine = static_cast<int64_t>(m_format.samplesPerPixel) * width;
    if (colour && uncompressed) {
        samplesPerLine = static_cast<int64_t>(PLANE_COUNT) * width;
    } else if (m_format.planarConfiguration == PLANAR_PLANE_LINES) {
        samplesPerLine = width;
    }
    const int32_t lineBytes = CeilBytes(samplesPerLine * bits);
    if (!uncompressed || alignment == NO_ALIGNMENT || lineBytes <= 0) return;
    // A 1001-byte line with alignment 4 leaves remainder 1, so 3 padding bytes follow each line.
    // With remainder 0 the lines carry no padding and pass unchanged.
    const int32_t remainder = lineBytes % alignment;
    if (remainder == 0) return;
    m_strip = StripState{lineBytes, alignment - remainder, lineBytes, false};
    m_mode = Mode::StripPadding;
}

std::unique_ptr<SDKMsgC> SDKFixPackQueueC::OnData(std::unique_ptr<SDKMsgC> message) {
    if (m_bFirstDataPending) ChooseMode();
    switch (m_mode) {
        case Mode::PassThrough:
            break;
        case Mode::StripPadding:
            StripPadding(*message);
            break;
        case Mode::InterleavePlanes:
            // Its lines come out of the output queue, behind the tag that announces them.
            Interleave(std::move(message));
            return nullptr;
    }
    return message;
}

// The message is owned here until the method returns, which happens only once the packer asks for
// more input, so the bytes outlast their use.
void SDKFixPackQueueC::Interleave(std::unique_ptr<SDKMsgC> message) {
    const std::span<const uint8_t> bytes = DataBytes(*message);
    m_packer.SetInput(bytes.data(), static_cast<int32_t>(bytes.size()));
    const int32_t bits = m_format.bitsPerSample;
    // True only for the first data of a page. Later messages resume a pass in the middle, and
    // setting the destination again would restart its line.
    if (!m_bNeedInput) {
        AcquireDestination();
        m_packer.SetDestinationLayout(m_lPass * bits, 2 * bits);
    }
    m_bNeedInput = false;
    for (;;) {
        if (m_packer.Run() == SDKBitPackerC::NeedsInput) {
            // The message is used up; the pass goes on with the next one.
            m_bNeedInput = true;
            return;
        }
        // Three passes, one for each plane, fill the same output line. With 8-bit samples they are
        // set to start at bits 0, 8 and 16, with 16 bits between samples for the other two planes.
        if (++m_lPass == PLANE_COUNT) {
            CompleteLine();
            m_lPass = 0;
            AcquireDestination();
        }
        m_packer.SetDestinationLayout(m_lPass * bits, 2 * bits);
    }
}

void SDKFixPackQueueC::AcquireDestination() {
    if (!m_current) {
        // Whole-byte samples write every byte of a line; narrower ones are ORed in.
        m_current = NewDataMessage<OutputMessage::kCapacity>(m_format.bitsPerSample != BYTE_SAMPLE_BITS);
        m_lWritePosition = 0;
    }
    m_packer.SetDestination(m_current->m_data.data() + m_lWritePosition);
}

void SDKFixPackQueueC::CompleteLine() {
    m_lWritePosition += m_lDestinationLineBytes;
    // Counts finished lines only, so an image line still lacking a plane at window done is not
    // part of the message's count.
    m_current->m_lByteCount = m_lWritePosition;
    // Keeps the rule that m_current has room for another whole line. If the capacity is 65536,
    // 5184-byte lines go out after twelve (62208 bytes), as a thirteenth would need 67392.
    if (m_current->m_lByteCount + m_lDestinationLineBytes > OutputMessage::kCapacity) {
        m_output.PutBuffer(std::move(m_current));
    }
}

void SDKFixPackQueueC::FlushOutput() {
    if (m_current) m_output.PutBuffer(std::move(m_current));
}

void SDKFixPackQueueC::StripPadding(SDKMsgC& message) {
    const std::span<uint8_t> bytes = PrivateDataBytes(message);
    size_t read = 0;
    size_t kept = 0;
    while (read < bytes.size()) {
        // A run ends at the line, padding or message end, whichever comes first. With 1001-byte
        // lines and 3 padding bytes, a 1500-byte message keeps 1001, skips 3 and keeps 496;
        // runLeft then carries 505 into the next message.
        const size_t run = std::min(static_cast<size_t>(m_strip.runLeft), bytes.size() - read);
        if (!m_strip.skipping) {
            // Kept bytes slide down over skipped padding, so source and target can overlap, which
            // memcpy does not allow.
            std::memmove(bytes.data() + kept, bytes.data() + read, run);
            kept += run;
        }
        read += run;
        m_strip.runLeft -= static_cast<int32_t>(run);
        if (m_strip.runLeft == 0) {
            m_strip.skipping = !m_strip.skipping;
            m_strip.runLeft = m_strip.skipping ? m_strip.padBytes : m_strip.lineBytes;
        }
    }
    // May be 0 when the message held nothing but padding; it is still handed on.
    SetDataByteCount(message, kept);
}
