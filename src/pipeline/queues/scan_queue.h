#pragma once
// The scan thread's queue: byte-limited, and in addition it holds the scan thread back when it
// has finished too many pages that the reader has not.
//
// Threads: the scan thread writes. The reader (the filter thread, or the host's thread) calls
// FinishedWindow for every window done it meets. SetPagesAhead belongs to the start of a scan,
// while no writer waits; ClearPagesAhead and GetPagesAhead may be called from any thread.
//
// A writer held at a window done leaves only when a reader finishes a window, so whoever ends
// a scan early finishes enough windows for it to leave before waiting for the scan thread.

#include <atomic>
#include <cstdint>

#include "pipeline/queues/byte_queue.h"

class SDKScanQueueC : public SDKMaxByteQueueC {
public:
    SDKScanQueueC();

    // A window start counts a page as ahead; the writer of a window done waits there when it
    // is the limit's worth of pages ahead, until a reader finishes one.
    void PutBuffer(std::unique_ptr<SDKMsgC> message) override;

    // The writer may finish at most `pages` (1 or more) pages ahead of the reader.
    void SetPagesAhead(int32_t pages);
    // The reader has met the window done of a page.
    void FinishedWindow();
    void ClearPagesAhead() { m_PagesScannedAhead.store(0); }
    // Pages whose window start was put and that no reader has finished; negative when readers
    // finished more windows than were put, until the next batch clears it.
    int32_t GetPagesAhead() const { return m_PagesScannedAhead.load(); }

private:
    void WaitForPageSlot();

    std::atomic<int32_t> m_PagesScannedAhead{0};
    // Its count is the window dones the writer may still pass; its maximum is the limit, so
    // surplus FinishedWindow calls do not let the writer run further ahead.
    OwnedHandle m_hPagesAhead;
};
