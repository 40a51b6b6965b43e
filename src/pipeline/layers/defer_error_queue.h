#pragma once
// The lowest conversion layer: holds back the start of each page (its window start and tags)
// until the page's first data, so that an error that comes before any data replaces the page
// instead of following its window start; the host then sees the error at its start-page
// request. It also drops a page that the scan side asks to discard.
//
// Threads: GetBuffer runs on the reader's thread only, which alone touches the layer's state.

#include <cstdint>
#include <memory>

#include "pipeline/queues/page_queue.h"
#include "pipeline/queues/scan_queue.h"

class SDKDeferErrorQueueC : public SDKScanQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;

private:
    // Each answers the message to hand out now, or null when it has held or deleted it.
    std::unique_ptr<SDKMsgC> OnLongTag(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnData(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnWindowDone(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnScanDone(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnError(std::unique_ptr<SDKMsgC> message);
    std::unique_ptr<SDKMsgC> OnNextPage(std::unique_ptr<SDKMsgC> message);
    // Window starts, tags, barcode and endorser messages: dropped, held or handed out.
    std::unique_ptr<SDKMsgC> OnPageMessage(std::unique_ptr<SDKMsgC> message);
    // The page start held so far, then `message`, come out in order: answers `message` itself
    // when nothing is held, so that a page's data passes straight through.
    std::unique_ptr<SDKMsgC> ReleaseHeldWith(std::unique_ptr<SDKMsgC> message);

    SDKQueueC m_held;         // the page start, and what must follow it out
    bool m_bHolding = false;  // a page start is being held; nothing comes out of m_held
    bool m_bDiscard = false;  // the current page is being dropped
};
