#pragma once
// A page queue: a thread-safe first-in-first-out list of internal messages between the threads
// of a scan, with one event that wakes its reader.
//
// Threads: one thread reads (GetBuffer) and, at any time, one thread writes (PutBuffer);
// IsEmpty may be asked from either side.
//
// Ownership: PutBuffer takes the message, GetBuffer hands it to the caller. A message is in at
// most one queue, linked through its own m_pNext; whatever a queue still holds when it goes is
// freed with it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/messages.h"
#include "pipeline/queues/sync.h"
#include "platform/callconv.h"

// The host's yield procedure: called while a reader waits; a negative result ends the wait and
// is raised as the error code.
using SDKYieldProc = int32_t(ISISAPI*)();

class SDKQueueC {
public:
    SDKQueueC();
    virtual ~SDKQueueC();
    SDKQueueC(const SDKQueueC&) = delete;
    SDKQueueC& operator=(const SDKQueueC&) = delete;

    // The first message, waiting for one when the queue is empty. `timeout` in milliseconds;
    // 0 or less waits without limit, a positive one gives null when it has passed. `yield`
    // (may be null) runs before every look at the queue, at least every 100 ms while waiting.
    // `mask` is the log category of this call's lines.
    virtual std::unique_ptr<SDKMsgC> GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask);
    // Appends the message; the queue owns it from now on.
    virtual void PutBuffer(std::unique_ptr<SDKMsgC> message);
    virtual bool IsEmpty() const;

    // A waiting reader looks at the queue and runs its yield procedure at least this often.
    static constexpr DWORD kPollIntervalMs = 100;
    // How long an empty queue's reader looks for a put before it waits: some tens of
    // microseconds, a processor's pause a round.
    static constexpr int kSpinRounds = 2000;

private:
    std::unique_ptr<SDKMsgC> TakeHead();
    void CallYield(SDKYieldProc yield, uint32_t mask) const;
    void WaitForPut(DWORD milliseconds, uint32_t mask);
    // Looks for a put after `puts` for a moment; true when one came.
    bool SpinForPut(uint32_t puts) const;

    mutable CriticalSection m_lock{queue_sync::QUEUE_LOCK_SPIN_COUNT};  // guards head, tail, the waiting readers and the event flag
    // Set by a put while a reader waits; reset by the reader after its wait. A reader counts
    // itself as waiting, under the lock, only after it has found the queue empty, so every put
    // either comes before that look or sees the reader and wakes it. A put that nobody waits for
    // costs no system call: while a reader keeps up, the queue is empty at nearly every put.
    OwnedHandle m_hEvent;
    int32_t m_iReadersWaiting = 0;  // readers between their look at the empty queue and their reset
    bool m_bEventSet = false;       // m_hEvent is set and no reader has reset it yet
    // Puts so far, changed under the lock: a reader watches it without the lock for a moment
    // before it waits.
    std::atomic<uint32_t> m_dwPuts{0};
    SDKMsgC* m_Head = nullptr;  // owned: the chain from here to m_pTail
    SDKMsgC* m_pTail = nullptr;
};
