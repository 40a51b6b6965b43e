/*
 * Holds the writer at the end of a page once it is too far ahead: each window done takes a
 * semaphore slot, and FinishedWindow gives one back. The base queue's byte limit applies as well.
 */
#include "pipeline/queues/scan_queue.h"

#include "core/log/log.h"

SDKScanQueueC::SDKScanQueueC() : m_hPagesAhead(queue_sync::MakeSemaphore(0, 1)) {}

void SDKScanQueueC::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (!message) Raise(PIX_ERR_PARAM);
    switch (message->GetType()) {
        case SDK_MSG_WINDOW_START:
            // Counted before the append, so a reader finishing this page cannot decrement first.
            ++m_PagesScannedAhead;
            SDKMaxByteQueueC::PutBuffer(std::move(message));
            break;
        case SDK_MSG_WINDOW_DONE:
            // Appended before the wait, so the reader can already take the page's end while the
            // writer is held.
            SDKMaxByteQueueC::PutBuffer(std::move(message));
            SDKPrint("Window Done; PageScannedAhead = %ld; Pause?\n",
                     static_cast<long>(m_PagesScannedAhead.load()));
            WaitForPageSlot();
            SDKPrint("Window Done Continuing\n");
            break;
        default:
            SDKMaxByteQueueC::PutBuffer(std::move(message));
            break;
    }
}

void SDKScanQueueC::SetPagesAhead(int32_t pages) {
    if (pages < 1) Raise(PIX_ERR_PARAM);
    // With 3 pages the semaphore starts at 2: two window dones pass at once, the third waits for a
    // FinishedWindow.
    m_hPagesAhead = queue_sync::MakeSemaphore(pages - 1, pages);
}

void SDKScanQueueC::FinishedWindow() {
    const int32_t ahead = --m_PagesScannedAhead;
    SDKPrint("FinishedWindow; PagesScannedAhead = %ld\n", static_cast<long>(ahead));
    // At the maximum already, the release fails and changes nothing.
    ReleaseSemaphore(m_hPagesAhead.get(), 1, nullptr);
}

void SDKScanQueueC::WaitForPageSlot() {
    if (WaitForSingleObject(m_hPagesAhead.get(), INFINITE) != WAIT_OBJECT_0) Raise(PIX_ERR_SOFTWARE);
}
