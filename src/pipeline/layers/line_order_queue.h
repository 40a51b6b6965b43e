#pragma once
// The line-order layer: turns plane-separated colour lines into red, green, blue order, and
// lets data that the scan side sent ahead of its window catch up with it.
//
// Deferred data (negative plane codes, and codes above InOrder) belongs to a later window,
// which then arrives with no data of its own: a window start directly followed by its window
// done. That window done is held back while the deferred data comes out before it. Codes
// below 0 wait in the deferred queue; codes above InOrder wait in a side queue, chosen by the
// code in steps of four, and carry the code of their plane within the step once queued.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <array>
#include <cstdint>
#include <memory>

#include "pipeline/layers/plane_ring.h"
#include "pipeline/layers/threshold_queue.h"
#include "pipeline/queues/page_queue.h"

class SDKFixLineOrderQueueC : public SDKThresholdQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    static constexpr size_t SIDE_QUEUE_COUNT = 2;
    static constexpr int32_t SIDE_QUEUE_STEP = 4;  // plane codes per side queue

    // A held window done and the queue whose data must come out before it.
    struct HeldWindow {
        SDKQueueC* source = nullptr;
        std::unique_ptr<SDKMsgC> windowDone;
    };

    // The next message to look at: the waiting data of a held window, then its window done;
    // else the next message from the layer below.
    std::unique_ptr<SDKMsgC> NextMessage(int32_t timeout, SDKYieldProc yield, uint32_t mask);
    // Each answers the message to hand out now, or null when it has stored or held it.
    std::unique_ptr<SDKMsgC> OnWindowDone(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnData(std::unique_ptr<SDKMsgC> message);
    // Deletes everything of the batch that the layer still holds.
    void Clear();

    SDKQueueC m_ready;     // complete triples, handed out first
    SDKQueueC m_deferred;  // data of negative plane codes
    std::array<SDKQueueC, SIDE_QUEUE_COUNT> m_side;
    HeldWindow m_held;
    bool m_bWindowOpen = false;  // no data has come since the last window start
    PlaneRing m_ring;
};
