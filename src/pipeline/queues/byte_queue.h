#pragma once
// Flow control by bytes: a queue whose writer pauses while more page data is unread than the
// limit allows, so that a host that reads slowly bounds the memory a scan holds.

#include <cstdint>

#include "pipeline/queues/page_queue.h"

// Counts the bytes a writer has put and the reader not yet taken. The writer adds and waits
// (Wait), the reader subtracts and wakes it (Release).
class MaxCountSemaphore {
public:
    // Waits no longer than this many milliseconds: without limit.
    static constexpr int32_t kWaitForever = -1;

    MaxCountSemaphore();
    MaxCountSemaphore(const MaxCountSemaphore&) = delete;
    MaxCountSemaphore& operator=(const MaxCountSemaphore&) = delete;

    // Adds `bytes`; when the count is then above the limit, waits until a release brings it
    // back. A negative `timeout` waits without limit; one that passes raises PIX_ERR_TIMEOUT.
    void Wait(uint32_t bytes, int32_t timeout);
    // The two halves of Wait, for a writer that must count its bytes before a reader can take
    // them: Add answers whether the count is now above the limit, WaitForRoom then waits.
    bool Add(uint32_t bytes);
    void WaitForRoom(int32_t timeout);
    // Subtracts `bytes` and wakes a writer held above the limit once the count is down to half
    // the limit. The event keeps a wake-up that comes before the writer has begun to wait.
    void Release(uint32_t bytes);
    // 0xFFFFFFFF is no limit in practice.
    void SetLimit(uint32_t limit);

    uint32_t Count() const;

private:
    uint32_t m_count = 0;
    uint32_t m_limit = 0;
    bool m_bWriterHeld = false;  // the writer went above the limit and waits (or is about to)
    mutable CriticalSection m_lock;  // guards count and limit
    OwnedHandle m_hRelease;          // auto-reset: one release wakes one wait
};

// Only data messages count, each by its byte count; every other message counts 0. The writer
// counts a message's bytes before it appends it, so that the reader can never take them away
// first, and waits after appending, so the message it waits for is already readable.
class SDKMaxByteQueueC : public SDKQueueC {
public:
    std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) override;
    void PutBuffer(std::unique_ptr<SDKMsgC> message) override;

    void SetMaxBytes(uint32_t limit) { m_byteCount.SetLimit(limit); }
    // The bytes of data now queued (or taken by nobody yet).
    uint32_t QueuedBytes() const { return m_byteCount.Count(); }

private:
    MaxCountSemaphore m_byteCount;
};

// The bytes a message counts for: a data message's byte count, 0 for every other message.
uint32_t CountedBytes(const SDKMsgC& message);
