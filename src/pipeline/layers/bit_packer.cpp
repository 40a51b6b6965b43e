/*
 * Copies one line of samples per pass from a packed source into a destination line, where the
 * samples may stand at another bit offset and spacing, so that several passes can interleave
 * colour planes. Init comes first, then the source and destination layouts, which fix the line
 * lengths, and then SetInput and Run by turns. Run is a resumable state machine: when the input
 * runs out in mid-line it returns NeedsInput and the next Run goes on from the same sample. Input
 * left over after PassComplete serves the next pass.
 */
#include "pipeline/layers/bit_packer.h"

#include <algorithm>

namespace {

constexpr int32_t BITS_PER_BYTE = 8;
constexpr int32_t WORD_BITS = 32;
constexpr uint32_t ALL_BITS = 0xFFFFFFFF;
constexpr int32_t TOP_BYTE_SHIFT = 24;
constexpr int32_t BYTE_SAMPLE_BITS = 8;
constexpr int32_t INTERLEAVE_STRIDE = 3;  // bytes from one pixel's sample to the next pixel's

// Bytes of a line of `samples` samples spaced `gapBits` apart from `startBit` on, rounded up
// to a multiple of `alignment` unless that is 0.
int32_t LineBytes(int32_t samples, int32_t bits, int32_t startBit, int32_t gapBits, int32_t alignment) {
    // The last sample has no gap after it, so one gap is taken off. 100 samples of 8 bits with a
    // gap of 16 from bit 8 on give (24 * 100 + 8 - 16 + 7) / 8 = 299 bytes. The sum is made in 64
    // bits so that wide lines do not overflow before the clamp.
    int64_t bytes =
        (static_cast<int64_t>(gapBits + bits) * samples + startBit - gapBits + BITS_PER_BYTE - 1) /
        BITS_PER_BYTE;
    if (alignment > 0 && bytes % alignment != 0) bytes += alignment - bytes % alignment;
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, INT32_MAX));
}

// `value`'s bits moved from `from` bits below the top to `to` bits below the top.
uint32_t MoveBits(uint32_t value, int32_t from, int32_t to) {
    const int32_t shift = to - from;
    // Shifting a 32-bit word by 32 or more is undefined in C++, so a sample moved right out of the
    // word is answered with 0 here.
    if (shift >= WORD_BITS || shift <= -WORD_BITS) return 0;
    return shift > 0 ? value >> shift : value << -shift;
}

}  // namespace

void SDKBitPackerC::Clear() {
    m_state = BetweenPasses;
    m_pInput = nullptr;
    m_lInputBytesLeft = 0;
    m_lSourceLineBytes = 0;
    m_dwBits = 0;
}

void SDKBitPackerC::Init(int32_t samples, int32_t bits, int32_t sourceAlignment,
                         int32_t destinationAlignment) {
    m_lSamples = samples;
    m_lBits = bits;
    m_lSourceAlignment = sourceAlignment;
    m_lDestinationAlignment = destinationAlignment;
    m_lSourceLineBytes = 0;
    m_lDestinationLineBytes = 0;
    for (int32_t i = 0; i < WORD_BITS; ++i) {
        // Mask i selects a sample that starts i bits below the top. With 8 bits, mask 16 is
        // 0x0000FF00 and mask 24 is 0x000000FF; from 25 on the sample is cut off at the word's
        // end.
        const int32_t below = WORD_BITS - i - bits;  // bits of the word below the sample
        const uint32_t fromTop = ALL_BITS >> i;
        const uint32_t aboveBelow = below <= 0 ? ALL_BITS : below >= WORD_BITS ? 0 : ALL_BITS << below;
        m_masks[i] = fromTop & aboveBelow;
    }
}

void SDKBitPackerC::SetSourceLayout(int32_t startBit, int32_t gapBits) {
    m_lSourceStartBit = startBit;
    m_lSourceGapBits = gapBits;
    if (m_lSourceLineBytes == 0) {
        m_lSourceLineBytes = LineBytes(m_lSamples, m_lBits, startBit, gapBits, m_lSourceAlignment);
    }
}

void SDKBitPackerC::SetDestinationLayout(int32_t startBit, int32_t gapBits) {
    m_lDestinationStartBit = startBit;
    m_lDestinationGapBits = gapBits;
    // The first layout after Init fixes the line length; later calls, such as those for the next
    // plane, move only the start and the gap.
    if (m_lDestinationLineBytes == 0) {
        m_lDestinationLineBytes = LineBytes(m_lSamples, m_lBits, startBit, gapBits, m_lDestinationAlignment);
    }
}

void SDKBitPackerC::SetInput(const uint8_t* bytes, int32_t count) {
    // The bytes are not copied, so the buffer must stay valid until they are used up. After
    // NeedsInput the previous input is spent, and replacing it loses nothing.
    m_pInput = bytes;
    m_lInputBytesLeft = std::max(count, 0);
}

SDKBitPackerC::Result SDKBitPackerC::Run() {
    switch (m_state) {
        case CopyingSamples:
            return CopySamples();
        case SkippingLineRest:
            return SkipLineRest();
        case InterleavingBytes:
            return InterleaveBytes();
        case BetweenPasses:
            break;
    }
    StartPass();
    if (IsByteInterleave()) {
        m_state = InterleavingBytes;
        return InterleaveBytes();
    }
    return CopySamples();
}

void SDKBitPackerC::StartPass() {
    m_lSourceBytesLeft = m_lSourceLineBytes;
    m_lSamplesLeft = m_lSamples;
    m_lReadPosition = WORD_BITS;
    m_dwOutBits = 0;
    m_lDestinationBytesLeft = m_lDestinationLineBytes;
    // Whole bytes before the first sample are left as they are; only the bits within a byte go
    // through the accumulator, so that samples of any offset fit in it.
    const int32_t skipped = m_lDestinationStartBit / BITS_PER_BYTE;
    m_pCursor = m_pDestinationLine + skipped;
    m_lDestinationBytesLeft -= skipped;
    // A start bit of 12 skips one byte and begins at bit 4 of the next.
    m_lWritePosition = m_lDestinationStartBit % BITS_PER_BYTE;
}

bool SDKBitPackerC::IsByteInterleave() const {
    return m_lBits == BYTE_SAMPLE_BITS && m_lDestinationGapBits == 2 * BYTE_SAMPLE_BITS &&
           m_lSourceGapBits == 0;
}

SDKBitPackerC::Result SDKBitPackerC::InterleaveBytes() {
    const int32_t count = std::min(m_lSamplesLeft, m_lInputBytesLeft);
    for (int32_t i = 0; i < count; ++i) {
        *m_pCursor = m_pInput[i];
        m_pCursor += INTERLEAVE_STRIDE;
    }
    m_pInput += count;
    m_lInputBytesLeft -= count;
    m_lSourceBytesLeft -= count;
    m_lSamplesLeft -= count;
    m_lDestinationBytesLeft -= INTERLEAVE_STRIDE * count;
    if (m_lSamplesLeft > 0) return NeedsInput;
    // Clears the padding after the last pixel; the bytes of the other planes lie before the
    // cursor.
    for (; m_lDestinationBytesLeft > 0; --m_lDestinationBytesLeft) *m_pCursor++ = 0;
    m_state = BetweenPasses;
    return SkipLineRest();
}

SDKBitPackerC::Result SDKBitPackerC::CopySamples() {
    while (m_lSamplesLeft > 0) {
        // Tops the word up while its upper 8 bits are already used, so the shift loses nothing
        // still needed. At a line's start four bytes bring the position from 32 to 0; the count of
        // source bytes keeps this reading ahead within the line.
        while (m_lReadPosition >= BITS_PER_BYTE && m_lSourceBytesLeft > 0) {
            if (m_lInputBytesLeft == 0) {
                m_state = CopyingSamples;
                return NeedsInput;
            }
            m_dwBits = (m_dwBits << BITS_PER_BYTE) | *m_pInput++;
            --m_lInputBytesLeft;
            --m_lSourceBytesLeft;
            m_lReadPosition -= BITS_PER_BYTE;
        }
        // A source line too short for its samples reads zeros past its end.
        const uint32_t sample = m_lReadPosition < WORD_BITS ? m_masks[m_lReadPosition] & m_dwBits : 0;
        m_dwOutBits |= MoveBits(sample, m_lReadPosition, m_lWritePosition);
        m_lReadPosition += m_lSourceGapBits + m_lBits;
        m_lWritePosition += m_lDestinationGapBits + m_lBits;
        // Two 4-bit samples without a gap bring the position from 0 to 4 and then to 8, when one
        // byte goes out.
        while (m_lWritePosition >= BITS_PER_BYTE && m_lDestinationBytesLeft > 0) {
            FlushDestinationByte();
            m_lWritePosition -= BITS_PER_BYTE;
        }
        --m_lSamplesLeft;
    }
    while (m_lDestinationBytesLeft > 0) FlushDestinationByte();
    m_state = BetweenPasses;
    return SkipLineRest();
}

// The byte is ORed in, so samples of earlier passes survive in the gaps. The line must be zeroed
// before its first pass, or old bits show through.
void SDKBitPackerC::FlushDestinationByte() {
    *m_pCursor++ |= static_cast<uint8_t>(m_dwOutBits >> TOP_BYTE_SHIFT);
    m_dwOutBits <<= BITS_PER_BYTE;
    --m_lDestinationBytesLeft;
}

// Drops the source line's padding: 10 samples of 8 bits in a line aligned to 4 leave 2 bytes. This
// too can pause for input.
SDKBitPackerC::Result SDKBitPackerC::SkipLineRest() {
    while (m_lSourceBytesLeft > 0) {
        if (m_lInputBytesLeft == 0) {
            m_state = SkippingLineRest;
            return NeedsInput;
        }
        ++m_pInput;
        --m_lInputBytesLeft;
        --m_lSourceBytesLeft;
    }
    m_state = BetweenPasses;
    return PassComplete;
}
