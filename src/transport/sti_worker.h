#pragma once
// The thread on which a 32-bit driver on 64-bit Windows makes every still-image call. The
// still-image objects are used from the one thread that made them, and that thread removes and
// dispatches its window messages while it waits for work.
//
// Threads: any thread may hand a call to Run; callers take turns at the call gate, and the
// worker runs one call at a time. A call made on the worker itself (from inside a handed call,
// or from a window message the worker dispatches) runs at once, so the worker never waits for
// itself.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/kernel_handles.h"

class StiWorkerThread {
public:
    // Starts the worker and returns once it runs. When no thread can be made, calls run on the
    // caller's thread.
    StiWorkerThread();
    // Tells the worker to end and waits a while for it.
    ~StiWorkerThread();
    StiWorkerThread(const StiWorkerThread&) = delete;
    StiWorkerThread& operator=(const StiWorkerThread&) = delete;

    // Runs `call` on the worker and answers its result. An integer it raises becomes the result;
    // any other exception is swallowed (the result is then 0).
    int32_t Run(const std::function<int32_t()>& call);

    // The worker's thread id; NO_THREAD until it runs.
    DWORD ThreadId() const { return m_dwThreadId.load(); }
    static constexpr DWORD NO_THREAD = static_cast<DWORD>(-1);

private:
    static DWORD WINAPI ThreadEntry(void* self);
    void Loop();
    static int32_t Invoke(const std::function<int32_t()>& call);

    // The call gate lets one caller at a time in (auto-reset, initially signalled); the worker
    // signals ready before each wait for a request; a caller signals request, the worker done.
    OwnedHandle m_callGate;
    OwnedHandle m_workerReady;
    OwnedHandle m_callDone;
    OwnedHandle m_callRequest;
    OwnedHandle m_quit;
    OwnedHandle m_thread;

    std::atomic<bool> m_bIdle{true};  // no call is handed to the worker
    const std::function<int32_t()>* m_pCall = nullptr;
    int32_t m_lResult = 0;
    std::atomic<DWORD> m_dwThreadId{NO_THREAD};
};
