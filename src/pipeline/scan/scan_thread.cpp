// The scan thread: one batch under the device lock, at time-critical priority, ended by exactly
// one scan-done or error message (unless the loop has queued its own end).

#include <windows.h>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "pipeline/queues/scan_queue.h"

DWORD WINAPI SDKDriverBaseC::ScanThreadProc(void* driver) {
    static_cast<SDKDriverBaseC*>(driver)->ScanPagesThread();
    return 0;
}

void SDKDriverBaseC::ScanPagesThread() {
    // The host waits on every call for the batch's end message: it is made before anything
    // can fail, so that putting it cannot.
    std::unique_ptr<SDKMsgC> scanDone;
    std::unique_ptr<SDKMsgErrorC> scanFailed;
    const int32_t madeEnd = CodeOf([&] {
        scanDone = std::make_unique<SDKMsgScanDoneC>();
        scanFailed = std::make_unique<SDKMsgErrorC>(PIX_ERR_NOMEM);
    });

    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    m_scan.threadId = GetCurrentThreadId();
    SignalScanThreadStarted();
    // Whatever a driver's own signal does, a waiting filter thread must be let go: it sets the
    // IP-done event this thread waits for below.
    if (m_threads.scanStarted) SetEvent(m_threads.scanStarted.get());

    bool lockCounted = false;
    bool finished = false;
    int32_t code = madeEnd;
    if (madeEnd == 0) {
        code = CodeOf([&] {
            LockControl(true);
            // A refused lock leaves the count as it was: only a lock got is given back.
            Lock();
            lockCounted = true;
            ScanPages(m_scanSetup.pagesToScan, m_scanSetup.flags);
            finished = true;
        });
    }
    if (code == PIX_ERR_BATCHSEP) {
        // A separator ends a page, never a batch: every reader goes on after it, and would
        // wait for good for a batch that has ended.
        SDKPrintMask(LogMask::SCAN_THRD,
                     "ScanPagesThread got PIX_ERR_BATCHSEP at the end; throwing PIX_ERR_SOFTWARE\n");
        code = PIX_ERR_SOFTWARE;
    }
    if (finished) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPagesThread finishing with ScanDone message\n");
        ScanQueue().PutBuffer(std::move(scanDone));
    } else {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPagesThread finishing with Error %d\n", code);
        // 0: the loop has queued its own end.
        if (code != 0 && scanFailed) {
            scanFailed->m_lError = code;
            scanFailed->m_dwTickCount = code == PIX_ERR_NOPAGE ? GetTickCount() : 0;
            ScanQueue().PutBuffer(std::move(scanFailed));
        }
    }

    if (m_threads.scanStarted) {
        // The filter thread uses COM and the page-image library until its way out; the batch
        // is not cleaned up before it is done with them.
        SDKPrintMask(LogMask::SCAN_THRD, "Scan Thread waiting for IP thread to uninitialize COM");
        if (m_threads.ipDone) {
            while (WaitForSingleObject(m_threads.ipDone.get(), INFINITE) != WAIT_OBJECT_0) {
            }
        }
        SDKPrintMask(LogMask::SCAN_THRD, "Scan Thread done waiting for IP thread to uninitilize COM");
        m_threads.scanStarted.reset();
        m_threads.ipDone.reset();
    }

    m_scan.snapshot = false;
    CodeOf([this] { OnScanThreadEnd(); });
    m_scan.threadId = 0;
    FreeAllTagSnapshots();

    CodeOf([this] { LockControl(false); });
    // The device stays locked for good if this unlock is skipped, whatever the remote lock said.
    if (lockCounted) CodeOf([this] { Unlock(); });
    SDKPrintMask(LogMask::SCAN_THRD, "ScanPagesThread now really returning.\n");
}
