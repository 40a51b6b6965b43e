// The scan loop: one batch as a state machine over the model's scan callbacks. It chooses the
// source, starts the batch, and for every page starts it, sends its window start, has its tags
// and data put into the scan queue, ends it with a window done, steps the window and side and
// decides whether another page follows. Page and batch are finished in every outcome.
//
// Runs on the scan thread, under the device lock. The host's thread only sets the cancel and
// stop requests, which the loop reads at the points below.

#include <windows.h>

#include <algorithm>
#include <new>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "pipeline/queues/scan_queue.h"
#include "pipeline/scan/scan_messages.h"

namespace {

// How the loop takes a callback's answer; each callback's answers are logged under its name.
struct CallbackRule {
    const char* name;
    // A no-page while the feeder is tried first sends the loop to the flatbed; where it cannot
    // come (after the page has started) it is a fault, logged under `noPageName`.
    bool noPageTriesFlatbed;
    const char* noPageName;
    // Only a failure counts, and a success is not logged (the stop request).
    bool failuresOnly;
};

constexpr CallbackRule BATCH_START{"ScanBatchStart", true, "ScanBatchStart", false};
constexpr CallbackRule PAGE_START{"ScanPageStart", true, "ScanPageStart", false};
constexpr CallbackRule FORWARD_TAGS{"ScanForwardTags", false, "ScanForwardTags", false};
constexpr CallbackRule STOP{"ScanStop", false, "ScanStopTags", true};

// Yields `absent` for a null tag, so callers can hand over the result of FindTag without testing
// it first.
int32_t LongOr(SDKTagBaseC* tag, int32_t absent) { return tag ? tag->GetLong(0) : absent; }

}  // namespace

// One object serves one ScanPages call. `s` is the driver's own loop state, so the flags that
// HandleBatchSep and ApplyPageEndAction set there (separatorAtPage, restart, simulateNopage,
// batchContinue) steer this loop from inside a callback. The start, read and finish callbacks run
// inside CodeOf, which hands back what they raise as a number. What the loop raises itself is
// caught once, around RunBatch, while what End raises leaves Run and reaches the caller of
// ScanPages.
class ScanLoop {
public:
    ScanLoop(SDKDriverBaseC& driver, ScanLoopState& state, uint32_t flags)
        : d(driver), s(state), m_flags(flags) {}
    void Run(int32_t pages);

private:
    // TryFlatbed originates in Judge and EndBatch in EndPage; errors do not travel this way but
    // are raised.
    enum class Next { Pages, TryFlatbed, EndBatch };

    void Prepare(int32_t pages);
    // Steps 2 to 4 of one batch: true when the source choice ended the batch at once.
    bool RunBatch(bool chooseSource);
    bool ChooseSource();
    // Pages, or TryFlatbed; raises what ends the batch.
    Next Judge(const CallbackRule& rule, int32_t code);
    Next StartBatch();
    Next RunPages();
    Next OnePage();
    void CheckCancel();
    Next StartPage();
    void ForwardTags();
    void ReadPage();
    void FinishPage();
    Next EndPage();
    void CleanUp();
    // True: a new batch start follows a separator; otherwise returns or raises the batch's end.
    bool End(int32_t error);
    void ReduceBySheet();
    void Put(std::unique_ptr<SDKMsgC> message) { d.ScanQueue().PutBuffer(std::move(message)); }

    SDKDriverBaseC& d;
    ScanLoopState& s;
    const uint32_t m_flags;
    bool m_stopAllowed = false;
    // Together with m_cancelDone this sends each request to the scanner once per ScanPages call,
    // though the loop looks at the requests before every page and every read.
    bool m_stopDone = false;
    bool m_cancelDone = false;
    // This and m_pageStarted are set before the start callback and cleared before the finish
    // callback. A start that fails is therefore still finished by CleanUp, and a finish that fails
    // is not called a second time.
    bool m_batchStarted = false;
    bool m_pageStarted = false;
    // Set when the feeder is taken on trial. It is dropped once a page has been finished, or
    // earlier by a cancel or by a stop sent between pages, and from then on a no-page ends the
    // batch.
    bool m_tryFlatbed = false;
    bool m_separatorPage = false;
    bool m_restartNoted = false;
    bool m_moreThanOneSheet = false;
    int32_t m_batchScanType = 0;
};

void SDKDriverBaseC::ScanPages(int32_t pages, uint32_t flags) { ScanLoop(*this, m_loop, flags).Run(pages); }

// CleanUp runs between the batch and End whatever the batch raised, so the finish callbacks have
// been called before End raises anything to the caller. After a separator restart the source is
// kept, because a new choice could change the count that End has just set.
void ScanLoop::Run(int32_t pages) {
    Prepare(pages);
    bool chooseSource = true;
    for (;;) {
        bool endedAtOnce = false;
        const int32_t error = CodeOf([&] { endedAtOnce = RunBatch(chooseSource); });
        CleanUp();
        if (endedAtOnce && error == 0) return;
        if (!End(error)) return;
        chooseSource = false;
    }
}

void ScanLoop::Prepare(int32_t pages) {
    SDKPrintMask(LogMask::SCAN_THRD, "Called ScanPages(%d)\n", pages);
    m_stopAllowed = (static_cast<uint32_t>(LongOr(d.FindTag(TagId::Feeder), 0)) & FeederCap::Stoppable) != 0;
    s.simulateNopage = false;
    s.restart = false;
    // Tags still held from an earlier call must not be replayed at the end of this call's first
    // sheet.
    d.DiscardEndOfPageTags();
    s.numberOfPages = pages;
    d.ScanQueue().ClearPagesAhead();
}

// A no-page on a trial feeder comes back here as TryFlatbed and always leads to a new source
// choice, even in a batch that began without one. For example, an automatic source tries the
// feeder, ScanPageStart answers no-page, and the second ChooseSource turns the feeder into the
// flatbed with a count of 1.
bool ScanLoop::RunBatch(bool chooseSource) {
    for (;;) {
        if (chooseSource && ChooseSource()) return true;
        chooseSource = true;
        if (StartBatch() == Next::TryFlatbed) continue;
        if (RunPages() == Next::TryFlatbed) continue;
        return false;
    }
}

bool ScanLoop::ChooseSource() {
    d.StopTagValueCache();
    if (d.ChooseScanSource(m_flags, m_tryFlatbed)) return true;
    // Worked out after the choice, which may have changed both the count and the sides. A count of
    // -1 means no limit. End restarts after a separator only when this is false.
    m_moreThanOneSheet = s.numberOfPages == -1 || s.numberOfPages > s.SheetSides();
    s.detectJobSeparator = LongOr(d.FrameworkTags().detectJobSep, 0);
    SDKPrintMask(LogMask::SCAN_THRD, "ScanPages set Window=%d, bFront=%d, bDuplex=%d, m_iNumberOfPages=%d",
                 s.window, s.front ? 1 : 0, s.duplex ? 1 : 0, s.numberOfPages);
    // Kept from the source choice because EndPage needs the batch's own side order, while the tag
    // itself may be changed by the tags replayed at a sheet's end.
    m_batchScanType = LongOr(d.FrameworkTags().scanType, ScanValue::ScanTypeAutomatic);
    return false;
}

// The order of the tests matters. A no-page during the feeder trial is looked at first: it is a
// reason to change source for the two start callbacks, but a software error for the others. With
// failuresOnly just negative codes are raised; for the other rules any code but 0 is, so a
// positive answer also ends the batch there.
ScanLoop::Next ScanLoop::Judge(const CallbackRule& rule, int32_t code) {
    if (code == PIX_ERR_NOPAGE && m_tryFlatbed) {
        if (rule.noPageTriesFlatbed) {
            SDKPrintMask(LogMask::SCAN_THRD, "%s() returned PIX_ERR_NOPAGE, trying flatbed\n", rule.name);
            return Next::TryFlatbed;
        }
        SDKPrintMask(LogMask::SCAN_THRD,
                     "%s() returned PIX_ERR_NOPAGE, PIX_ERR_NOPAGE must be detected in ScanBatchStart or "
                     "ScanPageStart\n",
                     rule.noPageName);
        Raise(PIX_ERR_SOFTWARE);
    }
    if (rule.failuresOnly) {
        if (code < 0) {
            SDKPrintMask(LogMask::SCAN_THRD, "%s() returned %d", rule.name, code);
            Raise(code);
        }
        return Next::Pages;
    }
    if (code == PIX_ERR_NOPAGE) {
        SDKPrintMask(LogMask::SCAN_THRD, "%s() returns PIX_ERR_NOPAGE", rule.name);
        Raise(PIX_ERR_NOPAGE);
    }
    if (code != 0) {
        SDKPrintMask(LogMask::SCAN_THRD, "%s() returns %d", rule.name, code);
        Raise(code);
    }
    SDKPrintMask(LogMask::SCAN_THRD, "%s() returns PIX_SUCCESS", rule.name);
    return Next::Pages;
}

ScanLoop::Next ScanLoop::StartBatch() {
    s.batchContinue = true;
    // A separator reported by the batch start only causes the start to be called again: nothing is
    // queued for it and the page count stays as it is.
    for (;;) {
        SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanBatchStart(m_iNumberOfPages=%d,dwFlags=0x%x)",
                     s.numberOfPages, m_flags);
        m_batchStarted = true;
        d.StartTagValueCache();
        const int32_t code = CodeOf([&] { d.ScanBatchStart(m_flags); });
        d.StopTagValueCache();
        if (code == PIX_ERR_BATCHSEP) continue;
        return Judge(BATCH_START, code);
    }
}

ScanLoop::Next ScanLoop::RunPages() {
    // The count is compared with 0 and not tested for being positive, since -1 stands for no
    // limit. AdvanceWindow and ReduceBySheet bring it down. With a count of 0 from the outset no
    // page is run, yet the batch is still started and finished.
    while (s.batchContinue && s.numberOfPages != 0) {
        const Next next = OnePage();
        if (next == Next::TryFlatbed) return next;
        if (next == Next::EndBatch) break;
    }
    return Next::Pages;
}

ScanLoop::Next ScanLoop::OnePage() {
    // Both values are reset before any callback of the page runs, because the callbacks may change
    // them and the steps below rely on the result.
    s.pageHasData = true;
    s.separatorAtPage = false;
    CheckCancel();
    if (d.IsScanStopRequested() && m_stopAllowed && !m_stopDone) {
        SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanStop(0x%x)", m_flags);
        m_tryFlatbed = false;
        // The answer is dropped here, between pages, while ReadPage judges it in the middle of a
        // page. The feeder trial is given up first, so a no-page that follows the stop does not
        // send the loop to the flatbed.
        CodeOf([&] { d.ScanStop(m_flags); });
        m_stopDone = true;
    }
    m_separatorPage = false;
    if (StartPage() == Next::TryFlatbed) return Next::TryFlatbed;
    ForwardTags();
    // Set by HandleBatchSep or ApplyPageEndAction while the page was started or its tags were
    // forwarded. With a restart no separator error is queued, as the page it opened is carried on
    // by the next one. Clearing pageHasData makes ReadPage return without a read, but the page is
    // still finished and ended.
    if (s.separatorAtPage) {
        if (!s.restart) {
            ReduceBySheet();
            Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_BATCHSEP));
        }
        s.pageHasData = false;
        m_separatorPage = true;
    }
    ReadPage();
    FinishPage();
    // Paper has come through, so an empty feeder from now on means the end of the batch and not a
    // reason to try the flatbed.
    m_tryFlatbed = false;
    d.StopTagValueCache();
    return EndPage();
}

void ScanLoop::CheckCancel() {
    if (!d.IsScanCancelRequested() || m_cancelDone) return;
    SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanCancel(0x%x)", m_flags);
    // Set before the call, so a ScanCancel that fails is not tried again. If it succeeds the loop
    // goes on and lets the scanner run out; End raises PIX_ERR_CANCEL afterwards.
    m_cancelDone = true;
    m_tryFlatbed = false;
    if (const int32_t code = CodeOf([&] { d.ScanCancel(m_flags); }); code < 0) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanCancel() returned %d", code);
        Raise(code);
    }
}

ScanLoop::Next ScanLoop::StartPage() {
    d.StartTagValueCache();
    SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanPageStart(0x%x)", m_flags);
    // The old value decides about the window start below. It is cleared before the callback, so a
    // restart that is set during this page stays in force for the next one.
    m_restartNoted = s.restart;
    s.restart = false;
    m_pageStarted = true;
    const int32_t code = CodeOf([&] { d.ScanPageStart(m_flags); });
    if (code == PIX_ERR_BATCHSEP) {
        SDKPrintMask(LogMask::SCAN_THRD,
                     "ScanPageStart() returns PIX_ERR_BATCHSEP.  illegal.  throwing PIX_ERR_SOFTWARE");
        Raise(PIX_ERR_SOFTWARE);
    }
    // Judged before the window start is queued, so a page that falls back to the flatbed leaves
    // nothing behind in the scan queue.
    if (Judge(PAGE_START, code) == Next::TryFlatbed) return Next::TryFlatbed;
    // The first page after a separator restart continues the page the separator opened.
    if (!m_restartNoted) Put(std::make_unique<SDKMsgWindowStartC>(WINDOW_FRONT));
    return Next::Pages;
}

void ScanLoop::ForwardTags() {
    if (!s.pageHasData) return;
    SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanForwardTags(0x%x)", m_flags);
    Judge(FORWARD_TAGS, CodeOf([&] { d.ScanForwardTags(m_flags); }));
}

// Reads until a callback answers with an end of zone or a separator, or an error is raised. A
// success without a piece is allowed and simply leads to the next read. Cancel and stop are looked
// at before each read, so a long page can be interrupted.
void ScanLoop::ReadPage() {
    bool firstRead = true;
    while (s.pageHasData) {
        CheckCancel();
        if (d.IsScanStopRequested() && m_stopAllowed && !m_stopDone) {
            SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanStop(0x%x)", m_flags);
            const int32_t code = CodeOf([&] { d.ScanStop(m_flags); });
            m_stopDone = true;
            Judge(STOP, code);
        }
        SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanReadData(...,0x%x)", m_flags);
        std::unique_ptr<SDKMsgC> piece;
        const int32_t code = CodeOf([&] {
            if (firstRead) {
                d.ScanReadFirstData(piece, m_flags);
            } else {
                d.ScanReadData(piece, m_flags);
            }
        });
        firstRead = false;
        // The size has to be taken before Put, which moves the message away and leaves `piece`
        // empty.
        const int32_t bytes = piece ? scan_messages::ViewData(*piece).count : 0;
        const bool gotPiece = piece != nullptr;
        // What the callback made is the page's, whatever it answered.
        if (piece) Put(std::move(piece));
        if (code == PIX_ERR_ENDZONE) {
            SDKPrintMask(LogMask::SCAN_THRD, "ScanReadData() returned PIX_ERR_ENDZONE");
            s.pageHasData = false;
        } else if (code == PIX_ERR_BATCHSEP) {
            // The data read so far stays in the queue and the separator error follows it. EndPage
            // then counts the page by the sheet.
            SDKPrintMask(LogMask::SCAN_THRD, "ScanReadData() returned PIX_ERR_BATCHSEP");
            Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_BATCHSEP));
            m_separatorPage = true;
            s.pageHasData = false;
        } else if (code != 0) {
            SDKPrintMask(LogMask::SCAN_THRD, "ScanReadData() returned %d", code);
            Raise(code);
        } else {
            SDKPrintMask(LogMask::SCAN_THRD, "ScanReadData() returned PIX_SUCCESS");
            if (gotPiece) SDKPrintMask(LogMask::SCAN_THRD, "got %d bytes", bytes);
        }
    }
}

void ScanLoop::FinishPage() {
    SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanPageFinish(0x%x)", m_flags);
    m_pageStarted = false;
    if (const int32_t code = CodeOf([&] { d.ScanPageFinish(m_flags); }); code != 0) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPageFinish() returned %d", code);
        Raise(code);
    }
    SDKPrintMask(LogMask::SCAN_THRD, "ScanPageFinish() returned PIX_SUCCESS");
}

// Closes a page in a fixed order: window done, the next window, the held tags, next page, then the
// driver's cleanup. The checks that can end the batch come last and use the window already stepped
// to, not the one just scanned.
ScanLoop::Next ScanLoop::EndPage() {
    // A separator page gets no window done and leaves window and side where they are.
    if (m_separatorPage) {
        ReduceBySheet();
    } else {
        // Here the scan thread waits while it is the limit's worth of pages ahead of the host.
        Put(std::make_unique<SDKMsgWindowDoneC>());
        d.AdvanceWindow(m_flags);
    }
    if (s.window == 0 || s.window == 1) {
        // The window has come round to both or front, so the sheet's held tags are due. The scan
        // type is read after the replay because a replayed tag may have changed it.
        d.ReplayEndOfPageTags(m_flags);
        s.duplex = LongOr(d.FrameworkTags().scanType, ScanValue::ScanTypeAutomatic) ==
                   ScanValue::ScanTypeDuplexFrontFirst;
    }
    // A filter stage that still runs waits for the next page (or the batch's end) after every
    // page's closing tags.
    if (!s.restart &&
        ((s.batchContinue && s.numberOfPages != 0) || s.simulateNopage || d.IsFilterStageRunning())) {
        // Skipped on a restart, where the next page continues the one that is open.
        Put(std::make_unique<SDKMsgNextPageC>());
    }
    SDKPrintMask(LogMask::SCAN_THRD, "Computed and set Window=%d, bFront=%d, bDuplex=%d, m_iNumberOfPages=%d",
                 s.window, s.front ? 1 : 0, s.duplex ? 1 : 0, s.numberOfPages);
    SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanPageCleanup(0x%x)", m_flags);
    if (CodeOf([&] { d.ScanPageCleanup(m_flags); }) != 0) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPageCleanup returned an error, but it will be ignored.");
    }

    // Requests are answered at the end of a sheet: after its last window.
    const bool backFirst = m_batchScanType == ScanValue::ScanTypeDuplexBackFirst ||
                           m_batchScanType == ScanValue::ScanTypeBackOnly;
    // In front-first duplex with one window a side, the front's end steps the window from 1 to -1,
    // which is no sheet end; the back's end steps it from -1 to 1, which is. With two front
    // windows, a step from 1 to 2 is no end either.
    const bool sheetEnd = s.window == 0 || s.window == 1 || (s.window == -1 && backFirst);
    if (!sheetEnd) return Next::Pages;
    if (s.simulateNopage) return Next::EndBatch;
    // A scanner that stops by itself is told of the request by ScanCancel and ScanStop.
    if (m_stopAllowed) return Next::Pages;
    if (d.IsScanCancelRequested() || d.IsScanStopRequested()) return Next::EndBatch;
    return Next::Pages;
}

// Also does the regular batch finish, not just the one after an error. The page is finished before
// its batch. The codes are only logged, so that they do not replace the error the batch ended
// with.
void ScanLoop::CleanUp() {
    SDKPrintMask(LogMask::SCAN_THRD, "ScanPages about to clean up\n");
    d.StopTagValueCache();
    if (m_pageStarted) {
        m_pageStarted = false;
        SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanPageFinish(0x%x)", m_flags);
        const int32_t code = CodeOf([&] { d.ScanPageFinish(m_flags); });
        SDKPrintMask(LogMask::SCAN_THRD, "returned %d", code);
    }
    if (m_batchStarted) {
        m_batchStarted = false;
        SDKPrintMask(LogMask::SCAN_THRD, "Calling ScanBatchFinish(0x%x)", m_flags);
        const int32_t code = CodeOf([&] { d.ScanBatchFinish(m_flags); });
        SDKPrintMask(LogMask::SCAN_THRD, "returned %d", code);
    }
}

// The order sets what the caller learns. A cancel hides any error, and so does a simulated
// no-page, which is queued as a message. A stop counts only if pages were left and nothing failed;
// with a count of 0 the batch had reached its end anyway.
bool ScanLoop::End(int32_t error) {
    if (d.IsScanCancelRequested()) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPages throwing PIX_ERR_CANCEL because m_bScanCancel\n");
        Raise(PIX_ERR_CANCEL);
    }
    if (s.simulateNopage) {
        SDKPrintMask(LogMask::SCAN_THRD,
                     "ScanPages queing PIX_ERR_NOPAGE(bsimulate==1) because m_bSimulateNopage\n");
        Put(std::make_unique<SDKMsgErrorC>(PIX_ERR_NOPAGE, true));
        Raise(0);  // the end is queued already
    }
    if (d.IsScanStopRequested() && s.numberOfPages != 0 && error == 0) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPages throwing PIX_ERR_NOPAGE because m_bScanStop\n");
        Raise(PIX_ERR_NOPAGE);
    }
    // The caller asked for one sheet at most and the separator used it up, so one more sheet is
    // scanned. With a one-sided count of 1, the separator page brings it to 0, and here it becomes
    // 1 again. `restart` stays set for StartPage to see.
    if (s.restart && !m_moreThanOneSheet) {
        if (error != 0) Raise(error);
        s.numberOfPages = s.SheetSides();
        return true;
    }
    if (error != 0) {
        const int32_t mapped = d.MapScanError(error);
        // An error that maps to 0 is raised unmapped, so that a failure does not end as a success.
        Raise(mapped != 0 ? mapped : error);
    }
    return false;
}

// A page count of no limit stays so; a limit never passes 0, which would mean no limit.
void ScanLoop::ReduceBySheet() {
    // With 1 page left and two sides to the sheet, 1 - 2 would give -1, the value for no limit;
    // max holds it at 0.
    if (s.numberOfPages > 0) s.numberOfPages = std::max(0, s.numberOfPages - s.SheetSides());
}

// Source and window ------------------------------------------------------------------------

bool SDKDriverBaseC::ChooseScanSource(uint32_t flags, bool& tryFlatbed) {
    int32_t type = LongOr(m_tags.scanType, ScanValue::ScanTypeAutomatic);
    // On the second round the type reads as feeder because the first round wrote its choice to the
    // tag.
    if (type == ScanValue::ScanTypeFeeder && tryFlatbed) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPages() trying flatbed\n");
        type = ScanValue::ScanTypeFlatbed;
        if (flags & SCAN_FLAG_PAPER_QUESTION) {
            SDKPrintMask(LogMask::SCAN_THRD,
                         "ScanPages() not trying flatbed because it's only a stack message\n");
            Raise(PIX_ERR_NOPAGE);
        }
    }
    if (type == ScanValue::ScanTypeAutomatic) {
        SDKPrintMask(LogMask::SCAN_THRD, "ScanPages() entered with ScanType == AUTOMATIC\n");
        const uint32_t feeder = static_cast<uint32_t>(LongOr(FindTag(TagId::Feeder), 0));
        if (feeder & FeederCap::Feeder) {
            if (!(feeder & FeederCap::Flatbed)) {
                SDKPrintMask(LogMask::SCAN_THRD,
                             "ScanPages() had automatic; but no flatbed so switching to FEEDER\n");
                type = ScanValue::ScanTypeFeeder;
            } else if (!(feeder & FeederCap::AutomaticSource)) {
                // The type stays automatic here, and only the count is limited.
                m_loop.numberOfPages = 1;
            } else if (feeder & FeederCap::AutomaticTriesFeeder) {
                SDKPrintMask(LogMask::SCAN_THRD, "ScanPages() had automatic; going to try feeder\n");
                type = ScanValue::ScanTypeFeeder;
                tryFlatbed = true;
            } else {
                bool loaded = false;
                try {
                    // A no-page raised by the question means "not loaded"; other errors pass
                    // through to the batch.
                    loaded = ScanPageLoaded(flags);
                } catch (IsisError code) {
                    if (code != PIX_ERR_NOPAGE) throw;
                }
                if (loaded) {
                    SDKPrintMask(LogMask::SCAN_THRD,
                                 "ScanPages() had automatic; but page loaded so switching to FEEDER\n");
                    type = ScanValue::ScanTypeFeeder;
                } else {
                    // The caller only asks about paper, so the flatbed is no answer.
                    if (flags & SCAN_FLAG_PAPER_QUESTION) Raise(PIX_ERR_NOPAGE);
                    SDKPrintMask(LogMask::SCAN_THRD,
                                 "ScanPages() had automatic; no page loaded, so going to FLATBED\n");
                    type = ScanValue::ScanTypeFlatbed;
                }
            }
        } else if (feeder & FeederCap::Flatbed) {
            SDKPrintMask(LogMask::SCAN_THRD,
                         "ScanPages() had automatic; but no feeder so switching to FLATBED\n");
            type = ScanValue::ScanTypeFlatbed;
        }
    }
    if (type == ScanValue::ScanTypeFlatbed) {
        SDKPrintMask(LogMask::SCAN_THRD,
                     "ScanPages() scanning from flatbed, so adjusting m_iNumberOfPages to 1\n");
        m_loop.numberOfPages = 1;
    }
    // Written back because later steps, such as AdvanceWindow and a second source choice, read the
    // type from the tag.
    if (m_tags.scanType) m_tags.scanType->SetLong(0, type);
    m_loop.duplex = type == ScanValue::ScanTypeDuplexFrontFirst || type == ScanValue::ScanTypeDuplexBackFirst;
    m_loop.front = type != ScanValue::ScanTypeDuplexBackFirst && type != ScanValue::ScanTypeBackOnly;
    m_loop.window = !m_bPerSideWindows ? WINDOW_BOTH : m_loop.front ? WINDOW_FRONT : WINDOW_BACK;
    if (m_tags.window) m_tags.window->SetLong(0, m_loop.window);
    // Rounds a duplex limit up to whole sheets: 3 becomes 4 and 4 stays. No limit has to be kept
    // out, since -1 + (-1 & 1) is 0 and would scan nothing.
    if (m_loop.duplex && m_loop.numberOfPages > 0) m_loop.numberOfPages += m_loop.numberOfPages & 1;
    return false;
}

void SDKDriverBaseC::AdvanceWindow(uint32_t /*flags*/) {
    int32_t window = LongOr(m_tags.window, WINDOW_BOTH);
    StopTagValueCache();
    const int32_t type = LongOr(m_tags.scanType, ScanValue::ScanTypeAutomatic);
    m_loop.duplex = type == ScanValue::ScanTypeDuplexFrontFirst || type == ScanValue::ScanTypeDuplexBackFirst;
    auto sideDone = [this] {
        // Takes one side off a limit; -1 for no limit and 0 are left alone.
        if (m_loop.numberOfPages > 0) --m_loop.numberOfPages;
    };
    if (window >= WINDOW_FRONT) {
        // Several windows of one side are passes over the same side.
        if (++window > LongOr(m_tags.windowCountFront, 1)) {
            sideDone();
            window = m_loop.duplex ? WINDOW_BACK : WINDOW_FRONT;
        }
    } else if (window <= WINDOW_BACK) {
        if (--window < -LongOr(m_tags.windowCountBack, 1)) {
            sideDone();
            window = m_loop.duplex ? WINDOW_FRONT : WINDOW_BACK;
        }
    } else {
        sideDone();
    }
    // Taken before the next line can replace the window by "both", which would lose the side.
    m_loop.front = window >= 0;
    if (!m_bPerSideWindows) window = WINDOW_BOTH;
    if (m_tags.window) m_tags.window->SetLong(0, window);
    m_loop.window = window;
    // The host knows the first front window as "both".
    ScanQueue().PutBuffer(
        std::make_unique<SDKMsgTagLongC>(TagId::Window, window == WINDOW_FRONT ? WINDOW_BOTH : window));
}

// Each held tag is set on the driver and then passed on to the scan queue, so both sides see the
// change at the sheet's end. A tag the driver does not have is still passed on.
void SDKDriverBaseC::ReplayEndOfPageTags(uint32_t /*flags*/) {
    SDKPrintMask(LogMask::SCAN_THRD, "ScanPages replaying end of page messages\n");
    SDKQueueC& held = *m_queues.endOfPageTags;
    while (!held.IsEmpty()) {
        std::unique_ptr<SDKMsgC> message = held.GetBuffer(-1, nullptr, LogMask::SCAN_THRD);
        switch (message->GetType()) {
            case SDK_MSG_TAG_LONG: {
                SDKPrintMask(LogMask::SCAN_THRD, "ScanPages replaying end of page SDK_MSG_TAG_LONG\n");
                const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
                if (SDKTagBaseC* target = FindTag(tag.m_wTagID)) target->SetLong(0, tag.m_lValue);
                break;
            }
            case SDK_MSG_TAG_RAT: {
                SDKPrintMask(LogMask::SCAN_THRD, "ScanPages replaying end of page SDK_MSG_TAG_RAT\n");
                const auto& tag = static_cast<const SDKMsgTagRatC&>(*message);
                const SDKRatC value(tag.m_lNum, tag.m_lDen);
                if (SDKTagBaseC* target = FindTag(tag.m_wTagID)) target->SetRational(0, value.num, value.den);
                break;
            }
            case SDK_MSG_TAG_ASCII: {
                SDKPrintMask(LogMask::SCAN_THRD, "ScanPages replaying end of page SDK_MSG_TAG_ASCII\n");
                const auto& tag = static_cast<const SDKMsgTagAsciiC&>(*message);
                if (SDKTagBaseC* target = FindTag(tag.m_wTagID)) target->SetAscii(tag.m_text.c_str());
                break;
            }
            default:
                // Goes on with the while loop, so the message is dropped and not queued.
                continue;  // nothing but tags is held back
        }
        ScanQueue().PutBuffer(std::move(message));
    }
}

void SDKDriverBaseC::DiscardEndOfPageTags() {
    SDKQueueC& held = *m_queues.endOfPageTags;
    while (!held.IsEmpty()) held.GetBuffer(-1, nullptr, LogMask::SCAN_THRD);
}

// Batch separators -------------------------------------------------------------------------

namespace {

// Values of DetectJobSep: whether the scan stops at a separator sheet and whether the
// separator is ejected, delivered or scanned.
namespace JobSeparation {
constexpr int32_t NoStopNoEject = 1;
constexpr int32_t NoStopEject = 2;
constexpr int32_t StopNoEject = 3;
constexpr int32_t StopEject = 4;
constexpr int32_t NoStopEjectScan = 5;
constexpr int32_t StopEjectScan = 6;
}  // namespace JobSeparation

// Values of the page-end action tag.
namespace PageEndAction {
constexpr int32_t Separator = 2;
constexpr int32_t SimulateNopage = 3;
constexpr int32_t FlushAndEnd = 4;
}  // namespace PageEndAction

}  // namespace

void SDKDriverBaseC::SignalJobSeparator(bool noEject) {
    // An ejecting mode looks at the window tag, a non-ejecting one at the loop's own window. In
    // front-first duplex a no-eject mark found on window 1 is held, passes the front's end and is
    // replayed when the back's end returns the window to 1.
    const bool windowNegative = m_tags.window && m_tags.window->GetLong(0) < 0;
    auto detected = std::make_unique<SDKMsgTagLongC>(TagId::JobSepDetected, 1);
    // The mark belongs to the end of the sheet it was found on.
    if ((noEject && m_loop.window >= 0) || (!noEject && windowNegative)) {
        m_queues.endOfPageTags->PutBuffer(std::move(detected));
    } else {
        ScanQueue().PutBuffer(std::move(detected));
    }
}

// Turns the mode into loop flags. separatorAtPage makes OnePage close the page without data;
// simulateNopage lets the sheet finish, after which End queues the no-page. Any other mode, 0
// included, ignores the separator.
void SDKDriverBaseC::HandleBatchSep(uint32_t /*flags*/) {
    switch (m_loop.detectJobSeparator) {
        case JobSeparation::NoStopNoEject:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_NOSTOP_NOEJECT\n");
            SignalJobSeparator(true);
            break;
        case JobSeparation::NoStopEject:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_NOSTOP_EJECT\n");
            SignalJobSeparator(false);
            m_loop.separatorAtPage = true;
            break;
        case JobSeparation::StopNoEject:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_STOP_NOEJECT\n");
            SignalJobSeparator(true);
            m_loop.simulateNopage = true;
            break;
        case JobSeparation::StopEject:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_STOP_EJECT\n");
            SignalJobSeparator(false);
            m_loop.separatorAtPage = true;
            m_loop.simulateNopage = true;
            break;
        case JobSeparation::NoStopEjectScan:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_NOSTOP_EJTSCAN\n");
            SignalJobSeparator(false);
            // Raise does not return; if it did, this case would run on into the next one.
            Raise(PIX_ERR_BATCHSEP);
        case JobSeparation::StopEjectScan:
            SDKPrintMask(LogMask::SCAN_THRD, "HandleBatchSep got TAG_DETECTJOBSEP_STOP_EJTSCAN\n");
            SignalJobSeparator(false);
            m_loop.simulateNopage = true;
            // Ends RunPages after this page even if EndPage finds no sheet end.
            m_loop.batchContinue = false;
            Raise(PIX_ERR_BATCHSEP);
        default:
            break;
    }
}

// An absent tag reads as 1, which does nothing.
void SDKDriverBaseC::ApplyPageEndAction() {
    switch (LongOr(FindTag(TagId::PageEndAction), 1)) {
        case PageEndAction::Separator:
            m_loop.pageHasData = false;
            m_loop.separatorAtPage = true;
            m_loop.restart = true;
            break;
        case PageEndAction::SimulateNopage:
            m_loop.simulateNopage = true;
            break;
        case PageEndAction::FlushAndEnd: {
            // The held tags are only passed on, not set on the driver as in the replay. This has
            // to happen before the raise, or the next ScanPages call would discard them.
            SDKQueueC& held = *m_queues.endOfPageTags;
            while (!held.IsEmpty()) ScanQueue().PutBuffer(held.GetBuffer(-1, nullptr, LogMask::SCAN_THRD));
            Raise(PIX_ERR_NOPAGE);
        }
        default:
            break;
    }
}

void SDKDriverBaseC::QueueSeparatorPage(uint32_t /*flags*/) {
    const int32_t sheetSides =
        LongOr(m_tags.scanType, ScanValue::ScanTypeAutomatic) == ScanValue::ScanTypeDuplexFrontFirst ? 2 : 1;
    // Nothing is queued when exactly one sheet is left, for example 2 in front-first duplex. A
    // count of -1 never matches, so an unlimited scan always gets the page.
    if (m_loop.numberOfPages == sheetSides) return;
    // The four messages make up a complete page without data, so their order must stay: start,
    // mark, separator, next page.
    ScanQueue().PutBuffer(std::make_unique<SDKMsgWindowStartC>(WINDOW_FRONT));
    ScanQueue().PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::JobSepDetected, 1));
    ScanQueue().PutBuffer(std::make_unique<SDKMsgErrorC>(PIX_ERR_BATCHSEP));
    ScanQueue().PutBuffer(std::make_unique<SDKMsgNextPageC>());
}
