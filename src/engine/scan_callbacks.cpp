// The model's scan steps under the framework's scan loop: the batch's settings become one
// record for the device's scan job, every page image the job prepares is fetched and described
// to the host, and its bytes go to the scan queue in data messages.
//
// Threads: the scan thread calls every step, one at a time, and reads the tags' scan value set;
// the paper question also comes from the host's thread, while no batch runs.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/choices/choice.h"
#include "core/isis_tag_ids.h"
#include "core/text.h"
#include "core/isis.h"
#include "core/messages.h"
#include "core/tags/tag_base.h"
#include "engine/barcode_results.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/paper_wait_dialog.h"
#include "engine/scan_parameters.h"
#include "engine/scanner_device.h"
#include "engine/shared_device.h"
#include "engine/trace_log.h"
#include "pipeline/queues/scan_queue.h"
#include "settings/model_tag.h"
#include "settings/sdk_driver.h"

namespace {

// The pieces the page's bytes travel in.
using PageDataMessage = SDKMsgDataC<8192>;

// ScanType values the batch start tests.
constexpr int32_t SCAN_TYPE_DUPLEX = 4;
constexpr int32_t SCAN_TYPE_BACK_ONLY = 6;

// Image-mode bits of a side.
namespace ModeBit {
constexpr int32_t BITONAL = 0x1;
constexpr int32_t GREY = 0x2;
constexpr int32_t COLOUR = 0x4;
constexpr int32_t AUTO_COLOUR = 0x8;
constexpr int32_t SINGLE_KINDS = BITONAL | GREY | COLOUR;
}  // namespace ModeBit
// The mode of a side that scans two images, as the Driver Test host's window latch asks.
constexpr int32_t TWO_IMAGE_MODE = ModeBit::BITONAL | ModeBit::GREY;
constexpr int32_t TWO_IMAGES = 2;

// The binarisation, grey and colour methods the Driver Test host's mapping chooses.
constexpr int32_t BINARY_DYNAMIC_THRESHOLD = 0;
constexpr int32_t BINARY_DYNAMIC_THRESHOLD_ADVANCED = 1;
constexpr int32_t BINARY_FIXED = 2;
constexpr int32_t TONE_DOCUMENT = 0;
constexpr int32_t TONE_NORMAL = 2;

// The Dither choice's first halftone item, and how item values become binarisation methods.
constexpr int32_t DITHER_FIRST_HALFTONE_ITEM = 2;
constexpr int32_t DITHER_ITEM_TO_BINARY = 1;

// The barcode type the host reads for a page with a barcode.
constexpr int32_t BAR_DATA_TYPE_FOUND = 23;

// The record's ultrasonic sensor bits.
constexpr int32_t SENSOR_LEFT = 0x1, SENSOR_MIDDLE = 0x2, SENSOR_RIGHT = 0x4;

// BlankPageSize (a share in percent) as the record counts it: out of 1024, per ten.
constexpr int32_t BLANK_SIZE_SCALE = 1024;
constexpr int32_t BLANK_SIZE_DIVISOR = 10;

constexpr size_t IMPRINTER_TEXT_LENGTH = 255;
constexpr size_t IMPRINTER_COUNTER_LENGTH = 15;

// The simulated device's batch ends after this many pages.
constexpr int32_t SIMULATED_PAGES = 10;

constexpr int32_t DEBUGGER_LINES_LEVEL = 9;

// The page's ImageType as ISIS samples and bits.
struct IsisFormat {
    int32_t samples;
    int32_t bits;
};
IsisFormat FormatOf(uint8_t imageType) {
    switch (imageType) {
        case ImageType::BLACK_AND_WHITE:
            return {1, 1};
        case ImageType::GREY:
            return {1, 8};
        default:
            return {3, 8};
    }
}

int32_t ImageCount(int32_t mode) {
    if (mode & ModeBit::AUTO_COLOUR) return 1;
    int32_t count = 0;
    for (int32_t bit : {ModeBit::BITONAL, ModeBit::GREY, ModeBit::COLOUR}) count += (mode & bit) ? 1 : 0;
    return count;
}

void TraceStep(const char* label, int32_t value = TRACE_NO_VALUE) { Trace().Number(label, value); }

}  // namespace

// Batch start -----------------------------------------------------------------------------------

void SDK_DRIVERC::ScanBatchStart(uint32_t /*flags*/) {
    m_bPageWentOut = false;
    // The device is the process's: another instance's batch has it until that batch ends.
    if (!TheSharedDevice().ClaimForBatch(this)) {
        TraceStep("Main::ScanBatchStart: the device is busy with another instance's batch");
        Raise(PIX_ERR_BUSY);
    }
    ModelGlobalsC& globals = ModelGlobals();
    const int32_t scanType = Tag(ModelTag::ScanType).GetLongValue();
    Device().SetModuleInstance(GetInstance());
    globals.inBatch = true;
    SetPendingErrorText({});
    m_iPendingError = 0;
    globals.formatToRestore = FORMAT_RESTORE_AT_BATCH_START;
    m_pPageImage = nullptr;
    m_pPageTone = nullptr;
    Trace().Text("Main::ScanBatchStart", TraceLocalTime().c_str());
    if (Trace().Level() > DEBUGGER_LINES_LEVEL) TraceBatchFormat(scanType);

    if (globals.IsHost(HostProgram::DriverTest)) MapTestHostBrightnessContrast();
    if (globals.IsHost(HostProgram::KofaxVrs)) DeriveModesFromFormat(scanType);

    m_bInBatch = true;
    Device().SetScanCancel(false);
    if (!m_bLibrariesLoaded) LoadDriverDll();  // a failure shows as the device's next answer

    Tag(ModelTag::BarDataType).SetLong(0, 0);
    Tag(ModelTag::BarDataText).SetAscii("");
    m_jobSettings = ScanJobSettings{};
    ScanJobSettings& job = m_jobSettings;
    DecideImageModes(job, scanType);
    ApplyDitherChoice(job, scanType);
    FillJobSettings(job);
    WriteIsisTagIni();

    const ImageFrame requested = RequestedFrame(job);
    StartBatchBarcodes(job);
    // A batch with scan-ahead is a stack of its own.
    if (job.ScanAhead) m_iStackPagesBefore = 0;
    Device().SetStackPagesBefore(m_iStackPagesBefore);
    Device().SetSimulated(m_bSimulated);
    if (!m_bSimulated) ThrowPixelError(Device().GetDeviceStatus());
    ThrowPixelError(Device().StartScanJob(requested, job));
}

void SDK_DRIVERC::TraceBatchFormat(int32_t scanType) {
    auto value = [this](ModelTag tag) { return Tag(tag).GetLongValue(); };
    DebuggerLine("Main::ScanBatchStart Window = %d, ScanType = %d, SamplesPerPixel = %d, BitsPerSample = %d",
                 value(ModelTag::Window), scanType, value(ModelTag::SamplesPerPixel),
                 value(ModelTag::BitsPerSample));
    DebuggerLine("Main::ScanBatchStart XResolution = %d, ImageWidth = %d, ImageLength = %d",
                 Tag(ModelTag::XResolution).GetRationalAsLong(), value(ModelTag::ImageWidth),
                 value(ModelTag::ImageLength));
    DebuggerLine("Main::ScanBatchStart Brightness = %d, BrightnessAuto = %d, BrightnessManual = %d",
                 value(ModelTag::Brightness), value(ModelTag::BrightnessAuto), value(ModelTag::BrightnessManual));
    DebuggerLine("Main::ScanBatchStart Contrast = %d, ContrastAuto = %d, ContrastManual = %d",
                 value(ModelTag::Contrast), value(ModelTag::ContrastAuto), value(ModelTag::ContrastManual));
}

SDK_DRIVERC::FormatKind SDK_DRIVERC::FormatKindOfTags() {
    if (Tag(ModelTag::SamplesPerPixel).GetLongValue() == 3) return FormatKind::Colour;
    if (Tag(ModelTag::BitsPerSample).GetLongValue() == 8) return FormatKind::Grey;
    return FormatKind::Bitonal;
}

// The Driver Test host sets brightness and contrast through the ISIS tags; the model's own
// settings of the side the Window tag names follow them.
void SDK_DRIVERC::MapTestHostBrightnessContrast() {
    const bool front = Tag(ModelTag::Window).GetLongValue() >= 0;
    auto side = [front](ModelTag frontTag, ModelTag backTag) { return front ? frontTag : backTag; };
    const ModelTag binary = side(ModelTag::FrontBinary, ModelTag::BackBinary);
    const ModelTag grey = side(ModelTag::FrontGray, ModelTag::BackGray);
    const ModelTag colour = side(ModelTag::FrontColor, ModelTag::BackColor);
    const FormatKind kind = FormatKindOfTags();

    if (Tag(ModelTag::BrightnessAuto).GetLongValue() == 1) {
        switch (kind) {
            case FormatKind::Bitonal:
                if (Tag(binary).GetLongValue() > BINARY_DYNAMIC_THRESHOLD_ADVANCED)
                    Tag(binary).SetLong(0, BINARY_DYNAMIC_THRESHOLD);
                break;
            case FormatKind::Grey:
                Tag(grey).SetLong(0, TONE_DOCUMENT);
                break;
            case FormatKind::Colour:
                Tag(colour).SetLong(0, TONE_DOCUMENT);
                break;
        }
        return;
    }
    // 0..255 on the host's scale becomes -100..99 on the model's.
    auto toModelScale = [](int32_t value) { return value * 200 / 256 - 100; };
    const int32_t brightness = toModelScale(Tag(ModelTag::BrightnessManual).GetLongValue());
    const int32_t contrast = toModelScale(Tag(ModelTag::ContrastManual).GetLongValue());
    switch (kind) {
        case FormatKind::Bitonal:
            Tag(binary).SetLong(0, BINARY_FIXED);
            Tag(side(ModelTag::FrontBinaryBrightness, ModelTag::BackBinaryBrightness)).SetLong(0, brightness);
            break;
        case FormatKind::Grey:
            Tag(grey).SetLong(0, TONE_NORMAL);
            Tag(side(ModelTag::FrontGrayBrightness, ModelTag::BackGrayBrightness)).SetLong(0, brightness);
            Tag(side(ModelTag::FrontGrayContrast, ModelTag::BackGrayContrast)).SetLong(0, contrast);
            break;
        case FormatKind::Colour:
            Tag(colour).SetLong(0, TONE_NORMAL);
            Tag(side(ModelTag::FrontColorBrightness, ModelTag::BackColorBrightness)).SetLong(0, brightness);
            Tag(side(ModelTag::FrontColorContrast, ModelTag::BackColorContrast)).SetLong(0, contrast);
            break;
    }
}

// The Kofax VRS host asks for its format through the ISIS tags alone.
void SDK_DRIVERC::DeriveModesFromFormat(int32_t scanType) {
    const FormatKind kind = FormatKindOfTags();
    const int32_t mode = kind == FormatKind::Colour ? ModeBit::COLOUR
                         : kind == FormatKind::Grey ? ModeBit::GREY
                                                    : ModeBit::BITONAL;
    Tag(ModelTag::BackImageMode).SetLong(0, 0);
    Tag(ModelTag::FrontImageMode).SetLong(0, mode);
    if (scanType == SCAN_TYPE_DUPLEX) Tag(ModelTag::BackImageMode).SetLong(0, mode);
}

void SDK_DRIVERC::DecideImageModes(ScanJobSettings& job, int32_t scanType) {
    const bool testHost = ModelGlobals().IsHost(HostProgram::DriverTest);
    job.FrontImageMode = Tag(ModelTag::FrontImageMode).GetLongValue();
    job.BackImageMode = Tag(ModelTag::BackImageMode).GetLongValue();
    if (testHost && scanType == SCAN_TYPE_DUPLEX) {
        job.BackImageMode = job.FrontImageMode;
        Tag(ModelTag::BothSide).SetLong(0, 1);
    }
    if (job.FrontImageMode == 0 && job.BackImageMode == 0) job.FrontImageMode = ModeBit::BITONAL;
    job.FrontCount = ImageCount(job.FrontImageMode);
    job.BackCount = ImageCount(job.BackImageMode);

    const int32_t maxPages = Tag(ModelTag::ScanAheadMaxPages).GetLongValue();
    job.ScanAheadMaxPages = maxPages;
    Device().SetPageLimit(maxPages);
    if (testHost && maxPages != 0) ApplyWindowLatch(job, maxPages);

    // A host that asks for a format through the ISIS tags gets a mode that delivers it.
    const int32_t samples = Tag(ModelTag::SamplesPerPixel).GetLongValue();
    const int32_t bits = Tag(ModelTag::BitsPerSample).GetLongValue();
    constexpr int32_t COLOURED = ModeBit::COLOUR | ModeBit::AUTO_COLOUR;
    if (samples == 3 && !(job.FrontImageMode & COLOURED) && !(job.BackImageMode & COLOURED)) {
        job.FrontImageMode = ModeBit::COLOUR;
    } else if (samples == 1 && bits == 8 && !(job.FrontImageMode & ModeBit::GREY) &&
               !(job.BackImageMode & ModeBit::GREY)) {
        job.FrontImageMode = ModeBit::GREY;
    }
}

void SDK_DRIVERC::ApplyWindowLatch(ScanJobSettings& job, int32_t maxPages) {
    if (Tag(ModelTag::WindowCountFront).GetLongValue() == TWO_IMAGES) {
        if (job.FrontCount != TWO_IMAGES) {
            job.FrontImageMode = TWO_IMAGE_MODE;
            job.FrontCount = TWO_IMAGES;
        }
        Device().SetPageLimit(maxPages / TWO_IMAGES);
    }
    if (Tag(ModelTag::WindowCountBack).GetLongValue() == TWO_IMAGES && job.BackCount != TWO_IMAGES) {
        job.BackImageMode = TWO_IMAGE_MODE;
        job.BackCount = TWO_IMAGES;
    }
}

// A halftone or diffusion chosen through the ISIS Dither tag becomes the side's binarisation.
void SDK_DRIVERC::ApplyDitherChoice(const ScanJobSettings& job, int32_t scanType) {
    const bool frontBitonalOnly = (job.FrontImageMode & ModeBit::BITONAL) && job.FrontCount == 1;
    const bool backBitonalOnly =
        scanType == SCAN_TYPE_BACK_ONLY && (job.BackImageMode & ModeBit::BITONAL) && job.BackCount == 1;
    if (!frontBitonalOnly && !backBitonalOnly) return;
    SDKTagBaseC& dither = Tag(ModelTag::Dither);
    const std::string text = dither.GetAscii();
    std::unique_ptr<SDKChoiceBaseC> choice = dither.GetChoice();
    uint32_t data = 0;
    const int32_t item = choice ? choice->FindText(text.c_str(), &data) : 0;
    if (item < DITHER_FIRST_HALFTONE_ITEM) return;
    if (job.FrontCount != 0) Tag(ModelTag::FrontBinary).SetLong(0, item + DITHER_ITEM_TO_BINARY);
    if (job.BackCount != 0) Tag(ModelTag::BackBinary).SetLong(0, item + DITHER_ITEM_TO_BINARY);
}

void SDK_DRIVERC::FillJobSettings(ScanJobSettings& job) {
    const int32_t frontMode = job.FrontImageMode, backMode = job.BackImageMode;
    const int32_t frontCount = job.FrontCount, backCount = job.BackCount;
    CopySameNamedTags(*this, job);
    job.FrontImageMode = frontMode, job.BackImageMode = backMode;
    job.FrontCount = frontCount, job.BackCount = backCount;

    constexpr int32_t MODE_COLOUR_SCAN = 2;
    job.Mode = MODE_COLOUR_SCAN;
    job.XResolution = Tag(ModelTag::XResolution).GetRationalAsLong();
    job.PaperSource = Tag(ModelTag::PaperSourceCombo).GetLongValue();
    // kelui.ini may decide scan-ahead for every host but DeskPage. The record has its copy of
    // the tag already, and the scan start read the tag before the batch began: the value holds
    // from the next batch on, so that no batch mixes the two.
    const ModelGlobalsC& globals = ModelGlobals();
    if (globals.keluiBatchScan != KELUI_BATCH_SCAN_UNSET && !globals.IsHost(HostProgram::DeskPage)) {
        Tag(ModelTag::ScanAhead).SetLong(0, globals.keluiBatchScan);
    }
    job.PageSize = GetPageSizeIndex(Tag(ModelTag::PageSize));
    job.MergeOption = Tag(ModelTag::MergeCombo).GetLongValue();
    job.UltrasonicSensor = (Tag(ModelTag::UltrasonicSensorLeft).GetLongValue() ? SENSOR_LEFT : 0) |
                           (Tag(ModelTag::UltrasonicSensorMiddle).GetLongValue() ? SENSOR_MIDDLE : 0) |
                           (Tag(ModelTag::UltrasonicSensorRight).GetLongValue() ? SENSOR_RIGHT : 0);
    job.BlankPageSize = Tag(ModelTag::BlankPageSize).GetRationalAsLong() * BLANK_SIZE_SCALE / BLANK_SIZE_DIVISOR;
    CopyTextBounded(job.ImprinterText, Tag(ModelTag::ImprinterText).GetAscii().c_str(), IMPRINTER_TEXT_LENGTH + 1);
    CopyTextBounded(job.ImprinterCounter, Tag(ModelTag::ImprinterCounter).GetAscii().c_str(),
                    IMPRINTER_COUNTER_LENGTH + 1);
    m_iPageCounter = 1;
}

// The scanner scans at the highest resolution any image of the batch needs; the host's window
// is given in pixels at its own resolution, so it grows with the scan.
ImageFrame SDK_DRIVERC::RequestedFrame(const ScanJobSettings& job) {
    const int32_t modes = job.FrontImageMode | job.BackImageMode;
    int32_t resolution = 0;
    if (modes & ModeBit::BITONAL) resolution = job.BinaryResolution;
    if (modes & ModeBit::GREY) resolution = std::max(resolution, job.GrayResolution);
    if (modes & (ModeBit::COLOUR | ModeBit::AUTO_COLOUR)) resolution = std::max(resolution, job.ColorResolution);
    if (resolution == 0) resolution = job.XResolution;

    uint32_t x = static_cast<uint32_t>(job.XPosition), y = static_cast<uint32_t>(job.YPosition);
    uint32_t width = static_cast<uint32_t>(job.ImageWidth), length = static_cast<uint32_t>(job.ImageLength);
    if (resolution != job.XResolution && job.XResolution != 0) {
        const float factor = static_cast<float>(resolution) / static_cast<float>(job.XResolution);
        auto scale = [factor](uint32_t value) {
            return static_cast<uint32_t>(static_cast<double>(value) * static_cast<double>(factor));
        };
        x = scale(x), y = scale(y), width = scale(width), length = scale(length);
    }
    ImageFrame frame{};
    frame.XPosition = x;
    frame.YPosition = y;
    frame.Width = width;
    frame.Length = length;
    frame.ImageType = ImageType::COLOUR;
    frame.Resolution = static_cast<uint16_t>(resolution);
    return frame;
}

void SDK_DRIVERC::StartBatchBarcodes(const ScanJobSettings& job) {
    ClearFirstBarcodeText();
    Tag(ModelTag::BarDataText).SetAscii("");
    Tag(ModelTag::BarDataType).SetLong(0, 0);
    const ModelGlobalsC& globals = ModelGlobals();
    BarcodeResultsHeader header;
    header.scannerName = m_szScannerName;
    header.serialNumber = std::string(globals.nvm.SerialNumber,
                                      strnlen(globals.nvm.SerialNumber, sizeof globals.nvm.SerialNumber));
    header.firmwareVersion = globals.ability.firmwareVersion;
    StartBarcodeResults(globals.barcodeResultsPath, job.BarcodeDetection != 0,
                        Libraries().Entries().Search != nullptr, header);
}

// Pages ------------------------------------------------------------------------------------------

void SDK_DRIVERC::ScanPageStart(uint32_t flags) {
    TraceStep("Main::ScanPageStart", m_iPageCounter);
    m_bPageWentOut = false;
    ScannerDevice& device = Device();
    if (device.IsScanCancelled()) {
        device.ReleaseScanThread();
        device.NoMorePages();
        TraceStep("ScanCancel");
        ThrowPixelStatus(PIX_ERR_NOPAGE);
    }
    if (m_iPageCounter > 1 && device.ImagesLeftOnSheet() == 0) {
        if (device.IsPaperWaitPending()) {
            ModelGlobals().paperWaitAnswer = 0;
            ShowPaperWaitDialog(GetInstance(), m_jobSettings);
            device.AnswerPaperWait(ModelGlobals().paperWaitAnswer);
        }
        if (m_bSimulated ? m_iPageCounter > SIMULATED_PAGES : device.NoMorePages()) {
            ThrowPixelStatus(PIX_ERR_NOPAGE);
        }
    }
    // The image dump shows the page as the host receives it: its bytes must be final first.
    const bool dumped = Trace().Enabled(TraceLevel::IMAGES);
    m_pPageTone = nullptr;
    ThrowPixelError(
        device.GetXferImage(&m_pPageImage, &m_PageFrame, m_iPageCounter, dumped ? nullptr : &m_pPageTone));
    m_dwPageBytes = ImageByteCount(m_PageFrame);
    m_dwBytesSent = 0;

    if (m_jobSettings.BarcodeDetection != 0) {
        const std::string barcode = FirstBarcodeText();
        Tag(ModelTag::BarDataText).SetAscii(barcode.c_str());
        Tag(ModelTag::BarDataType).SetLong(0, barcode.empty() ? 0 : BAR_DATA_TYPE_FOUND);
    }
    DumpDebugImage(m_iPageCounter, "ap", m_pPageImage, 0, BuildImageDescription(m_PageFrame));
    const IsisFormat pageFormat = FormatOf(m_PageFrame.ImageType);
    Tag(ModelTag::SamplesPerPixel).SetLong(0, pageFormat.samples);
    Tag(ModelTag::BitsPerSample).SetLong(0, pageFormat.bits);
    SDKBaseC::ScanPageStart(flags);
}

void SDK_DRIVERC::ScanForwardTags(uint32_t flags) {
    TraceStep("Main::ScanForwardTags", m_iPageCounter);
    SDKBaseC::ScanForwardTags(flags);
    SDKScanQueueC& queue = ScanQueue();
    const IsisFormat pageFormat = FormatOf(m_PageFrame.ImageType);
    queue.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::SamplesPerPixel, pageFormat.samples));
    queue.PutBuffer(std::make_unique<SDKMsgTagLongC>(TagId::BitsPerSample, pageFormat.bits));
    queue.PutBuffer(
        std::make_unique<SDKMsgTagLongC>(TagId::ImageWidth, static_cast<int32_t>(m_PageFrame.Width)));
    queue.PutBuffer(
        std::make_unique<SDKMsgTagLongC>(TagId::ImageLength, static_cast<int32_t>(m_PageFrame.Length)));
    queue.PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::XResolution, m_PageFrame.Resolution, 1));
    queue.PutBuffer(std::make_unique<SDKMsgTagRatC>(TagId::YResolution, m_PageFrame.Resolution, 1));
    if (m_jobSettings.BarcodeDetection != 0) {
        queue.PutBuffer(
            std::make_unique<SDKMsgTagLongC>(TagId::BarDataType, Tag(ModelTag::BarDataType).GetLongValue()));
        queue.PutBuffer(std::make_unique<SDKMsgTagAsciiC>(TagId::BarDataText, FirstBarcodeText().c_str()));
    }
}

void SDK_DRIVERC::ScanReadData(std::unique_ptr<SDKMsgC>& message, uint32_t /*flags*/) {
    const uint32_t bytes = std::min<uint32_t>(m_dwPageBytes - m_dwBytesSent, PageDataMessage::kCapacity);
    if (m_dwBytesSent == 0) Trace().Number("Main::ScanReadData", m_iPageCounter, "In ");
    if (m_dwBytesSent >= m_dwPageBytes) {
        TraceStep("...");
        Trace().Number("Main::ScanReadData", static_cast<int32_t>(m_dwBytesSent), "Out");
        m_bPageWentOut = true;
        ThrowPixelStatus(PIX_ERR_ENDZONE);
    }
    if (!m_pPageImage) Raise(PIX_ERR_NOT_AVAILABLE);
    auto data = std::make_unique<PageDataMessage>();
    if (m_pPageTone) {
        m_pPageTone->CopyOut(data->GetData(), m_pPageImage, m_dwBytesSent, bytes);
    } else {
        std::memcpy(data->GetData(), m_pPageImage + m_dwBytesSent, bytes);
    }
    data->m_lByteCount = static_cast<int32_t>(bytes);
    m_dwBytesSent += bytes;
    message = std::move(data);
}

void SDK_DRIVERC::ScanPageFinish(uint32_t flags) {
    TraceStep("Main::ScanPageFinish", m_iPageCounter);
    ++m_iPageCounter;
    SDKBaseC::ScanPageFinish(flags);
}

// Batch end and the host's requests -------------------------------------------------------------

void SDK_DRIVERC::ScanBatchFinish(uint32_t flags) {
    if (!TheSharedDevice().EndBatch(this)) {
        // The batch never had the device: the job that runs on it is another instance's.
        m_bInBatch = false;
        m_iStackPagesBefore = 0;
        SDKBaseC::ScanBatchFinish(flags);
        return;
    }
    ModelGlobals().inBatch = false;
    CountStackPages();
    Trace().WaitUntilIdle();
    TraceStep("Main::ScanBatchFinish");
    Device().EndScanJob();
    m_pPageImage = nullptr;
    m_pPageTone = nullptr;
    m_bInBatch = false;
    Device().SetScanCancel(false);
    m_iPendingError = 0;
    SDKBaseC::ScanBatchFinish(flags);
}

// Only a batch that ran without scan-ahead and stopped after a whole page leaves paper for the
// next: every other end is the end of the stack.
void SDK_DRIVERC::CountStackPages() {
    const bool paperGoesOn = !m_jobSettings.ScanAhead && m_bPageWentOut && !Device().IsScanCancelled() &&
                             !IsScanCancelRequested() && !IsScanStopRequested();
    m_iStackPagesBefore = paperGoesOn ? m_iStackPagesBefore + m_iPageCounter - 1 : 0;
}

void SDK_DRIVERC::ScanCancel(uint32_t flags) {
    TraceStep("Main::ScanCancel");
    Device().SetScanCancel(true);
    SDKBaseC::ScanCancel(flags);
}

void SDK_DRIVERC::ScanStop(uint32_t flags) {
    TraceStep("Main::ScanStop");
    SDKBaseC::ScanStop(flags);
}

bool SDK_DRIVERC::ScanPageLoaded(uint32_t flags) {
    TraceStep("Main::ScanPageLoaded", static_cast<int32_t>(flags));
    constexpr uint16_t KEY_DOWN_NOW = 0x8000;
    const bool loaded = m_bSimulated ? (static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)) & KEY_DOWN_NOW) == 0
                                     : flags != 0 || Device().GetSensorStatus();
    // The paper that comes after an empty feeder is another stack.
    if (!loaded) m_iStackPagesBefore = 0;
    return loaded;
}
