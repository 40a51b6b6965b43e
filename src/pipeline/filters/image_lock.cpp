#include "pipeline/filters/image_lock.h"

#include "core/isis.h"
#include "core/log/log.h"

namespace {

constexpr BOOL AUTO_RESET = FALSE;
constexpr BOOL INITIALLY_FREE = TRUE;

}  // namespace

CLockManager::CLockManager() {
    HANDLE event = CreateEventA(nullptr, AUTO_RESET, INITIALLY_FREE, nullptr);
    if (!event) Raise(PIX_ERR_NOMEM);
    m_hLock.reset(event);
    SDKPrint("Lock Manager creating lock (0x%08lX).", LogHandle());
}

CLockManager::~CLockManager() {
    SDKPrint("Lock Manager destroying lock (0x%08lX).", LogHandle());
    m_hLock.reset();
}

void CLockManager::Lock() {
    SDKPrint("Lock Manager (0x%08lX): Locking.", LogHandle());
    WaitForSingleObject(m_hLock.get(), INFINITE);
    SDKPrint("Lock Manager (0x%08lX): Locked.", LogHandle());
}

void CLockManager::Unlock() {
    SDKPrint("Lock Manager (0x%08lX): Unlocking.", LogHandle());
    SetEvent(m_hLock.get());
    SDKPrint("Lock Manager (0x%08lX): Unlocked.", LogHandle());
}

unsigned long CLockManager::LogHandle() const {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_hLock.get()));
}
