#pragma once
// What the filter tests share: a small driver of their own, pages as message sequences, and a
// readable form of what a filter passed on. Every read has a limit, so that a filter that never
// ends its batch fails its test instead of hanging the run.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "core/messages.h"
#include "pipeline/filters/image_lock.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"

namespace filtertest {

constexpr int32_t kReadLimitMs = 10000;
constexpr DWORD kSettleMs = 300;  // long enough for a waiter that should not wait to get through

inline bool WaitFor(const std::atomic<bool>& flag, DWORD milliseconds = kReadLimitMs) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!flag) {
        if (GetTickCount64() > end) return false;
        Sleep(1);
    }
    return true;
}

// Takes the lock on a thread of its own; `locked` tells when it got it.
class Locker {
public:
    explicit Locker(CLockManager& lock)
        : m_thread([this, &lock] {
              lock.Lock();
              locked = true;
          }) {}
    ~Locker() { m_thread.join(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    std::atomic<bool> locked{false};

private:
    std::thread m_thread;
};

// True when the lock is free now; it is left as it was.
inline bool IsFree(CLockManager& lock) {
    Locker probe(lock);
    const bool free = WaitFor(probe.locked, kSettleMs);
    // Free: the probe took it, and this gives it back. Held: the probe takes the holder's place, so
    // that it can end.
    lock.Unlock();
    if (!free) WaitFor(probe.locked);
    return free;
}

class FilterTestDriver : public SDKDriverBaseC {
public:
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return nullptr; }

    SDKQueueC* FilterInput() const { return m_queues.filterInput; }
    SDKQueueC* FilterOutputEnd() const { return m_queues.filterOutputEnd; }
    bool MainFilterAdded() const { return m_stages.mainFilterAdded; }
    HANDLE ScanStartedEvent() const { return m_threads.scanStarted.get(); }
    HANDLE IpDoneEvent() const { return m_threads.ipDone.get(); }
    // The driver's pixmap pipe: `entry` answers for it, with the driver as its handle.
    void SetPixmPipe(PixEntryProc entry) {
        m_pixmPipe.entry = entry;
        m_pixmPipe.handle = this;
    }
    ~FilterTestDriver() override { m_pixmPipe = {}; }  // not a module the runtime opened
};

inline std::unique_ptr<SDKMsgC> Data(std::vector<uint8_t> bytes) {
    auto data = std::make_unique<SDKMsgDataC<8192>>();
    data->m_lByteCount = static_cast<int32_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data->GetData());
    return data;
}

inline std::vector<uint8_t> BytesOf(SDKMsgC& message) {
    const scan_messages::DataView view = scan_messages::ViewData(message);
    return std::vector<uint8_t>(view.bytes, view.bytes + view.count);
}

// One message as the tests compare them: "start", "long 258=1", "rat 282=300/1",
// "text 1735=ABC", "data 3", "done", "next", "scan done", "error -4401", "bardata".
inline std::string Describe(SDKMsgC& message) {
    switch (message.GetType()) {
        case SDK_MSG_WINDOW_START:
            return "start";
        case SDK_MSG_WINDOW_DONE:
            return "done";
        case SDK_MSG_TAG_LONG: {
            const auto& tag = static_cast<const SDKMsgTagLongC&>(message);
            return "long " + std::to_string(tag.m_wTagID) + "=" + std::to_string(tag.m_lValue);
        }
        case SDK_MSG_TAG_RAT: {
            const auto& tag = static_cast<const SDKMsgTagRatC&>(message);
            return "rat " + std::to_string(tag.m_wTagID) + "=" + std::to_string(tag.m_lNum) + "/" +
                   std::to_string(tag.m_lDen);
        }
        case SDK_MSG_TAG_ASCII: {
            const auto& tag = static_cast<const SDKMsgTagAsciiC&>(message);
            return "text " + std::to_string(tag.m_wTagID) + "=" + tag.m_text;
        }
        case SDK_MSG_DATA:
            return "data " + std::to_string(scan_messages::ViewData(message).count);
        case SDK_MSG_ERROR:
            return "error " + std::to_string(scan_messages::ErrorCode(message));
        case SDK_MSG_SCAN_DONE:
            return "scan done";
        case SDK_MSG_NEXTPAGE:
            return "next";
        case SDK_MSG_BARDATAREADY:
            return "bardata";
        default:
            return "type " + std::to_string(message.GetType());
    }
}

// Everything a queue holds now, taken out.
inline std::vector<std::unique_ptr<SDKMsgC>> TakeAll(SDKQueueC& queue) {
    std::vector<std::unique_ptr<SDKMsgC>> messages;
    while (!queue.IsEmpty()) messages.push_back(queue.GetBuffer(kReadLimitMs, nullptr, 0));
    return messages;
}

inline std::vector<std::string> Describe(const std::vector<std::unique_ptr<SDKMsgC>>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(Describe(*message));
    return texts;
}

// Reads a queue up to the end of its batch (scan done or an error other than a separator);
// stops with what it has when nothing comes within the limit.
inline std::vector<std::unique_ptr<SDKMsgC>> ReadBatch(SDKQueueC& queue) {
    std::vector<std::unique_ptr<SDKMsgC>> messages;
    for (;;) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kReadLimitMs, nullptr, 0);
        if (!message) {
            ADD_FAILURE() << "the batch did not end within " << kReadLimitMs << " ms";
            return messages;
        }
        const int32_t type = message->GetType();
        const bool end = type == SDK_MSG_SCAN_DONE ||
                         (type == SDK_MSG_ERROR && scan_messages::ErrorCode(*message) != -4464);
        messages.push_back(std::move(message));
        if (end) return messages;
    }
}

// A batch's messages as a filter's input gets them.
class Batch {
public:
    Batch& Start() { return Add(std::make_unique<SDKMsgWindowStartC>(1)); }
    Batch& Long(uint16_t tag, int32_t value) { return Add(std::make_unique<SDKMsgTagLongC>(tag, value)); }
    Batch& Rat(uint16_t tag, int32_t num, int32_t den) {
        return Add(std::make_unique<SDKMsgTagRatC>(tag, num, den));
    }
    Batch& Bytes(std::vector<uint8_t> bytes) { return Add(filtertest::Data(std::move(bytes))); }
    Batch& Done() { return Add(std::make_unique<SDKMsgWindowDoneC>()); }
    Batch& Next() { return Add(std::make_unique<SDKMsgNextPageC>()); }
    Batch& ScanDone() { return Add(std::make_unique<SDKMsgScanDoneC>()); }
    Batch& Error(int32_t code) { return Add(std::make_unique<SDKMsgErrorC>(code)); }
    Batch& Add(std::unique_ptr<SDKMsgC> message) {
        m_messages.push_back(std::move(message));
        return *this;
    }
    void PutInto(SDKQueueC& queue) {
        for (auto& message : m_messages) queue.PutBuffer(std::move(message));
        m_messages.clear();
    }

private:
    std::vector<std::unique_ptr<SDKMsgC>> m_messages;
};

}  // namespace filtertest
