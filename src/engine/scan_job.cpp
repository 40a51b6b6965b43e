// The scan job as the pipeline's scan thread sees it: start, take the images one by one, end.

#include <windows.h>
#include <process.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

#include "engine/image_processor.h"
#include "engine/kelui_loc.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/scan_parameters.h"
#include "engine/scanner_device.h"
#include "engine/trace_log.h"
#include "resources/show_image_dialog.h"
#include "settings/tags/paper_source.h"

namespace {

// The job settings' image-mode bits of a side.
namespace ImageModeBit {
constexpr int32_t BITONAL = 0x1;
constexpr int32_t GREY = 0x2;
constexpr int32_t COLOUR = 0x4;
constexpr int32_t AUTO_COLOUR = 0x8;
}  // namespace ImageModeBit

// The answer while a device scan thread of an earlier job still runs.
constexpr int32_t DEVICE_BUSY = -2000;

constexpr int32_t GAMMA_ENTRIES = 256;
constexpr int32_t GAMMA_BITS = 8;
constexpr int32_t GAMMA_CHANNELS[] = {1, 2, 3};

// How long the end of a job gives the device scan thread, and how long the drain question
// waits for a handed-over image to be taken.
constexpr int THREAD_END_WAITS = 5;
constexpr DWORD THREAD_END_WAIT_MS = 1000;
constexpr DWORD PAPER_ANSWER_PAUSE_MS = 200;
constexpr int HANDOVER_WAITS = 10;
constexpr DWORD HANDOVER_WAIT_MS = 200;

constexpr const char* SIMULATED_PAGE_TEXT = "Test Sample";
constexpr uint8_t PAPER_WHITE = 0xFF;

const LibraryEntryTable& Entries() { return Libraries().Entries(); }

}  // namespace

void ScannerDevice::SetPageLimit(int32_t pages) { m_iPageLimit = pages; }
void ScannerDevice::SetModuleInstance(HINSTANCE module) { m_hModule = module; }
void ScannerDevice::SetSimulated(bool simulated) { m_bSimulated = simulated; }
void ScannerDevice::SetStackPagesBefore(int32_t pages) { m_iStackPagesBefore = pages; }
void ScannerDevice::SetScanCancel(bool cancel) { m_bScanCancel = cancel; }
bool ScannerDevice::IsScanCancelled() const { return m_bScanCancel; }
int32_t ScannerDevice::ImagesLeftOnSheet() const { return m_iImagesLeft; }

int32_t ScannerDevice::StartScanJob(ImageFrame frame, ScanJobSettings settings) {
    Trace().Number("StartScanJob", TRACE_NO_VALUE, "In ");
    int32_t result = 0;
    // The thread of the last job ended in time, or its buffers are still its own.
    if (!StopScanThread()) {
        result = DEVICE_BUSY;
    } else {
        try {
            m_jobWindow = frame;
            m_jobSettings = settings;
            ResetJobState();
            ChooseFeedMode();
            FreeScanBuffers();
            result = m_bSimulated ? StartSimulatedJob() : StartDeviceJob();
        } catch (const std::bad_alloc&) {
            result = DeviceCode::NO_IMAGE;
        }
    }
    Trace().Number("StartScanJob", result, "Out");
    return result;
}

void ScannerDevice::ResetJobState() {
    ScanTransfer& t = m_transfer;
    t.imagesScanned = 0;
    t.bytesReceived = 0;
    t.linesReceived = 0;
    t.callbackStatus = 0;
    t.pageStatus = 0;
    t.overrun = false;
    t.partFollows = false;
    t.joinSides = false;
    t.imageReadyFlag = false;
    t.multifeedAsk = false;
    t.decisionPending = false;
    t.stopRequested = false;
    t.discardRequested = false;
    t.handOvers = 0;
    t.handOversTaken = 0;
    t.heldFront.Clear();
    t.joinedFront.Clear();
    t.previewCopy.Clear();
    m_iImagesLeft = 0;
    m_iImagesDelivered = 0;
    m_iBlankPages = 0;
    m_iMultifeedDropped = 0;
    m_bLibraryCrop = false;
    m_bLibraryOrients = false;
    m_bThreadDone = true;
    m_bFrontSide = true;
    m_bFirstOfPair = true;
    m_bSideCopied = false;
    std::lock_guard guard(m_multifeedLock);
    m_iMultifeedCount = 0;
    m_iLastMultifeedPage = 0;
    m_szMultifeedPages[0] = '\0';
}

void ScannerDevice::ChooseFeedMode() {
    ScanJobSettings& s = m_jobSettings;
    int32_t mode = FeedMode::FEEDER;
    // Automatic takes the glass when the feeder is empty.
    if (s.PaperSource == PaperSource::Automatic && !GetSensorStatus()) mode = FeedMode::FLATBED;
    if (IsFlatbedSource(s.PaperSource)) {
        mode = FeedMode::FLATBED;
    } else if (s.FrontCount && s.BackCount && mode != FeedMode::FLATBED) {
        mode = FeedMode::FEEDER_BOTH_SIDES;
    }
    if (s.PaperSource == PaperSource::MergeSides) {
        mode = FeedMode::FEEDER_BOTH_SIDES;
        m_transfer.joinSides = true;
        // The joined sheet is cropped to the paper, or the two windows would not meet.
        s.AutoCrop = 1;
    }
    m_iFeedMode = mode;
}

void ScannerDevice::FreeScanBuffers() {
    std::lock_guard guard(m_transfer.receiveLock);
    std::vector<uint8_t>().swap(m_transfer.scanBuffer);
    std::vector<uint8_t>().swap(m_transfer.splitBuffer);
    std::vector<uint8_t>().swap(m_sideCopy);
}

// The simulated device scans no paper: every page of its job is the same white "Test Sample".
int32_t ScannerDevice::StartSimulatedJob() {
    m_scanWindow = m_jobWindow;
    m_scanWindow.ImageType = ImageType::COLOUR;
    m_transfer.scanBuffer.assign(ImageByteCount(m_scanWindow), PAPER_WHITE);
    ImageDescription description = BuildImageDescription(m_scanWindow);
    ImageSteps().SetJobSettings(m_jobSettings, m_iFeedMode, m_dwUsbId);
    ImageSteps().SetStackPagesBefore(m_iStackPagesBefore);
    ImageSteps().WatermarkImage(m_transfer.scanBuffer.data(), description, SIMULATED_PAGE_TEXT);
    return 0;
}

int32_t ScannerDevice::StartDeviceJob() {
    ImageSteps().SetJobSettings(m_jobSettings, m_iFeedMode, m_dwUsbId);
    ImageSteps().SetStackPagesBefore(m_iStackPagesBefore);
    SetImprinterParameter();

    Trace().Number("TMStartJob", TRACE_NO_VALUE, "In ");
    const int32_t started =
        Entries().TMStartJob ? Entries().TMStartJob(DEVICE_CALLER_ID, &m_dwHandle) : DeviceCode::NO_DEVICE;
    Trace().Number("TMStartJob", started, "Out");
    if (started != DeviceCode::OK) return started;
    m_bJobStarted = true;

    if (SetScanParameters() != DeviceCode::OK) return DeviceCode::PARAM;
    if (const int32_t gamma = SendIdentityGamma(); gamma != DeviceCode::OK) return gamma;
    return CreateScanEvents();
}

int32_t ScannerDevice::SetScanParameters() {
    ScanJobPlacement placement;
    placement.feedMode = static_cast<uint8_t>(m_iFeedMode);
    placement.jobPageLimit = static_cast<uint32_t>(std::max(0, m_iPageLimit));
    const std::vector<PageSizeChoice>& pageSizes = ModelGlobals().PageSizeChoices;
    if (m_jobSettings.PageSize >= 0 && static_cast<size_t>(m_jobSettings.PageSize) < pageSizes.size()) {
        placement.pageWidth = pageSizes[m_jobSettings.PageSize].width;
        placement.pageLength = pageSizes[m_jobSettings.PageSize].length;
    }
    const GeneralOperationCall generalOperation = [this](int32_t direction, int32_t item, int32_t elementType,
                                                         int32_t count, void* data) {
        const TMGeneralOperationProc operation = Entries().TMGeneralOperation;
        return operation ? operation(DEVICE_CALLER_ID, &m_dwHandle, direction, item, elementType, count, data)
                         : DeviceCode::NO_DEVICE;
    };
    const DeviceAbilityRecord& ability = ModelGlobals().ability;
    ScanJobDecisions decisions;
    DeviceScanParams params =
        BuildDeviceScanParams(m_jobSettings, m_jobWindow, ability, placement, generalOperation, decisions);
    m_bLibraryCrop = decisions.libraryCrop;
    if (!decisions.frontSide) m_bFrontSide = false;

    const int32_t result = SubmitScanParameters(&m_dwHandle, params);
    if (result == DeviceCode::OK) {
        std::lock_guard guard(m_transfer.receiveLock);
        m_transfer.scanBuffer.assign(ScanBufferSizeOf(params), 0);
    }
    LibraryBlockJob job;
    job.usbId = m_dwUsbId;
    job.feedMode = static_cast<uint8_t>(m_iFeedMode);
    job.joinedSides = m_transfer.joinSides;
    job.libraryCrop = m_bLibraryCrop;
    m_bLibraryOrients = SetLibraryBlock(m_libraryBlock, params, m_jobSettings, ability, job);
    // A page the crop step turned upright must not be turned again by the page steps.
    ImageSteps().SetLibraryOrients(m_bLibraryOrients);
    return result;
}

// Tone curves are the image steps' business: the scanner always gets the identity.
int32_t ScannerDevice::SendIdentityGamma() {
    uint8_t table[GAMMA_ENTRIES];
    std::iota(std::begin(table), std::end(table), 0);
    int32_t result = DeviceCode::OK;
    for (const int32_t channel : GAMMA_CHANNELS) {
        Trace().Number("TMSetGamma", channel, "In ");
        result = Entries().TMSetGamma ? Entries().TMSetGamma(DEVICE_CALLER_ID, &m_dwHandle, table,
                                                             GAMMA_ENTRIES, GAMMA_BITS, channel, 0)
                                      : DeviceCode::NO_DEVICE;
        Trace().Number("TMSetGamma", result, "Out");
    }
    // Only the last channel's answer counts: the scanner takes the first two or ignores them.
    return result;
}

int32_t ScannerDevice::CreateScanEvents() {
    ScanTransfer& t = m_transfer;
    const auto autoReset = [](bool set) { return OwnedHandle(CreateEventA(nullptr, FALSE, set, nullptr)); };
    t.pageReceived = autoReset(false);
    t.go = autoReset(true);
    t.imageReady = autoReset(false);
    t.decision = autoReset(false);
    t.jobEnd.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!t.pageReceived || !t.go || !t.imageReady || !t.decision || !t.jobEnd) return DeviceCode::NO_IMAGE;
    // Running from here on: a drain question asked before the thread's first step must not
    // find a finished job.
    m_bThreadDone = false;
    t.thread.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ScanThreadEntry, this, 0, nullptr)));
    if (!t.thread) {
        m_bThreadDone = true;
        return DeviceCode::NO_IMAGE;
    }
    return DeviceCode::OK;
}

bool ScannerDevice::StopScanThread() {
    ScanTransfer& t = m_transfer;
    if (!t.thread) return true;
    // No further sheet: the thread reads the end before every feed, and every wait of it ends.
    if (t.jobEnd) SetEvent(t.jobEnd.get());
    if (t.go) SetEvent(t.go.get());
    if (const HANDLE pause = t.pause.load()) SetEvent(pause);
    // A multifeed question is moot once the job ends: the batch stops there.
    if (const HWND dialog = m_multifeedDialog.load()) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SHOWIMAGE_STOP, BN_CLICKED), 0);
    }
    for (int wait = 0; wait < THREAD_END_WAITS && WaitForSingleObject(t.thread.get(), 0) == WAIT_TIMEOUT;
         ++wait) {
        Trace().Number("Waiting for scan thread done", wait + 1);
        WaitForSingleObject(t.thread.get(), THREAD_END_WAIT_MS);
    }
    if (WaitForSingleObject(t.thread.get(), 0) == WAIT_TIMEOUT) return false;
    t.thread.reset();
    return true;
}

void ScannerDevice::CloseScanEvents() {
    ScanTransfer& t = m_transfer;
    t.pageReceived.reset();
    t.go.reset();
    t.imageReady.reset();
    t.decision.reset();
    t.jobEnd.reset();
}

int32_t ScannerDevice::EndScanJob() {
    Trace().Number("EndScanJob", TRACE_NO_VALUE, "In ");
    const bool threadEnded = StopScanThread();
    int32_t result = DeviceCode::OK;
    if (m_bJobStarted) {
        m_bJobStarted = false;
        Trace().Number("TMStopJob", TRACE_NO_VALUE, "In ");
        result =
            Entries().TMStopJob ? Entries().TMStopJob(DEVICE_CALLER_ID, &m_dwHandle) : DeviceCode::NO_DEVICE;
        Trace().Number("TMStopJob", result, "Out");
    }
    if (threadEnded) {
        // An image handed over and never taken goes with the job: it counts as discarded, so
        // that the job reads as drained however late in a handover the end came.
        m_transfer.handOversTaken = m_transfer.handOvers.load();
        CloseScanEvents();
        FreeScanBuffers();
        m_transfer.heldFront.Clear();
        m_transfer.joinedFront.Clear();
        m_transfer.previewCopy.Clear();
    } else {
        // A thread that did not end still owns its events and buffers; the next job waits for it.
        Trace().Number("Scan thread still running", TRACE_NO_VALUE);
    }
    ImageSteps().FreeXferImage();
    ShowMultifeedSummary();
    Trace().Number("EndScanJob", result, "Out");
    return result;
}

void ScannerDevice::ShowMultifeedSummary() {
    int32_t count = 0;
    std::string pages;
    {
        // Shown once: a later end without a job of its own has nothing to report.
        std::lock_guard guard(m_multifeedLock);
        count = std::exchange(m_iMultifeedCount, 0);
        pages = m_szMultifeedPages;
        m_szMultifeedPages[0] = '\0';
        m_iLastMultifeedPage = 0;
    }
    if (count == 0) return;
    const std::string caption = KeluiText("MULTIPAGEDETECT", "Multi-Feed Detection");
    const std::string countText = KeluiText("MULTIFEEDCOUNT", "Multi-Feed Count:");
    const std::string pageText = KeluiText("MULTIFEEDPAGE", "Page Number:");
    char text[1024];
    snprintf(text, sizeof text, "%s %d \n %s %s", countText.c_str(), static_cast<int>(count),
             pageText.c_str(), pages.c_str());
    MessageBoxA(GetForegroundWindow(), text, caption.c_str(), MB_SYSTEMMODAL | MB_ICONINFORMATION | MB_OK);
}

bool ScannerDevice::WaitForThreadOr(HANDLE event) {
    if (!event) return false;
    const HANDLE thread = m_transfer.thread.get();
    if (!thread) return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    const HANDLE waits[] = {event, thread};
    // Both signalled answers the event: an image handed over just before the end counts.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// The images of one side take the side's modes from colour down to bitonal, one each; a side
// with more images than modes ends in bitonal.
uint8_t ScannerDevice::OutputModeFor(bool front, int32_t imagesOfSide, int32_t imagesLeft) const {
    const int32_t modes = front ? m_jobSettings.FrontImageMode : m_jobSettings.BackImageMode;
    uint8_t order[3];
    size_t count = 0;
    if (modes & (ImageModeBit::COLOUR | ImageModeBit::AUTO_COLOUR)) order[count++] = ImageType::COLOUR;
    if (modes & ImageModeBit::GREY) order[count++] = ImageType::GREY;
    if (modes & ImageModeBit::BITONAL) order[count++] = ImageType::BLACK_AND_WHITE;
    const int32_t index = imagesOfSide - imagesLeft;
    if (index < 0 || static_cast<size_t>(index) >= count) return ImageType::BLACK_AND_WHITE;
    return order[index];
}

int32_t ScannerDevice::GetXferImage(uint8_t** image, ImageFrame* frame, int32_t page,
                                    const PendingTone** tone) {
    Trace().Number("GetXferImage", page, "In ");
    int32_t result = DeviceCode::OK;
    try {
        result = NextImageOfSheet(page);
        if (result == DeviceCode::OK) result = ProcessImage(image, frame, page, tone);
    } catch (const std::bad_alloc&) {
        result = DeviceCode::NO_IMAGE;
    }
    Trace().Number("GetXferImage", result, "Out");
    return result;
}

// Makes the next image the current one: the next image of the sheet in hand, or the first of
// the next handover, whose multifeed decision is awaited first.
int32_t ScannerDevice::NextImageOfSheet(int32_t page) {
    while (page == 1 || m_iImagesLeft <= 0) {
        if (const int32_t result = TakeHandOver(); result != DeviceCode::OK) return result;
        if (!m_bAwaitsDecision) return DeviceCode::OK;
        if (AwaitMultifeedDecision()) return DeviceCode::OK;
        // The sheet is not kept: the next handover is the image.
        page = 0;
    }
    return DeviceCode::OK;
}

// Takes what the thread handed over: its side, its image count and its window are latched now,
// before the thread may scan on.
int32_t ScannerDevice::TakeHandOver() {
    if (!m_bSimulated) {
        if (!WaitForThreadOr(m_transfer.imageReady.get())) return DeviceCode::NO_PAPER;
        ++m_transfer.handOversTaken;
    }
    m_bLatchedFront = m_bFrontSide;
    m_iLatchedCount =
        std::max<int32_t>(1, m_bLatchedFront ? m_jobSettings.FrontCount : m_jobSettings.BackCount);
    m_iImagesLeft = m_iLatchedCount;
    m_handedWindow = m_scanWindow;
    m_bSideCopied = false;
    // The thread holds this side for the user's answer on its sheet; it clears the flag only
    // after it has scanned the back, which waits for the go that this side gives.
    m_bAwaitsDecision = !m_bSimulated && m_transfer.decisionPending;
    return m_bSimulated ? DeviceCode::OK : m_transfer.pageStatus.load();
}

// The user decides on a held sheet once its back has been scanned, so the thread must scan on:
// this side's rows are kept aside until the answer comes. True when the sheet is kept.
bool ScannerDevice::AwaitMultifeedDecision() {
    ScanTransfer& t = m_transfer;
    const uint32_t bytes = ImageByteCount(m_handedWindow);
    // A side that does not fit its buffer cannot be kept; the back is still scanned and
    // judged, so that the thread is not left waiting.
    m_bSideCopied = bytes <= t.scanBuffer.size();
    if (m_bSideCopied) m_sideCopy.assign(t.scanBuffer.begin(), t.scanBuffer.begin() + bytes);
    ++m_iImagesDelivered;
    SetEvent(t.go.get());
    // A thread that ends without deciding keeps nothing of the sheet either.
    const bool decided = WaitForThreadOr(t.decision.get());
    if (decided && m_bSideCopied && !t.stopRequested && !t.discardRequested) return true;
    --m_iImagesDelivered;
    m_iImagesLeft = 0;
    return false;
}

// Steps the current image into its output form; `image` and `frame` then describe it.
int32_t ScannerDevice::ProcessImage(uint8_t** image, ImageFrame* frame, int32_t page,
                                    const PendingTone** tone) {
    const uint8_t* source = m_bSideCopied ? m_sideCopy.data() : m_transfer.scanBuffer.data();
    const auto available =
        static_cast<uint32_t>(m_bSideCopied ? m_sideCopy.size() : m_transfer.scanBuffer.size());
    if (ImageByteCount(m_handedWindow) > available) return DeviceCode::NO_IMAGE;
    const bool front = m_bLatchedFront;
    const int32_t modes = front ? m_jobSettings.FrontImageMode : m_jobSettings.BackImageMode;
    uint8_t mode = OutputModeFor(front, m_iLatchedCount, m_iImagesLeft);
    const bool lastOfSheet = m_iImagesLeft == 1 && !m_bSideCopied;
    if (const int32_t copied = lastOfSheet && !m_bSimulated
                                   ? TakeScanBuffer(page)
                                   : ImageSteps().ScanImageInfo(source, available, m_handedWindow, page);
        copied != DeviceCode::OK) {
        return copied;
    }
    if (lastOfSheet) {
        // The sheet's last image is in the image steps' hands: the thread may scan the next one.
        if (!m_bSimulated) SetEvent(m_transfer.go.get());
        ++m_iImagesDelivered;
    }
    if ((modes & ImageModeBit::AUTO_COLOUR) && mode == ImageType::COLOUR) {
        // The image steps' copy is judged: once the thread has its go, the next sheet arrives
        // in the scan buffer.
        uint8_t* copy = nullptr;
        ImageFrame copyFrame{};
        ImageSteps().CopyXferImage(&copy, &copyFrame);
        bool notColour = false;
        ImageSteps().DoAutoColorDetection(
            copy, BuildImageDescription(copyFrame),
            front ? m_jobSettings.FrontAutoColorSensitivity : m_jobSettings.BackAutoColorSensitivity,
            (front ? m_jobSettings.FrontAutoColor : m_jobSettings.BackAutoColor) != 0, notColour);
        if (notColour) mode = ImageType::BLACK_AND_WHITE;
    }
    if (const int32_t processed = ImageSteps().ImageProcessing(front, mode); processed != DeviceCode::OK) {
        return processed;
    }
    ImageSteps().CopyXferImage(image, frame, tone);
    char text[128];
    snprintf(text, sizeof text, "Mode = %d, Width = %d, Length = %d, Resolution = %d", mode,
             static_cast<int>(frame->Width), static_cast<int>(frame->Length), frame->Resolution);
    Trace().Text("Xfer Image", text);
    --m_iImagesLeft;
    return *image ? DeviceCode::OK : DeviceCode::NO_IMAGE;
}

// The sheet's last image leaves the scan buffer: the buffer changes hands with the image steps'
// instead of being copied, and the device thread scans the next sheet into the steps' old one.
int32_t ScannerDevice::TakeScanBuffer(int32_t page) {
    std::lock_guard guard(m_transfer.receiveLock);
    return ImageSteps().TakeScanImage(m_transfer.scanBuffer, m_handedWindow, page);
}

bool ScannerDevice::NoMorePages() {
    const ScanTransfer& t = m_transfer;
    if (!m_bThreadDone) {
        if (!t.imageReadyFlag) return false;
        for (int wait = 0; wait < HANDOVER_WAITS && t.imageReadyFlag; ++wait) Sleep(HANDOVER_WAIT_MS);
        if (t.imageReadyFlag)
            Trace().Number("************* Waiting XferGoStart Timeout *************", TRACE_NO_VALUE);
        if (!m_bThreadDone) return false;
    }
    // Every handover of the finished thread was taken: dropped and discarded images were never
    // handed over, and a split page is two handovers.
    return t.handOvers == t.handOversTaken;
}

bool ScannerDevice::IsPaperWaitPending() { return m_transfer.pause.load() != nullptr; }

void ScannerDevice::AnswerPaperWait(uint8_t answer) {
    m_userAnswer = answer;
    if (const HANDLE pause = m_transfer.pause.load()) SetEvent(pause);
    Sleep(PAPER_ANSWER_PAUSE_MS);
}

void ScannerDevice::ReleaseScanThread() {
    if (m_transfer.go) SetEvent(m_transfer.go.get());
}
