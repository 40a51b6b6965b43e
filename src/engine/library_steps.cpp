// The image steps that the image-step library does, and the block they fill for it.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/trace_log.h"
#include "settings/tags/dropout_tags.h"

namespace {

// What BackgroundProcess is to do: remove the background and fill it white or with the paper's
// own colour, or smooth it, automatically or against moire.
namespace BackgroundStep {
constexpr uint8_t REMOVE_FILL_WHITE = 0xF1;
constexpr uint8_t REMOVE_FILL_AUTOMATIC = 0xF3;
constexpr uint8_t SMOOTH_AUTOMATIC = 0x30;
constexpr uint8_t SMOOTH_MOIRE = 0x31;
}  // namespace BackgroundStep

constexpr uint8_t DROP_OUT_BY_MODE = 0x81;
constexpr uint8_t DROP_OUT_PLAIN = 0x41;
constexpr uint8_t DROP_OUT_DEFAULT_THRESHOLD = 10;
constexpr uint8_t DROP_OUT_THRESHOLD_CENTRE = 0x80;
constexpr uint8_t GREY_DROP_OUT_NAMED_COLOUR = 2;
constexpr uint8_t GREY_DROP_OUT_CUSTOM_COLOUR = 0;
constexpr uint8_t GREY_DROP_OUT_SENSITIVITY = 0xF7;
constexpr size_t DROP_OUT_COLOUR_TABLE_SIZE = 15;

constexpr uint8_t THRESHOLD_MODE_PLAIN = 1;
constexpr uint8_t THRESHOLD_MODE_ADVANCED = 10;
constexpr uint8_t THRESHOLD_MODE_DROP_OUT = 0;

constexpr int32_t DESPECKLE_MAX_RADIUS = 30;
constexpr int32_t DESPECKLE_MAX_COUNT = 255;

constexpr int32_t BLANK_PAGE_BY_SIZE = 2;
constexpr uint8_t BLANK_PAGE_SIZE_THRESHOLD = 128;

constexpr int32_t ORIENTATION_BY_TEXT = 2;
constexpr uint8_t ORIENTATION_MODE_PLAIN = 1;
constexpr uint8_t ORIENTATION_MODE_TEXT = 6;

// Clamps before it narrows, so a setting out of range saturates instead of wrapping: 300 gives 255
// and -5 gives 0, where a bare cast would give 44 and 251.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The drop-out settings of one output mode.
struct DropOutSettings {
    int32_t colour, mode, threshold, red, green, blue;
};

// Any output type other than black and white gets the grey settings, colour included;
// DoColorDropOut turns colour output away before it uses them. The braces fill the struct by
// position, so their order must match its fields: colour, mode, threshold, red, green, blue.
DropOutSettings DropOutOf(const ScanJobSettings& s, uint8_t outputType) {
    if (outputType == ImageType::BLACK_AND_WHITE) {
        return {s.BinaryDropout,    s.BinaryDropoutMode,  s.BinaryDropoutThreshold,
                s.BinaryDropoutRed, s.BinaryDropoutGreen, s.BinaryDropoutBlue};
    }
    return {s.GrayDropout,    s.GrayDropoutMode,  s.GrayDropoutThreshold,
            s.GrayDropoutRed, s.GrayDropoutGreen, s.GrayDropoutBlue};
}

// Taking a reference to exactly four bytes makes the compiler refuse a field of another size. The
// order is red, green, blue, with the tolerance last.
void SetCustomColour(uint8_t (&place)[4], const DropOutSettings& dropOut) {
    place[0] = Byte(dropOut.red);
    place[1] = Byte(dropOut.green);
    place[2] = Byte(dropOut.blue);
    place[3] = CUSTOM_COLOUR_TOLERANCE;
}

// One call of a step between its "In " and "Out" trace lines; the second carries the answer and
// the status word. The steps of the device scan thread mark their lines as its own.
struct StepTrace {
    const char* in = "In ";
    const char* out = "Out";
};
constexpr StepTrace SCAN_THREAD_TRACE{"[Scan]In ", "[Scan]Out"};

// Runs one library entry and returns its answer, with the status word handed back through
// `status`. A null entry is not called: the answer is then STEP_ENTRY_MISSING and the status stays
// 0. The entry gets the address of the caller's own block, so that values it writes there, such as
// OutputWidth, can be read after the call.
int32_t CallStep(const char* name, ImageStepProc entry, void* image, void* output, ImageParamBlock& block,
                 void* fourth, int32_t& status, StepTrace trace = {}) {
    Trace().Number(name, TRACE_NO_VALUE, trace.in);
    // Cleared first, so that an entry that writes no status leaves 0 and not the value of an
    // earlier call.
    status = 0;
    const int32_t result = entry ? entry(image, output, &block, fourth, &status) : STEP_ENTRY_MISSING;
    // Two 32-bit numbers take at most 11 characters each; with the 9 between them and the end mark
    // that makes 32, so the text is not cut.
    char answer[48];
    snprintf(answer, sizeof answer, "%d, status %d", static_cast<int>(result), static_cast<int>(status));
    Trace().Text(name, answer, trace.out);
    return result;
}

// In place: the library leaves its result in the image's own buffer, so the pointer it is given
// is not read back.
int32_t CallStepInPlace(const char* name, ImageStepProc entry, uint8_t* image, ImageParamBlock& block,
                        void* fourth = nullptr, StepTrace trace = {}) {
    // Starting the output pointer at the image names one buffer as both source and destination.
    // The status word ends here; a step that needs it goes through CallStep directly.
    void* imagePointer = image;
    int32_t status = 0;
    return CallStep(name, entry, image, &imagePointer, block, fourth, status, trace);
}

}  // namespace

// Averages the three reference bytes of the paper source in use; a feed mode other than FLATBED
// takes the feeder's. The sum is formed as an int, so three times 255 does not overflow, and the
// division drops the remainder: 200, 210 and 221 add up to 631 and give 210.
uint8_t BackgroundReferenceOf(const DeviceAbilityRecord& ability, uint8_t feedMode) {
    const uint8_t* reference =
        feedMode != FeedMode::FLATBED ? ability.FeederReference : ability.FlatbedReference;
    return static_cast<uint8_t>((reference[0] + reference[1] + reference[2]) / 3);
}

// Puts the low word of the id first and the high word after it, each as four hexadecimal digits:
// 0x12345678 becomes "56781234".
void SetBlockDeviceId(ImageParamBlock& block, uint32_t usbId) {
    snprintf(block.DeviceId, sizeof block.DeviceId, "%04X%04X", static_cast<unsigned>(usbId & 0xFFFF),
             static_cast<unsigned>(usbId >> 16));
}

// Sets the format and the channel count together, so that the two agree. A depth other than 1 or 8
// is taken as colour with three channels.
void SetBlockPixelFormat(ImageParamBlock& block, uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            block.PixelFormat = PixelFormat::BITONAL, block.Channels = 1;
            break;
        case 8:
            block.PixelFormat = PixelFormat::GREY, block.Channels = 1;
            break;
        default:
            block.PixelFormat = PixelFormat::COLOUR, block.Channels = 3;
            break;
    }
}

// Keeps the values that the steps of the job draw on: SetImageParams puts the first three into
// each block, and the steps read their switches from the settings. It therefore has to run before
// the first step.
void ImageProcessor::BeginJob(uint32_t usbId, uint8_t feedMode, uint8_t backgroundReference,
                              const ScanJobSettings& settings) {
    m_usbId = usbId;
    m_feedMode = feedMode;
    m_backgroundReference = backgroundReference;
    m_settings = settings;
}

// Builds a new block from the job's values and the image's description, then overwrites the
// destination with it, or m_block when none is given. Nothing an earlier step set survives this,
// so a step must fill in its own fields after the call, not before it.
void ImageProcessor::SetImageParams(const ImageDescription& description, ImageParamBlock* destination) {
    ImageParamBlock block{};
    SetBlockDeviceId(block, m_usbId);
    block.FeedMode = m_feedMode;
    block.BackgroundReference = m_backgroundReference;
    block.Width = description.Width;
    block.Length = description.Length;
    block.BitsPerPixel = description.BitsPerPixel;
    block.BytesPerLine = description.BytesPerLine;
    SetBlockPixelFormat(block, description.BitsPerPixel);
    block.XResolution = static_cast<uint16_t>(description.XResolution);
    block.YResolution = static_cast<uint16_t>(description.YResolution);
    block.Options |= OPTIONS_ALWAYS;
    *(destination ? destination : &m_block) = block;
}

// Answers 0 when the library succeeds and also when the step is skipped, which happens when the
// setting is off or the image is black and white. The description stays valid, as the result has
// the same place and shape.
int32_t ImageProcessor::DoBackgroundProcessing(uint8_t* image, const ImageDescription& description) {
    if (!m_settings.BackgroundProcessing || description.ImageType == ImageType::BLACK_AND_WHITE) return 0;
    SetImageParams(description);
    m_block.PageNumber = static_cast<uint16_t>(m_pageNumber);
    m_block.BackgroundSensitivity = Byte(m_settings.BackgroundSensitivity);
    m_block.GreyLevel = NO_VALUE_BYTE;
    m_block.BackgroundLevelWord = NO_VALUE_WORD;
    m_block.BackgroundLevelByte = NO_VALUE_BYTE;
    // The settings keep the removal's fill colour in BackgroundSmooth and the smoothing's mode
    // in BackgroundRemoval (one combo box serves both).
    if (m_settings.BackgroundProcessing == BackgroundProcessingMode::REMOVAL) {
        m_block.BackgroundMode = m_settings.BackgroundSmooth ? BackgroundStep::REMOVE_FILL_AUTOMATIC
                                                             : BackgroundStep::REMOVE_FILL_WHITE;
    } else {
        // Any other non-zero mode arrives here; zero has already returned at the top.
        m_block.BackgroundMode =
            m_settings.BackgroundRemoval ? BackgroundStep::SMOOTH_MOIRE : BackgroundStep::SMOOTH_AUTOMATIC;
    }
    return CallStepInPlace("DoBackgroundProcessing", m_entries.BackgroundProcess, image, m_block);
}

// Makes a grey or black-and-white image out of a colour one, in the same buffer, and updates the
// description to match. DROP_OUT_NOT_RUN means that image and description are untouched: the
// output is to be colour, the source is not colour, or no drop-out colour is set.
int32_t ImageProcessor::DoColorDropOut(uint8_t* image, ImageDescription& description, uint8_t outputType) {
    const DropOutSettings dropOut = DropOutOf(m_settings, outputType);
    if (outputType == ImageType::COLOUR || description.ImageType != ImageType::COLOUR ||
        dropOut.colour == 0) {
        return DROP_OUT_NOT_RUN;
    }
    const bool custom = dropOut.colour == DropoutKind::Custom;
    // Only a named colour with a non-zero mode uses the threshold of the settings. With mode 1 and
    // a threshold of 40, a named colour gives 40, while a custom colour gives the default of 10,
    // as mode 0 does for either kind.
    const uint8_t threshold =
        dropOut.mode == 0 || custom ? DROP_OUT_DEFAULT_THRESHOLD : Byte(dropOut.threshold);
    const uint8_t flags = dropOut.mode ? DROP_OUT_BY_MODE : DROP_OUT_PLAIN;

    SetImageParams(description);
    if (outputType == ImageType::BLACK_AND_WHITE) {
        m_block.ThresholdMode = THRESHOLD_MODE_DROP_OUT;
        m_block.BitonalDropoutFlags = flags;
        m_block.BitonalDropoutLevel = NO_VALUE_BYTE;
        m_block.ThresholdCentre = DROP_OUT_THRESHOLD_CENTRE;
        m_block.BitonalDropoutColour = Byte(dropOut.colour);
        m_block.FormatWord = FormatWord::TO_BITONAL;
        // Set before the call and read back after it as the line length of the result, so a value
        // the library writes here is taken over.
        m_block.BitonalBytesPerLine =
            static_cast<uint16_t>(BytesPerLineOf(ImageType::BLACK_AND_WHITE, description.Width));
        m_block.BitonalDropoutThreshold = threshold;
        if (custom) SetCustomColour(m_block.BitonalDropoutCustomColour, dropOut);
    } else {
        m_block.FormatWord = FormatWord::TO_GREY;
        m_block.GreyMode = custom ? GREY_DROP_OUT_CUSTOM_COLOUR : GREY_DROP_OUT_NAMED_COLOUR;
        m_block.GreyDropoutFlags = flags;
        m_block.GreyDropoutThreshold = threshold;
        m_block.GreySensitivity = GREY_DROP_OUT_SENSITIVITY;
        m_block.GreyLevel = NO_VALUE_BYTE;
        m_block.GreyDropoutColour = Byte(dropOut.colour);
        if (custom) SetCustomColour(m_block.GreyDropoutCustomColour, dropOut);
    }
    // Goes to the library as the fourth argument. Bytes without a colour stay 0xFF; a custom
    // colour fills the first three, so pure red gives 0xFF, 0, 0 and then twelve times 0xFF.
    uint8_t colourTable[DROP_OUT_COLOUR_TABLE_SIZE];
    memset(colourTable, 0xFF, sizeof colourTable);
    if (custom) {
        colourTable[0] = Byte(dropOut.red), colourTable[1] = Byte(dropOut.green),
        colourTable[2] = Byte(dropOut.blue);
    }

    const int32_t result =
        CallStepInPlace("DoColorDropOut", m_entries.AdvColorDrop2, image, m_block, colourTable);
    // Leaving here keeps the description of the colour image, since it is changed only after a
    // success.
    if (result != 0) return result;
    description.ImageType = outputType;
    description.BitsPerPixel = BitsPerPixelOf(outputType);
    if (outputType == ImageType::BLACK_AND_WHITE) {
        // Black and white takes its width from what the library reports in the block. Grey keeps
        // the width it had and only gets a shorter line.
        description.Width = m_block.OutputWidth;
        description.BytesPerLine = m_block.BitonalBytesPerLine;
    } else {
        // One byte a pixel now, where the colour image had three.
        description.BytesPerLine = BytesPerLineOf(ImageType::GREY, description.Width);
    }
    return 0;
}

// Converts the image to black and white in its own buffer. It tests neither a setting nor the type
// of the source, so the caller decides when it may run. A non-zero answer from the library leaves
// the description as it was.
int32_t ImageProcessor::DoDynamicThreshold(uint8_t* image, ImageDescription& description, bool advanced,
                                           int32_t sensitivity) {
    SetImageParams(description);
    m_block.FormatWord = FormatWord::TO_BITONAL;
    m_block.ThresholdMode = advanced ? THRESHOLD_MODE_ADVANCED : THRESHOLD_MODE_PLAIN;
    if (advanced) Trace().Text("DoDynamicThreshold", "Advanced Mode");
    m_block.BitonalDropoutColour = 0;
    m_block.ThresholdCentre = DROP_OUT_THRESHOLD_CENTRE;
    m_block.BitonalBytesPerLine = static_cast<uint16_t>(description.Width / 8);
    m_block.ThresholdSensitivity = Byte(sensitivity);
    const int32_t result = CallStepInPlace("DoDynamicThreshold", m_entries.lThreshold, image, m_block);
    if (result != 0) return result;
    description.ImageType = ImageType::BLACK_AND_WHITE;
    description.BitsPerPixel = BitsPerPixelOf(ImageType::BLACK_AND_WHITE);
    // Must be stored before the line length below, which is worked out from this new width and not
    // from the width of the source.
    description.Width = m_block.OutputWidth;
    description.BytesPerLine = BytesPerLineOf(ImageType::BLACK_AND_WHITE, description.Width);
    return 0;
}

// `flag` goes into the block as it is, while the sensitivity is clamped to a byte. The library's
// answer is passed on unchanged.
int32_t ImageProcessor::DoGrayQuality(uint8_t* image, const ImageDescription& description, uint8_t flag,
                                      int32_t sensitivity) {
    SetImageParams(description);
    m_block.GreyMode = flag;
    m_block.GreySensitivity = Byte(sensitivity);
    m_block.GreyLevel = NO_VALUE_BYTE;
    Trace().Number("GrayMode", flag);
    return CallStepInPlace("DoGrayQuality", m_entries.GrayQuality, image, m_block);
}

// Works on black-and-white images only, so it has to come after the conversion to that type. A
// NoiseNumber of 0 switches it off, and a skipped step answers 0, like a successful one.
int32_t ImageProcessor::DespeckleImage(uint8_t* image, const ImageDescription& description) {
    if (m_settings.NoiseNumber == 0 || description.ImageType != ImageType::BLACK_AND_WHITE) return 0;
    SetImageParams(description);
    m_block.DespeckleOn = 1;
    // std::min sets the upper limit and Byte the lower one: a radius of 50 becomes 30, a count of
    // 400 becomes 255, and -1 becomes 0 in either field.
    m_block.DespeckleRadius = Byte(std::min(m_settings.NoiseRedius, DESPECKLE_MAX_RADIUS));
    m_block.DespeckleCount = Byte(std::min(m_settings.NoiseNumber, DESPECKLE_MAX_COUNT));
    return CallStepInPlace("DespeckleImage", m_entries.DoDespeckle, image, m_block);
}

// Like DespeckleImage, answers 0 without a call when it is switched off or the image is not black
// and white.
int32_t ImageProcessor::DoLineRemoval(uint8_t* image, const ImageDescription& description) {
    if (m_settings.LineRemoval == 0 || description.ImageType != ImageType::BLACK_AND_WHITE) return 0;
    SetImageParams(description);
    // Copies the pixel format that SetImageParams has just filled in, so it cannot move above that
    // call.
    m_block.FormatWord = m_block.PixelFormat;
    m_block.LineRemoval = Byte(m_settings.LineRemoval);
    // With LineRemoval at 1 no length is passed and the field keeps its initial value. Higher
    // values pass the length setting, converted from millimetres at DEVICE_UNITS_PER_INCH and not
    // at the image's resolution.
    if (m_settings.LineRemoval > 1) {
        m_block.LineRemovalLength =
            static_cast<uint16_t>(MillimetresToDots(m_settings.LineRemovalLength, DEVICE_UNITS_PER_INCH));
    }
    return CallStepInPlace("DoLineRemoval", m_entries.FormLinesRemoval, image, m_block);
}

// The library puts the turned page into a buffer of its own; the page is then copied back into
// `image`. A quarter turn swaps width and length, so both and the line length are set anew.
// `image` may grow but is never shrunk, so its size can exceed the bytes the page takes: callers
// must go by the description.
int32_t ImageProcessor::DoAutoOrientation(std::vector<uint8_t>& image, ImageDescription& description) {
    SetImageParams(description);
    m_block.PageNumber = static_cast<uint16_t>(m_pageNumber);
    m_block.OrientationMode = m_settings.AutoOrientationMode == ORIENTATION_BY_TEXT ? ORIENTATION_MODE_TEXT
                                                                                    : ORIENTATION_MODE_PLAIN;
    void* output = nullptr;
    int32_t status = 0;
    const int32_t result = CallStep("DoAutoOrientation", m_entries.AutoOrientation, image.data(), &output,
                                    m_block, nullptr, status);
    // The library's buffer goes back to it whatever becomes of the page.
    const auto freeMemory = [this](void* block) {
        if (m_entries.FreeMemory) m_entries.FreeMemory(block);
    };
    // Takes over the buffer before the result is tested, so that the error return and the normal
    // one both release it. A unique_ptr does not call its deleter for a null pointer, so no output
    // means no release.
    const std::unique_ptr<void, decltype(freeMemory)> turned(output, freeMemory);
    // A failure is reported by the status word when there is one: result -1 with status 5 gives 5,
    // and with status 0 gives -1.
    if (result != 0) return status != 0 ? status : result;
    if (!turned) return 0;  // the page stays as it lies

    const uint32_t width = m_block.OutputWidth;
    const uint32_t length = m_block.OutputLength;
    const uint32_t bytesPerLine = description.ImageType == ImageType::BLACK_AND_WHITE
                                      ? BytesPerLineOf(ImageType::BLACK_AND_WHITE, width)
                                      : width * m_block.Channels;
    // For a page 2480 wide and 3508 long with three channels, a line takes 7440 bytes and the page
    // 26,099,520.
    const size_t bytes = static_cast<size_t>(uint64_t{bytesPerLine} * length);
    // Growing may move the storage, so the address for the copy is fetched after it, and pointers
    // into `image` from before this call may no longer hold.
    if (image.size() < bytes) image.resize(bytes);
    memcpy(image.data(), turned.get(), bytes);
    description.Width = width;
    description.Length = length;
    description.BytesPerLine = bytesPerLine;
    return 0;
}

// The finding arrives in the status word and not in the answer, so `notColour` is set on every
// path, even when the answer is an error. `sensitivity` counts only together with
// `ignorePaperColour`; otherwise it is not passed on.
int32_t ImageProcessor::DoAutoColorDetection(uint8_t* image, const ImageDescription& description,
                                             int32_t sensitivity, bool ignorePaperColour, bool& notColour) {
    SetImageParams(description);
    m_block.FormatWord = FormatWord::COLOUR_DETECTION;
    if (ignorePaperColour) {
        Trace().Text("DoAutoColorDetection", "Ignore paper color");
        m_block.FormatWord |= FormatWord::IGNORE_PAPER_COLOUR;
        m_block.ColorDetectionSensitivity = Byte(sensitivity);
    }
    int32_t status = 0;
    const int32_t result = CallStep("DoAutoColorDetection", m_entries.AutoColorDetection, image, nullptr,
                                    m_block, nullptr, status);
    notColour = status == StepStatus::NO_COLOUR;
    return result;
}

int32_t ImageProcessor::DoBlankPageRemoval(uint8_t* image, const ImageDescription& description) {
    if (!m_settings.BlankPageRemoval) return 0;
    // A block of its own, so that this step, which marks its trace lines as the device scan
    // thread's, does not overwrite the m_block that other steps fill and read back.
    ImageParamBlock block;
    SetImageParams(description, &block);
    block.BlankPageThreshold = Byte(m_settings.BlankPageThreshold);
    // Judging by size replaces the threshold set just above with a fixed one, so this has to stay
    // after that assignment.
    if (m_settings.BlankPageRemoval == BLANK_PAGE_BY_SIZE) {
        block.BlankPageSize = static_cast<uint32_t>(m_settings.BlankPageSize);
        block.BlankPageThreshold = BLANK_PAGE_SIZE_THRESHOLD;
    }
    int32_t status = 0;
    const int32_t result = CallStep("DoBlankPageRemoval", m_entries.BlankPageDetection, image, nullptr, block,
                                    nullptr, status, SCAN_THREAD_TRACE);
    // A blank page takes precedence over the library's answer, even over an error; in any other
    // case the caller gets that answer.
    return status == StepStatus::BLANK_PAGE ? StepStatus::BLANK_PAGE : result;
}

// Needs AutoCrop as well as its own setting; with either one off it answers 0 and leaves the image
// alone. It uses a local block for the same reason as DoBlankPageRemoval.
int32_t ImageProcessor::DoPunchHoleRemoval(uint8_t* image, const ImageDescription& description) {
    if (!m_settings.AutoCrop || !m_settings.PunchHoleRemoval) return 0;
    ImageParamBlock block;
    SetImageParams(description, &block);
    block.FormatWord = block.PixelFormat;
    return CallStepInPlace("DoPunchHoleRemoval", m_entries.PunchHoleRemoval, image, block, nullptr,
                           SCAN_THREAD_TRACE);
}
