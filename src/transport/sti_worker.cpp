/*
 * Hands closures from any thread to one worker and brings their integer results back through
 * auto-reset events. Run passes the call gate, waits for ready, publishes a pointer to the call
 * and signals the request; Loop invokes it, stores the result and signals done. The pointer and
 * the result are plain fields, so only this order of signals keeps the two threads from using them
 * at once.
 */
#include "transport/sti_worker.h"

#include <iterator>

#include "core/isis.h"

namespace {

constexpr DWORD WAKE_INTERVAL_MS = 500;  // the worker looks at its messages at least this often
constexpr DWORD POLL_INTERVAL_MS = 100;  // a caller waiting for its call, or for the worker to start
constexpr DWORD QUIT_WAIT_MS = 5000;

HANDLE MakeEvent(bool signalled) { return CreateEventA(nullptr, FALSE, signalled ? TRUE : FALSE, nullptr); }

void DispatchWaitingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

StiWorkerThread::StiWorkerThread()
    : m_callGate(MakeEvent(true)),
      m_workerReady(MakeEvent(false)),
      m_callDone(MakeEvent(false)),
      m_callRequest(MakeEvent(false)),
      m_quit(MakeEvent(false)) {
    if (!m_callGate || !m_workerReady || !m_callDone || !m_callRequest || !m_quit) return;
    m_thread.reset(CreateThread(nullptr, 0, &StiWorkerThread::ThreadEntry, this, 0, nullptr));
    if (!m_thread) return;
    while (m_dwThreadId.load() == NO_THREAD) Sleep(POLL_INTERVAL_MS);
}

StiWorkerThread::~StiWorkerThread() {
    if (!m_thread) return;
    SetEvent(m_quit.get());
    WaitForSingleObject(m_thread.get(), QUIT_WAIT_MS);
}

DWORD WINAPI StiWorkerThread::ThreadEntry(void* self) {
    static_cast<StiWorkerThread*>(self)->Loop();
    return 0;
}

void StiWorkerThread::Loop() {
    m_dwThreadId = GetCurrentThreadId();
    // When both events are signalled the wait reports the lower index, so a call already requested
    // still runs before the worker quits.
    const HANDLE wakers[] = {m_callRequest.get(), m_quit.get()};
    constexpr DWORD CALL_REQUESTED = WAIT_OBJECT_0;
    for (;;) {
        SetEvent(m_workerReady.get());
        DWORD woken;
        do {
            woken = WaitForMultipleObjects(static_cast<DWORD>(std::size(wakers)), wakers, FALSE,
                                           WAKE_INTERVAL_MS);
            DispatchWaitingMessages();
        } while (woken == WAIT_TIMEOUT);
        if (woken == CALL_REQUESTED) {
            m_lResult = Invoke(*m_pCall);
            SetEvent(m_callDone.get());
            continue;
        }
        // Quit, or a wait that failed: either way no caller may be left waiting.
        SetEvent(m_callDone.get());
        return;
    }
}

int32_t StiWorkerThread::Invoke(const std::function<int32_t()>& call) {
    try {
        return call();
    } catch (IsisError code) {
        return code;
    } catch (...) {
        // Nothing may leave the worker; the still-image calls report their own failures.
        return 0;
    }
}

int32_t StiWorkerThread::Run(const std::function<int32_t()>& call) {
    // Without the thread id test, a nested call would wait for a done signal that only its own
    // thread can give.
    if (!m_thread || GetCurrentThreadId() == m_dwThreadId.load()) return Invoke(call);
    WaitForSingleObject(m_callGate.get(), INFINITE);
    if (!m_bIdle.load()) {
        SetEvent(m_callGate.get());
        return Invoke(call);
    }
    WaitForSingleObject(m_workerReady.get(), INFINITE);
    // A borrowed pointer is enough, because Run does not return before the worker has answered.
    m_pCall = &call;
    m_lResult = 0;
    m_bIdle = false;
    // Clears a leftover done signal. After the request it could wipe out this call's own answer.
    ResetEvent(m_callDone.get());
    SetEvent(m_callRequest.get());
    while (WaitForSingleObject(m_callDone.get(), POLL_INTERVAL_MS) != WAIT_OBJECT_0) Sleep(POLL_INTERVAL_MS);
    // Copied before the gate opens, since the next caller sets the field to 0.
    const int32_t result = m_lResult;
    m_pCall = nullptr;
    m_bIdle = true;
    SetEvent(m_callGate.get());
    return result;
}
