#include "pipeline/queues/byte_queue.h"

#include <algorithm>

#include "core/log/log.h"

namespace {

template <int32_t N>
const SDKMsgDataC<N>* AsData(const SDKMsgC& message) {
    return dynamic_cast<const SDKMsgDataC<N>*>(&message);
}

// The byte count of a data message of any of the sizes that exist, commonest first.
int32_t DataByteCount(const SDKMsgC& message) {
    if (const auto* data = AsData<8192>(message)) return data->m_lByteCount;
    if (const auto* data = AsData<65536>(message)) return data->m_lByteCount;
    if (const auto* data = AsData<4096>(message)) return data->m_lByteCount;
    if (const auto* data = AsData<65550>(message)) return data->m_lByteCount;
    return 0;
}

}  // namespace

uint32_t CountedBytes(const SDKMsgC& message) {
    if (message.GetType() != SDK_MSG_DATA) return 0;
    return static_cast<uint32_t>(std::max(DataByteCount(message), 0));
}

MaxCountSemaphore::MaxCountSemaphore() : m_hRelease(queue_sync::MakeEvent(false)) {}

void MaxCountSemaphore::Wait(uint32_t bytes, int32_t timeout) {
    if (Add(bytes)) WaitForRoom(timeout);
}

bool MaxCountSemaphore::Add(uint32_t bytes) {
    CriticalSection::Guard guard(m_lock);
    m_count += bytes;
    if (m_count <= m_limit) return false;
    SDKPrint("Buffer = %ld; Pausing\n", static_cast<long>(m_count));
    m_bWriterHeld = true;
    return true;
}

void MaxCountSemaphore::WaitForRoom(int32_t timeout) {
    SDKPrint("MaxCountSemaphore about to wait\n");
    const DWORD milliseconds = timeout < 0 ? INFINITE : static_cast<DWORD>(timeout);
    switch (WaitForSingleObject(m_hRelease.get(), milliseconds)) {
        case WAIT_OBJECT_0:
            SDKPrint("MaxCountSemaphore wait over\n");
            return;
        case WAIT_TIMEOUT:
            SDKPrint("MaxCountSemaphore returning timeout\n");
            Raise(PIX_ERR_TIMEOUT);
        default:
            Raise(PIX_ERR_SOFTWARE);
    }
}

void MaxCountSemaphore::Release(uint32_t bytes) {
    CriticalSection::Guard guard(m_lock);
    // Never below 0: a count that wrapped round would hold the writer for good.
    m_count -= std::min(bytes, m_count);
    // A held writer goes on once the reader has taken half the limit's worth, not at the first
    // byte below it: it then writes many pieces per wake-up instead of one.
    if (m_bWriterHeld && m_count <= m_limit / 2) {
        m_bWriterHeld = false;
        SDKPrint("Buffer == %ld; Restarting\n", static_cast<long>(m_count));
        SDKPrint("MaxCountSemaphore about to be set\n");
        SetEvent(m_hRelease.get());
    }
}

void MaxCountSemaphore::SetLimit(uint32_t limit) {
    CriticalSection::Guard guard(m_lock);
    m_limit = limit;
}

uint32_t MaxCountSemaphore::Count() const {
    CriticalSection::Guard guard(m_lock);
    return m_count;
}

std::unique_ptr<SDKMsgC> SDKMaxByteQueueC::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    std::unique_ptr<SDKMsgC> message = SDKQueueC::GetBuffer(timeout, yield, mask);
    if (message) {
        const uint32_t bytes = CountedBytes(*message);
        if (bytes != 0) m_byteCount.Release(bytes);
    }
    return message;
}

void SDKMaxByteQueueC::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (!message) Raise(PIX_ERR_PARAM);
    const uint32_t bytes = CountedBytes(*message);
    // Only data holds memory; the end of a page or batch must never wait behind it. The bytes
    // are counted before the reader can take the message and give them back.
    const bool full = bytes != 0 && m_byteCount.Add(bytes);
    SDKQueueC::PutBuffer(std::move(message));
    if (full) m_byteCount.WaitForRoom(MaxCountSemaphore::kWaitForever);
}
