#pragma once
// The 8-to-4-bit layer: where the scan side asks for it with its control tag, uncompressed
// 8-bit grey data becomes 4-bit grey, two pixels to a byte (the first in the high half), each
// pixel's top four bits kept. Every line starts a new byte; a line that ends after the first
// pixel of a pair gets a low half of 0. The request holds until the next control tag; the
// decision is made at the first data of a page.
//
// Output goes into 65536-byte messages made by this layer.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>

#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/mirror_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKConvert8to4C : public SDKFixMirrorQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    using OutputMessage = SDKMsgDataC<65536>;

    // False when the layer deletes the tag.
    bool OnLongTag(const SDKMsgTagLongC& tag);
    void DecideForPage();
    void Convert(std::span<const uint8_t> pixels);
    void WriteByte(uint8_t value);
    // At a window done: a pixel still waiting for its partner, then the message, go out.
    void FlushPage();

    SDKQueueC m_output;
    std::unique_ptr<OutputMessage> m_current;
    bool m_bFirstDataPending = false;
    bool m_bActive = false;
    bool m_bHalfPending = false;  // the first pixel of a pair waits for the second
    uint8_t m_ucPendingHigh = 0;  // its top four bits, in the high half
    int32_t m_lLineWidth = 0;
    int32_t m_lLinePixels = 0;  // pixels of the current line so far
    queue_layers::LayerImageFormat m_format;
    bool m_bEnabled = false;
};
