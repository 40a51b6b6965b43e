// The filter thread: its start routine, COM around its work, and the states of FilterPages up
// to the end of a page.

#include "pipeline/filters/filter_pages.h"

#include <objbase.h>

#include <new>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/values.h"
#include "pipeline/layers/pipeline_control_tags.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"

using scan_messages::ErrorCode;

namespace {

// The tags of the image processing, found by name.
constexpr const char* TAG_FILTER_ENABLED = "FilterEnabled";
constexpr const char* TAG_FILTER_PARAMETERS = "FilterParameters";
constexpr const char* TAG_BARCODE_ENABLED = "BarcodeEnabled";
constexpr const char* TAG_BARCODE_PARAMETERS = "BarcodeParameters";
constexpr const char* TAG_PATCHCODE_ENABLED = "PatchcodeEnabled";
constexpr const char* TAG_PATCHCODE_PARAMETERS = "PatchcodeParameters";
// From here down a missing tag means the default in DeskewBorderOptions, whereas a missing
// "Enabled" tag above counts as 0, that is, off.
constexpr const char* TAG_BLACK_BORDER_REMOVAL = "BlackBorderRemoval";
constexpr const char* TAG_BLACK_BORDER_COLOR_THRESHOLD = "BlackBorderColorThreshold";
constexpr const char* TAG_BLACK_BORDER_COLOR_CONTRAST = "BlackBorderColorContrast";
constexpr const char* TAG_BLACK_BORDER_GREY_THRESHOLD = "BlackBorderGreyThreshold";
constexpr const char* TAG_BLACK_BORDER_GREY_CONTRAST = "BlackBorderGreyContrast";
constexpr const char* TAG_DESKEW = "Deskew";
constexpr const char* TAG_DESKEW_FILL_COLOR = "DeskewFillColor";
constexpr const char* TAG_DESKEW_DIRECTION = "DeskewDirection";

// The long tags a page image keeps instead of passing them on (with 4922, which the driver
// neither sets nor reads), and the two rational ones.
// clang-format off
constexpr uint16_t LONG_PAGE_TAGS[] = {
    TagId::ImageWidth, TagId::ImageLength, TagId::BitsPerSample, TagId::Compression, TagId::PhotoMetric,
    TagId::FillOrder, TagId::Orientation, TagId::SamplesPerPixel, TagId::PlanarConfiguration,
    TagId::XPosition, TagId::YPosition, TagId::Group3Options, 4922};
// clang-format on
constexpr uint16_t RATIONAL_PAGE_TAGS[] = {TagId::XResolution, TagId::YResolution};

constexpr int32_t WINDOW_VALUE = 1;
constexpr int32_t JOB_SEPARATOR_DETECTED = 1;
// Goes out ahead of the empty data message that stands in for a page's data at a batch separator.
constexpr int32_t FILTER_THREAD_MARK_VALUE = 0;
// The TIFF code for uncompressed data. A page counts as uncompressed until a Compression tag says
// otherwise.
constexpr int32_t COMPRESSION_NONE = 1;

// N is deduced from the table, so a tag can be added to either list above without a count to keep
// in step.
template <size_t N>
bool IsOneOf(uint16_t tag, const uint16_t (&tags)[N]) {
    for (uint16_t candidate : tags) {
        if (candidate == tag) return true;
    }
    return false;
}

// The cast is unchecked: the caller must already know from GetType that the message is a long,
// rational or ASCII tag.
uint16_t TagIdOfMessage(const SDKMsgC& message) { return static_cast<const SDKMsgTagC&>(message).m_wTagID; }

}  // namespace

// The thread -------------------------------------------------------------------------------

DWORD WINAPI SDKDriverBaseC::FilterThreadProc(void* driver) {
    // An exception that left a Windows thread routine would end the whole process, so everything
    // stops here. The driver object must outlive the thread, which holds nothing but a plain
    // pointer to it.
    try {
        static_cast<SDKDriverBaseC*>(driver)->FilterThread();
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "FilterThreadProc caught an error\n");
    }
    return 0;
}

void SDKDriverBaseC::FilterThread() {
    // Only the image processing needs COM: the engine lives on this thread.
    const bool com = IsImageProcessingEnabled() && SUCCEEDED(CoInitialize(nullptr));
    // Set up before the work starts, so that COM is also closed when FilterPages throws. The
    // FilterRun is a local of FilterPages and is destroyed before this runs, and its engine
    // references with it.
    ScopeExit uninitialise([com] {
        // CoInitialize also succeeds with S_FALSE when the thread already had COM, and that call
        // needs its CoUninitialize too. After a failed call there must be none.
        if (com) CoUninitialize();
    });
    FilterPages();
}

void SDKDriverBaseC::FilterPages() {
    if (!m_queues.filterInput || !m_queues.filterOutputEnd) {
        // Not wired: nothing to read and no one to tell; the scan thread must not wait for it.
        SDKPrintMask(LogMask::FILT_THRD, "FilterPages called without its queues\n");
        if (m_threads.ipDone) SetEvent(m_threads.ipDone.get());
        return;
    }
    // The run borrows the queues and both event handles and closes none of them. Its play buffer
    // is a member array, so PLAY_BUFFER_BYTES of this thread's stack go to it.
    FilterRun run({*this, GetIPManager(), *m_queues.filterInput, *m_queues.filterOutputEnd,
                   m_threads.scanStarted.get(), m_threads.ipDone.get()});
    run.Run();
}

// The run ----------------------------------------------------------------------------------

FilterRun::FilterRun(const Stage& stage)
    : m_driver(stage.driver),
      m_manager(stage.manager),
      m_input(stage.input),
      m_output(stage.output),
      m_scanStarted(stage.scanStarted),
      m_ipDone(stage.ipDone) {}

// Frame of the run: make the end messages, wait for the scan thread, move from state to state,
// then clean up in WayOut. Each exception from the states becomes a Fail, so WayOut is reached on
// every path and is the one place that posts the end message and sets the IP-done event.
void FilterRun::Run() noexcept {
    SDKPrintMask(LogMask::FILT_THRD, "FilterPages called.\n");
    try {
        // The scan done is the default ending. EndWith replaces it with the scan side's error, and
        // Fail with m_failure, so a single pointer decides what the host hears last.
        m_end = std::make_unique<SDKMsgScanDoneC>();
        m_failure = std::make_unique<SDKMsgErrorC>(PIX_ERR_SOFTWARE);
    } catch (...) {
        // Without its end messages the run cannot tell the host anything; it ends the batch
        // at once, and the host's clean-up drains what the scan side still sends.
    }
    WaitForScanThread();
    if (m_end && m_failure) {
        try {
            // The states in the order of State.
            static constexpr State (FilterRun::*STATES[])() = {&FilterRun::StartState, &FilterRun::TagsState,
                                                                &FilterRun::DataState, &FilterRun::ScanNextState};
            // The State value is the index into STATES: Start is 0 and ScanNext is 3. Ended would
            // be 4 and has no entry, so it must stay the last enumerator and be tested before the
            // call. A new state needs its function at the same position in the table.
            State state = SetUp() ? State::Start : State::Ended;
            while (state != State::Ended) state = (this->*STATES[static_cast<size_t>(state)])();
        } catch (IsisError code) {
            Fail(code);
        } catch (const EngineError& error) {
            // The engine's own result code goes to the log alone; the host is told a plain
            // software error.
            SDKPrintMask(LogMask::FILT_THRD, "FilterPages got engine error 0x%08lx\n",
                         static_cast<unsigned long>(error.result));
            Fail(PIX_ERR_SOFTWARE);
        } catch (...) {
            Fail(PIX_ERR_SOFTWARE);
        }
    }
    WayOut();
}

// For example, -4464 comes back as it is, while 5 becomes PIX_ERR_SOFTWARE. SetUp counts any
// non-zero answer as a failure, so positive values do arrive here.
int32_t FilterRun::FailureCode(int32_t result) { return result < 0 ? result : PIX_ERR_SOFTWARE; }

// Blocks the filter thread until the scan side sends something. The caller owns the message, and
// one that it neither holds nor passes on is deleted at the end of its loop pass.
std::unique_ptr<SDKMsgC> FilterRun::Take() {
    std::unique_ptr<SDKMsgC> message = m_input.GetBuffer(-1, nullptr, LogMask::FILT_THRD);
    if (!message) Raise(PIX_ERR_SOFTWARE);  // a read without limit always has a message
    return message;
}

// Ends the batch, not just the page: the raised error unwinds the state function up to Run, which
// calls Fail. The message in hand is deleted on the way.
void FilterRun::Unexpected() {
    SDKPrintMask(LogMask::FILT_THRD, "unexpected message; throwing PIX_ERR_SOFTWARE\n");
    Raise(PIX_ERR_SOFTWARE);
}

// Set-up -------------------------------------------------------------------------------------

void FilterRun::WaitForScanThread() {
    // A stage without this event has nothing to wait for, and the run goes straight on.
    if (!m_scanStarted) return;
    SDKPrintMask(LogMask::FILT_THRD, "Waiting for Scan Thread init function to complete");
    while (WaitForSingleObject(m_scanStarted, INFINITE) != WAIT_OBJECT_0) {
    }
    SDKPrintMask(LogMask::FILT_THRD, "Done waiting for Scan Thread init function to complete");
}

// Answers false only after Fail has chosen the error to post, so Run can go directly to Ended. The
// order matters: the manager is checked first because both ways of processing below use it, and
// the sink must be running before a page can be played out.
bool FilterRun::SetUp() {
    m_processing = m_driver.IsImageProcessingEnabled();
    if (!m_manager) {
        SDKPrintMask(LogMask::FILT_THRD, "FilterPages called before the driver started\n");
        Fail(PIX_ERR_SOFTWARE);
        return false;
    }
    // A sink that cannot be opened or started is shown to the user, and the batch ends in it.
    int32_t result = m_sink.Open();
    // Start is tried only after Open answered 0, so result holds the first failure of the two.
    if (result == 0) result = m_sink.Start(m_output);
    if (result != 0) {
        ShowScannerError(nullptr, result);
        Fail(FailureCode(result));
        return false;
    }
    if (!m_processing) {
        // With the processing off, the manager is loaded for page images alone. The three chains
        // stay empty and the wanted flags false.
        m_manager->Init(IP_INIT_LOAD_PAGES);
        return true;
    }
    // Caught here and not left to Run, which would report most of these failures as
    // PIX_ERR_SOFTWARE; the host is to hear that the image processing failed.
    try {
        SetUpImageProcessing();
    } catch (...) {
        SDKPrintMask(LogMask::FILT_THRD, "FilterPages could not set up the image processing\n");
        Fail(PIX_ERR_IMAGEPROCESSING);
        return false;
    }
    return true;
}

// Turns the driver's tags into manager settings and notes in the wanted flags which chains they
// call for. The chains are created at the end, once all settings are made.
void FilterRun::SetUpImageProcessing() {
    CIPManager& manager = *m_manager;
    auto longOf = [this](const char* name, int32_t fallback) {
        SDKTagBaseC* tag = m_driver.FindTagByName(name);
        // A driver need not have every tag: a missing one gives the fallback, and in textOf an
        // empty string.
        return tag ? tag->GetLong(0) : fallback;
    };
    auto textOf = [this](const char* name) {
        SDKTagBaseC* tag = m_driver.FindTagByName(name);
        return tag ? tag->GetAscii() : std::string();
    };
    manager.Init(IP_INIT_LOAD);
    if (longOf(TAG_FILTER_ENABLED, 0) != 0) {
        // The temporary string lives until this call returns and no longer, so the pointer is good
        // for the length of the call.
        manager.SetFilterParameters(textOf(TAG_FILTER_PARAMETERS).c_str());
        m_filterChainWanted = true;
    } else {
        // The manager belongs to the driver and not to this run, so the off case is told to it
        // explicitly as well. The same goes for the barcode and patch code branches.
        manager.SetFilterParameters(nullptr);
    }
    if (longOf(TAG_BARCODE_ENABLED, 0) != 0) {
        manager.SetBarcodeParameters(textOf(TAG_BARCODE_PARAMETERS).c_str());
        // Belongs to the enabled case only; the other branch clears the list of types, so the two
        // must be kept in step.
        m_driver.CopyBarcodeTypes(manager);
        m_recognitionWanted = true;
    } else {
        manager.SetBarcodeParameters(nullptr);
        manager.ClearBarcodeTypes();
    }
    if (longOf(TAG_PATCHCODE_ENABLED, 0) != 0) {
        manager.SetPatchcodeParameters(true, textOf(TAG_PATCHCODE_PARAMETERS).c_str());
        // Barcodes and patch codes share one recognition chain, so either of them is enough to ask
        // for it.
        m_recognitionWanted = true;
    } else {
        manager.SetPatchcodeParameters(false, nullptr);
    }
    const DeskewBorderOptions defaults;
    DeskewBorderOptions options;
    options.borderRemoval = longOf(TAG_BLACK_BORDER_REMOVAL, defaults.borderRemoval);
    options.colourThreshold = longOf(TAG_BLACK_BORDER_COLOR_THRESHOLD, defaults.colourThreshold);
    options.colourContrast = longOf(TAG_BLACK_BORDER_COLOR_CONTRAST, defaults.colourContrast);
    options.greyThreshold = longOf(TAG_BLACK_BORDER_GREY_THRESHOLD, defaults.greyThreshold);
    options.greyContrast = longOf(TAG_BLACK_BORDER_GREY_CONTRAST, defaults.greyContrast);
    options.deskew = longOf(TAG_DESKEW, defaults.deskew);
    options.deskewFillColour = longOf(TAG_DESKEW_FILL_COLOR, defaults.deskewFillColour);
    options.deskewDirection = longOf(TAG_DESKEW_DIRECTION, defaults.deskewDirection);
    manager.SetDeskewBorderOptions(options);
    // Deskew and border removal concern both kinds of page, so they set both flags, while
    // FilterEnabled above asks for the bitonal chain alone.
    if (options.deskew != 0 || options.borderRemoval != 0) {
        m_deskewOrBorderWanted = true;
        m_filterChainWanted = true;
    }
    // FilterEnabled 1 with deskew and border removal 0 creates the bitonal chain only.
    // FilterEnabled 0 with Deskew 1 creates the bitonal and the tonal chain. BarcodeEnabled 1
    // alone creates just the recognition chain.
    if (m_filterChainWanted) m_bitonalChain = manager.CreateFilterChain(CIPManager::CHAIN_BITONAL);
    if (m_deskewOrBorderWanted) m_tonalChain = manager.CreateFilterChain(CIPManager::CHAIN_TONAL);
    if (m_recognitionWanted) m_recognitionChain = manager.CreateRecognitionChain();
}

// States -----------------------------------------------------------------------------------

FilterRun::State FilterRun::StartState() {
    // Tags may come before their window start. They wait in m_held, which is not emptied when the
    // page opens, and so go out with the page that follows them.
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in start state for WINDOW_START or SCAN_DONE\n");
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        switch (message->GetType()) {
            case SDK_MSG_WINDOW_START:
                if (const int32_t result = m_manager->PageNew(); result < 0) {
                    // Without its page-image library the filter stage cannot hold a page.
                    return Fail(m_manager->IsLibraryBound() ? result : PIX_ERR_IMAGEPROCESSING);
                }
                // Both values describe one page and would otherwise carry over from the page
                // before, if this one sends no such tag.
                m_compression = COMPRESSION_NONE;
                m_uncompressed = false;
                return State::Tags;
            case SDK_MSG_TAG_LONG:
            case SDK_MSG_TAG_ASCII:
            case SDK_MSG_TAG_RAT:
                // The scan type is the driver's own affair; every other tag reaches the host
                // after the page's data.
                if (TagIdOfMessage(*message) != TagId::ScanType) m_held.push_back(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
            case SDK_MSG_DATA:
                // Unexpected does not return, so these two cases cannot run on into the one below,
                // which would take the message for the regular end of the batch.
                Unexpected();
            case SDK_MSG_ERROR:
            case SDK_MSG_SCAN_DONE:
                return EndWith(std::move(message));
            default:
                return State::Tags;
        }
    }
}

// Sorts the page's tags: those that describe the image go into the page image, the rest into
// m_held in the order they came. That order is kept when they are sent on.
FilterRun::State FilterRun::TagsState() {
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in tags state for TAG_LONG, TAG_RAT, TAG_ASCII\n");
    // Cleared for each page, because DataState uses it to decide what the host gets at a batch
    // separator.
    m_dataSeen = false;
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        switch (message->GetType()) {
            case SDK_MSG_TAG_LONG: {
                const auto& tag = static_cast<const SDKMsgTagLongC&>(*message);
                if (IsOneOf(tag.m_wTagID, LONG_PAGE_TAGS)) {
                    m_manager->PageSet(tag.m_wTagID, tag.m_lValue);
                    // Needed in the run as well as in the page image. If the tag comes twice, the
                    // last value counts.
                    if (tag.m_wTagID == TagId::Compression) m_compression = tag.m_lValue;
                } else if (tag.m_wTagID == PipelineControlTag::UncompressedFromCompressed) {
                    // A signal to this stage: its arrival is what counts, its value is not read,
                    // and it is not held for the host.
                    m_uncompressed = true;
                } else {
                    m_held.push_back(std::move(message));
                }
                break;
            }
            case SDK_MSG_TAG_RAT: {
                const auto& tag = static_cast<const SDKMsgTagRatC&>(*message);
                if (IsOneOf(tag.m_wTagID, RATIONAL_PAGE_TAGS)) {
                    // A page tag takes a single 32-bit value, so numerator and denominator are
                    // packed into one.
                    m_manager->PageSet(tag.m_wTagID, static_cast<int32_t>(PackRational(
                                                         static_cast<uint32_t>(tag.m_lNum),
                                                         static_cast<uint32_t>(tag.m_lDen))));
                } else {
                    m_held.push_back(std::move(message));
                }
                break;
            }
            case SDK_MSG_TAG_ASCII:
            case SDK_MSG_BARDATAREADY:
                m_held.push_back(std::move(message));
                break;
            case SDK_MSG_DATA:
                // The message is already off the queue and cannot be read again, so it is handed
                // to DataState through this member.
                m_pending = std::move(message);
                m_dataSeen = true;
                return State::Data;
            case SDK_MSG_ERROR:
                SDKPrintMask(LogMask::FILT_THRD, " Filter Got Error\n");
                if (ErrorCode(*message) == PIX_ERR_BATCHSEP) {
                    // No data has come yet, so the host gets a window start but no empty data
                    // message.
                    return BatchSeparatorPage(std::move(message), false, true);
                }
                return EndWith(std::move(message));
            case SDK_MSG_WINDOW_START:
            case SDK_MSG_WINDOW_DONE:
            case SDK_MSG_SCAN_DONE:
                // The page is open: it has to receive its data before it can end, and a second one
                // cannot start inside it.
                Unexpected();
            default:
                return State::Data;
        }
    }
}

FilterRun::State FilterRun::DataState() {
    SDKPrintMask(LogMask::FILT_THRD, "FilterPages:  waiting in data state for DATA or WINDOW_DONE\n");
    // The data that ended the tags state is stored before anything newer is read, or the image
    // would lose its first bytes. Moving it out leaves m_pending null, so the next page does not
    // store it again.
    if (m_pending) {
        if (const State next = HandleData(std::move(m_pending)); next != State::Data) return next;
    }
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        switch (message->GetType()) {
            case SDK_MSG_DATA:
                // HandleData answers Data when the bytes were stored; anything else is the Ended
                // of a failed store and must leave the loop.
                if (const State next = HandleData(std::move(message)); next != State::Data) return next;
                break;
            case SDK_MSG_TAG_LONG: {
                // The page image's own extents go out with the page.
                const uint16_t tag = TagIdOfMessage(*message);
                if (tag != TagId::ImageWidth && tag != TagId::ImageLength)
                    m_held.push_back(std::move(message));
                break;
            }
            case SDK_MSG_TAG_ASCII:
            case SDK_MSG_TAG_RAT:
            // Notices of the page come after its data in any case.
            case SDK_MSG_BARDATAREADY:
            case SDK_MSG_ENDORSER_DATA_START:
            case SDK_MSG_ENDORSER_DATA_READY:
                m_held.push_back(std::move(message));
                break;
            case SDK_MSG_WINDOW_DONE:
                return EndOfPage();
            case SDK_MSG_ERROR:
                if (ErrorCode(*message) == PIX_ERR_BATCHSEP) {
                    // With data seen, the host gets both a window start and an empty data message;
                    // without it, neither, only the held tags, the mark and the error.
                    return BatchSeparatorPage(std::move(message), m_dataSeen, m_dataSeen);
                }
                return EndWith(std::move(message));
            case SDK_MSG_WINDOW_START:
            case SDK_MSG_SCAN_DONE:
                Unexpected();
            default:
                // A next page inside a page has no page of its own to announce.
                break;
        }
    }
}

// The view points into the message, which this function owns until it returns, so the bytes stay
// valid for the whole store call.
FilterRun::State FilterRun::HandleData(std::unique_ptr<SDKMsgC> message) {
    const scan_messages::DataView data = scan_messages::ViewData(*message);
    if (const int32_t result = m_manager->PageStoreHuge(data.bytes, static_cast<uint32_t>(data.count)); result < 0) {
        return Fail(result);
    }
    return State::Data;
}

// Between two pages. Late tags are passed on at once through the sink instead of being held, since
// the page they follow has already gone out.
FilterRun::State FilterRun::ScanNextState() {
    SDKPrintMask(LogMask::FILT_THRD, "Waiting in tags state for TAG_LONG, TAG_RAT, TAG_ASCII\n");
    for (;;) {
        std::unique_ptr<SDKMsgC> message = Take();
        switch (message->GetType()) {
            case SDK_MSG_TAG_LONG:
            case SDK_MSG_TAG_ASCII:
            case SDK_MSG_TAG_RAT:
                SendThroughSink(*message);
                break;
            case SDK_MSG_NEXTPAGE:
                SDKPrintMask(LogMask::FILT_THRD, "got NEXTPAGE message in ScanNext state (good)\n");
                m_sink.Send(PIX_DRV_NEXTPAGE, 0, 0);
                // The old page image has to go before StartState asks for a new one with PageNew.
                m_manager->PageFree();
                return State::Start;
            case SDK_MSG_ERROR:
            case SDK_MSG_SCAN_DONE:
                // The page image is not freed here; WayOut does that for every ending.
                return EndWith(std::move(message));
            default:
                m_manager->PageFree();
                return State::Start;
        }
    }
}

// A batch separator ends the page in its place: the host gets a page of its own (window start,
// and after data an empty page), the held tags, the separator mark and the error.
FilterRun::State FilterRun::BatchSeparatorPage(std::unique_ptr<SDKMsgC> error, bool emptyPage, bool opened) {
    SDKPrintMask(LogMask::FILT_THRD, " Filter Got Batch Sep Error\n");
    // Ends the collecting but does not free the page image; ScanNextState or WayOut does that
    // later.
    m_manager->PageEnd();
    if (opened) m_output.PutBuffer(std::make_unique<SDKMsgWindowStartC>(WINDOW_VALUE));
    if (emptyPage) {
        m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(PipelineControlTag::FilterThreadMark,
                                                            FILTER_THREAD_MARK_VALUE));
        auto empty = std::make_unique<SDKMsgDataC<8192>>();
        // The message type has room for 8192 bytes, but a count of 0 marks none of them as data.
        empty->m_lByteCount = 0;
        m_output.PutBuffer(std::move(empty));
    }
    SDKPrintMask(LogMask::FILT_THRD, "Start processing qHoldTags\n");
    // Everything here goes straight to the output queue, past the sink. After data the host reads:
    // window start, filter thread mark, empty data, held tags, separator mark 1, error.
    while (!m_held.empty()) {
        std::unique_ptr<SDKMsgC> held = std::move(m_held.front());
        m_held.pop_front();
        // The type is tested first because TagIdOfMessage may only be used on a tag. A held
        // separator mark is dropped, since a fresh one follows the loop and the host would
        // otherwise see it twice.
        const bool separatorMark =
            held->GetType() == SDK_MSG_TAG_LONG && TagIdOfMessage(*held) == TagId::JobSepDetected;
        if (!separatorMark) m_output.PutBuffer(std::move(held));
    }
    SDKPrintMask(LogMask::FILT_THRD, "End processing qHoldTags\n");
    m_output.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::JobSepDetected, JOB_SEPARATOR_DETECTED));
    // Unlike other errors this one does not become the run's end message: the batch goes on in
    // ScanNext.
    m_output.PutBuffer(std::move(error));
    return State::ScanNext;
}

// The end of the run -------------------------------------------------------------------------

FilterRun::State FilterRun::EndWith(std::unique_ptr<SDKMsgC> message) {
    // The scan side's error ends the batch as it is; its scan done becomes the run's own.
    if (message->GetType() == SDK_MSG_ERROR) m_end = std::move(message);
    // m_drainInput stays false: the scan side has ended the batch itself, so there is no rest to
    // cancel.
    return State::Ended;
}

// Picks the error that ends the run and answers Ended, so that a state can return the call
// directly. It posts nothing itself; WayOut does, after the clean-up.
FilterRun::State FilterRun::Fail(int32_t code) {
    SDKPrintMask(LogMask::FILT_THRD, "FilterPages ending with error %d\n", code);
    // Moved away by the first call, so a later one would leave the first error in place.
    if (m_failure) {
        m_failure->m_lError = code;
        m_failure->m_dwTickCount = code == PIX_ERR_NOPAGE ? GetTickCount() : 0;
        // Replaces the prepared scan done, so the host gets the error instead of it and not both.
        m_end = std::move(m_failure);
    }
    // The scan side still sends the rest of its batch here: it must stop, and nothing of it may
    // stay behind for the next batch.
    m_drainInput = true;
    return State::Ended;
}

// The order counts: stop and empty the input, release the page and the sink, then post the end
// message, and set the event last. The function is noexcept, so an exception leaving it would end
// the process.
void FilterRun::WayOut() noexcept {
    if (m_drainInput) {
        try {
            // Cancel before clearing: a scan side that is still sending could otherwise fill the
            // queue again behind the drain.
            m_driver.SetScanCancel();
            m_driver.ScanAheadClearInternal(m_input);
        } catch (...) {
            // A failed drain is only logged, because the host still has to get its end message and
            // the scan thread its event.
            SDKPrintMask(LogMask::FILT_THRD, "FilterPages could not drain its input\n");
        }
    }
    if (m_manager) {
        // Also reached when ScanNextState has freed the page already, for example when the scan
        // done follows a next page. The code relies on PageFree accepting a call without a page.
        m_manager->PageFree();
        m_manager->Init(IP_INIT_RELEASE);
    }
    // The sink writes to the same output queue, so it is closed before the end message goes in,
    // which has to be the last one.
    m_sink.Close();
    m_held.clear();
    m_pending.reset();
    // The engine references are given up on this thread while its COM is still open; FilterThread
    // closes it only after FilterPages has returned.
    m_bitonalChain.Reset();
    m_tonalChain.Reset();
    m_recognitionChain.Reset();
    // Null only if Run could not make the message; then nothing is posted, but the event below is
    // still set.
    if (m_end) m_output.PutBuffer(std::move(m_end));
    SDKPrintMask(LogMask::FILT_THRD, "Returning from FilterPages.\n");
    // After this the scan thread may close both events.
    if (m_ipDone) SetEvent(m_ipDone);
}
