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

// An address as the log shows it ("0x%x").
inline unsigned LogAddress(const void* address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

}  // namespace queue_sync
