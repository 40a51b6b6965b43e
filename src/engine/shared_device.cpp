/*
 * Counts the driver instances that hold the shared libraries and records whose batch has the
 * device, making each change and its answer under one lock.
 */
#include "engine/shared_device.h"

SharedDevice& TheSharedDevice() {
    static SharedDevice shared;
    return shared;
}

bool SharedDevice::Hold(const void* instance) {
    const CriticalSection::Guard guard(m_lock);
    m_holders.insert(instance);
    // Holding twice counts once, and a sole holder that asks again still gets true.
    return m_holders.size() == 1;
}

bool SharedDevice::Release(const void* instance) {
    const CriticalSection::Guard guard(m_lock);
    m_holders.erase(instance);
    return m_holders.empty();
}

bool SharedDevice::ClaimForBatch(const void* instance) {
    const CriticalSection::Guard guard(m_lock);
    if (m_batchOwner && m_batchOwner != instance) return false;
    m_batchOwner = instance;
    return true;
}

bool SharedDevice::EndBatch(const void* instance) {
    const CriticalSection::Guard guard(m_lock);
    if (m_batchOwner != instance) return false;
    m_batchOwner = nullptr;
    return true;
}
