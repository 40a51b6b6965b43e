#pragma once
// What the instances of the driver in one process share: the maker's libraries and the device
// they reach. Hosts may make several instances (two scanners, or a preview beside a scan); each
// instance that loaded the libraries holds them, and only the last holder to let go unloads
// them. A batch has the device for its instance until the batch ends; another instance's batch
// is refused meanwhile.
//
// Any thread: each instance is driven from its host's thread, and a batch starts and ends on
// its scan thread.

#include <set>

#include "platform/critical_section.h"

class SharedDevice {
public:
    // This instance holds the libraries; true when no other instance does, so that this one
    // loads them.
    bool Hold(const void* instance);
    // This instance lets go; true when it was the last holder, so that it unloads them.
    bool Release(const void* instance);
    // The device for a batch of this instance; false while another instance's batch has it.
    bool ClaimForBatch(const void* instance);
    // Ends the claim of this instance's batch; false when it had none.
    bool EndBatch(const void* instance);

private:
    CriticalSection m_lock;
    std::set<const void*> m_holders;
    const void* m_batchOwner = nullptr;
};

SharedDevice& TheSharedDevice();
