#pragma once
// The photometric layer: makes uncompressed data match the photometric interpretation the
// host expects. Grey data that reads black as zero is inverted to white as zero; colour is
// always described as RGB, and inverted where it came as white-is-zero. The decision is made
// at the first data after each window start and holds for the rest of the page.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>

#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/line_order_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKFixPhotometricQueueC : public SDKFixLineOrderQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    void RecordImageTag(const SDKMsgC& message);
    // At the first data of a page: whether to invert, and the PhotoMetric tag that says so.
    void DecideForPage();
    std::unique_ptr<SDKMsgC> OnData(std::unique_ptr<SDKMsgC> message);

    // Holds the PhotoMetric tag of a page and the first data behind it; it is empty whenever
    // a message is taken from below, so an end of batch finds nothing of this layer to drop.
    SDKQueueC m_output;
    bool m_bFirstData = false;
    bool m_bInvert = false;
    int32_t m_lPhotometric = queue_layers::PHOTOMETRIC_WHITE_IS_ZERO;
    int32_t m_lCompression = queue_layers::COMPRESSION_NONE;
    int32_t m_lSamplesPerPixel = queue_layers::SAMPLES_PER_PIXEL_ONE;
};
