// The page steps: what turns a page as the scanner delivered it into the page the host asked for.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/tone_curves.h"
#include "engine/trace_log.h"

namespace {

// Rotation, and what the back of a turned sheet needs to come out the same way up.
namespace RotationSetting {
constexpr int32_t NONE = 0;
constexpr int32_t CLOCKWISE = 1;
constexpr int32_t HALF_TURN = 2;
constexpr int32_t COUNTER_CLOCKWISE = 3;
constexpr int32_t AUTOMATIC = 4;
}  // namespace RotationSetting

// FrontBinary and BackBinary.
namespace BinarisationMethod {
constexpr int32_t DYNAMIC_THRESHOLD = 0;
constexpr int32_t DYNAMIC_THRESHOLD_ADVANCED = 1;
constexpr int32_t FIXED_THRESHOLD = 2;  // above it: halftone patterns and error diffusion
}  // namespace BinarisationMethod

// FrontGray and BackGray, FrontColor and BackColor.
namespace ToneSetting {
constexpr int32_t DOCUMENT = 0;
constexpr int32_t PHOTO = 1;
constexpr int32_t NORMAL = 2;
}  // namespace ToneSetting

constexpr int32_t DEFAULT_OUTPUT_RESOLUTION = 200;
constexpr int32_t DEFAULT_THRESHOLD = 128;
constexpr int32_t TONE_HIGH = 255;
constexpr int32_t TONE_LOW = 0;
constexpr int32_t GAMMA_LINEAR = 100;
constexpr int32_t GAMMA_PAGE = 180;  // the tone that every grey and colour page gets
constexpr int32_t PIXEL_BOUNDARY = 8;

void TraceStep(const char* name, const char* indent) { Trace().Number(name, TRACE_NO_VALUE, indent); }
void TraceResult(const char* name, int32_t result) { Trace().Number(name, result, "Out"); }

}  // namespace

// The settings of one side that the page steps read.
struct ImageProcessor::SideSettings {
    // binary holds a BinarisationMethod value; gray and colour hold ToneSetting values.
    int32_t binary, gray, colour;
    int32_t binarySensitivity, binaryBrightness, binaryInvert, binaryThreshold;
    int32_t grayInvert, grayBrightness, grayContrast, grayThreshold;
    int32_t colourInvert, colourBrightness, colourContrast;
};

// The processor is built at the first call, which is also when the library entries are asked for.
// Later calls return the same object, so its callers share one page buffer and one set of job
// state.
ImageProcessor& ImageSteps() {
    static ImageProcessor steps(Libraries().Entries());
    return steps;
}

// Brings the front or back fields into one shape, so that the steps after it need not ask which
// side they work on. Rotation is not among them: it depends on both sides together and is worked
// out in RotationOf.
ImageProcessor::SideSettings ImageProcessor::SideOf(const ScanJobSettings& s, bool front) {
    if (front) {
        return SideSettings{
            .binary = s.FrontBinary,
            .gray = s.FrontGray,
            .colour = s.FrontColor,
            .binarySensitivity = s.FrontBinarySensitivity,
            .binaryBrightness = s.FrontBinaryBrightness,
            .binaryInvert = s.FrontBinaryInvert,
            .binaryThreshold = s.FrontBinaryThreshold,
            .grayInvert = s.FrontGrayInvert,
            .grayBrightness = s.FrontGrayBrightness,
            .grayContrast = s.FrontGrayContrast,
            .grayThreshold = s.FrontGrayThreshold,
            .colourInvert = s.FrontColorInvert,
            .colourBrightness = s.FrontColorBrightness,
            .colourContrast = s.FrontColorContrast,
        };
    }
    return SideSettings{
        .binary = s.BackBinary,
        .gray = s.BackGray,
        .colour = s.BackColor,
        .binarySensitivity = s.BackBinarySensitivity,
        .binaryBrightness = s.BackBinaryBrightness,
        .binaryInvert = s.BackBinaryInvert,
        .binaryThreshold = s.BackBinaryThreshold,
        .grayInvert = s.BackGrayInvert,
        .grayBrightness = s.BackGrayBrightness,
        .grayContrast = s.BackGrayContrast,
        .grayThreshold = s.BackGrayThreshold,
        .colourInvert = s.BackColorInvert,
        .colourBrightness = s.BackColorBrightness,
        .colourContrast = s.BackColorContrast,
    };
}

// Must come before the pages of a job. Besides passing the settings on, it puts the job's own
// state back to its start: automatic rotation goes through DoAutoOrientation again, and page 1
// counts as the first of the stack for the imprinter.
void ImageProcessor::SetJobSettings(const ScanJobSettings& settings, int32_t feedMode, uint32_t usbId) {
    const DeviceAbility& ability = ModelGlobals().ability;
    BeginJob(usbId, static_cast<uint8_t>(feedMode),
             BackgroundReferenceOf(ability, static_cast<uint8_t>(feedMode)), settings);
    std::copy(std::begin(ability.HalftonePatterns), std::end(ability.HalftonePatterns), m_halftonePatterns);
    m_libraryOrients = false;
    m_stackPagesBefore = 0;
}

// Copies the page and leaves the source as it was; TakeScanImage is the variant that swaps buffers
// instead. A tone still pending from the previous page is dropped first, or its table would be
// applied to this one.
int32_t ImageProcessor::ScanImageInfo(const uint8_t* source, uint32_t byteCount, const ImageFrame& frame,
                                      int32_t pageNumber) {
    TraceStep("ScanImageInfo", "In ");
    m_window = frame;
    m_pageNumber = pageNumber;
    m_bTonePending = false;
    // The buffer grows but does not shrink here, so its size is a capacity and may exceed the
    // page. ImageByteCount of the window tells how much of it is the page.
    if (m_image.size() < byteCount) m_image.resize(byteCount);
    const uint32_t size = ImageByteCount(frame);
    if (!source || m_image.empty()) {
        TraceResult("ScanImageInfo", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    // A frame that promises more than the buffer holds, or than the source delivered, is no
    // page: handing on part of one, or bytes of another, would lose it without a word.
    if (size > m_image.size() || size > byteCount) {
        char sizes[64];
        snprintf(sizes, sizeof sizes, "Capacity = %u, Size = %u", static_cast<unsigned>(m_image.size()),
                 static_cast<unsigned>(size));
        Trace().Text("************* Unexpected size *************", sizes);
        TraceResult("ScanImageInfo", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    memcpy(m_image.data(), source, size);
    TraceResult("ScanImageInfo", 0);
    return 0;
}

// Takes the page over without copying it, at the price of the source's contents: after success the
// source holds old bytes of this object. When the page is refused, the source is left untouched.
int32_t ImageProcessor::TakeScanImage(std::vector<uint8_t>& source, const ImageFrame& frame,
                                      int32_t pageNumber) {
    TraceStep("ScanImageInfo", "In ");
    m_window = frame;
    m_pageNumber = pageNumber;
    m_bTonePending = false;
    const uint32_t size = ImageByteCount(frame);
    if (source.empty()) {
        TraceResult("ScanImageInfo", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    if (size > source.size()) {
        char sizes[64];
        snprintf(sizes, sizeof sizes, "Capacity = %u, Size = %u", static_cast<unsigned>(source.size()),
                 static_cast<unsigned>(size));
        Trace().Text("************* Unexpected size *************", sizes);
        TraceResult("ScanImageInfo", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    // The source keeps its size: for a scan buffer, that is what the next scan may fill.
    const size_t sourceSize = source.size();
    // With a source of 5000 bytes and a page buffer of 3000, the page buffer ends up with the 5000
    // and the source gets the 3000, then grows back to 5000.
    m_image.swap(source);
    source.resize(sourceSize);
    TraceResult("ScanImageInfo", 0);
    return 0;
}

// Hands out a pointer into the processor's own buffer, not a copy. It holds until the buffer is
// freed, swapped or resized, so the caller must be done with it before the next page is taken.
void ImageProcessor::CopyXferImage(uint8_t** image, ImageFrame* frame, const PendingTone** tone) {
    // A caller that passes tone takes on applying the table itself: the bytes are still without it
    // and the tone stays pending. A null result there means the bytes are final.
    if (tone != nullptr) {
        *tone = m_bTonePending ? &m_tone : nullptr;
    } else if (m_bTonePending) {
        // A caller that cannot take a table gets finished bytes. Clearing the flag afterwards
        // keeps a second call from applying the curve twice.
        ApplyLookupTable(m_image.data(), m_tone.byteCount, m_tone.table);
        m_bTonePending = false;
    }
    *image = m_image.empty() ? nullptr : m_image.data();
    *frame = m_window;
}

void ImageProcessor::FreeXferImage() {
    TraceStep("FreeXferImage", "In ");
    m_bTonePending = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do. Until
    // another page is taken, ImageProcessing then answers NO_IMAGE.
    std::vector<uint8_t>().swap(m_image);
    TraceStep("FreeXferImage", "Out");
}

// Runs the page in place through the steps, with description carrying its current type, size and
// resolution from one to the next. mode is the type the host wants, which may differ from what was
// scanned. A step that fails does not end the run; the page goes on as that step left it.
int32_t ImageProcessor::ImageProcessing(bool front, uint8_t mode) {
    TraceStep("ImageProcessing", "In ");
    m_bTonePending = false;
    if (m_image.empty() || ImageByteCount(m_window) > m_image.size()) {
        TraceResult("ImageProcessing", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    ImageDescription description = BuildImageDescription(m_window);
    const int32_t resolution = OutputResolutionOf(mode);
    const SideSettings side = SideOf(m_settings, front);

    // Reducing comes first and enlarging late, so the steps between them work on the smaller page.
    // For one page at most one of the two acts.
    ReduceResolution(description, resolution);
    if (mode != ImageType::BLACK_AND_WHITE) DoBackgroundProcessing(m_image.data(), description);
    const bool droppedOut = ConvertToOutputMode(description, mode, side);
    ApplyTone(description, mode, side, droppedOut, front);
    DespeckleImage(m_image.data(), description);
    DoLineRemoval(m_image.data(), description);
    Invert(description, mode, side);
    // This step and the next may replace or move the buffer, which is why m_image.data() is asked
    // for again at each call and not kept in a variable.
    EnlargeResolution(description, resolution);
    Rotate(description, front);
    DoMirror(m_image.data(), description);
    BarcodeDetection(m_image.data(), description);
    // Without ImprinterPrintAll just the first page of the stack qualifies: 0 pages before plus
    // page 1 gives 1, while page 2 gives 2 and is passed over.
    if (m_settings.ImprinterPrintAll || m_stackPagesBefore + m_pageNumber == 1)
        WatermarkImage(m_image.data(), description);

    // CopyXferImage reports m_window to the host, so the result has to be written back here. Until
    // this point the window still describes the page as it was scanned.
    m_window.ImageType = description.ImageType;
    m_window.Width = description.Width;
    m_window.Length = description.Length;
    m_window.Resolution = static_cast<uint16_t>(description.XResolution);
    // Every step keeps its page inside the buffer; a library that did not would hand the host
    // another page's bytes.
    if (ImageByteCount(m_window) > m_image.size()) {
        TraceResult("ImageProcessing", DeviceCode::NO_IMAGE);
        return DeviceCode::NO_IMAGE;
    }
    TraceResult("ImageProcessing", 0);
    return 0;
}

// A setting of 0 or less switches scaling off, since both resolution steps return at once for it.
int32_t ImageProcessor::OutputResolutionOf(uint8_t mode) const {
    switch (mode) {
        case ImageType::BLACK_AND_WHITE:
            return m_settings.BinaryResolution;
        case ImageType::GREY:
            return m_settings.GrayResolution;
        case ImageType::COLOUR:
            return m_settings.ColorResolution;
        default:
            return DEFAULT_OUTPUT_RESOLUTION;
    }
}

// The entry gets a copy of the description, which is taken over only when it answers 0, so a
// failing or absent entry cannot leave a half-changed size behind. It works inside m_image, so a
// caller whose result may be larger must call Reserve first.
int32_t ImageProcessor::RunPrimitive(const char* name, ImagePrimitiveProc entry,
                                     ImageDescription& description, bool traced) {
    if (traced) TraceStep(name, "In ");
    ImageDescription result = description;
    const int32_t answer = entry ? entry(m_image.data(), &result) : STEP_ENTRY_MISSING;
    if (answer == 0) description = result;
    if (traced) TraceResult(name, answer);
    return answer;
}

// May move the buffer, which makes pointers taken from it earlier invalid.
void ImageProcessor::Reserve(size_t bytes) {
    if (m_image.size() < bytes) m_image.resize(bytes);
}

void ImageProcessor::ReduceResolution(ImageDescription& description, int32_t resolution) {
    // The test for 0 or less must stand before the cast, which would turn a negative number into a
    // huge one. A 300 dpi page with a setting of 200 goes on; one scanned at 200 returns here.
    if (resolution <= 0 || static_cast<uint32_t>(resolution) >= description.XResolution) return;
    TraceStep("DeleteXYPixel", "In ");
    ImageDescription result = description;
    const int32_t answer = m_entries.DeleteXYPixel
                               ? m_entries.DeleteXYPixel(m_image.data(), m_image.data(), resolution,
                                                         static_cast<int32_t>(description.Length), &result)
                               : STEP_ENTRY_MISSING;
    if (answer == 0) description = result;
    TraceResult("DeleteXYPixel", answer);
}

// True means that colour drop-out has already made the output page; ApplyTone then leaves a grey
// page alone.
bool ImageProcessor::ConvertToOutputMode(ImageDescription& description, uint8_t mode,
                                         const SideSettings& side) {
    if (DoColorDropOut(m_image.data(), description, mode) == 0) return true;
    if (description.ImageType == ImageType::COLOUR && mode != ImageType::COLOUR) {
        RunPrimitive("ColorToGray", m_entries.ColorToGray, description, false);
    }
    // Looks at the description as the step above left it: a colour page becomes grey and then
    // bitonal in the same call. If ColorToGray failed, the page is still colour and is not handed
    // to Binarise.
    if (description.ImageType == ImageType::GREY && mode == ImageType::BLACK_AND_WHITE) {
        Binarise(description, side);
    }
    return false;
}

void ImageProcessor::Binarise(ImageDescription& description, const SideSettings& side) {
    // Used when the dynamic threshold fails and for the conversion after halftoning; a fixed
    // threshold replaces it with the side's own setting.
    int32_t threshold = DEFAULT_THRESHOLD;
    if (side.binary == BinarisationMethod::DYNAMIC_THRESHOLD ||
        side.binary == BinarisationMethod::DYNAMIC_THRESHOLD_ADVANCED) {
        const bool advanced = side.binary == BinarisationMethod::DYNAMIC_THRESHOLD_ADVANCED;
        // Success means the page is bitonal already. Otherwise the code falls through to GrayToBW,
        // so the host still gets a bitonal page if that entry works.
        if (DoDynamicThreshold(m_image.data(), description, advanced, side.binarySensitivity) == 0) return;
    } else {
        // Brightness has to be applied while the page still has grey levels; after the conversion
        // a pixel is a single bit.
        if (side.binaryBrightness != 0) {
            uint8_t table[256];
            BuildToneCurve(table, side.binaryBrightness, 0, TONE_HIGH, TONE_LOW, GAMMA_LINEAR, false);
            ApplyLookupTable(m_image.data(), description.BytesPerLine * description.Length, table);
        }
        if (side.binary > BinarisationMethod::FIXED_THRESHOLD) {
            HalftoneImage(m_image.data(), description, side.binary);
        } else {
            threshold = side.binaryThreshold;
        }
    }
    ImageDescription result = description;
    if (m_entries.GrayToBW && m_entries.GrayToBW(m_image.data(), &result, threshold) == 0)
        description = result;
}

// Builds one table of 256 entries, one for each value of a sample, and gives it to ApplyToneTable
// or applies it directly. Bitonal output returns without a change, because its brightness was
// dealt with in Binarise.
void ImageProcessor::ApplyTone(ImageDescription& description, uint8_t mode, const SideSettings& side,
                               bool droppedOut, bool front) {
    const uint32_t bytes = description.BytesPerLine * description.Length;
    uint8_t page[256];
    if (mode == ImageType::COLOUR) {
        BuildToneCurve(page, side.colourBrightness, side.colourContrast, TONE_HIGH, TONE_LOW, GAMMA_PAGE,
                       false);
        if (side.colour == ToneSetting::DOCUMENT || side.colour == ToneSetting::PHOTO) {
            // The tone's curve first, then brightness and contrast without a gamma.
            const uint8_t* curve =
                side.colour == ToneSetting::DOCUMENT ? TONE_CURVE_DOCUMENT : TONE_CURVE_PHOTO;
            uint8_t linear[256];
            BuildToneCurve(linear, side.colourBrightness, side.colourContrast, TONE_HIGH, TONE_LOW,
                           GAMMA_LINEAR, false);
            // Joins two curves into one table, so the page is passed over once. The order counts:
            // if curve[100] is 120, a sample of 100 ends as linear[120].
            for (int i = 0; i < 256; ++i) page[i] = linear[curve[i]];
        }
        ApplyToneTable(description, mode, side, front, page);
        return;
    }
    if (mode != ImageType::GREY || droppedOut) return;
    BuildToneCurve(page, side.grayBrightness, side.grayContrast, TONE_HIGH, TONE_LOW, GAMMA_PAGE, false);
    switch (side.gray) {
        case ToneSetting::NORMAL:
            ApplyToneTable(description, mode, side, front, page);
            break;
        case ToneSetting::PHOTO:
            // Applied at once and not left pending, because DoGrayQuality works on the pixels next
            // and has to see the toned page.
            ApplyLookupTable(m_image.data(), bytes, page);
            DoGrayQuality(m_image.data(), description, 1, side.grayThreshold);
            break;
        case ToneSetting::DOCUMENT:
            DoGrayQuality(m_image.data(), description, 0, side.grayThreshold);
            break;
        default:
            break;
    }
}

// Puts the table off when no later step needs the toned bytes, so that CopyXferImage can hand it
// to the caller or apply it then. Otherwise it changes the page now.
void ImageProcessor::ApplyToneTable(const ImageDescription& description, uint8_t mode,
                                    const SideSettings& side, bool front, const uint8_t (&table)[256]) {
    const uint32_t bytes = description.BytesPerLine * description.Length;
    if (!LaterStepsLeavePixels(description, mode, side, front)) {
        ApplyLookupTable(m_image.data(), bytes, table);
        return;
    }
    // Copied because the table passed in is a local array of ApplyTone and is gone when that
    // returns. The byte count can be fixed here too, as deferral requires that no later step
    // resizes the page.
    std::copy(std::begin(table), std::end(table), m_tone.table);
    m_tone.byteCount = bytes;
    m_bTonePending = true;
}

// Whether every step after the tone leaves the page's bytes alone and does not read them, each
// by the condition it acts on. A step added after the tone belongs here too.
bool ImageProcessor::LaterStepsLeavePixels(const ImageDescription& description, uint8_t mode,
                                           const SideSettings& side, bool front) const {
    const int32_t invert = mode == ImageType::GREY ? side.grayInvert : side.colourInvert;
    const int32_t resolution = OutputResolutionOf(mode);
    // Reducing is not tested, since it has run before the tone. Barcode detection is, although it
    // changes no size: it would otherwise read the page without its tone. RotationOf is used
    // instead of the raw setting, so the extra half turn of a back side counts as well.
    return mode != ImageType::BLACK_AND_WHITE && description.ImageType != ImageType::BLACK_AND_WHITE &&
           invert == 0 &&                                                                       // Invert
           !(resolution > 0 && static_cast<uint32_t>(resolution) > description.XResolution) &&  // enlarging
           RotationOf(front) == RotationSetting::NONE && !m_settings.Mirror &&
           m_settings.BarcodeDetection == 0 && !m_settings.DigitalImprinter;
}

// Goes by the mode asked for, not by the type the page has reached.
void ImageProcessor::Invert(const ImageDescription& description, uint8_t mode, const SideSettings& side) {
    const int32_t invert = mode == ImageType::BLACK_AND_WHITE ? side.binaryInvert
                           : mode == ImageType::GREY          ? side.grayInvert
                                                              : side.colourInvert;
    if (invert) InvertImage(m_image.data(), description.BytesPerLine * description.Length);
}

void ImageProcessor::InvertImage(uint8_t* image, uint32_t byteCount) {
    TraceStep("InvertImage", "In ");
    // One operation serves the different page types: a grey sample 0x10 becomes 0xEF, and in a
    // bitonal page eight pixels turn over at once, together with the padding bits at the end of a
    // row.
    for (uint32_t i = 0; i < byteCount; ++i) image[i] = static_cast<uint8_t>(~image[i]);
    TraceStep("InvertImage", "Out");
}

void ImageProcessor::EnlargeResolution(ImageDescription& description, int32_t resolution) {
    // The last condition keeps the division below from meeting a resolution of 0.
    if (resolution <= 0 || static_cast<uint32_t>(resolution) <= description.XResolution ||
        description.XResolution == 0)
        return;
    // From 200 to 300 dpi the factor is 1.5, so 1700 by 2200 pixels become 2550 by 3300. Fractions
    // of a pixel are cut off.
    const double factor = static_cast<double>(resolution) / description.XResolution;
    const uint32_t width = static_cast<uint32_t>(description.Width * factor);
    const uint32_t length = static_cast<uint32_t>(description.Length * factor);
    // A second buffer is needed because the larger page would overwrite rows that have not been
    // read yet.
    std::vector<uint8_t> enlarged(static_cast<size_t>(BytesPerLineOf(description.ImageType, width)) * length);

    TraceStep("InsertXYPixel", "In ");
    ImageDescription result = description;
    const int32_t answer =
        m_entries.InsertXYPixel
            ? m_entries.InsertXYPixel(enlarged.data(), m_image.data(), static_cast<int32_t>(width),
                                      static_cast<int32_t>(length), &result)
            : STEP_ENTRY_MISSING;
    TraceResult("InsertXYPixel", answer);
    // On failure the new buffer is dropped and the page goes on at its old resolution.
    if (answer != 0) return;
    description = result;
    // Copying back when the result fits keeps the larger buffer for later pages; swapping is for a
    // result that has outgrown it. Either way m_image does not get smaller.
    if (enlarged.size() <= m_image.size()) {
        memcpy(m_image.data(), enlarged.data(), enlarged.size());
    } else {
        m_image.swap(enlarged);
    }
}

int32_t ImageProcessor::RotationOf(bool front) const {
    const int32_t rotation = m_settings.Rotation;
    // The back of a sheet turned over its short edge lies upside down: half a turn more.
    if (front || !m_settings.FrontCount || !m_settings.BackCount || !m_settings.FlipSide) return rotation;
    // Adds 180 degrees: a clockwise quarter turn becomes 270, which is the counter-clockwise one,
    // and a half turn cancels out to none. The automatic setting passes through unchanged.
    switch (rotation) {
        case RotationSetting::NONE:
            return RotationSetting::HALF_TURN;
        case RotationSetting::CLOCKWISE:
            return RotationSetting::COUNTER_CLOCKWISE;
        case RotationSetting::HALF_TURN:
            return RotationSetting::NONE;
        case RotationSetting::COUNTER_CLOCKWISE:
            return RotationSetting::CLOCKWISE;
        default:
            return rotation;
    }
}

void ImageProcessor::Rotate(ImageDescription& description, bool front) {
    const int32_t rotation = RotationOf(front);
    // A quarter turn of a bitonal page may need more bytes than the page had (rows are padded
    // to whole bytes).
    const auto reserveTurned = [&] {
        // Width and Length change places here because the description is still that of the
        // unturned page. A bitonal page of 16 by 9 pixels takes 2 bytes by 9 rows, 18 in all;
        // turned, its 9-pixel rows still take 2 bytes each, and 16 of them make 32.
        Reserve(static_cast<size_t>(BytesPerLineOf(description.ImageType, description.Length)) *
                description.Width);
    };
    switch (rotation) {
        case RotationSetting::CLOCKWISE:
            reserveTurned();
            RunPrimitive("RotateCW90Image", m_entries.RotateCW90Image, description, true);
            break;
        case RotationSetting::HALF_TURN:
            RunPrimitive("Rotate180Image", m_entries.Rotate180Image, description, true);
            break;
        case RotationSetting::COUNTER_CLOCKWISE:
            reserveTurned();
            RunPrimitive("RotateCCW90Image", m_entries.RotateCCW90Image, description, true);
            break;
        case RotationSetting::AUTOMATIC:
            // Gets the vector itself and not a pointer to its bytes, so the step is able to resize
            // it.
            if (!m_libraryOrients) DoAutoOrientation(m_image, description);
            break;
        default:
            break;
    }
}

void ImageProcessor::DoMirror(uint8_t* image, ImageDescription& description) {
    if (!m_settings.Mirror) return;
    // In a row whose width is no multiple of 8 the last byte holds padding bits, which mirroring
    // would bring to the front edge. A width of 1703 leaves 7 over and goes through
    // DoPixelBoundary first; 1704 does not need it.
    if (description.ImageType == ImageType::BLACK_AND_WHITE && description.Width % PIXEL_BOUNDARY != 0 &&
        m_entries.DoPixelBoundary) {
        ImageDescription widened = description;
        if (m_entries.DoPixelBoundary(image, image, PIXEL_BOUNDARY, &widened) == 0) description = widened;
    }
    Trace().Number("DoMirror", TRACE_NO_VALUE);
    ImageDescription result = description;
    // Runs even if the boundary step failed, then with the description unchanged. If the entry is
    // absent or fails, the description stays as it was and processing goes on.
    if (m_entries.MirrorImage && m_entries.MirrorImage(image, &result) == 0) description = result;
}
