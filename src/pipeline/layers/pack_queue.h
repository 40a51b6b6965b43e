#pragma once
// The repacking layer: fixes the line layout of uncompressed data. Colour that arrives as three
// plane lines per image line (planar configuration 5000: red, green, blue, each padded to the
// device's line alignment) is interleaved into red-green-blue pixels; other lines padded to an
// alignment lose their padding. The alignment comes with every page as a control tag, which
// goes no further than this layer.
//
// Interleaved lines are collected into 65536-byte messages of whole lines, made by this layer;
// a page that ends inside a line leaves that line out. Padding is removed in place.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>

#include "pipeline/layers/bit_packer.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/photometric_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKFixPackQueueC : public SDKFixPhotometricQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    enum class Mode {
        PassThrough,
        InterleavePlanes,
        StripPadding,
    };
    using OutputMessage = SDKMsgDataC<65536>;

    // Where a run of kept line bytes or skipped padding stands; it carries over from one data
    // message to the next.
    struct StripState {
        int32_t lineBytes = 0;
        int32_t padBytes = 0;
        int32_t runLeft = 0;
        bool skipping = false;
    };

    // False when the layer deletes the tag.
    bool OnLongTag(const SDKMsgTagLongC& tag);
    // At the first data of a page: what to do with the page's data.
    void ChooseMode();
    // Each answers the message to hand out now, or null when it has consumed it.
    std::unique_ptr<SDKMsgC> OnData(std::unique_ptr<SDKMsgC> message);
    void Interleave(std::unique_ptr<SDKMsgC> message);
    void StripPadding(SDKMsgC& message);
    // The current output message, made when there is none, and the packer pointed at its next line.
    void AcquireDestination();
    void CompleteLine();
    // At a window done: the whole lines collected so far go out.
    void FlushOutput();

    SDKQueueC m_output;
    SDKBitPackerC m_packer;
    bool m_bFirstDataPending = false;
    Mode m_mode = Mode::PassThrough;
    bool m_bNeedInput = false;  // a pass waits for the next data message
    int32_t m_lPass = 0;        // the plane being copied into the current line
    int32_t m_lDestinationLineBytes = 0;
    std::unique_ptr<OutputMessage> m_current;
    int32_t m_lWritePosition = 0;
    StripState m_strip;
    queue_layers::LayerImageFormat m_format;
    int32_t m_lAlignment = 1;
};
