// The custom and post filter threads, and the play-out of one page image into a queue.

#include "pipeline/filters/pass_through.h"

#include <new>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "pipeline/filters/filter_sink.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "platform/isis_runtime.h"

using scan_messages::ErrorCode;

namespace {

// Carries pages from one queue to another through a small state machine, and plays one stored page
// image into a queue. The thread procedures lead to RunStage, which joins a stage's queues to its
// log texts; PassThroughRun::Run then calls one state method after another, each taking messages
// and returning the next state. The message that closes a run waits in m_end and goes out last,
// after the input has been drained where that is needed. RunPixmapPipe stands apart from the
// stages and closes its page with messages in the order those states accept.
const PassThroughRun::Texts CUSTOM_TEXTS = {
    "CustomFilterPages called.\n",
    "Extra thread got longtag %d set to %d",
    "Extra thread got rattag %d set to %d/%d",
    "Extra thread got asciitag %d set to [%s]",
    "Returning from CustomFilterPages.\n",
};
// The tag texts are printf formats whose conversions must match the arguments PassTag hands over:
// two numbers, three numbers, or a number and a string. A run keeps only a reference to its table,
// so the table must outlive it.
const PassThroughRun::Texts POST_TEXTS = {
    "PostFilterPages called.\n",
    "Post thread got longtag %d set to %d",
    "Post thread got rattag %d set to %d/%d",
    "Post thread got asciitag %d set to [%s]",
    "Returning from PostFilterPages.\n",
};

// The pointers are tested before they become references. A stage without both queues logs its end
// and puts out no message.
void RunStage(SDKDriverBaseC& driver, SDKQueueC* input, SDKQueueC* output, const PassThroughRun::Texts& texts) {
    if (!input || !output) {
        SDKPrintMask(LogMask::FILT_THRD, "%s", texts.end);
        return;
    }
    PassThroughRun(driver, *input, *output, texts).Run();
}

// An exception that left a Windows thread procedure would end the process, so it stops here. The
// exit code is 0 either way and tells nothing about failure.
template <class Body>
DWORD RunThread(Body&& body) {
    try {
        body();
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "a filter stage's thread caught an error\n");
    }
    return 0;
}

}  // namespace

// The threads -------------------------------------------------------------------------------

DWORD WINAPI SDKDriverBaseC::CustomFilterThreadProc(void* driver) {
    // The cast from void* is unchecked: the thread must have been given a pointer of exactly type
    // SDKDriverBaseC*.
    return RunThread([driver] { static_cast<SDKDriverBaseC*>(driver)->CustomFilterPages(); });
}

DWORD WINAPI SDKDriverBaseC::PostFilterThreadProc(void* driver) {
    return RunThread([driver] { static_cast<SDKDriverBaseC*>(driver)->PostFilterPages(); });
}

void SDKDriverBaseC::CustomFilterPages() {
    RunStage(*this, m_queues.customFilterInput, m_queues.customFilterOutputEnd, CUSTOM_TEXTS);
}

void SDKDriverBaseC::PostFilterPages() {
    RunStage(*this, m_queues.postFilterInput, m_queues.postFilterOutputEnd, POST_TEXTS);
}

// The pass-through run -------------------------------------------------------------------------

PassThroughRun::PassThroughRun(SDKDriverBaseC& driver, SDKQueueC& input, SDKQueueC& output, const Texts& texts)
    : m_driver(driver), m_input(input), m_output(output), m_texts(texts) {}

void PassThroughRun::Run() noexcept {
    SDKPrintMask(LogMask::FILT_THRD, "%s", m_texts.start);
    try {
        // Made first, so that a later failure, even one for lack of memory, needs no allocation to
        // report itself.
        m_unexpected = std::make_unique<SDKMsgErrorC>(PIX_ERR_SOFTWARE);
        // The states in the order of State.
        static constexpr State (PassThroughRun::*STATES[])() = {
            &PassThroughRun::StartState, &PassThroughRun::TagsState, &PassThroughRun::DataState,
            &PassThroughRun::NextPageState};
        // State values index the table, so both must keep one order; Ended has no entry and must
        // be tested before the call. A plain page runs window start (Start to Tags), tags, first
        // data (Tags to Data), more data, window done (Data to NextPage), next page (NextPage to
        // Start).
        State state = State::Start;
        while (state != State::Ended) state = (this->*STATES[static_cast<size_t>(state)])();
    } catch (...) {
        // A failure in a queue call or in Take ends the run just as a message out of order does.
        // The returned state is not needed, as the loop is already left.
        Unexpected();
    }
    if (m_drainInput) {
        // Draining has its own handler, so that the end message below still goes out when it
        // fails.
        try {
            // The scan is cancelled before the queue is cleared; the other way round, the scan
            // side could refill it.
            m_driver.SetScanCancel();
            m_driver.ScanAheadClearInternal(m_input);
        } catch (...) {
            SDKPrintMask(LogMask::FILT_THRD, "a filter stage could not drain its input\n");
        }
    }
    if (m_end) m_output.PutBuffer(std::move(m_end));
    SDKPrintMask(LogMask::FILT_THRD, "%s", m_texts.end);
}

std::unique_ptr<SDKMsgC> PassThroughRun::Take() {
    std::unique_ptr<SDKMsgC> message = m_input.GetBuffer(-1, nullptr, LogMask::FILT_THRD);
    // Turns an empty result into an error, so the states may use the message without a null test.
    if (!message) Raise(PIX_ERR_SOFTWARE);
    return message;
}

void PassThroughRun::Pass(std::unique_ptr<SDKMsgC> message) { m_output.PutBuffer(std::move(message)); }

// Callers test IsTagMessage first, since whatever is neither long nor rational is cast to a text
// tag unchecked. Logging comes before Pass, which gives the message away and would leave the
// reference dangling.
void PassThroughRun::PassTag(std::unique_ptr<SDKMsgC> message) {
    switch (message->GetType()) {
        case SDK_MSG_TAG_LONG: {
            const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
            SDKPrintMask(LogMask::FILT_THRD, m_texts.longTag, tag.m_wTagID, tag.m_lValue);
            break;
        }
        case SDK_MSG_TAG_RAT: {
            const auto& tag = static_cast<const SDKMsgTagRatC&>(*message);
            SDKPrintMask(LogMask::FILT_THRD, m_texts.rationalTag, tag.m_wTagID, tag.m_lNum, tag.m_lDen);
            break;
        }
        default: {
            const auto& tag = static_cast<const SDKMsgTagAsciiC&>(*message);
            SDKPrintMask(LogMask::FILT_THRD, m_texts.textTag, tag.m_wTagID, tag.m_text.c_str());
            break;
        }
    }
    Pass(std::move(message));
}

PassThroughRun::State PassThroughRun::StartState() {
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in start state for WINDOW_START or SCAN_DONE\n");
    std::unique_ptr<SDKMsgC> message = Take();
    switch (message->GetType()) {
        case SDK_MSG_WINDOW_START:
            Pass(std::move(message));
            return State::Tags;
        case SDK_MSG_ERROR:
        case SDK_MSG_SCAN_DONE:
            return End(std::move(message));
        case SDK_MSG_WINDOW_DONE:
        case SDK_MSG_TAG_LONG:
        case SDK_MSG_DATA:
            return Unexpected();
        // The message is not passed on; it is freed when the local pointer goes out of scope.
        default:
            return State::Tags;
    }
}

PassThroughRun::State PassThroughRun::TagsState() {
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in tags state for TAG_LONG, TAG_RAT, TAG_ASCII\n");
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        if (scan_messages::IsTagMessage(message->GetType())) {
            PassTag(std::move(message));
            continue;
        }
        switch (message->GetType()) {
            case SDK_MSG_DATA:
                // The first data block goes out here, so the data state begins with the second. A
                // window start followed directly by data is accepted, as tags are optional.
                Pass(std::move(message));
                return State::Data;
            case SDK_MSG_ERROR:
                return End(std::move(message));
            case SDK_MSG_WINDOW_START:
            case SDK_MSG_WINDOW_DONE:
            case SDK_MSG_SCAN_DONE:
                return Unexpected();
            default:
                return State::Data;
        }
    }
}

PassThroughRun::State PassThroughRun::DataState() {
    SDKPrintMask(LogMask::FILT_THRD, "FilterPages:  waiting in data state for DATA or WINDOW_DONE\n");
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        switch (message->GetType()) {
            case SDK_MSG_DATA:
                Pass(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
                Pass(std::move(message));
                return State::NextPage;
            case SDK_MSG_ERROR:
                return End(std::move(message));
            case SDK_MSG_WINDOW_START:
            case SDK_MSG_TAG_LONG:
            case SDK_MSG_SCAN_DONE:
                return Unexpected();
            // Rational and text tags land here and are dropped, while a long tag between data
            // blocks ends the run.
            default:
                break;
        }
    }
}

PassThroughRun::State PassThroughRun::NextPageState() {
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in tags state for TAG_LONG, TAG_RAT, TAG_ASCII\n");
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        // Tags may still follow a window done; they go on ahead of the next page message.
        if (scan_messages::IsTagMessage(message->GetType())) {
            PassTag(std::move(message));
            continue;
        }
        switch (message->GetType()) {
            case SDK_MSG_NEXTPAGE:
                SDKPrintMask(LogMask::FILT_THRD, "got NEXTPAGE message in ScanNext state (good)\n");
                Pass(std::move(message));
                return State::Start;
            case SDK_MSG_ERROR:
            case SDK_MSG_SCAN_DONE:
                return End(std::move(message));
            default:
                return State::Start;
        }
    }
}

PassThroughRun::State PassThroughRun::End(std::unique_ptr<SDKMsgC> message) {
    // A batch separator ends its page, not the batch: the host reads on after it, and the
    // stage goes on to the next page.
    if (message->GetType() == SDK_MSG_ERROR && ErrorCode(*message) == PIX_ERR_BATCHSEP) {
        Pass(std::move(message));
        return State::NextPage;
    }
    // Kept rather than put out here, so that Run can send it after everything else.
    m_end = std::move(message);
    return State::Ended;
}

PassThroughRun::State PassThroughRun::Unexpected() {
    SDKPrintMask(LogMask::FILT_THRD, "unexpected message; throwing PIX_ERR_SOFTWARE\n");
    // Only the first call supplies the end message; a repeated one would find m_unexpected already
    // moved from.
    if (m_unexpected && !m_drainInput) m_end = std::move(m_unexpected);
    // The scan side still sends the rest of its batch here: it must stop, and nothing of it may
    // stay behind for the next batch.
    m_drainInput = true;
    return State::Ended;
}

// One page image into a queue ---------------------------------------------------------------

int32_t SDKDriverBaseC::RunPixmapPipe(uint32_t page, SDKQueueC& queue) {
    // Page 0 means no page. This return and the failures before the run queue nothing, so the
    // caller learns of them from the result alone.
    if (page == 0) return PIX_ERR_NOPAGE;
    FilterSink sink;
    int32_t result = sink.Open();
    if (result != 0) {
        ShowScannerError(nullptr, result);
        return result;
    }
    if ((result = sink.Start(queue)) != 0) {
        // Without its target the sink would take the page and queue nothing of it.
        sink.CloseAsModule();
        return result;
    }
    IsisModuleRecord module{};
    if ((result = QdOpenModule(0, PAGE_PLAYER_MODULE, &module, OPEN_MODULE_BY_NAME)) != 0) {
        ShowScannerError(nullptr, result);
        sink.CloseAsModule();
        return result;
    }
    QdStartModule(&module, 0, static_cast<int32_t>(page));
    module.entry(module.handle, PIX_DRV_SETNEXT, ValueOf(&sink.Record()), 0);
    module.entry(module.handle, PIX_TAG_SET_LONG, TagId::PlayPage, 0);
    module.entry(module.handle, PIX_DRV_PLAY_OPTIONS, PLAY_OPTIONS_KEY, PLAY_OPTIONS_VALUE);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[PLAY_BUFFER_BYTES]);
    const int32_t played = QdRunModule(&module, buffer.get(), PLAY_BUFFER_BYTES);
    // The link to the sink's record is cut before either side closes, so the module holds no
    // pointer to a sink that is gone.
    module.entry(module.handle, PIX_DRV_SETNEXT, 0, 0);
    QdCloseModule(&module);
    sink.CloseAsModule();
    // Only a negative result counts as failure; any other makes the function return 0.
    if (played < 0) {
        // Part of the page at most reached the queue: its reader is told that it failed.
        queue.PutBuffer(std::make_unique<SDKMsgErrorC>(played));
        return played;
    }
    // The order matters to a PassThroughRun reading this queue: window done leaves its data state,
    // next page leads to its start state, and only there is scan done a regular end. A scan done
    // straight after data would count as out of order.
    queue.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
    queue.PutBuffer(std::make_unique<SDKMsgNextPageC>());
    queue.PutBuffer(std::make_unique<SDKMsgScanDoneC>());
    return 0;
}
