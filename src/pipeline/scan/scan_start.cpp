// Scan start: the host's start-page message sets a batch up (snapshot, queue limits, stages,
// scan thread) and then waits for the next page's window start. Also the scan's request flags,
// the clean-up that ends a batch's threads, and the filter stage a batch needs.

#include <windows.h>

#include <algorithm>

#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "pipeline/filters/filter_group.h"
#include "pipeline/queues/scan_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "pipeline/scan_queue_chain.h"

using scan_messages::ErrorCode;

namespace {

// A clean-up releases a writer held at a window done this many times beyond the pages that
// are ahead, when that count looks sane; past it, the polling below still releases it.
constexpr int32_t CLEANUP_EXTRA_RELEASES = 5;
constexpr int32_t CLEANUP_SANE_PAGES_AHEAD = 100;
// While a clean-up waits for the scan thread, it releases the pages-ahead wait this often, so
// that no page the loop still finishes can hold the thread.
constexpr DWORD CLEANUP_POLL_MS = 50;
// The host's thread reads a batch's messages in slices of this length, so that it notices when
// the batch's threads have ended without an end message.
constexpr int32_t BATCH_READ_SLICE_MS = 500;

constexpr uint32_t NO_BYTE_LIMIT = 0xFFFFFFFF;
constexpr BOOL MANUAL_RESET = TRUE;
constexpr BOOL NOT_SIGNALLED = FALSE;
constexpr int32_t COMPRESSION_GROUP_4 = 4;
constexpr int32_t PIPE_MODE_FAKE = 2;
constexpr int32_t NO_TURN = 1;

}  // namespace

// Queues --------------------------------------------------------------------------------

SDKDriverBaseC::PageQueues::PageQueues()
    : scan(std::make_unique<SDKScanQueueChainC>()),
      filterOutput(std::make_unique<SDKMaxByteQueueC>()),
      alternativeSource(std::make_unique<SDKMaxByteQueueC>()),
      endOfPageTags(std::make_unique<SDKQueueC>()),
      customFilterOutput(std::make_unique<SDKMaxByteQueueC>()),
      postFilterOutput(std::make_unique<SDKMaxByteQueueC>()),
      app(scan.get()) {}

// Whatever is still queued goes with its queue.
SDKDriverBaseC::PageQueues::~PageQueues() = default;

SDKScanQueueC& SDKDriverBaseC::ScanQueue() { return *m_queues.scan; }

int32_t SDKDriverBaseC::GetPagesAhead() { return m_queues.scan->GetPagesAhead(); }

SDKDriverBaseC::ScanThreadGuard::~ScanThreadGuard() {
    ScanThreads& threads = driver.m_threads;
    if (!threads.scan && !threads.filter && !threads.customFilter && !threads.postFilter) return;
    driver.m_bScanCancel = true;
    // No host reads the stages' output any more: it is thrown away, so that no stage waits
    // to put its messages.
    const HANDLE stages[] = {threads.scan.get(), threads.filter.get(), threads.customFilter.get(),
                             threads.postFilter.get()};
    for (HANDLE thread : stages) {
        if (!thread) continue;
        while (WaitForSingleObject(thread, CLEANUP_POLL_MS) == WAIT_TIMEOUT) {
            driver.m_queues.scan->FinishedWindow();
            while (!driver.m_queues.app->IsEmpty()) driver.m_queues.app->GetBuffer(-1, nullptr, LogMask::SCAN_APP);
        }
    }
    threads = ScanThreads{};
}

// Requests --------------------------------------------------------------------------------

void SDKDriverBaseC::SetScanCancel() {
    SDKPrintMask(LogMask::SCAN_APP, "SetScanCancel called");
    m_bScanCancel = true;
}

void SDKDriverBaseC::SignalScanThreadStarted() {
    if (m_threads.scanStarted) SetEvent(m_threads.scanStarted.get());
}

void SDKDriverBaseC::ResetWindowTags() { ResetWindowSelection(); }

// Start page ------------------------------------------------------------------------------

void SDKDriverBaseC::StartPage(bool start) {
    SDKPrintMask(LogMask::ISIS_MSG, "StartPage(bStart=%d):\n", start ? 1 : 0);
    // The host starts its next page; a paper question's start is not the host's.
    if (start) m_current.ended = false;
    if (m_scan.state == ScanTags) {
        SDKPrintMask(LogMask::ISIS_MSG, "StartPage returning because state == ScanTags already\n");
        return;
    }
    // A start is pending until this call has started a scan of its own.
    bool startPending = start;
    for (;;) {
        if (m_scan.state == ScanIdle) {
            BeginScan(startPending);
            startPending = false;
        }
        if (m_scan.state != ScanStart) {
            SDKPrintMask(LogMask::ISIS_MSG,
                         "StartPage throwing PIX_ERR_SOFTWARE because state != ScanStart\n");
            Raise(PIX_ERR_SOFTWARE);
        }
        if (FindWindowStart(startPending) != PageSearch::StartAgain) return;
    }
}

void SDKDriverBaseC::BeginScan(bool startPending) {
    SnapshotAllTags();
    m_scan.snapshot = true;
    // Until the scan thread owns the snapshot, a failure gives it back.
    ScopeExit releaseSnapshot([this] {
        m_scan.snapshot = false;
        FreeAllTagSnapshots();
    });
    m_scanSetup.blankPageDeleted = false;
    m_scanSetup.nopageAfterBlank = false;
    m_scanSetup.flags = startPending ? SCAN_FLAG_START_PAGE : SCAN_FLAG_PAPER_QUESTION;

    {
        m_scan.threadId = GetCurrentThreadId();
        ScopeExit notScanThread([this] { m_scan.threadId = 0; });
        OnScanStart();
    }

    m_queues.scan->SetPagesAhead(m_caps.pagesAhead);
    m_queues.scan->SetMaxBytes(static_cast<uint32_t>(m_caps.queueByteLimit));
    m_queues.filterOutput->SetMaxBytes(static_cast<uint32_t>(m_caps.queueByteLimit));
    m_queues.alternativeSource->SetMaxBytes(NO_BYTE_LIMIT);

    m_scanSetup.scanAhead = true;
    m_scanSetup.pagesToScan = 1;
    if (SDKTagBaseC* scanAhead = FindTag(TagId::ScanAhead)) {
        if (scanAhead->GetLong(0) == 1) {
            if (SDKTagBaseC* maxPages = FindTag(TagId::ScanAheadMaxPages)) {
                const int32_t pages = maxPages->GetLong(0);
                m_scanSetup.pagesToScan = pages == 0 ? -1 : pages;
            }
        } else {
            m_scanSetup.scanAhead = false;
        }
    }

    m_scanSetup.pagesCleared = 0;
    m_current.message.reset();
    m_current.offset = 0;
    m_bScanCancel = false;
    m_bScanStop = false;

    // The counters wait while a scan is busy; the flag goes with the scan's threads.
    m_scan.busy = true;
    // Until the scan thread runs, a failure ends the stages that were started for it.
    ScopeExit endStages([this] { EndStagesWithoutScan(); });
    WireStages();

    SDKPrintMask(LogMask::SCAN_APP, "StartPage starting scan thread with dwPagesToScan = %d",
                 m_scanSetup.pagesToScan);
    if (m_stages.alternativeSource) {
        // The alternative source is filled by others: no scan thread reads the snapshot.
        SignalScanThreadStarted();
    } else {
        HANDLE thread = CreateThread(nullptr, 0, &SDKDriverBaseC::ScanThreadProc, this, 0, nullptr);
        if (!thread) Raise(PIX_ERR_NOMEM);
        m_threads.scan.reset(thread);
        releaseSnapshot.Dismiss();
    }
    endStages.Dismiss();
    m_scan.state = ScanStart;
}

// The stages started for a scan whose scan thread never ran: the source gets an end that they
// pass on, then they are waited for and what they passed on is thrown away.
void SDKDriverBaseC::EndStagesWithoutScan() {
    SDKQueueC& source = m_stages.alternativeSource ? static_cast<SDKQueueC&>(*m_queues.alternativeSource)
                                                   : static_cast<SDKQueueC&>(*m_queues.scan);
    const bool stages = m_threads.filter || m_threads.customFilter || m_threads.postFilter ||
                        FilterManager().GetCount() > 0;
    if (stages) {
        SignalScanThreadStarted();
        if (m_threads.ipDone) SetEvent(m_threads.ipDone.get());
        source.PutBuffer(std::make_unique<SDKMsgErrorC>(PIX_ERR_CANCEL));
        for (OwnedHandle* thread : {&m_threads.filter, &m_threads.customFilter, &m_threads.postFilter}) {
            if (*thread) WaitForSingleObject(thread->get(), INFINITE);
            thread->reset();
        }
        FilterManager().Wait();
        while (!m_queues.app->IsEmpty()) m_queues.app->GetBuffer(-1, nullptr, LogMask::SCAN_APP);
    }
    m_threads.scanStarted.reset();
    m_threads.ipDone.reset();
    m_queues.app = m_queues.scan.get();
    m_scan.busy = false;
}

bool SDKDriverBaseC::IsFilterStageRunning() {
    bool running = false;
    for (OwnedHandle* thread : {&m_threads.filter, &m_threads.customFilter, &m_threads.postFilter}) {
        if (!*thread) continue;
        if (WaitForSingleObject(thread->get(), 0) == WAIT_TIMEOUT) {
            running = true;
        } else {
            thread->reset();
        }
    }
    return running;
}

void SDKDriverBaseC::WireStages() {
    m_queues.filterOutputEnd = m_queues.filterOutput.get();
    m_queues.customFilterOutputEnd = m_queues.customFilterOutput.get();
    m_queues.postFilterOutputEnd = m_queues.postFilterOutput.get();
    m_queues.filterInput = nullptr;
    m_queues.customFilterInput = nullptr;
    m_queues.postFilterInput = nullptr;
    m_threads.scanStarted.reset();
    m_threads.ipDone.reset();
    if (m_stages.directRead) {
        m_queues.app = m_queues.scan.get();
        return;
    }

    SDKQueueC* source = m_stages.alternativeSource ? static_cast<SDKQueueC*>(m_queues.alternativeSource.get())
                                                   : m_queues.scan.get();
    CFilterManager& manager = FilterManager();
    manager.RemoveAll();
    manager.SetInputQueue(source);
    m_stages.mainFilterAdded = false;
    LoadFilterList();

    // The pipe only decides whether a filter stage runs: its work is the same whatever it says.
    const std::string pipe = GetFilterPipe();
    bool filterThread = false;
    bool addMainFilter = false;
    if (!pipe.empty()) {
        if (manager.GetCount() == 0) {
            filterThread = true;
        } else {
            addMainFilter = !m_stages.mainFilterAdded;
        }
    }

    SDKQueueC* end = source;
    if (m_stages.customFilter) {
        m_queues.customFilterInput = end;
        end = m_queues.customFilterOutput.get();
    }
    if (filterThread) {
        m_queues.filterInput = end;
        end = m_queues.filterOutput.get();
    }
    if (m_stages.postFilter) {
        m_queues.postFilterInput = end;
        end = m_queues.postFilterOutput.get();
    }
    if (addMainFilter) {
        AddMainFilter();
        end = m_queues.filterOutputEnd;
    }
    m_queues.app = end;

    if (filterThread) {
        m_threads.scanStarted = MakeManualResetEvent();
        m_threads.ipDone = MakeManualResetEvent();
        SDKPrintMask(LogMask::SCAN_APP, "StartPage got filter [%s]; starting filter thread\n", pipe.c_str());
        m_threads.filter = StartStageThread(&SDKDriverBaseC::FilterThreadProc);
    }
    if (m_stages.customFilter) {
        SDKPrintMask(LogMask::SCAN_APP, "StartPage starting additional filter thread");
        m_threads.customFilter = StartStageThread(&SDKDriverBaseC::CustomFilterThreadProc);
    }
    if (m_stages.postFilter) {
        SDKPrintMask(LogMask::SCAN_APP, "StartPage starting post filter thread");
        m_threads.postFilter = StartStageThread(&SDKDriverBaseC::PostFilterThreadProc);
    }
    if (manager.GetCount() > 0) m_queues.app = manager.GetOutputQueue();
    // What the manager's start reports is not waited for: its members tell the host through the
    // queues.
    manager.Start();
}

OwnedHandle SDKDriverBaseC::MakeManualResetEvent() {
    HANDLE event = CreateEventA(nullptr, MANUAL_RESET, NOT_SIGNALLED, nullptr);
    if (!event) Raise(PIX_ERR_NOMEM);
    return OwnedHandle(event);
}

OwnedHandle SDKDriverBaseC::StartStageThread(LPTHREAD_START_ROUTINE routine) {
    HANDLE thread = CreateThread(nullptr, 0, routine, this, 0, nullptr);
    if (!thread) Raise(PIX_ERR_NOMEM);
    return OwnedHandle(thread);
}

SDKDriverBaseC::PageSearch SDKDriverBaseC::FindWindowStart(bool startPending) {
    for (;;) {
        std::unique_ptr<SDKMsgC> message = ReadAppQueue();
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                SDKPrintMask(LogMask::ISIS_MSG, "StartPage got SDK_MSG_WINDOW_START; returning");
                m_scan.state = ScanTags;
                return PageSearch::WindowStarted;
            case SDK_MSG_TAG_LONG: {
                const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
                const bool blankDeleted = tag.m_wTagID == TagId::BlankPageDeleted && tag.m_lValue != 0;
                if (blankDeleted) m_scanSetup.blankPageDeleted = true;
                ApplyTagLongMessage(std::move(message), true);
                if (blankDeleted && !m_scanSetup.scanAhead) {
                    // Without scan-ahead the host asked for this page: it is gone.
                    return OnStartPageError(std::make_unique<SDKMsgErrorC>(PIX_ERR_NOPAGE), startPending);
                }
                break;
            }
            case SDK_MSG_TAG_RAT:
                ApplyTagRatMessage(std::move(message), true);
                break;
            case SDK_MSG_TAG_ASCII:
                ApplyTagAsciiMessage(std::move(message), true);
                break;
            case SDK_MSG_NEXTPAGE:
                break;
            case SDK_MSG_ERROR:
                return OnStartPageError(std::move(message), startPending);
            case SDK_MSG_SCAN_DONE:
                SDKPrintMask(LogMask::ISIS_MSG, "StartPage got SDK_MSG_SCAN_DONE; starting again");
                message.reset();
                ScanCleanup();
                m_scan.state = ScanIdle;
                ResetWindowTags();
                return startPending ? PageSearch::StartAgain : PageSearch::ScanEnded;
            default:
                SDKPrintMask(LogMask::ISIS_MSG, "BAD: StartPage got unknown message %d", message->GetType());
                AbandonScan(std::move(message));
        }
    }
}

SDKDriverBaseC::PageSearch SDKDriverBaseC::OnStartPageError(std::unique_ptr<SDKMsgC> message,
                                                            bool startPending) {
    const auto& error = static_cast<const SDKMsgErrorC&>(*message);
    const int32_t code = error.m_lError;
    if (!m_scanSetup.scanAhead && m_scanSetup.blankPageDeleted) {
        m_scanSetup.blankPageDeleted = false;
        if (code == PIX_ERR_NOPAGE) {
            // The scan goes on: the host asks for the next page again.
            SDKPrintMask(LogMask::ISIS_MSG,
                         "StartPage got nopage and blank page deleted, throwing error %d\n", code);
            m_scanSetup.nopageAfterBlank = true;
            Raise(PIX_ERR_NOPAGE);
        }
    }
    ScanCleanup();
    m_scan.state = ScanIdle;
    ResetWindowTags();
    SDKPrintMask(LogMask::ISIS_MSG, "StartPage got SDK_MSG_ERROR = %d, bSimulateNopage = %d\n", code,
                 error.m_bSimulated ? 1 : 0);
    const bool simulated = error.m_bSimulated;
    const uint32_t madeAt = error.m_dwTickCount;
    message.reset();
    if (code != PIX_ERR_NOPAGE) {
        SDKPrintMask(LogMask::ISIS_MSG, "StartPage throwing error %d\n", code);
        Raise(code);
    }
    SDKPrintMask(LogMask::ISIS_MSG, "(it was PIX_ERR_NOPAGE)");
    if (startPending != simulated) {
        // A no-page that waited in the queue longer than the time-out may be about paper that
        // has been loaded since: a fresh scan finds out.
        const int32_t difference = static_cast<int32_t>(m_scan.lastMessageTime.load() - madeAt);
        const uint32_t elapsed = static_cast<uint32_t>(std::max(difference, 0));
        const uint32_t limit = m_tags.nopageTimeout ? static_cast<uint32_t>(m_tags.nopageTimeout->GetLong(0))
                                                    : ScanValue::DefaultNopageTimeoutMs;
        if (elapsed > limit) {
            SDKPrintMask(LogMask::ISIS_MSG, "StartPage ignoring it because elapsed time = %lu ms\n",
                         static_cast<unsigned long>(elapsed));
            return PageSearch::StartAgain;
        }
    }
    m_scan.paperCheckTime = GetTickCount();
    SDKPrintMask(LogMask::ISIS_MSG, "StartPage throwing error %d\n", code);
    Raise(PIX_ERR_NOPAGE);
}

// Reading the application queue ----------------------------------------------------------

std::unique_ptr<SDKMsgC> SDKDriverBaseC::ReadAppQueue(bool tellPutDataResult) {
    std::unique_ptr<SDKMsgC> message;
    try {
        message = NextBatchMessage(reinterpret_cast<SDKYieldProc>(static_cast<uintptr_t>(YieldProc())));
        // Nothing more can come: the batch's threads have ended without its end message.
        if (!message) Raise(PIX_ERR_SOFTWARE);
    } catch (...) {
        ScanAheadClearInternal();
        if (tellPutDataResult) OnPutDataResult(0);
        throw;
    }
    scan_messages::LogReceived(LogMask::ISIS_MSG, "AppQueue", *message);
    return message;
}

std::unique_ptr<SDKMsgC> SDKDriverBaseC::NextBatchMessage(SDKYieldProc yield) {
    for (;;) {
        if (std::unique_ptr<SDKMsgC> message = m_queues.app->GetBuffer(BATCH_READ_SLICE_MS, yield, LogMask::SCAN_APP))
            return message;
        // What the threads put before they ended is in the queue by now.
        if (!AreBatchThreadsRunning() && m_queues.app->IsEmpty()) return nullptr;
    }
}

bool SDKDriverBaseC::AreBatchThreadsRunning() {
    // Filled by others, the alternative source has no thread of ours to wait for.
    if (m_stages.alternativeSource) return true;
    for (OwnedHandle* thread : {&m_threads.scan, &m_threads.filter, &m_threads.customFilter, &m_threads.postFilter}) {
        if (*thread && WaitForSingleObject(thread->get(), 0) == WAIT_TIMEOUT) return true;
    }
    return FilterManager().GetCount() > 0;
}

void SDKDriverBaseC::AbandonScan(std::unique_ptr<SDKMsgC> message) {
    // A page's end that is thrown away unread still lets its writer go on.
    if (message && message->GetType() == SDK_MSG_WINDOW_DONE) m_queues.scan->FinishedWindow();
    message.reset();
    ScanAheadClearInternal();
    Raise(PIX_ERR_SOFTWARE);
}

// Clean-up --------------------------------------------------------------------------------

void SDKDriverBaseC::ScanCleanup() {
    if (!m_bScanStop) SetScanCancel();
    const int32_t ahead = m_queues.scan->GetPagesAhead();
    if (ahead >= 0 && ahead <= CLEANUP_SANE_PAGES_AHEAD) {
        for (int32_t i = 0; i < ahead + CLEANUP_EXTRA_RELEASES; ++i) m_queues.scan->FinishedWindow();
    }
    WaitForScanThread();
    // The stages end at the batch's end, which the host has read by now, or which their own
    // drain reads.
    for (OwnedHandle* thread : {&m_threads.filter, &m_threads.customFilter, &m_threads.postFilter}) {
        if (*thread) WaitForSingleObject(thread->get(), INFINITE);
        thread->reset();
    }
    FilterManager().Wait();
    m_bScanCancel = false;
    // No page is ahead once the batch's threads are gone; the releases above are not pages.
    m_queues.scan->ClearPagesAhead();
    m_scan.busy = false;
}

void SDKDriverBaseC::WaitForScanThread() {
    if (!m_threads.scan) return;
    while (WaitForSingleObject(m_threads.scan.get(), CLEANUP_POLL_MS) == WAIT_TIMEOUT) {
        m_queues.scan->FinishedWindow();
    }
    m_threads.scan.reset();
}

// Filter stage ----------------------------------------------------------------------------

std::string SDKDriverBaseC::GetFilterPipe() {
    const bool processing = IsImageProcessingEnabled();
    // Without orientation handling the data leaves in the scan's orientation.
    const int32_t turn = m_caps.orientationMode == 0 ? NO_TURN : GetRelativeOrientation();
    const int32_t pipeMode = m_caps.noPixmLibrary;
    if (processing) {
        if (pipeMode == PIPE_MODE_FAKE) return "fake pipe";
        if (turn != NO_TURN) return "PIXROT,1|PIXIP";
        if (m_tags.compression && m_tags.compression->DriverGetLong(0) == COMPRESSION_GROUP_4) {
            return "G42RUN|RUN2RAS|PIXIP";
        }
        return "PIXIP";
    }
    if (turn == NO_TURN) return {};
    if (m_tags.compression && m_tags.compression->GetLong(0) == COMPRESSION_GROUP_4) return "PIXROT";
    return "PIXROT,1";
}
