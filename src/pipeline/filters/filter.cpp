// The filter's thread and its message loop.

#include "pipeline/filters/filter.h"

#include <new>

#include "core/isis.h"
#include "core/log/log.h"
#include "core/text.h"
#include "pipeline/scan/scan_messages.h"

namespace {

constexpr int32_t WAIT_WITHOUT_LIMIT = -1;
constexpr const char* ALREADY_STARTED_TEXT = "Filter thread already started";
constexpr const char* ALREADY_STARTED_CAPTION = "Error";

}  // namespace

bool EndsBatch(const SDKMsgC& message) {
    switch (message.GetType()) {
        case SDK_MSG_SCAN_DONE:
            return true;
        case SDK_MSG_ERROR:
            // The message type alone does not decide: an error carrying the separator's code
            // leaves the batch open.
            return scan_messages::ErrorCode(message) != PIX_ERR_BATCHSEP;
        default:
            return false;
    }
}

// CBaseFilter ------------------------------------------------------------------------------

CBaseFilter::~CBaseFilter() {
    // A filter goes only after its thread: the thread runs on the object.
    Wait();
}

int32_t CBaseFilter::Start() {
    // The handle stays set after Run has returned, so a finished filter also needs a Wait before
    // it can start again.
    if (m_hThread) {
        MessageBoxA(nullptr, LocalizeWord(ALREADY_STARTED_TEXT), LocalizeWord(ALREADY_STARTED_CAPTION),
                    MB_OK | MB_ICONERROR);
        return PIX_ERR_SOFTWARE;
    }
    HANDLE thread = CreateThread(nullptr, 0, &CBaseFilter::ThreadProc, this, 0, nullptr);
    if (!thread) return PIX_ERR_NOMEM;
    m_hThread.reset(thread);
    return 0;
}

void CBaseFilter::Wait() {
    if (!m_hThread) return;
    // The filter's own thread must not call this, as it would wait for itself forever.
    WaitForSingleObject(m_hThread.get(), INFINITE);
    m_hThread.reset();
}

std::unique_ptr<SDKMsgC> CBaseFilter::GetBuffer(int32_t timeout, SDKYieldProc yield, uint32_t mask) {
    if (!m_pInput) return nullptr;
    return m_pInput->GetBuffer(timeout, yield, mask);
}

void CBaseFilter::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    if (m_pOutput) m_pOutput->PutBuffer(std::move(message));
}

// Nothing may be thrown out of a thread procedure, as that would end the process. Handler failures
// are dealt with in CFilter::Run; what reaches this point is only logged, and the exit code is 0
// either way.
DWORD WINAPI CBaseFilter::ThreadProc(void* filter) {
    try {
        static_cast<CBaseFilter*>(filter)->Run();
    } catch (IsisError code) {
        SDKPrintMask(LogMask::FILT_THRD, "Filter thread ended by error %d\n", code);
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "Filter thread ended by an exception\n");
    }
    return 0;
}

// CFilter ---------------------------------------------------------------------------------

void CFilter::Run() {
    // Reset for each run, since a filter can be started again after Wait.
    m_bEndPassed = false;
    for (;;) {
        std::unique_ptr<SDKMsgC> message = GetBuffer(WAIT_WITHOUT_LIMIT, nullptr, LogMask::FILT_THRD);
        if (!message) return;
        // Stays at failed when the handler throws, so that an exception and a returned
        // FILTER_FAILED both lead to the discarding below.
        int32_t result = FILTER_FAILED;
        try {
            result = ProcessMessage(std::move(message));
        } catch (IsisError code) {
            EndBatchWithError(code);
        } catch (const std::bad_alloc&) {
            EndBatchWithError(PIX_ERR_NOMEM);
        } catch (...) {
            EndBatchWithError(PIX_ERR_SOFTWARE);
        }
        if (result == FILTER_CONTINUE) continue;
        // After an exception the error has already gone out as the batch's end, so this only
        // empties the input up to the end of the batch. When a handler merely returned
        // FILTER_FAILED, the end found there is passed on instead.
        if (result == FILTER_FAILED) DiscardRestOfBatch();
        return;
    }
}

void CFilter::EndBatchWithError(int32_t code) {
    SDKPrintMask(LogMask::FILT_THRD, "Filter failed with error %d; discarding the rest of the batch\n", code);
    // A handler may throw after it has passed the end on; the next stage must not get a second
    // one.
    if (!m_bEndPassed) PutBuffer(std::make_unique<SDKMsgErrorC>(code));
}

void CFilter::DiscardRestOfBatch() {
    for (;;) {
        std::unique_ptr<SDKMsgC> message = GetBuffer(WAIT_WITHOUT_LIMIT, nullptr, LogMask::FILT_THRD);
        if (!message) break;
        // Separators do not stop the discarding, so it runs across them to a scan done or a real
        // error. Each message taken before that is freed when the next one replaces it.
        if (EndsBatch(*message)) {
            if (!m_bEndPassed) PutBuffer(std::move(message));
            return;
        }
    }
    // The next stage waits for an end that will not come through here.
    if (!m_bEndPassed) PutBuffer(std::make_unique<SDKMsgErrorC>(PIX_ERR_SOFTWARE));
}

void CFilter::PutBuffer(std::unique_ptr<SDKMsgC> message) {
    // The message has to be examined before the move below gives it away. Handlers and the error
    // paths all send through this override, which keeps the flag right; a handler that called the
    // base version directly would get round it and could cause a second end.
    if (message && EndsBatch(*message)) m_bEndPassed = true;
    CBaseFilter::PutBuffer(std::move(message));
}

// Ownership moves into the handler, so the message must not be used here after the call. The
// handler's answer goes back to Run, which decides whether to go on.
int32_t CFilter::ProcessMessage(std::unique_ptr<SDKMsgC> message) {
    switch (message->GetType()) {
        case SDK_MSG_WINDOW_START:
            return OnWindowStart(std::move(message));
        case SDK_MSG_WINDOW_DONE:
            return OnWindowDone(std::move(message));
        case SDK_MSG_TAG_LONG:
            return OnTagLong(std::move(message));
        case SDK_MSG_DATA:
            return OnData(std::move(message));
        case SDK_MSG_ERROR:
            return OnError(std::move(message));
        case SDK_MSG_SCAN_DONE:
            return OnScanDone(std::move(message));
        case SDK_MSG_TAG_ASCII:
            return OnTagAscii(std::move(message));
        case SDK_MSG_TAG_RAT:
            return OnTagRat(std::move(message));
        case SDK_MSG_BARDATAREADY:
            return OnBardataReady(std::move(message));
        case SDK_MSG_NEXTPAGE:
            return OnNextPage(std::move(message));
        case SDK_MSG_ENDORSER_DATA_START:
            return OnEndorserDataStart(std::move(message));
        case SDK_MSG_ENDORSER_DATA_READY:
            return OnEndorserDataReady(std::move(message));
        default:
            PutBuffer(std::move(message));
            return FILTER_CONTINUE;
    }
}

int32_t CFilter::OnTagLong(std::unique_ptr<SDKMsgC> message) {
    const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
    // Recorded before the message is passed on, because the tag refers into it and the output
    // queue may free it. Long tags without a word in the set pass through unrecorded.
    if (const auto word = ImageTagSet::WordOfLongTag(tag.m_wTagID)) m_recorded[*word] = tag.m_lValue;
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

int32_t CFilter::OnTagRat(std::unique_ptr<SDKMsgC> message) {
    const auto& tag = static_cast<const SDKMsgTagRatC&>(*message);
    // Only the horizontal resolution is kept, as its two parts: 300/1 is stored as 300 and 1.
    // Other rational tags just pass.
    if (tag.m_wTagID == TagId::XResolution) {
        m_recorded[ImageTagSet::XResolutionNumerator] = tag.m_lNum;
        m_recorded[ImageTagSet::XResolutionDenominator] = tag.m_lDen;
    }
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

int32_t CFilter::OnWindowStart(std::unique_ptr<SDKMsgC> message) {
    // Forgets the page before, so that a format tag missing from the new page does not leave an
    // old value behind. Tags therefore count only when they come after the window start.
    m_recorded.Clear();
    PutBuffer(std::move(message));
    return FILTER_CONTINUE;
}

int32_t CFilter::OnScanDone(std::unique_ptr<SDKMsgC> message) {
    PutBuffer(std::move(message));
    return FILTER_END;
}

int32_t CFilter::OnError(std::unique_ptr<SDKMsgC> message) {
    // Read before the message is moved on, as it is no longer ours afterwards.
    const int32_t code = scan_messages::ErrorCode(*message);
    PutBuffer(std::move(message));
    return code == PIX_ERR_BATCHSEP ? FILTER_CONTINUE : FILTER_END;
}

// Defines a handler that passes its message on unchanged and keeps the run going, the default for
// types the base filter has no use for.
#define PASS_MESSAGE_ON(handler)                                 \
    int32_t CFilter::handler(std::unique_ptr<SDKMsgC> message) { \
        PutBuffer(std::move(message));                           \
        return FILTER_CONTINUE;                                  \
    }

// A window done does not clear the recorded tags; they stay readable until the next window start.
PASS_MESSAGE_ON(OnTagAscii)
PASS_MESSAGE_ON(OnBardataReady)
PASS_MESSAGE_ON(OnEndorserDataStart)
PASS_MESSAGE_ON(OnEndorserDataReady)
PASS_MESSAGE_ON(OnData)
PASS_MESSAGE_ON(OnWindowDone)
PASS_MESSAGE_ON(OnNextPage)

#undef PASS_MESSAGE_ON
