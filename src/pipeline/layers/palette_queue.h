#pragma once
// The palette layer: where the host asked for a palette image (the scan side sends the colour
// reduction method as a control tag) and the page arrives as colour, every pixel becomes an
// index into a fixed colour cube, the same cubes the host side describes in its colour map:
//
//   input bits a sample   output bits   colours   levels a component
//   1                     4             8         0, 0xFFFF
//   2                     8             64        4, evenly spaced
//   4 or 8                8             216       6, evenly spaced
//
// At the first data of such a page the layer announces the indexed format (one sample, 4 or 8
// bits, PhotoMetric palette, and a ColorMap message that the host side answers with the map).
// Lines of 1, 2 and 4 bits a sample end on a byte boundary of the input; 8-bit pixels are read
// as a stream of three bytes each. Output goes into 8192-byte messages made by this layer.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>
#include <vector>

#include "pipeline/layers/eight_to_four_queue.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/queues/page_queue.h"

class SDKFixPaletteQueueC : public SDKConvert8to4C {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    using OutputMessage = SDKMsgDataC<8192>;

    // A pixel read as a stream of bits: `bitsNeeded` less than the bits not yet taken.
    struct BitReader {
        uint32_t bits = 0;
        int32_t position = 0;  // bits available beyond the next pixel; negative: still missing
    };
    // An 8-bit pixel whose components arrive one by one, maybe in two messages.
    struct PixelCarry {
        int32_t components = 0;  // already taken: 0, 1 or 2
        int32_t partialIndex = 0;
    };

    // False when the layer deletes the tag.
    bool OnLongTag(const SDKMsgTagLongC& tag);
    // At the first data of a page: whether to convert it, and the tags that say so.
    void DecideForPage();
    void EnsureIndexTable(int32_t pixelBits);
    void StartLine();
    void Convert(std::span<const uint8_t> bytes);
    void ConvertOneBit(std::span<const uint8_t> bytes);
    void ConvertIndexed(std::span<const uint8_t> bytes);
    void ConvertEightBit(std::span<const uint8_t> bytes);
    // The current output message, made when a page's data starts and whenever one is full.
    void StartOutputMessage();
    uint8_t& CursorByte();
    void AdvanceCursor();

    SDKQueueC m_output;
    std::unique_ptr<OutputMessage> m_current;
    int32_t m_lCursor = 0;
    bool m_bFirstDataPending = false;
    bool m_bActive = false;
    int32_t m_lSamplesPerPixel = queue_layers::SAMPLES_PER_PIXEL_ONE;
    int32_t m_lBitsPerSample = 1;
    int32_t m_lWidth = 1728;  // the ISIS default ImageWidth
    int32_t m_lReductionMethod = 0;
    BitReader m_reader;
    uint32_t m_dwSampleMask = 0;  // the bits of one pixel
    int32_t m_lLinePixels = 0;
    int32_t m_lHalfMultiplier = 0;  // 16 for the high half of a 4-bit output byte, 1 for the low
    PixelCarry m_carry;
    // Pixel value to cube index, for 6-bit or 12-bit pixels; built on first need and kept.
    std::vector<uint16_t> m_indexTable;
    int32_t m_lIndexTableBits = 0;
};
