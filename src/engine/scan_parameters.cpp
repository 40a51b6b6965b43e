/*
 * Turns a batch's settings, the requested window and the scanner's ability record into the
 * parameter block sent to the scanner and the block describing the images to the image library.
 * CopySameNamedTags fills much of the settings record from the driver's tags.
 * BuildDeviceScanParams then settles window, feed and detection options, and writes the final
 * resolution and size back into the window. SubmitScanParameters, ScanBufferSizeOf and
 * SetLibraryBlock all work from its result, so it has to run first. Geometry travels in two units,
 * pixels at the scan resolution and 1/300 inch, and mixing them up gives wrong sizes without any
 * error.
 */
#include "engine/scan_parameters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/image_processor.h"
#include "engine/maker_libraries.h"
#include "engine/trace_log.h"
#include "settings/sdk_driver.h"

namespace {

// Either bit is enough: the test in BuildDeviceScanParams is for a nonzero overlap, and a match
// skips PlaceOnPaper.
constexpr uint32_t CAP1_FIXED_PLACEMENT = 0x8000 | 0x10000;  // the scanner places the window itself
constexpr uint32_t CAP2_ANY_MULTIFEED_REACTION = 0x7;
constexpr uint32_t CAP2_MULTIFEED_STOP = 0x1;
constexpr uint32_t CAP2_HELD_MULTIFEED = 0x40000;
// Unlike the capability masks above, both bits must be set together, so this one is compared for
// equality after masking.
constexpr uint32_t IMAGE_TYPE_COMPRESSED = 0x1000 | 0x10000;
// Sizes the selection array and caps the sensor count taken from the ability record, so the loop
// that fills the array cannot run past its end.
constexpr size_t MAX_ULTRASONIC_SENSORS = 8;

constexpr int32_t ORIENTATION_LANDSCAPE = 1;
constexpr int32_t ORIENTATION_TURNED = 2;
// A bit within FeedOrientation, whereas the two orientation values above are whole values of
// PageOrientation.
constexpr int32_t FEED_FROM_NEAR_CORNER = 0x1;
constexpr int32_t MULTIFEED_REACTION_ASK = 1;  // MultifeedReaction's "ask"

constexpr int32_t ROTATION_AUTOMATIC = 4;
constexpr int32_t AUTO_ORIENTATION_TEXT = 1;
constexpr int32_t AUTO_ORIENTATION_CONTENT = 2;

namespace CropFlag {
constexpr uint8_t CROP = 0x01;
constexpr uint8_t ALWAYS = 0x10;
constexpr uint8_t TWO_SIDES = 0x20;
constexpr uint8_t JOINED_SIDES = 0x40;
}  // namespace CropFlag
namespace CropMode {
constexpr uint8_t CROP = 1;
constexpr uint8_t CROP_AND_ORIENT = 2;
}  // namespace CropMode
namespace OrientationMode {
constexpr uint8_t TEXT = 1;
// The library's code differs from the setting's: AutoOrientationMode 2 becomes 6 here, while text
// is 1 on both sides. The setting therefore cannot be copied straight into the block.
constexpr uint8_t CONTENT = 6;
}  // namespace OrientationMode

// A size in 1/300 inch at the scan resolution.
int32_t AtResolution(int32_t units, int32_t resolution) { return units * resolution / DEVICE_UNITS_PER_INCH; }
// The inverse of AtResolution, but both truncate, so a round trip can lose a pixel: 101 pixels at
// 200 dpi give 151 units, which give back 100 pixels. The resolution is the divisor and must not
// be 0, and pixels times 300 has to fit in 32 bits.
int32_t InUnits(int32_t pixels, int32_t resolution) { return pixels * DEVICE_UNITS_PER_INCH / resolution; }

// Limits in 1/300 inch, as the ability record gives them; they need AtResolution before they can
// be compared with a window in pixels.
struct ScannerLimits {
    int32_t maxWidth, maxLength, minWidth, minLength;
};

// Only the flatbed has limits of its own. Every other feed mode, one side or both, gets the
// feeder's.
ScannerLimits LimitsFor(const DeviceAbilityRecord& ability, uint8_t feedMode) {
    if (feedMode == FeedMode::FLATBED) {
        return {static_cast<int32_t>(ability.FlatbedMaxWidth), static_cast<int32_t>(ability.FlatbedMaxLength),
                ability.FlatbedMinWidth, ability.FlatbedMinLength};
    }
    return {static_cast<int32_t>(ability.ADFMaxWidth), static_cast<int32_t>(ability.ADFMaxLength),
            ability.ADFMinWidth, ability.ADFMinLength};
}

// The scanner's tuned margins, in pixels at its optical resolution. A value that was not read,
// or whose read failed, is absent and counts 0.
struct TuneValue {
    uint16_t value = 0;
    bool present = false;
    // The present flag belongs only in the word sent to the scanner. Size arithmetic has to use
    // value itself, otherwise the flag would be added to the image as if it were pixels.
    uint16_t Word() const { return present ? static_cast<uint16_t>(TUNE_VALUE_PRESENT | value) : 0; }
};
struct TuneValues {
    TuneValue top, bottom, left, right;
};

// A result of 0 means the read succeeded. On failure the value is set back to 0 because the call
// was given its address and may have written to it, and the size arithmetic adds value without
// looking at present.
TuneValue ReadTune(const GeneralOperationCall& operation, int32_t item) {
    TuneValue tune;
    tune.present =
        operation(GeneralOperation::READ, item, GeneralOperation::ELEMENTS_16_BIT, 1, &tune.value) == 0;
    if (!tune.present) tune.value = 0;
    return tune;
}

// Each capability bit covers a pair of margins. A pair the scanner does not announce is never
// asked for and stays absent, so it adds nothing to the image.
TuneValues ReadTunes(const DeviceAbilityRecord& ability, const GeneralOperationCall& operation) {
    TuneValues tune;
    if (ability.ScannerCapability1 & Capability1::TuneTopBottom) {
        tune.top = ReadTune(operation, GeneralOperation::ITEM_TUNE_TOP);
        tune.bottom = ReadTune(operation, GeneralOperation::ITEM_TUNE_BOTTOM);
    }
    if (ability.ScannerCapability1 & Capability1::TuneLeftRight) {
        tune.left = ReadTune(operation, GeneralOperation::ITEM_TUNE_LEFT);
        tune.right = ReadTune(operation, GeneralOperation::ITEM_TUNE_RIGHT);
    }
    return tune;
}

// Brings the window's resolution into the scanner's range, scaling its geometry with it.
void ClampResolution(ImageFrame& window, const DeviceAbilityRecord& ability) {
    const int32_t requested = window.Resolution;
    int32_t resolution = std::max<int32_t>(requested, ability.MinimumRes);
    // The upper bound is applied last and so wins over the minimum. An optical resolution of 0
    // means no upper bound.
    if (ability.OpticalRes) resolution = std::min<int32_t>(resolution, ability.OpticalRes);
    // A request of 0 takes the lower limit but leaves the geometry alone, since the scale below
    // would divide by it.
    if (resolution == requested || requested == 0) {
        window.Resolution = static_cast<uint16_t>(resolution);
        return;
    }
    const double scale = static_cast<double>(resolution) / requested;
    window.XPosition = static_cast<uint32_t>(window.XPosition * scale);
    window.YPosition = static_cast<uint32_t>(window.YPosition * scale);
    window.Width = static_cast<uint32_t>(window.Width * scale);
    window.Length = static_cast<uint32_t>(window.Length * scale);
    window.Resolution = static_cast<uint16_t>(resolution);
}

// Sheets are fed centred, so a window drawn on the page is moved onto the scanner's width; a
// sheet fed from the far corner also has its window measured from there.
void PlaceOnPaper(DeviceScanParams& params, const ImageFrame& window, const ScanJobSettings& settings,
                  const ScanJobPlacement& placement, int32_t maxWidth, int32_t maxLength) {
    // Both page dimensions must be known. If either is missing, the scanner's maximum stands in
    // for both, and a page of full width gets no centring offset.
    const bool sized = placement.pageWidth > 0 && placement.pageLength > 0;
    const int32_t pageWidth = sized ? placement.pageWidth : maxWidth;
    const int32_t pageLength = sized ? placement.pageLength : maxLength;
    const int32_t resolution = window.Resolution;

    int32_t centringWidth = settings.PageOrientation == ORIENTATION_TURNED ? pageLength : pageWidth;
    // Measuring from the opposite corner mirrors both axes, so the window's right and bottom edges
    // are subtracted from the page. In landscape the page's length and width trade places. Both
    // branches also replace the centring width chosen above.
    if (!(settings.FeedOrientation & FEED_FROM_NEAR_CORNER)) {
        const int32_t right = InUnits(static_cast<int32_t>(window.XPosition + window.Width), resolution);
        const int32_t bottom = InUnits(static_cast<int32_t>(window.YPosition + window.Length), resolution);
        if (settings.PageOrientation == ORIENTATION_LANDSCAPE) {
            params.Left = pageLength - right;
            params.Top = pageWidth - bottom;
            centringWidth = pageLength;
        } else {
            params.Left = pageWidth - right;
            params.Top = pageLength - bottom;
            centringWidth = pageWidth;
        }
    }
    // Without this cap, a page wider than the scanner would give a negative offset and pull the
    // window to the left.
    centringWidth = std::min(centringWidth, maxWidth);
    params.Left += (maxWidth - centringWidth) / 2;
}

// Switches on ultrasonic detection as far as the scanner supports it, then chooses what the
// scanner does when a multifeed is found. The reaction depends on either kind of detection,
// ultrasonic or by length, so it is settled outside the ultrasonic branch.
void SetMultifeedDetection(DeviceScanParams& params, ScanJobSettings& settings,
                           const DeviceAbilityRecord& ability, const GeneralOperationCall& operation) {
    // Choosing sensors implies detection. The change is made in the caller's settings record and
    // stays there after the call.
    if (settings.UltrasonicSensor) settings.UltrasonicDetection = 1;
    if (settings.UltrasonicDetection && (ability.ScannerCapability0 & Capability0::UltrasonicMultifeed)) {
        params.ExtParam0 |= ExtParam0Bit::ULTRASONIC_MULTIFEED;
        if ((ability.ScannerCapability2 & Capability2::PerSensorUltrasonic) && settings.UltrasonicSensor) {
            uint8_t sensors[MAX_ULTRASONIC_SENSORS] = {};
            const size_t count = std::min<size_t>(ability.UltrasonicSensorCount, MAX_ULTRASONIC_SENSORS);
            // Spreads the selection's bits over one byte per sensor, lowest bit first: a selection
            // of 5 on a scanner with three sensors gives 1, 0, 1.
            for (size_t i = 0; i < count; ++i) sensors[i] = (settings.UltrasonicSensor >> i) & 1;
            // The scanner keeps its last selection when the write fails; the job goes on.
            operation(GeneralOperation::WRITE, GeneralOperation::ITEM_ULTRASONIC_SENSORS,
                      GeneralOperation::ELEMENTS_8_BIT, static_cast<int32_t>(count), sensors);
        }
        if (ability.ScannerCapability2 & Capability2::UltrasonicSensitivity) {
            params.UltrasonicSensitivity = static_cast<uint8_t>(settings.UltrasonicSensitivity);
        }
    }

    const bool detecting = settings.UltrasonicDetection || settings.LengthDetection;
    if (!detecting || !settings.MultifeedStopScan ||
        !(ability.ScannerCapability2 & CAP2_ANY_MULTIFEED_REACTION))
        return;
    uint32_t reaction = MultifeedReactionCode::NONE;
    // A scanner with selectable reactions can ask or stop. One that can only stop gets stop even
    // if the setting is to ask, and where neither bit is set the reaction stays NONE.
    if (ability.ScannerCapability2 & Capability2::MultifeedReaction) {
        reaction = settings.MultifeedReaction == MULTIFEED_REACTION_ASK ? MultifeedReactionCode::ASK
                                                                        : MultifeedReactionCode::STOP;
    } else if (ability.ScannerCapability2 & CAP2_MULTIFEED_STOP) {
        reaction = MultifeedReactionCode::STOP;
    }
    params.ExtParam0 |= reaction << ExtParam0Bit::MULTIFEED_REACTION_SHIFT;
    // Holding the sheet makes sense only when the user is asked, and it needs support announced in
    // two separate capability words.
    if (reaction == MultifeedReactionCode::ASK && (ability.ScannerCapability2 & CAP2_HELD_MULTIFEED) &&
        (ability.ScannerCapability3 & Capability3::HeldMultifeedPreview)) {
        params.MultifeedHold |= MULTIFEED_HOLD;
    }
}

// The fields that take the current value of the tag of the same name.
struct SameNamedField {
    ModelTag tag;
    int32_t ScanJobSettings::*field;
};
// Fields without a row, such as FrontCount, UltrasonicSensor and MergeOption, keep what they held.
// BuildDeviceScanParams reads the first two, so they have to be filled by other means before it
// runs. A row can only name an int32_t field, which rules out the imprinter's text and counter.
constexpr SameNamedField kSameNamedFields[] = {
    {ModelTag::ScanAheadMaxPages, &ScanJobSettings::ScanAheadMaxPages},
    {ModelTag::BothSide, &ScanJobSettings::BothSide},
    {ModelTag::FrontBinary, &ScanJobSettings::FrontBinary},
    {ModelTag::BackBinary, &ScanJobSettings::BackBinary},
    {ModelTag::FrontGray, &ScanJobSettings::FrontGray},
    {ModelTag::BackGray, &ScanJobSettings::BackGray},
    {ModelTag::FrontColor, &ScanJobSettings::FrontColor},
    {ModelTag::BackColor, &ScanJobSettings::BackColor},
    {ModelTag::FrontNoneColor, &ScanJobSettings::FrontNoneColor},
    {ModelTag::BackNoneColor, &ScanJobSettings::BackNoneColor},
    {ModelTag::FrontAutoColor, &ScanJobSettings::FrontAutoColor},
    {ModelTag::BackAutoColor, &ScanJobSettings::BackAutoColor},
    {ModelTag::FrontBinaryThreshold, &ScanJobSettings::FrontBinaryThreshold},
    {ModelTag::BackBinaryThreshold, &ScanJobSettings::BackBinaryThreshold},
    {ModelTag::FrontGrayThreshold, &ScanJobSettings::FrontGrayThreshold},
    {ModelTag::BackGrayThreshold, &ScanJobSettings::BackGrayThreshold},
    {ModelTag::FrontBinarySensitivity, &ScanJobSettings::FrontBinarySensitivity},
    {ModelTag::BackBinarySensitivity, &ScanJobSettings::BackBinarySensitivity},
    {ModelTag::FrontAutoColorSensitivity, &ScanJobSettings::FrontAutoColorSensitivity},
    {ModelTag::BackAutoColorSensitivity, &ScanJobSettings::BackAutoColorSensitivity},
    {ModelTag::FrontColorBrightness, &ScanJobSettings::FrontColorBrightness},
    {ModelTag::BackColorBrightness, &ScanJobSettings::BackColorBrightness},
    {ModelTag::FrontGrayBrightness, &ScanJobSettings::FrontGrayBrightness},
    {ModelTag::BackGrayBrightness, &ScanJobSettings::BackGrayBrightness},
    {ModelTag::FrontBinaryBrightness, &ScanJobSettings::FrontBinaryBrightness},
    {ModelTag::BackBinaryBrightness, &ScanJobSettings::BackBinaryBrightness},
    {ModelTag::FrontColorContrast, &ScanJobSettings::FrontColorContrast},
    {ModelTag::BackColorContrast, &ScanJobSettings::BackColorContrast},
    {ModelTag::FrontGrayContrast, &ScanJobSettings::FrontGrayContrast},
    {ModelTag::BackGrayContrast, &ScanJobSettings::BackGrayContrast},
    {ModelTag::ColorResolution, &ScanJobSettings::ColorResolution},
    {ModelTag::GrayResolution, &ScanJobSettings::GrayResolution},
    {ModelTag::BinaryResolution, &ScanJobSettings::BinaryResolution},
    {ModelTag::FrontColorInvert, &ScanJobSettings::FrontColorInvert},
    {ModelTag::BackColorInvert, &ScanJobSettings::BackColorInvert},
    {ModelTag::FrontGrayInvert, &ScanJobSettings::FrontGrayInvert},
    {ModelTag::BackGrayInvert, &ScanJobSettings::BackGrayInvert},
    {ModelTag::FrontBinaryInvert, &ScanJobSettings::FrontBinaryInvert},
    {ModelTag::BackBinaryInvert, &ScanJobSettings::BackBinaryInvert},
    {ModelTag::ScanAhead, &ScanJobSettings::ScanAhead},
    {ModelTag::AutoCrop, &ScanJobSettings::AutoCrop},
    {ModelTag::BarcodeDetection, &ScanJobSettings::BarcodeDetection},
    {ModelTag::PageOrientation, &ScanJobSettings::PageOrientation},
    {ModelTag::FeedOrientation, &ScanJobSettings::FeedOrientation},
    {ModelTag::BinaryDropout, &ScanJobSettings::BinaryDropout},
    {ModelTag::BinaryDropoutMode, &ScanJobSettings::BinaryDropoutMode},
    {ModelTag::BinaryDropoutThreshold, &ScanJobSettings::BinaryDropoutThreshold},
    {ModelTag::GrayDropout, &ScanJobSettings::GrayDropout},
    {ModelTag::GrayDropoutMode, &ScanJobSettings::GrayDropoutMode},
    {ModelTag::GrayDropoutThreshold, &ScanJobSettings::GrayDropoutThreshold},
    {ModelTag::BinaryDropoutRed, &ScanJobSettings::BinaryDropoutRed},
    {ModelTag::BinaryDropoutGreen, &ScanJobSettings::BinaryDropoutGreen},
    {ModelTag::BinaryDropoutBlue, &ScanJobSettings::BinaryDropoutBlue},
    {ModelTag::GrayDropoutRed, &ScanJobSettings::GrayDropoutRed},
    {ModelTag::GrayDropoutGreen, &ScanJobSettings::GrayDropoutGreen},
    {ModelTag::GrayDropoutBlue, &ScanJobSettings::GrayDropoutBlue},
    {ModelTag::LengthDetection, &ScanJobSettings::LengthDetection},
    {ModelTag::UltrasonicDetection, &ScanJobSettings::UltrasonicDetection},
    {ModelTag::MultifeedStopScan, &ScanJobSettings::MultifeedStopScan},
    {ModelTag::UltrasonicSensitivity, &ScanJobSettings::UltrasonicSensitivity},
    {ModelTag::PowerSaving, &ScanJobSettings::PowerSaving},
    {ModelTag::PowerOff, &ScanJobSettings::PowerOff},
    {ModelTag::TransportTimeout, &ScanJobSettings::TransportTimeout},
    {ModelTag::TrayPosition, &ScanJobSettings::TrayPosition},
    {ModelTag::StapleDetection, &ScanJobSettings::StapleDetection},
    {ModelTag::ThinPaper, &ScanJobSettings::ThinPaper},
    {ModelTag::PunchHoleRemoval, &ScanJobSettings::PunchHoleRemoval},
    {ModelTag::BlankPageRemoval, &ScanJobSettings::BlankPageRemoval},
    {ModelTag::Rotation, &ScanJobSettings::Rotation},
    {ModelTag::AutoOrientationMode, &ScanJobSettings::AutoOrientationMode},
    {ModelTag::SplitImage, &ScanJobSettings::SplitImage},
    {ModelTag::FlipSide, &ScanJobSettings::FlipSide},
    {ModelTag::Mirror, &ScanJobSettings::Mirror},
    {ModelTag::BlankPageThreshold, &ScanJobSettings::BlankPageThreshold},
    {ModelTag::BackgroundProcessing, &ScanJobSettings::BackgroundProcessing},
    {ModelTag::BackgroundSmooth, &ScanJobSettings::BackgroundSmooth},
    {ModelTag::BackgroundRemoval, &ScanJobSettings::BackgroundRemoval},
    {ModelTag::BackgroundSensitivity, &ScanJobSettings::BackgroundSensitivity},
    {ModelTag::NoiseNumber, &ScanJobSettings::NoiseNumber},
    {ModelTag::NoiseRedius, &ScanJobSettings::NoiseRedius},
    {ModelTag::LineRemoval, &ScanJobSettings::LineRemoval},
    {ModelTag::LineRemovalLength, &ScanJobSettings::LineRemovalLength},
    {ModelTag::DigitalImprinter, &ScanJobSettings::DigitalImprinter},
    {ModelTag::ImprinterPrintAll, &ScanJobSettings::ImprinterPrintAll},
    {ModelTag::ImprinterCounterDigits, &ScanJobSettings::ImprinterCounterDigits},
    {ModelTag::ImprinterDateTime, &ScanJobSettings::ImprinterDateTime},
    {ModelTag::ImprinterFont, &ScanJobSettings::ImprinterFont},
    {ModelTag::ImprinterFontAttribute, &ScanJobSettings::ImprinterFontAttribute},
    {ModelTag::ImprinterOrientation, &ScanJobSettings::ImprinterOrientation},
    {ModelTag::ImprinterPosition, &ScanJobSettings::ImprinterPosition},
    {ModelTag::ImprinterXOffset, &ScanJobSettings::ImprinterXOffset},
    {ModelTag::ImprinterYOffset, &ScanJobSettings::ImprinterYOffset},
    {ModelTag::ImprinterDateSeparator, &ScanJobSettings::ImprinterDateSeparator},
    {ModelTag::ImprinterTimeSeparator, &ScanJobSettings::ImprinterTimeSeparator},
    {ModelTag::ExternalImprinter, &ScanJobSettings::ExternalImprinter},
    {ModelTag::CleanPrinthead, &ScanJobSettings::CleanPrinthead},
    {ModelTag::ExternalImprinterPosition, &ScanJobSettings::ExternalImprinterPosition},
    {ModelTag::MultifeedReaction, &ScanJobSettings::MultifeedReaction},
    {ModelTag::Feeder, &ScanJobSettings::Feeder},
    {ModelTag::ScanType, &ScanJobSettings::ScanType},
    {ModelTag::XPosition, &ScanJobSettings::XPosition},
    {ModelTag::YPosition, &ScanJobSettings::YPosition},
    {ModelTag::ImageWidth, &ScanJobSettings::ImageWidth},
    {ModelTag::ImageLength, &ScanJobSettings::ImageLength},
};

}  // namespace

// Each row's member pointer selects the field to overwrite, so supporting another tag of this kind
// takes a new table row and no change here.
void CopySameNamedTags(const SDK_DRIVERC& driver, ScanJobSettings& settings) {
    for (const SameNamedField& row : kSameNamedFields)
        settings.*row.field = driver.Tag(row.tag).GetLongValue();
}

// Besides returning the parameters, this changes its arguments: window receives the resolution and
// size really used, decisions is rewritten, and settings may have ultrasonic detection turned on.
// It may also talk to the scanner through generalOperation, to read margins or select sensors.
DeviceScanParams BuildDeviceScanParams(ScanJobSettings& settings, ImageFrame& window,
                                       const DeviceAbilityRecord& ability, const ScanJobPlacement& placement,
                                       const GeneralOperationCall& generalOperation,
                                       ScanJobDecisions& decisions) {
    DeviceScanParams params{};
    params.Version = SCAN_PARAMS_VERSION;
    params.Size = sizeof(DeviceScanParams);
    params.BaseRes = DEVICE_UNITS_PER_INCH;
    params.Highlight = SCAN_PARAMS_HIGHLIGHT;
    params.reserved73 = SCAN_PARAMS_BYTE_73;

    const bool flatbed = placement.feedMode == FeedMode::FLATBED;
    const ScannerLimits limits = LimitsFor(ability, placement.feedMode);
    // Cleared first, so that answers from an earlier call cannot survive; the code below sets only
    // those that differ from the defaults.
    decisions = {};
    if (flatbed) {
        params.ScanMethod = ScanMethodValue::FLATBED;
    } else if (placement.feedMode == FeedMode::FEEDER_BOTH_SIDES) {
        params.ScanMethod = ScanMethodValue::FEEDER_BOTH_SIDES;
    } else if (settings.FrontCount == 0) {
        params.ScanMethod = ScanMethodValue::FEEDER_BACK_ONLY;
        decisions.frontSide = false;
    } else {
        params.ScanMethod = ScanMethodValue::FEEDER_FRONT;
    }

    const bool autoCrop = settings.AutoCrop != 0;
    // Margins are read only for automatic cropping from the feeder. Otherwise they stay 0, and
    // neither the words below nor the image size are affected.
    const TuneValues tune = !flatbed && autoCrop ? ReadTunes(ability, generalOperation) : TuneValues{};
    params.TuneScanLengthTop = tune.top.Word();
    params.TuneScanLengthBottom = tune.bottom.Word();
    params.TuneScanLengthLeft = tune.left.Word();
    params.TuneScanLengthRight = tune.right.Word();

    const bool colour = window.ImageType == ImageType::COLOUR;
    params.BitsPerPixel = colour ? 24 : 8;
    params.ScanMode = colour ? ScanModeValue::COLOUR : ScanModeValue::GREY;
    // At least 1, because the pixel count is divided by it further down.
    const int32_t alignment =
        std::max<int32_t>(1, colour ? ability.ColorPixelAlignment : ability.GrayPixelAlignment);

    // Has to come before any conversion: everything below relies on the window's pixels and the
    // resolution belonging together.
    ClampResolution(window, ability);
    const int32_t resolution = window.Resolution;
    params.XRes = params.YRes = static_cast<uint16_t>(resolution);
    params.Left = InUnits(static_cast<int32_t>(window.XPosition), resolution);
    params.Top = InUnits(static_cast<int32_t>(window.YPosition), resolution);

    int32_t width = static_cast<int32_t>(window.Width);
    int32_t length = static_cast<int32_t>(window.Length);
    // Automatic crop needs the whole sheet in the image, so the requested window is dropped in
    // favour of the scanner's full area from its origin.
    if (autoCrop) {
        params.Left = params.Top = 0;
        width = AtResolution(limits.maxWidth, resolution);
        length = AtResolution(limits.maxLength, resolution);
    } else {
        if (!flatbed && !(ability.ScannerCapability1 & CAP1_FIXED_PLACEMENT)) {
            PlaceOnPaper(params, window, settings, placement, limits.maxWidth, limits.maxLength);
        }
        width = std::min(width, AtResolution(limits.maxWidth, resolution));
        length = std::min(length, AtResolution(limits.maxLength, resolution));
    }
    // Applied after the maximum, so the minimum wins if the two conflict.
    width = std::max(width, AtResolution(limits.minWidth, resolution));
    length = std::max(length, AtResolution(limits.minLength, resolution));

    const int32_t opticalRes = std::max<int32_t>(1, ability.OpticalRes);
    // Margins are in pixels at the optical resolution and are scaled first: 30 + 30 at 600 dpi add
    // 30 pixels to a 300 dpi scan. They come on top of the clamped width, so the result may exceed
    // the scanner's maximum. A width of 2592 becomes 2622, and an alignment of 8 rounds it down to
    // 2616.
    const int32_t pixels = (tune.left.value + tune.right.value) * resolution / opticalRes + width;
    params.PixelNum = static_cast<uint32_t>(pixels / alignment * alignment);
    // Taken from the rounded pixel count rather than the requested width, so that the two describe
    // the same line.
    params.Width = static_cast<uint32_t>(InUnits(static_cast<int32_t>(params.PixelNum), resolution));
    params.LineNum =
        static_cast<uint32_t>(length + (tune.top.value + tune.bottom.value) * resolution / opticalRes);
    params.Length = static_cast<uint32_t>(InUnits(static_cast<int32_t>(params.LineNum), resolution));
    // Gives the caller the size the scanner is asked to deliver, margins and rounding included.
    window.Width = params.PixelNum;
    window.Length = params.LineNum;

    if (!settings.ScanAhead) {
        params.CtrlMode |= CtrlModeBit::SINGLE_PAGE;
    } else {
        params.JobPages = placement.jobPageLimit;
    }

    if (flatbed) {
        // The flatbed is limited to a single page even when ScanAhead is on.
        params.CtrlMode |= CtrlModeBit::SINGLE_PAGE | CtrlModeBit::FIXED_WINDOW;
    } else {
        if (!autoCrop) {
            params.CtrlMode |= CtrlModeBit::FIXED_WINDOW;
            // In 1/300 inch, measured from the feed origin to just past the window's end: Top 0
            // and Length 3300 give 3301. Under automatic crop the window is the scanner's full
            // length and says nothing about the sheet, so no length is set.
            if (settings.LengthDetection) params.DetectFeedLength = params.Top + 1 + params.Length;
        }
        SetMultifeedDetection(params, settings, ability, generalOperation);
    }

    if ((ability.ImageType & IMAGE_TYPE_COMPRESSED) == IMAGE_TYPE_COMPRESSED) {
        decisions.libraryCrop = true;
        // The compressed code goes into its own shifted position beside the plain mode set
        // earlier, hence the OR.
        params.ScanMode |= (colour ? ScanModeValue::COMPRESSED_COLOUR : ScanModeValue::COMPRESSED_GREY)
                           << ScanModeValue::COMPRESSED_SHIFT;
        params.Compression = COMPRESSED_TRANSFER;
    }

    if ((ability.ScannerCapability2 & Capability2::StapleDetection) && settings.StapleDetection) {
        params.ExtParam0 |= ExtParam0Bit::STAPLE_DETECTION;
    }
    if ((ability.ScannerCapability2 & Capability2::ThinPaper) && settings.ThinPaper) {
        params.ThinPaperMode = static_cast<uint8_t>(settings.ThinPaper);
    }

    // Lines carry no padding: 2616 colour pixels take 7848 bytes. Buffer size and library block
    // both depend on this figure.
    params.BytesPerLine = params.BitsPerPixel == 24  ? params.PixelNum * 3
                          : params.BitsPerPixel == 8 ? params.PixelNum
                                                     : (params.PixelNum + 7) / 8;
    return params;
}

// The size of the uncompressed image: 7848 bytes by 3300 lines is 25,898,400. The product is 32
// bits wide and has to stay below 4 GiB.
uint32_t ScanBufferSizeOf(const DeviceScanParams& params) { return params.BytesPerLine * params.LineNum; }

void TraceScanParams(const DeviceScanParams& p) {
    static const char* const RULE = "--------------- Scan Parameters ---------------";
    // The format must take exactly one unsigned long, which is why the value is cast. The longest
    // text, 0x and eight digits, fits the buffer with its terminator.
    const auto hex = [](const char* label, uint32_t value, const char* format) {
        char text[16];
        snprintf(text, sizeof text, format, static_cast<unsigned long>(value));
        Trace().Text(label, text);
    };
    const auto number = [](const char* label, int32_t value) { Trace().Number(label, value); };
    Trace().Text(RULE, "");
    number("Version", p.Version);
    number("Size", p.Size);
    number("BaseRes", p.BaseRes);
    number("Left", p.Left);
    number("Top", p.Top);
    number("Width", static_cast<int32_t>(p.Width));
    number("Length", static_cast<int32_t>(p.Length));
    number("XRes", p.XRes);
    number("YRes", p.YRes);
    number("PixelNum", static_cast<int32_t>(p.PixelNum));
    number("LineNum", static_cast<int32_t>(p.LineNum));
    number("BytesPerLine", static_cast<int32_t>(p.BytesPerLine));
    hex("ScanMode", p.ScanMode, "0x%08lX");
    number("ScanMethod", p.ScanMethod);
    number("Compression", p.Compression);
    number("BitsPerPixel", p.BitsPerPixel);
    number("SpeedMode", p.SpeedMode);
    number("Contrast", p.Contrast);
    number("Brightness", p.Brightness);
    number("DitherIndex", p.DitherIndex);
    number("Highlight", p.Highlight);
    number("Shadow", p.Shadow);
    number("ColorFilter", p.ColorFilter);
    number("Invert", p.Invert);
    number("CtrlMode", p.CtrlMode);
    number("JobPages", static_cast<int32_t>(p.JobPages));
    number("DetectFeedLength", static_cast<int32_t>(p.DetectFeedLength));
    number("UltrasonicSensitivity", p.UltrasonicSensitivity);
    number("ThinPaperMode", p.ThinPaperMode);
    hex("TuneScanLengthBottom", p.TuneScanLengthBottom, "0x%04lX");
    hex("TuneScanLengthTop", p.TuneScanLengthTop, "0x%04lX");
    hex("TuneScanLengthLeft", p.TuneScanLengthLeft, "0x%04lX");
    hex("TuneScanLengthRight", p.TuneScanLengthRight, "0x%04lX");
    hex("ExtParam0", p.ExtParam0, "0x%08lX");
    Trace().Text(RULE, "");
}

// The parameters are traced before the call, so the log shows them even if it fails. When the
// library has no such entry, nothing is sent and NO_DEVICE is both traced and returned.
int32_t SubmitScanParameters(DeviceHandle* handle, DeviceScanParams& params) {
    TraceScanParams(params);
    const TMSetParameterProc setParameter = Libraries().Entries().TMSetParameter;
    Trace().Number("TMSetParameter", TRACE_NO_VALUE, "In ");
    const int32_t result =
        setParameter ? setParameter(DEVICE_CALLER_ID, handle, &params) : DeviceCode::NO_DEVICE;
    Trace().Number("TMSetParameter", result, "Out");
    return result;
}

// Returns true when the library will turn the pages itself; on false, that is left to the page
// steps. Doing both would turn a page twice.
bool SetLibraryBlock(ImageParamBlock& block, const DeviceScanParams& params, const ScanJobSettings& settings,
                      const DeviceAbilityRecord& ability, const LibraryBlockJob& job) {
    block = {};
    SetBlockDeviceId(block, job.usbId);
    block.Width = params.PixelNum;
    block.Length = params.LineNum;
    block.BytesPerLine = params.BytesPerLine;
    block.BitsPerPixel = params.BitsPerPixel;
    block.XResolution = params.XRes;
    block.YResolution = params.YRes;
    block.BackgroundReference = BackgroundReferenceOf(ability, job.feedMode);
    SetBlockPixelFormat(block, params.BitsPerPixel);
    block.FeedMode = job.feedMode;
    // Copies the format that SetBlockPixelFormat has just chosen, so it must stay after that call.
    block.FormatWord = block.PixelFormat;

    if (settings.AutoCrop) {
        block.CropFlags = CropFlag::CROP;
        // Joined sides are tested first and win over the two-sided flag. With the bit added at the
        // end, CropFlags comes to 0x51 for joined sides, 0x31 for both sides or flatbed, 0x11 for
        // a single side and 0x10 without automatic crop.
        if (job.joinedSides) {
            block.OutputSideFlags = 1;
            block.CropFlags = CropFlag::CROP | CropFlag::JOINED_SIDES;
        } else if (job.feedMode == FeedMode::FEEDER_BOTH_SIDES || job.feedMode == FeedMode::FLATBED) {
            block.CropFlags = CropFlag::CROP | CropFlag::TWO_SIDES;
        }
        block.CropMode = CropMode::CROP;
    }

    // The library turns pages only inside the crop step, which runs for compressed transfer or
    // automatic crop; without it the page steps must turn them.
    const bool cropStepRuns = job.libraryCrop || settings.AutoCrop;
    bool libraryOrients = false;
    if (settings.Rotation == ROTATION_AUTOMATIC && cropStepRuns) {
        // Replaces the plain crop mode set above, and also applies when only job.libraryCrop makes
        // the crop step run. An AutoOrientationMode other than the two below leaves
        // OrientationMode as the reset left it.
        block.CropMode = CropMode::CROP_AND_ORIENT;
        if (settings.AutoOrientationMode == AUTO_ORIENTATION_TEXT)
            block.OrientationMode = OrientationMode::TEXT;
        if (settings.AutoOrientationMode == AUTO_ORIENTATION_CONTENT)
            block.OrientationMode = OrientationMode::CONTENT;
        libraryOrients = true;
    }

    // Added with OR after the crop branch, whose plain assignments would otherwise wipe it out.
    block.CropFlags |= CropFlag::ALWAYS;
    block.Options |= OPTIONS_ALWAYS;
    block.GreyLevel = NO_VALUE_BYTE;
    block.BackgroundLevelWord = NO_VALUE_WORD;
    block.BackgroundLevelByte = NO_VALUE_BYTE;
    return libraryOrients;
}
