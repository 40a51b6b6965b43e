#include "pipeline/queues/page_queue.h"

#include <algorithm>

#include "core/log/log.h"

using queue_sync::LogAddress;

SDKQueueC::SDKQueueC() : m_hEvent(queue_sync::MakeEvent(true)) {}

SDKQueueC::~SDKQueueC() {
    while (TakeHead()) {
    }
}

std::unique_ptr<SDKMsgC> SDKQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (yield != nullptr) CallYield(yield, mask);
        if (std::unique_ptr<SDKMsgC> message = TakeHead()) return message;

        DWORD wait = kPollIntervalMs;
        if (timeout > 0) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            if (elapsed > static_cast<ULONGLONG>(timeout)) {
                SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer timed out; returning NULL\n",
                             LogAddress(this));
                return nullptr;
            }
            // Wake just past the limit rather than up to a whole interval after it.
            wait = static_cast<DWORD>(std::min<ULONGLONG>(wait, timeout - elapsed + 1));
        }
        WaitForPut(wait, mask);
    }
}

void SDKQueueC::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (!message) Raise(PIX_ERR_PARAM);
    CriticalSection::Guard guard(m_lock);
    SDKMsgC* added = message.release();
    SDKPrintMask(LogMask::UNKNOWN, "SDKQueueC(0x%x)::PutBuffer(0x%x) called\n", LogAddress(this),
                 LogAddress(added));
    added->m_pNext = nullptr;
    m_dwPuts.fetch_add(1, std::memory_order_release);
    if (m_Head == nullptr) {
        m_Head = m_pTail = added;
    } else {
        m_pTail->m_pNext = added;
        m_pTail = added;
    }
    if (m_iReadersWaiting > 0 && !m_bEventSet) {
        SDKPrintMask(LogMask::UNKNOWN, "SDKQueueC(0x%x)::PutBuffer about to set m_hEvent\n",
                     LogAddress(this));
        SetEvent(m_hEvent.get());
        m_bEventSet = true;
    }
    SDKPrintMask(LogMask::UNKNOWN, "SDKQueueC(0x%x)::PutBuffer(0x%x) returning w/m_Head = 0x%x\n",
                 LogAddress(this), LogAddress(added), LogAddress(m_Head));
}

bool SDKQueueC::IsEmpty() const {
    CriticalSection::Guard guard(m_lock);
    return m_Head == nullptr;
}

bool SDKQueueC::SpinForPut(uint32_t puts) const {
    for (int round = 0; round < kSpinRounds; ++round) {
        if (m_dwPuts.load(std::memory_order_acquire) != puts) return true;
        YieldProcessor();
    }
    return false;
}

std::unique_ptr<SDKMsgC> SDKQueueC::TakeHead() {
    CriticalSection::Guard guard(m_lock);
    SDKMsgC* head = m_Head;
    if (head == nullptr) return nullptr;
    m_Head = head->m_pNext;
    if (m_Head == nullptr) m_pTail = nullptr;
    head->m_pNext = nullptr;
    return std::unique_ptr<SDKMsgC>(head);
}

void SDKQueueC::CallYield(SDKYieldProc yield, uint32_t mask) const {
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer About to yield\n", LogAddress(this));
    const int32_t result = yield();
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer Yield returned %d\n", LogAddress(this), result);
    if (result < 0) {
        SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer got %d from lpfnYield; throwing\n", LogAddress(this),
                     result);
        Raise(result);
    }
}

void SDKQueueC::WaitForPut(DWORD milliseconds, uint32_t mask) {
    uint32_t puts = 0;
    {
        CriticalSection::Guard guard(m_lock);
        // A put since the reader's last look: nothing to wait for.
        if (m_Head != nullptr) return;
        puts = m_dwPuts.load(std::memory_order_relaxed);
    }
    // A writer in the middle of a page puts its next piece within microseconds. Looking again
    // for that long costs less than a wait and a wake-up, which take the system a round trip
    // each, and a reader that is faster than its writer would otherwise pay them for every piece.
    if (SpinForPut(puts)) return;
    {
        CriticalSection::Guard guard(m_lock);
        if (m_Head != nullptr) return;
        ++m_iReadersWaiting;
    }
    SDKPrint("SDKQueueC::GetBuffer waiting on m_hEvent\n");
    const DWORD waited = WaitForSingleObject(m_hEvent.get(), milliseconds);
    const DWORD lastError = GetLastError();
    {
        CriticalSection::Guard guard(m_lock);
        if (waited == WAIT_OBJECT_0) {
            SDKPrintMask(
                mask,
                "SDKQueueC(0x%x)::GetBuffer wait on m_hEvent success; m_Head = 0x%x; about to ResetEvent()\n",
                LogAddress(this), LogAddress(m_Head));
        }
        // The last reader to stop waiting resets the event, under the lock so that no put can
        // set it in between: no put sets it again until a reader waits anew, and a put that set
        // it after a time-out is at the head by now.
        if (--m_iReadersWaiting == 0 && m_bEventSet) {
            m_bEventSet = false;
            ResetEvent(m_hEvent.get());
        }
    }
    if (waited == WAIT_OBJECT_0) {
        SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer ResetEvent done\n", LogAddress(this));
        return;
    }
    // A quiet interval is the usual case; it is logged for the record and is not an error.
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer wait on m_hEvent failed\n", LogAddress(this));
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer GetLastError is %08lx\n", LogAddress(this), lastError);
    if (!IsLogged(FindLogCategory(mask), LOG_LEVEL_DEFAULT)) return;
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lastError, 0, text,
                   sizeof text, nullptr);
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer GetLastError means %s\n", LogAddress(this), text);
}
