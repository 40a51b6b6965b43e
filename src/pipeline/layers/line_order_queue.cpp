#include "pipeline/layers/line_order_queue.h"

#include <algorithm>

#include "pipeline/layers/layer_messages.h"

using namespace queue_layers;

std::unique_ptr<SDKMsgC> SDKFixLineOrderQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield,
                                                          uint32_t mask) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> ready = TakeQueued(m_ready)) return ready;
        std::unique_ptr<SDKMsgC> message = NextMessage(timeout, yield, mask);
        if (!message) return nullptr;

        if (EndsBatch(*message)) {
            Clear();
            return message;
        }
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_bWindowOpen = true;
                // Plane lines that never found their partners belonged to the last page.
                m_ring.Reset();
                return message;
            case SDK_MSG_WINDOW_DONE:
                m_ring.Reset();
                if (std::unique_ptr<SDKMsgC> out = OnWindowDone(std::move(message))) return out;
                break;
            case SDK_MSG_DATA:
                if (std::unique_ptr<SDKMsgC> out = OnData(std::move(message))) return out;
                break;
            default:
                return message;
        }
    }
}

std::unique_ptr<SDKMsgC> SDKFixLineOrderQueueC::NextMessage(int32_t timeout, SDKYieldProc yield,
                                                            uint32_t mask) {
    if (!m_held.windowDone) return SDKThresholdQueueC::GetBuffer(timeout, yield, mask);
    if (std::unique_ptr<SDKMsgC> waiting = TakeQueued(*m_held.source)) return waiting;
    m_held.source = nullptr;
    return std::move(m_held.windowDone);
}

std::unique_ptr<SDKMsgC> SDKFixLineOrderQueueC::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    const bool emptyWindow = m_bWindowOpen;
    m_bWindowOpen = false;
    if (!emptyWindow) return message;

    // A window without data of its own: the data sent ahead for it comes out first, from the
    // first side queue that holds any, else from the deferred queue.
    auto side =
        std::find_if(m_side.begin(), m_side.end(), [](const SDKQueueC& queue) { return !queue.IsEmpty(); });
    m_held.source = side != m_side.end() ? &*side : &m_deferred;
    m_held.windowDone = std::move(message);
    return nullptr;
}

std::unique_ptr<SDKMsgC> SDKFixLineOrderQueueC::OnData(std::unique_ptr<SDKMsgC> message) {
    m_bWindowOpen = false;
    const int32_t code = PlaneCodeOf(*message);
    if (code < PlaneCode::Ordinary) {
        // Queued as its positive code, which decides its way once its window comes.
        SetPlaneCode(*message, code == INT32_MIN ? INT32_MAX : -code);
        m_deferred.PutBuffer(std::move(message));
        return nullptr;
    }
    if (code > PlaneCode::InOrder) {
        // Codes beyond the last side queue's step wait in that queue too, rather than go.
        const size_t index =
            std::min(static_cast<size_t>((code - 1) / SIDE_QUEUE_STEP), SIDE_QUEUE_COUNT - 1);
        SetPlaneCode(*message, (code - 1) % SIDE_QUEUE_STEP + 1);
        m_side[index].PutBuffer(std::move(message));
        return nullptr;
    }
    if (code == PlaneCode::Ordinary || code == PlaneCode::InOrder) return message;

    std::optional<PlaneRing::Triple> triple =
        m_ring.Put(static_cast<size_t>(code - PlaneCode::Red), std::move(message));
    if (triple) {
        for (std::unique_ptr<SDKMsgC>& line : *triple) m_ready.PutBuffer(std::move(line));
    }
    return nullptr;
}

void SDKFixLineOrderQueueC::Clear() {
    DeleteQueued(m_ready);
    DeleteQueued(m_deferred);
    for (SDKQueueC& queue : m_side) DeleteQueued(queue);
    m_held = HeldWindow{};
    m_bWindowOpen = false;
    m_ring.Reset();
}
