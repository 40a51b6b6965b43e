// The host-side page handlers: forward, data, the end messages, the paper question and the
// scan-ahead clear read the rest of each page from the application queue after the start-page
// message has found its window start.
//
// All of them run on the host's thread, which the host serialises.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "pipeline/queues/scan_queue.h"
#include "pipeline/scan/scan_messages.h"

using scan_messages::ErrorCode;

namespace {

constexpr uint32_t COUNT_MASK = 0xFFFF;  // the data request's count is its low 16 bits
constexpr int32_t PAGE_END_ACTION_PLAIN = 1;
constexpr int32_t JOB_SEPARATION_DEFAULT = 1;

// Restores the host's yield procedure, however a drain ends.
class YieldSuspension {
public:
    // The old procedure is read in the initialiser list, before the body sets it to 0, so the
    // destructor puts back what was there. Copying is deleted because a second destructor would
    // restore the value a second time, possibly in the middle of another drain.
    explicit YieldSuspension(SDKDriverBaseC& driver) : m_driver(driver), m_saved(driver.YieldProc()) {
        driver.SetYieldProc(0);
    }
    ~YieldSuspension() { m_driver.SetYieldProc(m_saved); }
    YieldSuspension(const YieldSuspension&) = delete;
    YieldSuspension& operator=(const YieldSuspension&) = delete;

private:
    SDKDriverBaseC& m_driver;
    uint32_t m_saved;
};

}  // namespace

// Tells the next module that bar code or endorser data has arrived. The message only selects the
// notice and is freed on return; a negative answer from the chain is raised, which also ends the
// read loop of Forward or PutData that called this.
void SDKDriverBaseC::ForwardPageNotice(std::unique_ptr<SDKMsgC> message) {
    uint32_t notice = PIX_DRV_BARDATAREADY;
    switch (message->GetType()) {
        case SDK_MSG_BARDATAREADY:
            SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_BARDATAREADY");
            break;
        case SDK_MSG_ENDORSER_DATA_START:
            SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_ENDORSER_DATA_START");
            notice = PIX_DRV_ENDORSER_DATA_START;
            break;
        // Callers let in only what IsPageNotice accepts, so the default stands for the one type
        // left over. A type added to IsPageNotice needs its own case here, or it goes out as
        // PIX_DRV_ENDORSER_DATA_READY.
        default:
            SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_ENDORSER_DATA_READY");
            notice = PIX_DRV_ENDORSER_DATA_READY;
            break;
    }
    if (const int32_t result = PassDownChain(notice, 0, 0); result < 0) Raise(result);
}

// Forward -----------------------------------------------------------------------------------

void SDKDriverBaseC::Forward(int32_t /*lParam1*/) {
    SDKPrintMask(LogMask::ISIS_MSG, "Foward\n");
    if (m_current.ended && m_scan.state == ScanTags) {
        // The tags that wait are the next page's, which the host has not started.
        SDKPrintMask(LogMask::ISIS_MSG, "Forward: the host's page has ended; nothing to forward");
        return;
    }
    if (m_scan.state != ScanTags) {
        SDKPrintMask(LogMask::ISIS_MSG, "BAD: Forward got called when ScanState (%d) != ScanTags",
                     m_scan.state.load());
        Raise(PIX_ERR_SOFTWARE);
    }
    // Tags and notices keep the loop going. It returns at the page's first data, at a window done
    // or at an error, so afterwards the state is either ScanData with a message kept in m_current
    // or ScanStart with the page ended.
    for (;;) {
        std::unique_ptr<SDKMsgC> message = ReadAppQueue();
        const int32_t type = message->GetType();
        switch (type) {
            case SDK_MSG_WINDOW_DONE:
                // A page without data.
                SDKPrintMask(LogMask::ISIS_MSG, "Forward got SDK_MSG_WINDOW_DONE");
                message.reset();
                m_current.ended = true;
                m_scan.state = ScanStart;
                // Gives the scan thread one more page of room. Each window done the host side
                // takes from the queue needs this call, or a writer held at the page limit stays
                // there.
                m_queues.scan->FinishedWindow();
                return;
            case SDK_MSG_TAG_LONG:
            case SDK_MSG_TAG_RAT:
            case SDK_MSG_TAG_ASCII:
                ApplyTagMessage(std::move(message), true);
                break;
            case SDK_MSG_DATA:
                SDKPrintMask(LogMask::ISIS_MSG, "Forward got SDK_MSG_DATA");
                m_scan.state = ScanData;
                SDKPrintMask(LogMask::ISIS_MSG, "FINDME4: Forward Got %d Bytes From Queue (%08x)",
                             scan_messages::ViewData(*message).count,
                             static_cast<unsigned>(ValueOf(message.get())));
                // The whole message is kept, not copied: PutData takes its bytes from offset 0 and
                // reads the queue again only when this one is used up.
                m_current.message = std::move(message);
                m_current.offset = 0;
                return;
            case SDK_MSG_ERROR:
                // Kept: the next data request reports it.
                ResetWindowTags();
                SDKPrintMask(LogMask::ISIS_MSG, "Forward got SDK_MSG_ERROR");
                // ScanData although there is no data: PutData refuses other states with
                // PIX_ERR_SOFTWARE before it looks at the kept message, so the host would never
                // see the real code.
                m_scan.state = ScanData;
                m_current.message = std::move(message);
                m_current.offset = 0;
                return;
            default:
                if (scan_messages::IsPageNotice(type)) {
                    ForwardPageNotice(std::move(message));
                    break;
                }
                SDKPrintMask(LogMask::ISIS_MSG, "BAD: Forward got unknown message %d", type);
                AbandonScan(std::move(message));
        }
    }
}

// Data --------------------------------------------------------------------------------------

void SDKDriverBaseC::EndPageWithError(int32_t code, bool resetWindowTags) {
    // Does not return. State, window tags and OnPutDataResult are all settled before the raise, so
    // the host finds the driver ready for its next call: ScanStart after a separator, ScanIdle
    // after any other error.
    m_current.ended = true;
    if (code == PIX_ERR_BATCHSEP) {
        // The page ended at a separator instead of its window done; the batch goes on.
        m_queues.scan->FinishedWindow();
        m_scan.state = ScanStart;
    } else {
        // Any code but a separator ends the whole batch, so the scan is cleaned up and the next
        // page has to begin a new one.
        ScanCleanup();
        m_scan.state = ScanIdle;
    }
    // PutData's read loop passes false because it has reset the window tags itself, before it
    // decides whether the error is reported now or kept.
    if (resetWindowTags) ResetWindowTags();
    OnPutDataResult(code);
    Raise(code);
}

// Fills the host's buffer from as many data messages as it takes and returns the number of bytes.
// With a request of 100 and messages of 60 and 80 bytes, it copies 60, then 40, and leaves the
// second message at offset 40 for the next request. The end of a page is raised as
// PIX_ERR_ENDZONE, not returned as 0.
int32_t SDKDriverBaseC::PutData(int32_t data, int32_t lParam1, int32_t /*lParam1High*/) {
    SDKPrintMask(LogMask::ISIS_MSG, "PutData\n");
    if (m_current.ended) {
        // A paper question may have started the next page: its bytes are not this page's.
        SDKPrintMask(LogMask::ISIS_MSG, "PutData returning PIX_ERR_ENDZONE: the host's page has ended");
        OnPutDataResult(PIX_ERR_ENDZONE);
        Raise(PIX_ERR_ENDZONE);
    }
    // The host may ask for data without a forward call. Forward then applies the waiting tags and
    // leaves ScanData, or ScanStart when the page had no data, which the next check turns into
    // PIX_ERR_ENDZONE.
    if (m_scan.state == ScanTags) Forward(0);
    if (m_scan.state == ScanStart) {
        SDKPrintMask(LogMask::ISIS_MSG, "PutData returning PIX_ERR_ENDZONE");
        OnPutDataResult(PIX_ERR_ENDZONE);
        Raise(PIX_ERR_ENDZONE);
    }
    if (m_scan.state != ScanData) {
        SDKPrintMask(LogMask::ISIS_MSG, "BAD: PutData called when ScanState != ScanData");
        OnPutDataResult(PIX_ERR_SOFTWARE);
        Raise(PIX_ERR_SOFTWARE);
    }
    // For example 0x00010020 asks for 0x20, that is 32 bytes; the high half is dropped.
    const uint32_t count = static_cast<uint32_t>(lParam1) & COUNT_MASK;
    // A count of 0 is answered before the buffer is looked at, so a null buffer is accepted with
    // it, and an error that is being kept stays for the next real request.
    if (count == 0) return 0;
    uint8_t* buffer = PointerOf<uint8_t>(data);
    if (!buffer) Raise(PIX_ERR_PARAM);

    // This check has to come before the copy loop: the loop takes whatever message is kept for
    // page data and would read an error message as a DataView.
    if (m_current.message && m_current.message->GetType() == SDK_MSG_ERROR) {
        const int32_t code = ErrorCode(*m_current.message);
        SDKPrintMask(LogMask::ISIS_MSG, "PutData got deferred SDK_MSG_ERROR = %d", code);
        // The code is read out first, since the message that holds it is freed here.
        // EndPageWithError raises, so nothing below runs for a kept error.
        m_current.message.reset();
        EndPageWithError(code, true);
    }

    uint32_t copied = 0;
    // Runs until the buffer is full or the page ends. The queue is read only while no message is
    // kept, so bytes left over from the last request go out first and in order.
    while (copied < count) {
        if (!m_current.message) {
            std::unique_ptr<SDKMsgC> message = ReadAppQueue(true);
            const int32_t type = message->GetType();
            if (type == SDK_MSG_DATA) {
                const int32_t bytes = scan_messages::ViewData(*message).count;
                SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_DATA with %d bytes\n", bytes);
                SDKPrintMask(LogMask::ISIS_MSG, "FINDME4: PutData Got %d Bytes From Queue (%08x)", bytes,
                             static_cast<unsigned>(ValueOf(message.get())));
                m_current.message = std::move(message);
                m_current.offset = 0;
            } else if (type == SDK_MSG_WINDOW_DONE) {
                SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_WINDOW_DONE");
                message.reset();
                // Bytes copied so far still go out after the break; the ended flag makes the next
                // request raise PIX_ERR_ENDZONE. If nothing was copied, this request raises it
                // itself.
                m_current.ended = true;
                m_scan.state = ScanStart;
                m_queues.scan->FinishedWindow();
                break;
            } else if (type == SDK_MSG_ERROR) {
                ResetWindowTags();
                const int32_t code = ErrorCode(*message);
                SDKPrintMask(LogMask::ISIS_MSG, "PutData got SDK_MSG_ERROR = %d", code);
                if (code == PIX_ERR_BATCHSEP && copied > 0) {
                    // The batch goes on after a separator, so the page's last bytes are page
                    // data: they go out now and the separator ends the page at the next
                    // request, whatever the size of the host's buffer.
                    m_current.message = std::move(message);
                    // The kept separator is met by the deferred error check at the start of the
                    // next request, which ends the page there.
                    m_current.offset = 0;
                    break;
                }
                message.reset();
                // Any other error, or a separator with nothing copied yet, is reported at once.
                // Bytes already copied for this request are not passed down the chain, because the
                // raise comes before the send.
                EndPageWithError(code, false);
            } else if (scan_messages::IsTagMessage(type)) {
                ApplyTagMessage(std::move(message), true);
                // No data message is kept yet, so the copy below has to be skipped; the same holds
                // after a page notice.
                continue;
            } else if (scan_messages::IsPageNotice(type)) {
                ForwardPageNotice(std::move(message));
                continue;
            } else {
                SDKPrintMask(LogMask::ISIS_MSG, "BAD: PutData got bad message");
                OnPutDataResult(PIX_ERR_SOFTWARE);
                // The copy below dereferences m_current.message, which is still empty on this
                // path, so the code relies on AbandonScan raising and not coming back.
                AbandonScan(std::move(message));
            }
        }
        const scan_messages::DataView view = scan_messages::ViewData(*m_current.message);
        const uint32_t available =
            static_cast<uint32_t>(view.count) - std::min<uint32_t>(m_current.offset, view.count);
        // The smaller of what the message still holds and what the buffer still takes. A message
        // of 0 bytes gives n = 0, is released below, and the loop reads the next one.
        const uint32_t n = std::min(available, count - copied);
        if (n > 0) std::memcpy(buffer + copied, view.bytes + m_current.offset, n);
        m_current.offset += n;
        copied += n;
        // A message that is used up is freed at once, so an empty m_current.message is the sign to
        // read the queue. The offset is left as it is and set to 0 when the next message is kept.
        if (m_current.offset >= static_cast<uint32_t>(view.count)) m_current.message.reset();
    }

    if (copied == 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "PutData got no data, will throw PIX_ERR_ENDZONE");
        OnPutDataResult(PIX_ERR_ENDZONE);
        Raise(PIX_ERR_ENDZONE);
    }
    SDKPrintMask(LogMask::ISIS_MSG, "Putdata - before send");
    // The next module gets the count and the host's own buffer address, so it works on the bytes
    // in place before the host sees them.
    const int32_t result = PassDownChain(PIX_DRV_DATA, static_cast<int32_t>(copied), data);
    SDKPrintMask(LogMask::ISIS_MSG, "Putdata - after send");
    // A negative answer is returned to the host and not raised, unlike the errors above. The
    // offset has already moved on, so the next request continues after these bytes.
    if (result < 0) {
        SDKPrintMask(LogMask::ISIS_MSG, "PutData ScanDrvSend got error %d from pipe", result);
        OnPutDataResult(result);
        return result;
    }
    SDKPrintMask(LogMask::ISIS_MSG, "PutData returning %d bytes", static_cast<int>(copied));
    return static_cast<int32_t>(copied);
}

// End stack, page, zone ---------------------------------------------------------------------

int32_t SDKDriverBaseC::EStack(PixHandleBlock* /*block*/, uint32_t message, int32_t lParam1,
                               int32_t lParam2) {
    // A page that a paper question started after the host's page had ended is not open yet.
    const bool nextPageWaits = m_scan.state == ScanTags && m_current.ended;
    // An end call while the page is still being read throws away the rest of the batch, since the
    // messages left in the queue would otherwise be taken for the next page's. The drain leaves
    // ScanIdle behind it.
    if ((m_scan.state == ScanTags && !nextPageWaits) || m_scan.state == ScanData) {
        SDKPrintMask(LogMask::ISIS_MSG, "End Stack/Page/Zone called prematurely; cancelling scan\n");
        ScanAheadClearInternal();
    }
    ChainEntry& row = m_chain.Current();
    if (row.handle) {
        // The module is called while its handle is still in the row; the handle is cleared only
        // afterwards. Row 0 keeps its handle and the index stops at 0, so surplus end calls reach
        // row 0 again and never go below it.
        if (row.entry) row.entry(row.handle, message, lParam1, lParam2);
        if (m_chain.index > 0) row.handle = nullptr;
    }
    if (m_chain.index > 0) --m_chain.index;
    // Only the low 16 bits name the message. Page and zone ends are finished here; only a stack
    // end goes on to read what follows the page in the queue.
    if (static_cast<uint16_t>(message) != PIX_DRV_ESTACK) return 0;

    SDKPrintMask(LogMask::ISIS_MSG, "ESTACK called\n");
    // That page's start has read its stack's end already.
    if (nextPageWaits) return 0;
    for (;;) {
        // With this setting the stack end reads nothing: whatever follows in the queue is left for
        // the start of the next page.
        if (m_scanSetup.nopageAfterBlank) {
            m_scan.state = ScanStart;
            return 0;
        }
        // Nothing will arrive for an idle scan, so a read would wait for a message that no one
        // puts. The premature case above comes out here too.
        if (m_scan.state == ScanIdle) return 0;
        std::unique_ptr<SDKMsgC> read = ReadAppQueue();
        switch (read->GetType()) {
            case SDK_MSG_TAG_LONG:
                SDKPrintMask(LogMask::ISIS_MSG, "ESTACK got SDK_MSG_TAG_LONG; setting\n");
                // With passOn false, an ordinary tag found between pages is written into this
                // driver's own tags only and is not sent down the chain.
                ApplyTagLongMessage(std::move(read), false);
                break;
            case SDK_MSG_TAG_RAT:
                SDKPrintMask(LogMask::ISIS_MSG, "ESTACK got SDK_MSG_TAG_RAT; setting\n");
                ApplyTagRatMessage(std::move(read), false);
                break;
            case SDK_MSG_TAG_ASCII:
                ApplyTagAsciiMessage(std::move(read), false);
                break;
            case SDK_MSG_NEXTPAGE:
                read.reset();
                SDKPrintMask(LogMask::ISIS_MSG, "ESTACK got SDK_MSG_NEXTPAGE; returning\n");
                // The scan goes on, and the messages after this one belong to the next page, so
                // reading stops here.
                m_scan.state = ScanStart;
                return 0;
            case SDK_MSG_SCAN_DONE:
                SDKPrintMask(LogMask::ISIS_MSG, "EStack got SDK_MSG_SCAN_DONE; cleaning up");
                read.reset();
                ScanCleanup();
                m_scan.state = ScanIdle;
                ResetWindowTags();
                return 0;
            case SDK_MSG_ERROR: {
                const int32_t code = ErrorCode(*read);
                read.reset();
                // The separator is still raised to the host below, but the state stays ScanStart,
                // so the host can start the next page of the same batch. Any other code leaves
                // ScanIdle.
                if (code == PIX_ERR_BATCHSEP) {
                    m_scan.state = ScanStart;
                } else {
                    ScanCleanup();
                    m_scan.state = ScanIdle;
                }
                SDKPrintMask(LogMask::ISIS_MSG, "ESTACK got error %d; throwing\n", code);
                ResetWindowTags();
                Raise(code);
            }
            default:
                AbandonScan(std::move(read));
        }
    }
}

// Paper question ------------------------------------------------------------------------------

int32_t SDKDriverBaseC::PageLoaded(int32_t which) {
    // A second round is needed only when StartPage comes back with the scan idle; feeder, time
    // limit and tags are then read afresh, as they may have changed.
    for (;;) {
        const uint32_t feeder = static_cast<uint32_t>(TagGetLongNE(TagId::Feeder, 0, 0));
        if (!(static_cast<uint32_t>(which) & FeederCap::Feeder) || !(feeder & FeederCap::Feeder)) {
            SDKPrintMask(LogMask::ISIS_MSG,
                         "PageLoaded returning 0 (UNKNOWN) because no feeder or not asking about feeder\n");
            return PIX_DRV_STACKNONE;
        }
        // Unsigned subtraction stays right when the tick count wraps: a check at 0xFFFFFF00 and a
        // question at 0x00000100 give 0x200, that is 512 ms.
        const uint32_t elapsed = GetTickCount() - m_scan.paperCheckTime.load();
        const uint32_t limit = m_tags.nopageTimeout ? static_cast<uint32_t>(m_tags.nopageTimeout->GetLong(0))
                                                    : ScanValue::DefaultNopageTimeoutMs;
        // Until the limit has passed, the answer is no page without asking the model, so a host
        // that polls does not start a check each time.
        if (elapsed < limit) {
            SDKPrintMask(LogMask::ISIS_MSG,
                         "PageLoaded returning STACKNOPAGE because elapsed time = %lu ms\n",
                         static_cast<unsigned long>(elapsed));
            return PIX_DRV_STACKNOPAGE;
        }

        const int32_t pageEndAction = TagGetLongNE(TagId::PageEndAction, 0, PAGE_END_ACTION_PLAIN);
        const int32_t separation = TagGetLongNE(TagId::DetectJobSep, 0, JOB_SEPARATION_DEFAULT);
        const bool separationStops = separation == 2 || separation == 4 || separation == 5 || separation == 6;
        // The direct question is asked only while no batch runs and when none of the feeder, page
        // end, manual feed and separation settings rules it out. Otherwise the code below starts a
        // page to find the answer.
        if (m_scan.state == ScanIdle && !(feeder & FeederCap::AutomaticTriesFeeder) &&
            (pageEndAction == 0 || pageEndAction == 1) && TagGetLongNE(TagId::ManualFeed, 0, 0) == 0 &&
            !separationStops) {
            // The model can tell without a scan; the host's thread stands in for the scan thread.
            bool present = false;
            int32_t held = 0;
            {
                SnapshotAllTags();
                m_scan.threadId = GetCurrentThreadId();
                // Runs at the end of the inner block, on a raise as well, so the host's thread has
                // stopped counting as the scan thread, and the snapshots are gone, before the
                // queued tags are applied below.
                ScopeExit notScanThread([this] {
                    m_scan.threadId = 0;
                    FreeAllTagSnapshots();
                });
                try {
                    present = ScanPageLoaded(0);
                } catch (IsisError code) {
                    // No page is a plain answer: present stays false and nothing is held.
                    if (code == PIX_ERR_NOPAGE) {
                        SDKPrintMask(LogMask::ISIS_MSG, "PageLoaded caught PIX_ERR_NOPAGE error\n");
                    } else {
                        SDKPrintMask(LogMask::ISIS_MSG, "PageLoaded caught error %d, throwing it\n", code);
                        // Held back until the queue has been emptied; raised here, it would leave
                        // ScanPageLoaded's tag messages for the next batch to read.
                        held = code;
                    }
                }
            }
            // ScanPageLoaded ran on this same thread, so what it put is already in the queue and
            // an empty queue means the end. Only tag messages are expected from it.
            while (!m_queues.scan->IsEmpty()) {
                std::unique_ptr<SDKMsgC> message = m_queues.scan->GetBuffer(-1, nullptr, LogMask::SCAN_APP);
                switch (message->GetType()) {
                    case SDK_MSG_TAG_LONG:
                    case SDK_MSG_TAG_RAT:
                    case SDK_MSG_TAG_ASCII:
                        ApplyTagMessage(std::move(message), true);
                        break;
                    default:
                        SDKPrintMask(LogMask::ISIS_MSG, "BAD: PageLoaded got unknown message %d",
                                     message->GetType());
                        m_scan.state = ScanIdle;
                        // Nothing of it may reach the next batch.
                        while (!m_queues.scan->IsEmpty())
                            m_queues.scan->GetBuffer(-1, nullptr, LogMask::SCAN_APP);
                        Raise(PIX_ERR_SOFTWARE);
                }
            }
            if (held != 0) Raise(held);
            // Starts the waiting time for the next question. It is set only when no page was
            // found; after a page the next question is not held off.
            if (!present) m_scan.paperCheckTime = GetTickCount();
            SDKPrintMask(LogMask::ISIS_MSG, "PageLoaded returning %s because ScanPageLoaded returned %d\n",
                         present ? "PIX_DRV_STACKPAGE" : "PIX_DRV_STACKNOPAGE", present ? 1 : 0);
            return present ? PIX_DRV_STACKPAGE : PIX_DRV_STACKNOPAGE;
        }

        // Otherwise the answer is a scan: the page it finds is the host's next page.
        if (m_scan.state == ScanIdle || m_scan.state == ScanStart) {
            try {
                StartPage(false);
            } catch (IsisError code) {
                // The host only asked whether there is paper, so a missing page becomes an answer
                // here; other errors go on to the host unchanged.
                if (code == PIX_ERR_NOPAGE) {
                    SDKPrintMask(LogMask::ISIS_MSG,
                                 "PageLoaded caught PIX_ERR_NOPAGE; returning PIX_DRV_STACKNOPAGE\n");
                    return PIX_DRV_STACKNOPAGE;
                }
                SDKPrintMask(LogMask::ISIS_MSG, "PageLoaded caught error %d; throwing", code);
                throw;
            }
        }
        if (m_scan.state == ScanIdle) continue;
        // A state that was ScanTags from the start skips StartPage and comes straight here, so
        // asking twice about the same page gives the same answer and scans nothing more. ScanData,
        // a page already being read, is refused.
        if (m_scan.state != ScanTags) Raise(PIX_ERR_SOFTWARE);
        SDKPrintMask(LogMask::ISIS_MSG, "PageLoaded returning PIX_DRV_STACKPAGE");
        return PIX_DRV_STACKPAGE;
    }
}

// Scan-ahead clear --------------------------------------------------------------------------

int32_t SDKDriverBaseC::ScanAheadClear() {
    ScanAheadClearInternal();
    // The pages this clear threw away.
    const int32_t cleared = std::exchange(m_scanSetup.pagesCleared, 0);
    SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClear returning %d", cleared);
    // Cleared after the drain, whose FinishedWindow calls still change the count. A page whose
    // window start was put but whose window done never came would otherwise stay counted.
    m_queues.scan->ClearPagesAhead();
    return cleared;
}

void SDKDriverBaseC::ScanAheadClearInternal() {
    SDKPrintMask(LogMask::SCAN_APP, "Called ScanAheadClearInternal");
    // Declared before the scope exit below and so destroyed after it: the cleanup, too, runs
    // without the host's yield procedure.
    YieldSuspension noYield(*this);
    // Starts from 0 at each clear, so pages dropped by an earlier clear from EStack are not
    // counted in the next result.
    m_scanSetup.pagesCleared = 0;
    // However the drain ends, the batch is over: a state left open would have the next drain
    // wait for an end that was already taken.
    ScopeExit ended([this] {
        ScanCleanup();
        m_scan.state = ScanIdle;
    });
    // An idle scan has no end message to wait for, so it is only cleaned up. The cancel comes
    // before the drain so that the scan thread stops adding pages while the queue is read towards
    // its end.
    if (m_scan.state != ScanIdle) {
        SetScanCancel();
        DrainAppQueue();
    }
}

// Reads and drops messages until the batch's end: SDK_MSG_SCAN_DONE, an error other than a
// separator, or no message because the threads are gone. Stopping sooner would leave messages for
// the next batch; reading past the end would wait for nothing.
void SDKDriverBaseC::DrainAppQueue() {
    // A kept error is the batch's last message, unless it only ended its page.
    std::unique_ptr<SDKMsgC> current = std::move(m_current.message);
    m_current.offset = 0;
    if (current && current->GetType() == SDK_MSG_ERROR) {
        const int32_t code = ErrorCode(*current);
        ResetWindowTags();
        SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_ERROR(%d)", code);
        if (code != PIX_ERR_BATCHSEP) return;
    }
    current.reset();
    for (;;) {
        std::unique_ptr<SDKMsgC> message = NextBatchMessage();
        if (!message) {
            SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal: the batch's threads ended without an end");
            return;
        }
        switch (message->GetType()) {
            case SDK_MSG_ERROR: {
                const int32_t code = ErrorCode(*message);
                ResetWindowTags();
                SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_ERROR(%d)", code);
                if (code != PIX_ERR_BATCHSEP) return;
                // Leaves the switch, not the loop: after a separator more pages follow.
                break;
            }
            case SDK_MSG_SCAN_DONE:
                ResetWindowTags();
                SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_SCAN_DONE");
                return;
            case SDK_MSG_WINDOW_DONE:
                SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_WINDOW_DONE");
                // The scan thread may be held at a window done; without this it would never reach
                // the point where it puts the end message this loop waits for.
                m_queues.scan->FinishedWindow();
                // Counts whole pages only; a page cut off by an error before its window done is
                // not included.
                ++m_scanSetup.pagesCleared;
                break;
            default:
                SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got message=%d", message->GetType());
                break;
        }
    }
}

void SDKDriverBaseC::ScanAheadClearInternal(SDKQueueC& queue) {
    SDKPrintMask(LogMask::SCAN_APP, "Called ScanAheadClearInternal for a particular queue");
    // A filter stage drains its own input on its own thread. The host's yield procedure, its
    // count of cleared pages and the window tags are the host thread's: they stay as they are
    // until the host meets the end the stage passes on, which resets the window tags.
    if (m_scan.state != ScanIdle) SetScanCancel();
    for (;;) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(-1, nullptr, LogMask::SCAN_APP);
        // A missing message is raised here, while the host's own drain takes it for the end of the
        // batch.
        if (!message) Raise(PIX_ERR_SOFTWARE);
        const int32_t type = message->GetType();
        if (type == SDK_MSG_ERROR) {
            const int32_t code = ErrorCode(*message);
            SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_ERROR(%d)", code);
            // Like the host's drain, this one reads on after a separator. It returns without a
            // cleanup and leaves the scan state alone.
            if (code != PIX_ERR_BATCHSEP) return;
        } else if (type == SDK_MSG_SCAN_DONE) {
            SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got SDK_MSG_SCAN_DONE");
            return;
        } else {
            SDKPrintMask(LogMask::SCAN_APP, "ScanAheadClearInternal got message=%d", type);
            // The scan thread may be held at a window done until its reader finishes a page;
            // the stage that drains the scan queue is that reader.
            if (type == SDK_MSG_WINDOW_DONE && &queue == m_queues.scan.get()) m_queues.scan->FinishedWindow();
        }
    }
}
