#pragma once
// The Windows synchronisation objects the page queues are made of: events and semaphores,
// owned by OwnedHandle, and critical sections (src/platform/).

#include <windows.h>

#include <cstdint>

#include "core/isis.h"
#include "platform/critical_section.h"
#include "platform/kernel_handles.h"

namespace queue_sync {

// A new event; raises PIX_ERR_NOMEM when the system has none to give.
inline OwnedHandle MakeEvent(bool manualReset) {
    HANDLE event = CreateEventA(nullptr, manualReset, FALSE, nullptr);
    if (event == nullptr) Raise(PIX_ERR_NOMEM);
    return OwnedHandle(event);
}

inline OwnedHandle MakeSemaphore(LONG initialCount, LONG maximumCount) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, initialCount, maximumCount, nullptr);
    if (semaphore == nullptr) Raise(PIX_ERR_NOMEM);
    return OwnedHandle(semaphore);
}

// The page queues' locks are held only for a few instructions at a time, by a writer and a
// reader that each take them thousands of times a page: a thread that finds one taken spins for
// a while before it sleeps, since sleeping and waking cost a system call each.
constexpr DWORD QUEUE_LOCK_SPIN_COUNT = 4000;

// An address as the log shows it ("0x%x").
inline unsigned LogAddress(const void* address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace queue_sync
