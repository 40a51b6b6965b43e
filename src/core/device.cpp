#include "core/device.h"

#include <cstring>

#include "core/isis.h"
#include "core/log/log.h"

bool SDKDevC::IterateNext(std::string& name, std::string& description) {
    if (m_bEnumerationDone) return false;
    m_bEnumerationDone = true;
    name = "None";
    description = "n/a";
    return true;
}

int32_t SDKDevC::Read(void* buffer, int32_t length) {
    if (buffer && length > 0) std::memset(buffer, 0, static_cast<size_t>(length));
    return 0;
}

void SDKDevC::CheckError(int32_t code, int32_t /*request*/) {
    if (code < 0) Raise(code);
}

int32_t SDKDevC::Lock() {
    // The critical section is re-entrant for its owner, so a transport may lock from DoLock.
    CriticalSection::Guard guard(m_lock);
    ++m_lLockCount;
    // Every Lock asks the transport. A refused lock is no lock: the count goes back, so that
    // no caller releases a lock it never got.
    try {
        DoLock();
    } catch (IsisError) {
        --m_lLockCount;
        throw;
    }
    return 0;
}

void SDKDevC::Unlock() {
    int32_t count;
    {
        CriticalSection::Guard guard(m_lock);
        if (m_lLockCount.load() <= 0) {
            // An unlock without a lock must not drive the count below zero: the device would
            // never be released again.
            Raise(PIX_ERR_UNLOCK);
        }
        count = --m_lLockCount;
        if (count == 0) {
            SDKPrintMask(LogMask::IO_CMD, "Unlocking, new count = %ld\n", static_cast<long>(count));
            DoUnlock();
            return;
        }
    }
    SDKPrintMask(LogMask::IO_CMD, "Unlocking, new count = %ld\n", static_cast<long>(count));
}
