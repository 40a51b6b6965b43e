#include "pipeline/layers/mirror_queue.h"

#include <array>
#include <cstring>

#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

namespace {

// Bits a pixel, bits per sample times samples per pixel, that the layer has a byte rule for.
namespace PixelBits {
constexpr int32_t Bitonal = 1;
constexpr int32_t Nibble = 4;
constexpr int32_t Grey = 8;
constexpr int32_t Grey12 = 12;  // line sizes are known, but no byte rule: such pages go on unchanged
constexpr int32_t Colour = 24;
}  // namespace PixelBits

constexpr int32_t COLOUR_PIXEL_BYTES = 3;
constexpr int32_t BITS_PER_BYTE = 8;

// Bytes of a line of `pixels` pixels; 0 for a depth without a rule.
int32_t LineBytes(int32_t pixelBits, int32_t pixels) {
    const int64_t w = pixels;
    int64_t bytes = 0;
    switch (pixelBits) {
        case PixelBits::Bitonal:
            bytes = (w + 7) / 8;
            break;
        case PixelBits::Nibble:
            bytes = (w + 1) / 2;
            break;
        case PixelBits::Grey:
            bytes = w;
            break;
        case PixelBits::Grey12:
            bytes = (3 * w + 1) / 2;
            break;
        case PixelBits::Colour:
            bytes = 3 * w;
            break;
        default:
            break;
    }
    return bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

bool HasByteRule(int32_t pixelBits) {
    return pixelBits == PixelBits::Bitonal || pixelBits == PixelBits::Nibble ||
           pixelBits == PixelBits::Grey || pixelBits == PixelBits::Colour;
}

// A byte of eight 1-bit pixels, mirrored: bit 7 becomes bit 0 and so on.
constexpr std::array<uint8_t, 256> REVERSED_BITS = [] {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < BITS_PER_BYTE; ++bit) {
            if (value & (1 << bit)) reversed |= 1 << (BITS_PER_BYTE - 1 - bit);
        }
        table[value] = static_cast<uint8_t>(reversed);
    }
    return table;
}();

// A byte of two 4-bit pixels, mirrored: its halves swapped.
constexpr std::array<uint8_t, 256> SWAPPED_HALVES = [] {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value)
        table[value] = static_cast<uint8_t>((value << 4 | value >> 4) & 0xFF);
    return table;
}();

}  // namespace

std::unique_ptr<SDKMsgC> SDKFixMirrorQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
        std::unique_ptr<SDKMsgC> message = SDKFixPackQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        if (EndsBatch(*message)) {
            m_current.reset();
            // No output message is left for data before the next window start.
            m_bActive = false;
            return message;
        }
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_bFirstDataPending = true;
                return message;
            case SDK_MSG_WINDOW_DONE:
                if (std::unique_ptr<SDKMsgC> out = OnWindowDone(std::move(message))) return out;
                break;
            case SDK_MSG_TAG_LONG:
                if (OnLongTag(*AsLongTag(*message))) return message;
                break;
            case SDK_MSG_DATA:
                if (m_bFirstDataPending) DecideForPage();
                if (!m_bActive) return message;
                WriteLines(DataBytes(*message));
                break;
            default:
                return message;
        }
    }
}

bool SDKFixMirrorQueueC::OnLongTag(const SDKMsgTagLongC& tag) {
    switch (tag.m_wTagID) {
        case PipelineControlTag::MirrorLines:
            m_bMirror = tag.m_lValue != 0;
            return false;
        case PipelineControlTag::MirrorLineWidth:
            m_lNewWidth = tag.m_lValue;
            return false;
        default:
            m_format.Record(tag);
            return true;
    }
}

std::unique_ptr<SDKMsgC> SDKFixMirrorQueueC::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    m_lNewWidth = 0;
    // The output message goes now: data before the next window start passes unchanged.
    m_bActive = false;
    if (!m_current) return message;
    if (m_lWritePosition == 0) {
        m_current.reset();
        return message;
    }
    m_current->m_lByteCount = m_lWritePosition;
    m_output.PutBuffer(std::move(m_current));
    m_output.PutBuffer(std::move(message));
    return nullptr;
}

void SDKFixMirrorQueueC::DecideForPage() {
    m_bFirstDataPending = false;
    m_bActive = false;
    const int32_t width = m_format.width;
    m_lPixelBits = m_format.bitsPerSample * m_format.samplesPerPixel;
    // Output lines are never longer than input lines: a wider new width is no new width.
    const bool cut = m_lNewWidth > 0 && m_lNewWidth < width;
    if (m_format.compression != COMPRESSION_NONE || (!m_bMirror && !cut)) return;
    m_lInputLineBytes = LineBytes(m_lPixelBits, width);
    if (!HasByteRule(m_lPixelBits) || m_lInputLineBytes <= 0 ||
        m_lInputLineBytes > OutputMessage::kCapacity) {
        return;
    }

    m_bActive = true;
    if (cut) m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::ImageWidth, m_lNewWidth));
    m_lOutputLineBytes = LineBytes(m_lPixelBits, cut ? m_lNewWidth : width);
    StartOutputMessage();
    m_lInLinePosition = 0;
    m_lCapacity = (OutputMessage::kCapacity / m_lInputLineBytes) * m_lOutputLineBytes;
}

void SDKFixMirrorQueueC::StartOutputMessage() {
    m_current = NewDataMessage<OutputMessage::kCapacity>(false);
    m_lWritePosition = 0;
}

// Each input line is written whole at the write position, mirrored or not; only its first
// output line bytes count, and the next line starts there. A message holds as many whole input
// lines as fit, so the last one never runs past its end.
void SDKFixMirrorQueueC::WriteLines(std::span<const uint8_t> bytes) {
    const int32_t lastInLine = m_lInputLineBytes - 1;
    for (const uint8_t byte : bytes) {
        uint8_t* line = m_current->m_data.data() + m_lWritePosition;
        const int32_t k = m_lInLinePosition;
        if (!m_bMirror) {
            line[k] = byte;
        } else if (m_lPixelBits == PixelBits::Bitonal) {
            line[lastInLine - k] = REVERSED_BITS[byte];
        } else if (m_lPixelBits == PixelBits::Nibble) {
            line[lastInLine - k] = SWAPPED_HALVES[byte];
        } else if (m_lPixelBits == PixelBits::Grey) {
            line[lastInLine - k] = byte;
        } else {
            // Pixels reversed, each pixel's three bytes in their order.
            line[m_lInputLineBytes - COLOUR_PIXEL_BYTES * (k / COLOUR_PIXEL_BYTES + 1) +
                 k % COLOUR_PIXEL_BYTES] = byte;
        }
        if (++m_lInLinePosition < m_lInputLineBytes) continue;
        m_lInLinePosition = 0;
        m_lWritePosition += m_lOutputLineBytes;
        if (m_lWritePosition >= m_lCapacity) {
            m_current->m_lByteCount = m_lWritePosition;
            m_output.PutBuffer(std::move(m_current));
            StartOutputMessage();
        }
    }
}
