#include "pipeline/layers/palette_queue.h"

#include <algorithm>
#include <array>

#include "core/isis.h"
#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

namespace {

// Reduction methods 0 and 1 keep the colour; a higher one asks for a palette.
constexpr int32_t HIGHEST_METHOD_WITHOUT_PALETTE = 1;
constexpr int32_t COMPONENTS = 3;
constexpr int32_t BITS_PER_BYTE = 8;
constexpr int32_t COLOR_MAP_REQUEST = 0;

// Input bits a sample, and the output bits a pixel they give.
namespace SampleBits {
constexpr int32_t One = 1;
constexpr int32_t Two = 2;
constexpr int32_t Four = 4;
constexpr int32_t Eight = 8;
}  // namespace SampleBits
constexpr int32_t EIGHT_COLOUR_INDEX_BITS = 4;
constexpr int32_t CUBE_INDEX_BITS = 8;

// The halves of a 4-bit output byte, as multipliers of an index.
constexpr int32_t HIGH_HALF = 16;
constexpr int32_t LOW_HALF = 1;

// The colour cubes, their levels as 16-bit values; components ordered red, green, blue, red
// changing slowest.
constexpr int32_t PALETTE_ENTRIES = 256;
constexpr std::array<uint16_t, 4> FOUR_LEVELS = {0, 0x5555, 0xAAAA, 0xFFFF};
constexpr std::array<uint16_t, 6> SIX_LEVELS = {0, 0x3333, 0x6666, 0x9999, 0xCCCC, 0xFFFF};
constexpr int32_t SIX_LEVEL_RED_STEP = 36;  // 6 x 6
constexpr int32_t SIX_LEVEL_GREEN_STEP = 6;
// A 4-bit component's level in the six-level cube.
constexpr std::array<uint8_t, 16> FOUR_BIT_TO_SIX_LEVELS = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5};

// An 8-bit component's level in the six-level cube: 0 to 5.
constexpr int32_t BYTE_VALUES = 256;
int32_t SixLevelOf(uint8_t value) { return static_cast<int32_t>(SIX_LEVELS.size()) * value / BYTE_VALUES; }

constexpr std::array<int32_t, COMPONENTS> SIX_LEVEL_WEIGHTS = {SIX_LEVEL_RED_STEP, SIX_LEVEL_GREEN_STEP, 1};

struct Colour {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    bool operator==(const Colour&) const = default;
};

// Every 6-bit (2 bits a sample) or 12-bit (4 bits a sample) pixel value, to the index of the
// first entry of the cube's palette that has its colour.
std::vector<uint16_t> BuildIndexTable(int32_t sampleBits) {
    std::array<Colour, PALETTE_ENTRIES> palette{};
    const auto level = [&](uint32_t component) -> uint16_t {
        return sampleBits == SampleBits::Two ? FOUR_LEVELS[component]
                                             : SIX_LEVELS[FOUR_BIT_TO_SIX_LEVELS[component]];
    };
    if (sampleBits == SampleBits::Two) {
        const size_t n = FOUR_LEVELS.size();
        for (size_t i = 0; i < n * n * n; ++i) {
            palette[i] = {FOUR_LEVELS[i / (n * n)], FOUR_LEVELS[(i / n) % n], FOUR_LEVELS[i % n]};
        }
    } else {
        const size_t n = SIX_LEVELS.size();
        for (size_t i = 0; i < n * n * n; ++i) {
            palette[i] = {SIX_LEVELS[i / (n * n)], SIX_LEVELS[(i / n) % n], SIX_LEVELS[i % n]};
        }
    }

    const uint32_t componentMask = (1u << sampleBits) - 1;
    std::vector<uint16_t> table(size_t{1} << (COMPONENTS * sampleBits));
    for (uint32_t value = 0; value < table.size(); ++value) {
        const Colour colour{level(value >> (2 * sampleBits)), level((value >> sampleBits) & componentMask),
                            level(value & componentMask)};
        const auto found = std::find(palette.begin(), palette.end(), colour);
        if (found == palette.end()) Raise(PIX_ERR_SOFTWARE);
        table[value] = static_cast<uint16_t>(found - palette.begin());
    }
    return table;
}

}  // namespace

std::unique_ptr<SDKMsgC> SDKFixPaletteQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> queued = TakeQueued(m_output)) return queued;
        std::unique_ptr<SDKMsgC> message = SDKConvert8to4C::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;
        if (EndsBatch(*message)) {
            m_current.reset();
            StartLine();
            return message;
        }
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_bFirstDataPending = true;
                return message;
            case SDK_MSG_TAG_LONG:
                if (OnLongTag(*AsLongTag(*message))) return message;
                break;
            case SDK_MSG_WINDOW_DONE:
                if (m_current) {
                    m_current->m_lByteCount = m_lCursor;
                    m_output.PutBuffer(std::move(m_current));
                }
                m_output.PutBuffer(std::move(message));
                break;
            case SDK_MSG_DATA:
                if (m_bFirstDataPending) DecideForPage();
                if (!m_bActive) return message;
                if (!m_current) StartOutputMessage();
                Convert(DataBytes(*message));
                break;
            default:
                return message;
        }
    }
}

bool SDKFixPaletteQueueC::OnLongTag(const SDKMsgTagLongC& tag) {
    switch (tag.m_wTagID) {
        case PipelineControlTag::ColorReductionMethod:
            m_lReductionMethod = tag.m_lValue;
            return false;
        case TagId::ImageWidth:
            m_lWidth = tag.m_lValue;
            return true;
        case TagId::BitsPerSample:
            m_lBitsPerSample = tag.m_lValue;
            return true;
        case TagId::SamplesPerPixel:
            m_lSamplesPerPixel = tag.m_lValue;
            return true;
        default:
            return true;
    }
}

void SDKFixPaletteQueueC::DecideForPage() {
    m_bFirstDataPending = false;
    m_bActive = false;
    const int32_t bits = m_lBitsPerSample;
    const bool knownDepth = bits == SampleBits::One || bits == SampleBits::Two || bits == SampleBits::Four ||
                            bits == SampleBits::Eight;
    if (m_lReductionMethod <= HIGHEST_METHOD_WITHOUT_PALETTE ||
        m_lSamplesPerPixel != SAMPLES_PER_PIXEL_COLOUR || !knownDepth) {
        return;
    }
    if (bits == SampleBits::Two || bits == SampleBits::Four) EnsureIndexTable(bits);

    const int32_t indexBits = bits == SampleBits::One ? EIGHT_COLOUR_INDEX_BITS : CUBE_INDEX_BITS;
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::SamplesPerPixel, SAMPLES_PER_PIXEL_ONE));
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::BitsPerSample, indexBits));
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::PhotoMetric, PHOTOMETRIC_PALETTE));
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::ColorMap, COLOR_MAP_REQUEST));
    m_bActive = true;
    m_dwSampleMask = (1u << (COMPONENTS * bits)) - 1;
    m_carry = PixelCarry{};
    // Every page starts at the start of a line, whatever the last page or batch left.
    StartLine();
    m_reader.bits = 0;
}

void SDKFixPaletteQueueC::EnsureIndexTable(int32_t sampleBits) {
    const int32_t pixelBits = COMPONENTS * sampleBits;
    if (m_lIndexTableBits == pixelBits && !m_indexTable.empty()) return;
    m_indexTable = BuildIndexTable(sampleBits);
    m_lIndexTableBits = pixelBits;
}

void SDKFixPaletteQueueC::StartLine() {
    m_lLinePixels = 0;
    m_lHalfMultiplier = HIGH_HALF;
    // The rest of the input byte that ended the line is not read.
    m_reader.position = -COMPONENTS * m_lBitsPerSample;
}

void SDKFixPaletteQueueC::Convert(std::span<const uint8_t> bytes) {
    switch (m_lBitsPerSample) {
        case SampleBits::One:
            ConvertOneBit(bytes);
            break;
        case SampleBits::Two:
        case SampleBits::Four:
            ConvertIndexed(bytes);
            break;
        default:
            ConvertEightBit(bytes);
            break;
    }
}

// Three bits a pixel, the index itself: two pixels to an output byte, a line ending on a byte.
void SDKFixPaletteQueueC::ConvertOneBit(std::span<const uint8_t> bytes) {
    constexpr int32_t pixelBits = COMPONENTS * SampleBits::One;
    for (const uint8_t byte : bytes) {
        m_reader.bits = m_reader.bits << BITS_PER_BYTE | byte;
        m_reader.position += BITS_PER_BYTE;
        while (m_reader.position >= 0) {
            const uint32_t index = (m_reader.bits >> m_reader.position) & m_dwSampleMask;
            m_reader.position -= pixelBits;
            CursorByte() |= static_cast<uint8_t>(index * static_cast<uint32_t>(m_lHalfMultiplier));
            const bool lowHalf = m_lHalfMultiplier == LOW_HALF;
            m_lHalfMultiplier = lowHalf ? HIGH_HALF : LOW_HALF;
            if (lowHalf) AdvanceCursor();
            if (++m_lLinePixels == m_lWidth) {
                // A line that ends on a high half leaves the byte's low half 0.
                if (!lowHalf) AdvanceCursor();
                StartLine();
            }
        }
    }
}

// Six or twelve bits a pixel, through the index table: one output byte a pixel.
void SDKFixPaletteQueueC::ConvertIndexed(std::span<const uint8_t> bytes) {
    const int32_t pixelBits = COMPONENTS * m_lBitsPerSample;
    for (const uint8_t byte : bytes) {
        m_reader.bits = m_reader.bits << BITS_PER_BYTE | byte;
        m_reader.position += BITS_PER_BYTE;
        while (m_reader.position >= 0) {
            const uint32_t value = (m_reader.bits >> m_reader.position) & m_dwSampleMask;
            m_reader.position -= pixelBits;
            CursorByte() = static_cast<uint8_t>(m_indexTable[value]);
            AdvanceCursor();
            if (++m_lLinePixels == m_lWidth) StartLine();
        }
    }
}

// Three bytes a pixel, each component quantised to six levels; a pixel may span two messages.
void SDKFixPaletteQueueC::ConvertEightBit(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) {
        m_carry.partialIndex += SIX_LEVEL_WEIGHTS[static_cast<size_t>(m_carry.components)] * SixLevelOf(byte);
        if (++m_carry.components < COMPONENTS) continue;
        CursorByte() = static_cast<uint8_t>(m_carry.partialIndex);
        AdvanceCursor();
        m_carry = PixelCarry{};
    }
}

void SDKFixPaletteQueueC::StartOutputMessage() {
    // 1-bit pixels are ORed into their halves; the other depths write whole bytes.
    m_current = NewDataMessage<OutputMessage::kCapacity>(m_lBitsPerSample != SampleBits::Eight);
    m_lCursor = 0;
}

uint8_t& SDKFixPaletteQueueC::CursorByte() { return m_current->m_data[static_cast<size_t>(m_lCursor)]; }

void SDKFixPaletteQueueC::AdvanceCursor() {
    if (++m_lCursor < OutputMessage::kCapacity) return;
    m_current->m_lByteCount = m_lCursor;
    m_output.PutBuffer(std::move(m_current));
    StartOutputMessage();
}
