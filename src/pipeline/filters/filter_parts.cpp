// The driver's filter manager and image lock, and how filters join the manager.

#include "core/driver_base.h"
#include "pipeline/filters/filter_group.h"
#include "pipeline/filters/image_lock.h"
#include "pipeline/filters/main_filter.h"

SDKDriverBaseC::FilterParts::FilterParts(SDKDriverBaseC& /*driver*/)
    : imageLock(std::make_unique<CLockManager>()), manager(std::make_unique<CFilterManager>()) {}

// The manager goes first: its page-image filters give the lock back as their threads end.
SDKDriverBaseC::FilterParts::~FilterParts() { manager.reset(); }

CFilterManager& SDKDriverBaseC::FilterManager() { return *m_filters.manager; }

CLockManager& SDKDriverBaseC::ImageLock() { return *m_filters.imageLock; }

int32_t SDKDriverBaseC::AddFilter(std::unique_ptr<CBaseFilter> filter) {
    return m_filters.manager->AddFilter(std::move(filter));
}

void SDKDriverBaseC::AddMainFilter() {
    auto owned = std::make_unique<CMainFilter>(*this);
    CMainFilter& mainFilter = *owned;
    m_filters.manager->AddFilter(std::move(owned));
    // The filter thread's body reads and writes the stage's queues: here, the queue of the
    // member before it (or the manager's input) and the main filter's own node queue.
    m_queues.filterInput = mainFilter.InputQueue();
    m_queues.filterOutputEnd = mainFilter.OutputQueue();
    m_stages.mainFilterAdded = true;
    m_threads.scanStarted = MakeManualResetEvent();
    m_threads.ipDone = MakeManualResetEvent();
}
