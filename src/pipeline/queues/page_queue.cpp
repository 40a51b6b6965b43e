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
    if (m_Head == nullptr) {
        m_Head = m_pTail = added;
        SDKPrintMask(LogMask::UNKNOWN, "SDKQueueC(0x%x)::PutBuffer about to set m_hEvent\n",
                     LogAddress(this));
        SetEvent(m_hEvent.get());
    } else {
        m_pTail->m_pNext = added;
        m_pTail = added;
    }
    SDKPrintMask(LogMask::UNKNOWN, "SDKQueueC(0x%x)::PutBuffer(0x%x) returning w/m_Head = 0x%x\n",
                 LogAddress(this), LogAddress(added), LogAddress(m_Head));
}

bool SDKQueueC::IsEmpty() const {
    CriticalSection::Guard guard(m_lock);
    return m_Head == nullptr;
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
    SDKPrint("SDKQueueC::GetBuffer waiting on m_hEvent\n");
    if (WaitForSingleObject(m_hEvent.get(), milliseconds) == WAIT_OBJECT_0) {
        const SDKMsgC* head = nullptr;
        {
            CriticalSection::Guard guard(m_lock);
            head = m_Head;
        }
        SDKPrintMask(
            mask,
            "SDKQueueC(0x%x)::GetBuffer wait on m_hEvent success; m_Head = 0x%x; about to ResetEvent()\n",
            LogAddress(this), LogAddress(head));
        ResetEvent(m_hEvent.get());
        SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer ResetEvent done\n", LogAddress(this));
        return;
    }
    // A quiet interval is the usual case; it is logged for the record and is not an error.
    const DWORD lastError = GetLastError();
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer wait on m_hEvent failed\n", LogAddress(this));
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer GetLastError is %08lx\n", LogAddress(this), lastError);
    if (!IsLogged(FindLogCategory(mask), LOG_LEVEL_DEFAULT)) return;
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lastError, 0, text,
                   sizeof text, nullptr);
    SDKPrintMask(mask, "SDKQueueC(0x%x)::GetBuffer GetLastError means %s\n", LogAddress(this), text);
}
