#pragma once
// The Windows synchronisation objects the page queues are made of, each with an owner.

#include <windows.h>

#include <memory>

#include "core/isis.h"

namespace queue_sync {

struct KernelHandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
// An event or semaphore; null when none.
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

// A new event; raises PIX_ERR_NOMEM when the system has none to give.
inline KernelHandle MakeEvent(bool manualReset) {
    HANDLE event = CreateEventA(nullptr, manualReset, FALSE, nullptr);
    if (event == nullptr) Raise(PIX_ERR_NOMEM);
    return KernelHandle(event);
}

inline KernelHandle MakeSemaphore(LONG initialCount, LONG maximumCount) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, initialCount, maximumCount, nullptr);
    if (semaphore == nullptr) Raise(PIX_ERR_NOMEM);
    return KernelHandle(semaphore);
}

// Held only for a few instructions at a time, by a writer and a reader that each take it
// thousands of times a page: a thread that finds it taken spins for a while before it sleeps,
// since sleeping and waking cost a system call each.
class CriticalSection {
public:
    static constexpr DWORD kSpinCount = 4000;

    CriticalSection() { InitializeCriticalSectionAndSpinCount(&m_section, kSpinCount); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    class Guard {
    public:
        explicit Guard(CriticalSection& lock) : m_lock(lock) { EnterCriticalSection(&m_lock.m_section); }
        ~Guard() { LeaveCriticalSection(&m_lock.m_section); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        CriticalSection& m_lock;
    };

private:
    CRITICAL_SECTION m_section;
};

// An address as the log shows it ("0x%x").
inline unsigned LogAddress(const void* address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace queue_sync
