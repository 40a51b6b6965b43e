#pragma once
// A general bit repacker: copies the samples of one source line, of any width from 1 to 24
// bits, into a destination line at a given bit offset and spacing. Three passes, one per plane,
// with offsets 0, 1 and 2 samples and a gap of two samples, interleave three plane lines into
// one line of pixels.
//
// Bits are taken most significant first, in the source and in the destination. The repacker
// ORs into the destination, so a destination line must start out as zeros, except where every
// sample is a whole byte and the gap two samples: that byte-interleave case writes every byte.
//
// The source may arrive in pieces: Run answers NeedsInput when the piece is used up, and after
// SetInput with the next piece it resumes where it stopped. A plain member of its layer; no
// thread of its own.

#include <array>
#include <cstdint>

class SDKBitPackerC {
public:
    enum Result : int32_t {
        PassComplete = 0,
        NeedsInput = 1,
    };

    // Back to the start of a pass, with no input and no source line size.
    void Clear();
    // A line of `samples` samples of `bits` bits; the line sizes are rounded up to multiples of
    // the alignments (0: not rounded) when the layouts are first set.
    void Init(int32_t samples, int32_t bits, int32_t sourceAlignment, int32_t destinationAlignment);
    // Where the samples of a line lie: the first at `startBit`, `gapBits` between two. The line
    // size comes from the first layout after Init.
    void SetSourceLayout(int32_t startBit, int32_t gapBits);
    void SetDestinationLayout(int32_t startBit, int32_t gapBits);
    // The next piece of source data; it must stay valid until Run asks for the next.
    void SetInput(const uint8_t* bytes, int32_t count);
    // Where the next destination line starts; it must hold DestinationLineBytes bytes.
    void SetDestination(uint8_t* lineStart) { m_pDestinationLine = lineStart; }
    // Copies one source line into the destination line.
    Result Run();

private:
    // Where a Run that asked for input resumes.
    enum State : int32_t {
        BetweenPasses = 0,
        CopyingSamples = 1,
        SkippingLineRest = 2,
        InterleavingBytes = 24,
    };

    void StartPass();
    bool IsByteInterleave() const;
    Result CopySamples();
    Result InterleaveBytes();
    // Consumes the rest of the source line (its padding).
    Result SkipLineRest();
    void FlushDestinationByte();

    State m_state = BetweenPasses;
    std::array<uint32_t, 32> m_masks{};  // mask i: `bits` bits starting i bits below the top
    int32_t m_lSamples = 0;
    int32_t m_lBits = 0;
    int32_t m_lSamplesLeft = 0;
    int32_t m_lSourceStartBit = 0;
    int32_t m_lSourceGapBits = 0;
    int32_t m_lDestinationStartBit = 0;
    int32_t m_lDestinationGapBits = 0;
    int32_t m_lSourceAlignment = 0;
    int32_t m_lSourceLineBytes = 0;
    int32_t m_lSourceBytesLeft = 0;
    const uint8_t* m_pInput = nullptr;
    int32_t m_lInputBytesLeft = 0;
    uint32_t m_dwBits = 0;         // source bits being read
    int32_t m_lReadPosition = 32;  // bits from the top of m_dwBits; 32: empty
    int32_t m_lDestinationAlignment = 0;
    int32_t m_lDestinationLineBytes = 0;
    int32_t m_lDestinationBytesLeft = 0;
    uint8_t* m_pDestinationLine = nullptr;
    uint8_t* m_pCursor = nullptr;
    uint32_t m_dwOutBits = 0;      // destination bits not yet written
    int32_t m_lWritePosition = 0;  // bits from the top of m_dwOutBits
};
