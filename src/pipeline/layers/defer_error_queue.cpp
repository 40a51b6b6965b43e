#include "pipeline/layers/defer_error_queue.h"

#include "core/isis.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pipeline_control_tags.h"

using namespace queue_layers;

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    for (;;) {
        if (!m_bHolding) {
            if (std::unique_ptr<SDKMsgC> held = TakeQueued(m_held)) return held;
        }
        std::unique_ptr<SDKMsgC> message = SDKScanQueueC::GetBuffer(timeout, yield, mask);
        if (!message) return nullptr;

        std::unique_ptr<SDKMsgC> out;
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                m_bHolding = true;
                out = OnPageMessage(std::move(message));
                break;
            case SDK_MSG_TAG_LONG:
                out = OnLongTag(std::move(message));
                break;
            case SDK_MSG_DATA:
                out = OnData(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
                out = OnWindowDone(std::move(message));
                break;
            case SDK_MSG_SCAN_DONE:
                out = OnScanDone(std::move(message));
                break;
            case SDK_MSG_ERROR:
                out = OnError(std::move(message));
                break;
            case SDK_MSG_NEXTPAGE:
                out = OnNextPage(std::move(message));
                break;
            default:
                out = OnPageMessage(std::move(message));
                break;
        }
        if (out) return out;
    }
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnLongTag(std::unique_ptr<SDKMsgC> message) {
    const SDKMsgTagLongC& tag = *AsLongTag(*message);
    switch (tag.m_wTagID) {
        case PipelineControlTag::ThresholderRecord:
            // The framework sends it with every page's tags: a page start without a window
            // start (the page that goes on after a batch separator) is held from here.
            m_bHolding = true;
            return OnPageMessage(std::move(message));
        case PipelineControlTag::DiscardPage:
            m_bDiscard = tag.m_lValue != 0;
            if (m_bDiscard) DeleteQueued(m_held);
            return nullptr;
        default:
            return OnPageMessage(std::move(message));
    }
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnData(std::unique_ptr<SDKMsgC> message) {
    if (m_bDiscard) return nullptr;
    return ReleaseHeldWith(std::move(message));
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnWindowDone(std::unique_ptr<SDKMsgC> message) {
    if (m_bDiscard) {
        // The reader never sees this page, so it cannot finish it; the writer waits for that.
        FinishedWindow();
        return nullptr;
    }
    return ReleaseHeldWith(std::move(message));
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnScanDone(std::unique_ptr<SDKMsgC> message) {
    // The batch is over: a discard asked for in it must not drop the first page of the next.
    m_bDiscard = false;
    return ReleaseHeldWith(std::move(message));
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnError(std::unique_ptr<SDKMsgC> message) {
    if (ErrorCode(*message) == PIX_ERR_BATCHSEP) {
        // The scan goes on after a batch separator: the page start held so far comes out
        // before it, and nothing else changes.
        if (!m_bHolding) return message;
        return ReleaseHeldWith(std::move(message));
    }
    // The error takes the place of a page that has shown no data yet, and ends the batch.
    DeleteQueued(m_held);
    m_bHolding = false;
    m_bDiscard = false;
    return message;
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnNextPage(std::unique_ptr<SDKMsgC> message) {
    if (!m_bDiscard) return message;
    // The end of the dropped page.
    m_bDiscard = false;
    m_bHolding = false;
    return nullptr;
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::OnPageMessage(std::unique_ptr<SDKMsgC> message) {
    if (m_bDiscard) return nullptr;
    if (!m_bHolding) return message;
    m_held.PutBuffer(std::move(message));
    return nullptr;
}

std::unique_ptr<SDKMsgC> SDKDeferErrorQueueC::ReleaseHeldWith(std::unique_ptr<SDKMsgC> message) {
    m_bHolding = false;
    // Nothing held (the page's start came out with its first data): the message is next.
    if (m_held.IsEmpty()) return message;
    m_held.PutBuffer(std::move(message));
    return nullptr;
}
