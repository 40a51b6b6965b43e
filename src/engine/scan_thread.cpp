// The device scan thread: one sheet at a time from the go signal to the handover, and the
// library's page callback that fills the scan buffer in between.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "engine/trace_log.h"

namespace {

constexpr int32_t MULTIFEED_REACTION_ASK = 1;  // MultifeedReaction: ask the user
// The callback's answers to the library.
constexpr int32_t DELIVER_MORE = 0;
constexpr int32_t SCAN_COMPLETE = 1;

const LibraryEntryTable& Entries() { return Libraries().Entries(); }

void TraceSize(const char* label, const ImageFrame& window) {
    char text[64];
    snprintf(text, sizeof text, "Width = %d, Length = %d", static_cast<int>(window.Width),
             static_cast<int>(window.Length));
    Trace().Text(label, text);
}

}  // namespace

unsigned __stdcall ScannerDevice::ScanThreadEntry(void* device) {
    auto* self = static_cast<ScannerDevice*>(device);
    try {
        self->ScanThread();
    } catch (...) {
        // Nothing leaves the thread: what it was scanning fails, and the pipeline hears of it.
        self->HandOver(DeviceCode::NO_IMAGE);
    }
    self->m_transfer.imageReadyFlag = false;
    self->m_bThreadDone = true;
    return 0;
}

bool ScannerDevice::WaitForJob(HANDLE event) {
    const HANDLE waits[] = {event, m_transfer.jobEnd.get()};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void ScannerDevice::ScanThread() {
    ScanTransfer& t = m_transfer;
    const ScanJobSettings& s = m_jobSettings;
    const auto jobEnding = [&t] { return WaitForSingleObject(t.jobEnd.get(), 0) == WAIT_OBJECT_0; };
    m_bFirstOfPair = true;
    m_bBlankPending = false;
    m_bSheetBlank = false;
    Trace().Number("============ ScanThread ============", TRACE_NO_VALUE);
    Trace().Number("ScanBufferSize", static_cast<int32_t>(t.scanBuffer.size()));
    const ImageFrame jobWindow = m_jobWindow;

    for (;;) {
        t.imageReadyFlag = false;
        Trace().Number("START_SCAN", t.imagesScanned + 1);
        // The back of a joined sheet follows its front without being asked for.
        const bool backOfJoinedSheet = t.joinSides && t.imagesScanned % 2 == 1;
        if (!backOfJoinedSheet && !WaitForJob(t.go.get())) break;
        if (m_bScanCancel || jobEnding()) break;

        m_scanWindow = jobWindow;
        const int32_t scanned = ++t.imagesScanned;
        if (m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES) m_bFrontSide = scanned % 2 == 1;
        // A blank side dropped on an earlier sheet says nothing about this one.
        if (m_iFeedMode != FeedMode::FEEDER_BOTH_SIDES || IsFrontOfTwoSidedSheet()) m_bBlankPending = false;

        int32_t result = ReceiveImage();
        if (jobEnding()) break;
        if (t.joinSides && result == DeviceCode::OK && JoinSheetSides(result) == Next::ScanNextSheet)
            continue;
        const ImageDescription description = BuildImageDescription(m_scanWindow);
        if (s.AutoCrop && s.PunchHoleRemoval && result == DeviceCode::OK) {
            ImageSteps().DoPunchHoleRemoval(t.scanBuffer.data(), description);
        }
        if (s.BlankPageRemoval && result == DeviceCode::OK && DropBlankImage(result) == Next::ScanNextSheet) {
            continue;
        }
        if (s.SplitImage && result == DeviceCode::OK && s.ScanAhead) {
            SplitImageHalves();
            if (jobEnding()) break;
        }
        // A held front is answered with its back, whatever the back turned out to be; any
        // other side is asked about when it is a multifeed that scanned.
        if ((t.decisionPending || (t.multifeedAsk && result == DeviceCode::OK)) &&
            DecideMultifeed(result) == Next::ScanNextSheet) {
            continue;
        }
        bool morePaper = HasMorePaper();
        // The paper question must be open before the pipeline can see the handover, or it
        // would wait for an image that only the answer brings.
        const bool waitForPaper = result == DeviceCode::OK && !t.pause.load() && s.TransportTimeout &&
                                  s.ScanAhead && !morePaper && m_iFeedMode != FeedMode::FLATBED &&
                                  !t.multifeedAsk;
        OwnedHandle pause;
        if (waitForPaper) {
            m_userAnswer = 0;
            pause.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
            t.pause = pause.get();
        }
        HandOver(result);
        if (result != DeviceCode::OK) break;
        if (waitForPaper) {
            const bool answered = pause && WaitForJob(pause.get());
            t.pause = nullptr;
            pause.reset();
            if (!answered) break;
            morePaper = m_userAnswer != 0;
        }
        if (AfterHandOver(morePaper) == Next::Finish) break;
    }
    m_bThreadDone = true;
    t.imageReadyFlag = false;
    Trace().Number("============ End ScanThread ============", t.imagesScanned);
}

ScannerDevice::Next ScannerDevice::AfterHandOver(bool morePaper) {
    if (m_iFeedMode == FeedMode::FLATBED) return Next::Finish;
    // Without scan-ahead one sheet is scanned: the front of a two-sided one asks for its back.
    if (!m_jobSettings.ScanAhead && !IsFrontOfTwoSidedSheet()) return Next::Finish;
    return morePaper ? Next::ScanNextSheet : Next::Finish;
}

bool ScannerDevice::IsFrontOfTwoSidedSheet() const {
    return m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES && m_transfer.imagesScanned % 2 == 1;
}

void ScannerDevice::HandOver(int32_t result) {
    ScanTransfer& t = m_transfer;
    t.pageStatus = result;
    t.imageReadyFlag = true;
    ++t.handOvers;
    if (t.imageReady) SetEvent(t.imageReady.get());
}

bool ScannerDevice::HasMorePaper() {
    if (m_iFeedMode == FeedMode::FLATBED) return false;
    if (!GetSensorStatus()) return false;
    return !(m_jobSettings.ScanAhead && m_iPageLimit && m_transfer.imagesScanned == m_iPageLimit);
}

int32_t ScannerDevice::SheetPageNumber() const {
    const int32_t scanned = m_transfer.imagesScanned;
    return m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES ? (scanned + 1) / 2 : scanned;
}

void ScannerDevice::CountBlankPage() {
    char text[64];
    snprintf(text, sizeof text, "Scan Pages = %d, Blank Pages = %d",
             static_cast<int>(m_transfer.imagesScanned), static_cast<int>(m_iBlankPages + 1));
    Trace().Text("Blank Page Removed", text);
    ++m_iBlankPages;
}

// Scanning one image ------------------------------------------------------------------------

int32_t ScannerDevice::ReceiveImage() {
    ScanTransfer& t = m_transfer;
    const bool cropStep = m_bLibraryCrop || m_jobSettings.AutoCrop;
    int32_t part = 0;
    int32_t result = DeviceCode::OK;
    for (;;) {
        result = ReceivePart();
        if (result != DeviceCode::OK || !cropStep) break;
        if (part == 0 && t.partFollows) {
            part = 1;
        } else if (part > 0) {
            ++part;
        }
        result = DoJpegCrop(t.scanBuffer.data(), t.bytesReceived, part, t.partFollows);
        if (result != DeviceCode::PART_FOLLOWS) break;
    }
    if (result == DeviceCode::OK && !cropStep) FitWindowToData(t.bytesReceived);
    if (result == DeviceCode::OK) {
        DumpDebugImage(t.imagesScanned, "raw", t.scanBuffer.data(), 0, BuildImageDescription(m_scanWindow));
        TraceSize("ScanXfer Image", m_scanWindow);
    }
    Trace().Number("Scan Status", result);
    return result;
}

// A scanner that sent less than the window is given the lines it sent: no byte of the page is
// one it did not deliver.
void ScannerDevice::FitWindowToData(uint32_t bytes) {
    const uint32_t expected = ImageByteCount(m_scanWindow);
    if (bytes >= expected) return;
    const uint32_t bytesPerLine = BytesPerLineOf(m_scanWindow.ImageType, m_scanWindow.Width);
    const uint32_t lines = bytesPerLine ? bytes / bytesPerLine : 0;
    char text[64];
    snprintf(text, sizeof text, "Expected = %u, Received = %u", static_cast<unsigned>(expected),
             static_cast<unsigned>(bytes));
    Trace().Text("Short data", text);
    m_scanWindow.Length = lines;
}

int32_t ScannerDevice::ReceivePart() {
    ScanTransfer& t = m_transfer;
    t.bytesReceived = 0;
    t.linesReceived = 0;
    t.partFollows = false;
    t.multifeedAsk = false;
    t.overrun = false;
    t.callbackStatus = 0;
    ResetEvent(t.pageReceived.get());

    Trace().Number("TMStartScan", TRACE_NO_VALUE, "In ");
    int32_t result = Entries().TMStartScan
                         ? Entries().TMStartScan(DEVICE_CALLER_ID, &m_dwHandle, GetScanImage, 0)
                         : DeviceCode::NO_DEVICE;
    Trace().Number("TMStartScan", result, "Out");
    if (result == DeviceCode::OK) {
        if (!WaitForJob(t.pageReceived.get())) {
            // The job ends while the scanner delivers: stop it; the callback finds no buffer.
            StopScan();
            return DeviceCode::USER_STOPPED;
        }
        result = StopScan();
        if (result == DeviceCode::OK && t.callbackStatus < 0) result = t.callbackStatus;
        if (result == DeviceCode::OK && t.overrun) result = DeviceCode::NO_IMAGE;
        if (result == DeviceCode::OK && t.bytesReceived == 0) result = DeviceCode::NO_IMAGE;
    }
    if (result == DeviceCode::MULTIFEED && m_jobSettings.MultifeedReaction == MULTIFEED_REACTION_ASK) {
        result = DeviceCode::OK;
        t.multifeedAsk = true;
    }
    return result;
}

int32_t ScannerDevice::StopScan() {
    Trace().Number("TMStopScan", TRACE_NO_VALUE, "In ");
    const int32_t result =
        Entries().TMStopScan ? Entries().TMStopScan(DEVICE_CALLER_ID, &m_dwHandle, 0) : DeviceCode::NO_DEVICE;
    Trace().Number("TMStopScan", result, "Out");
    const ScanJobSettings& s = m_jobSettings;
    if (result == DeviceCode::MULTIFEED && !s.MultifeedStopScan &&
        (s.UltrasonicDetection || s.LengthDetection)) {
        RecordMultifeed(false);
    }
    return result;
}

void ScannerDevice::RecordMultifeed(bool skipListedPage) {
    const int32_t page = SheetPageNumber();
    std::lock_guard guard(m_multifeedLock);
    // Both sides of a sheet report the same multifeed: the sheet counts once.
    if (skipListedPage && page == m_iLastMultifeedPage) return;
    ++m_iMultifeedCount;
    m_iLastMultifeedPage = page;
    char entry[16];
    snprintf(entry, sizeof entry, m_szMultifeedPages[0] ? ", %d" : "%d", static_cast<int>(page));
    // A list that is full stops growing; the count goes on.
    const size_t used = strlen(m_szMultifeedPages);
    if (used + strlen(entry) < sizeof m_szMultifeedPages)
        memcpy(m_szMultifeedPages + used, entry, strlen(entry) + 1);
}

int32_t ISISAPI ScannerDevice::GetScanImage(int32_t, int32_t, const uint8_t* data, uint32_t bytes,
                                            uint32_t lines, int32_t, const ScanStatusRecord* status) {
    try {
        return Device().OnScanImage(data, bytes, lines, status);
    } catch (...) {
        // A piece that could not be taken leaves the image incomplete: the scan fails as one
        // whose data did not fit, and the thread waiting for the page wakes now.
        ScanTransfer& t = Device().m_transfer;
        t.overrun = true;
        if (t.pageReceived) SetEvent(t.pageReceived.get());
        return SCAN_COMPLETE;
    }
}

int32_t ScannerDevice::OnScanImage(const uint8_t* data, uint32_t bytes, uint32_t lines,
                                   const ScanStatusRecord* status) {
    ScanTransfer& t = m_transfer;
    const int32_t first = status ? status->Words[0] : 0;
    Trace().Number("GetScanImage", first, "[Scan]In ", t.imagesScanned);
    char info[96];
    snprintf(info, sizeof info, "Size = %d, Lines = %d, Received = %d", static_cast<int>(bytes),
             static_cast<int>(lines), static_cast<int>(t.bytesReceived));
    Trace().Text("Callback Info", info);

    bool dataMarked = false;
    if (first != 0) {
        int32_t last = 0;
        for (size_t i = 0; i < SCAN_STATUS_WORDS && status->Words[i] != 0; ++i) {
            last = status->Words[i];
            switch (last) {
                case ScanStatusWord::PART_FOLLOWS:
                    dataMarked = true;
                    t.partFollows = true;
                    break;
                case ScanStatusWord::PAGE_END:
                case ScanStatusWord::SCAN_END:
                    dataMarked = true;
                    break;
                case ScanStatusWord::MULTIFEED:
                    if (!m_jobSettings.MultifeedStopScan)
                        RecordMultifeed(m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES);
                    break;
                default:
                    break;
            }
        }
        Trace().Number("Status", last);
    }

    int32_t result = DELIVER_MORE;
    if (first != 0 && !dataMarked) {
        t.callbackStatus = first;
        result = first < 0 ? SCAN_COMPLETE : first;
    } else {
        AppendScanData(data, bytes, lines);
        if (dataMarked) {
            result = SCAN_COMPLETE;
            t.callbackStatus = SCAN_COMPLETE;
        }
    }
    snprintf(info, sizeof info, "ScanReceived = %d, lRet = %d, GetScanImageStatus = %d, ScanLines = %d",
             static_cast<int>(t.bytesReceived), static_cast<int>(result),
             static_cast<int>(t.callbackStatus), static_cast<int>(t.linesReceived));
    Trace().Text("GetScanImage", info, "[Scan]Out", t.imagesScanned);
    // Any answer that ends the scan wakes the thread, or it would wait for a page that the
    // library no longer sends.
    if (result != DELIVER_MORE && t.pageReceived) SetEvent(t.pageReceived.get());
    return result;
}

// Appends a piece to the scan buffer. What does not fit is dropped and fails the scan: the
// buffer holds what the parameters promised, and a scanner that sends more is not delivering
// that image.
void ScannerDevice::AppendScanData(const uint8_t* data, uint32_t bytes, uint32_t lines) {
    ScanTransfer& t = m_transfer;
    std::lock_guard guard(t.receiveLock);
    const uint32_t received = t.bytesReceived;
    const uint32_t capacity = static_cast<uint32_t>(t.scanBuffer.size());
    const uint32_t room = capacity > received ? capacity - received : 0;
    const uint32_t kept = data ? std::min(bytes, room) : 0;
    if (kept) memcpy(t.scanBuffer.data() + received, data, kept);
    t.bytesReceived = received + kept;
    t.linesReceived += lines;
    if (kept < bytes) {
        if (!t.overrun) Trace().Number("Surplus data dropped", static_cast<int32_t>(bytes - kept));
        t.overrun = true;
    }
}

// Steps of a sheet --------------------------------------------------------------------------

ScannerDevice::Next ScannerDevice::JoinSheetSides(int32_t& result) {
    ScanTransfer& t = m_transfer;
    const int32_t scanned = t.imagesScanned;
    const bool front = scanned % 2 == 1;
    if (front) {
        t.frontBlank = t.backBlank = false;
        m_bSheetBlank = false;
    }
    if (m_jobSettings.BlankPageRemoval &&
        ImageSteps().DoBlankPageRemoval(t.scanBuffer.data(), BuildImageDescription(m_scanWindow)) ==
            StepStatus::BLANK_PAGE) {
        (front ? t.frontBlank : t.backBlank) = true;
        if (t.frontBlank && t.backBlank) m_bSheetBlank = true;
        char text[64];
        snprintf(text, sizeof text, "Scan Pages = %d, Blank = %d", static_cast<int>(scanned), 1);
        Trace().Text("Blank Page Removed", text);
    }
    if (front) {
        const size_t bytes = std::min<size_t>(ImageByteCount(m_scanWindow), t.scanBuffer.size());
        t.joinedFront.pixels.assign(t.scanBuffer.begin(), t.scanBuffer.begin() + bytes);
        t.joinedFront.frame = m_scanWindow;
        return Next::ScanNextSheet;
    }
    if (!m_bSheetBlank) {
        const uint8_t* frontImage = t.frontBlank ? nullptr : t.joinedFront.pixels.data();
        const uint8_t* backImage = t.backBlank ? nullptr : t.scanBuffer.data();
        m_bFrontSide = true;
        if (DoMerge2Sides(frontImage, backImage) == DeviceCode::OK) {
            DumpDebugImage(scanned / 2, "merge", t.scanBuffer.data(), 0, BuildImageDescription(m_scanWindow));
            TraceSize("Merge Image", m_scanWindow);
            result = DeviceCode::OK;
        } else {
            result = DeviceCode::NO_IMAGE;
        }
    }
    t.joinedFront.Clear();
    return Next::HandOver;
}

ScannerDevice::Next ScannerDevice::DropBlankImage(int32_t& result) {
    ScanTransfer& t = m_transfer;
    const ScanJobSettings& s = m_jobSettings;
    bool blank = m_bSheetBlank;
    if (!blank) {
        blank = ImageSteps().DoBlankPageRemoval(t.scanBuffer.data(), BuildImageDescription(m_scanWindow)) ==
                StepStatus::BLANK_PAGE;
    }
    if (!blank) return Next::HandOver;
    // Without scan-ahead the host asks for one sheet at a time, both its sides: a side left out
    // would leave that request short, and the next sheet's sides would be pushed into it and
    // out of the job. The blank side goes to the host as scanned.
    if (m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES && !t.joinSides && !s.ScanAhead) return Next::HandOver;
    if (m_iFeedMode != FeedMode::FLATBED) {
        m_bBlankPending = true;
        if (!t.decisionPending && GetSensorStatus()) {
            SetEvent(t.go.get());
            CountBlankPage();
            return Next::ScanNextSheet;
        }
    }
    // The paper ended on a blank image: with nobody to ask for more paper the batch ends here.
    if ((!s.TransportTimeout || !s.ScanAhead) && !t.decisionPending) {
        const int32_t images = t.joinSides ? t.imagesScanned / 2 : t.imagesScanned.load();
        result = m_iBlankPages + 1 == images ? DeviceCode::ALL_BLANK : DeviceCode::NO_PAPER;
    }
    return Next::HandOver;
}

// The user decides on a multifeed sheet once, seeing what the host would get of it. A scanner
// that holds the sheet lets both sides be judged together: its front is handed over with the
// decision still open, and the answer comes when the back is in. Every other multifeed side is
// judged alone. A side that is no multifeed, or that belongs to another sheet, is never shown
// and never dropped by an answer.
ScannerDevice::Next ScannerDevice::DecideMultifeed(int32_t& result) {
    ScanTransfer& t = m_transfer;
    const bool heldPairs = m_iFeedMode == FeedMode::FEEDER_BOTH_SIDES && !t.joinSides &&
                           (ModelGlobals().ability.ScannerCapability3 & Capability3::HeldMultifeedPreview);
    // The held front of this sheet waits for its back: this side brings the answer for both.
    const bool backOfHeldSheet = t.decisionPending.load();
    // A blank side of the sheet in hand was dropped: the blank back of a held front waits for
    // the answer, a blank front leaves its back to be judged alone.
    const bool blankBack = backOfHeldSheet && m_bBlankPending;
    const bool currentShown = result == DeviceCode::OK && !blankBack;
    t.stopRequested = false;
    t.discardRequested = false;
    if (currentShown) PreparePreviewCopy();

    if (heldPairs && !backOfHeldSheet && currentShown && IsFrontOfTwoSidedSheet() && !m_bBlankPending &&
        m_bFirstOfPair) {
        std::swap(t.heldFront, t.previewCopy);
        t.decisionPending = true;
        m_bFirstOfPair = false;
        return Next::HandOver;
    }
    WriteMultifeedBitmaps(!backOfHeldSheet            ? MultifeedPreview::Single
                          : currentShown && heldPairs ? MultifeedPreview::Pair
                                                      : MultifeedPreview::HeldFrontAlone);
    ShowMultifeedDialog();

    Next next = Next::HandOver;
    const bool paper = GetSensorStatus();
    if (t.stopRequested) {
        // A side that failed keeps its own error; the batch ends either way.
        if (result == DeviceCode::OK) result = DeviceCode::USER_STOPPED;
    } else if (result != DeviceCode::OK) {
        // Nothing of this side can be kept: the answer was about the held front alone.
    } else if (t.discardRequested || blankBack) {
        if (paper) {
            if (t.discardRequested) {
                m_iMultifeedDropped += backOfHeldSheet ? 2 : 1;
            } else {
                CountBlankPage();
            }
            SetEvent(t.go.get());
            next = Next::ScanNextSheet;
        } else {
            result = DeviceCode::NO_PAPER;
        }
    }
    m_bBlankPending = false;
    if (backOfHeldSheet) {
        // The answer and its flags are in place before the pipeline reads them.
        t.decisionPending = false;
        SetEvent(t.decision.get());
    }
    return next;
}

void ScannerDevice::PreparePreviewCopy() {
    ScanTransfer& t = m_transfer;
    const bool front = m_bFrontSide;
    t.previewCopy.frame = m_scanWindow;
    t.previewCopy.pixels.assign(
        t.scanBuffer.begin(),
        t.scanBuffer.begin() + std::min<size_t>(ImageByteCount(m_scanWindow), t.scanBuffer.size()));
    t.previewCopy.pixels.resize(ImageByteCount(m_scanWindow), 0);
    t.previewCopy.description = BuildImageDescription(m_scanWindow);
    // The preview shows the side as the host will get it: grey, or bitonal, or colour.
    const int32_t modes = front ? m_jobSettings.FrontImageMode : m_jobSettings.BackImageMode;
    constexpr int32_t GREY_BIT = 0x2, COLOUR_BITS = 0xC;
    constexpr int32_t PREVIEW_THRESHOLD = 128;
    if (!(modes & COLOUR_BITS) && Entries().ColorToGray) {
        Entries().ColorToGray(t.previewCopy.pixels.data(), &t.previewCopy.description);
        if (!(modes & GREY_BIT) && Entries().GrayToBW) {
            Entries().GrayToBW(t.previewCopy.pixels.data(), &t.previewCopy.description, PREVIEW_THRESHOLD);
        }
    }
}
