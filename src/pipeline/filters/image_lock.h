#pragma once
// The image lock: one page-image filter at a time holds a page image in work. A filter of the
// filter manager takes it at a page's first data and gives it back when it has played the page
// out (pixm_filter.h). One per driver object, built and destroyed with it.
//
// An auto-reset event carries the lock, not a critical section: it belongs to no thread, so one
// thread may take it and another give it back, and a second Lock from the thread that holds it
// waits like any other. An Unlock without a Lock leaves the lock free; it does not count.

#include "pipeline/queues/sync.h"

class CLockManager {
public:
    // Free from construction.
    CLockManager();
    virtual ~CLockManager();
    CLockManager(const CLockManager&) = delete;
    CLockManager& operator=(const CLockManager&) = delete;

    // Waits without time-out until the lock is free, and takes it.
    virtual void Lock();
    // Frees the lock, which lets exactly one waiting Lock through.
    virtual void Unlock();

private:
    // The handle as the log lines show it.
    unsigned long LogHandle() const;

    OwnedHandle m_hLock;  // signalled while free
};
