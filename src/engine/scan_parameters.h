#pragma once
// The device library's parameter record for one scan job, and how the engine derives it from the
// job's settings, the window it asks for and what the scanner can do. The same derivation fills
// the crop library's block for the job. Sizes in the record count 1/300 inch unless they are
// pixels or lines at the scan resolution.
//
// Threads: the host's thread builds the record while it starts a job, before any scan thread runs.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/image_param_block.h"
#include "engine/image_records.h"
#include "engine/scan_job_settings.h"
#include "platform/maker_libraries.h"

#pragma pack(push, 1)
struct DeviceScanParams {
    uint16_t Version;
    uint16_t Size;
    uint16_t BaseRes;
    uint16_t reserved6;
    int32_t Left;  // 1/300 inch
    int32_t Top;
    uint32_t Width;  // PixelNum in 1/300 inch
    uint32_t Length;
    uint16_t XRes;
    uint16_t YRes;
    uint32_t PixelNum;
    uint32_t LineNum;
    uint32_t BytesPerLine;
    uint32_t ScanMode;  // ScanModeValue; the compressed-transfer code in bits 24-31
    uint16_t ScanMethod;
    uint16_t Compression;
    uint8_t BitsPerPixel;
    uint8_t SpeedMode;
    int8_t Contrast;
    int8_t Brightness;
    uint8_t DitherIndex;
    uint8_t Highlight;
    uint8_t Shadow;
    uint8_t ColorFilter;
    uint8_t Invert;
    uint16_t CtrlMode;
    uint8_t reserved59[5];
    uint32_t JobPages;
    uint32_t DetectFeedLength;
    uint8_t reserved72;
    uint8_t reserved73;             // SCAN_PARAMS_BYTE_73
    uint16_t TuneScanLengthBottom;  // TUNE_VALUE_PRESENT | value
    uint16_t TuneScanLengthTop;
    uint16_t TuneScanLengthLeft;
    uint16_t TuneScanLengthRight;
    uint16_t MultifeedHold;  // MULTIFEED_HOLD when the scanner holds a multifeed page for an answer
    uint8_t UltrasonicSensitivity;
    uint8_t ThinPaperMode;
    uint8_t reserved86[10];
    uint32_t ExtParam0;
    uint8_t reserved100[16];
};
#pragma pack(pop)
static_assert(sizeof(DeviceScanParams) == 116);
static_assert(offsetof(DeviceScanParams, Left) == 8 && offsetof(DeviceScanParams, XRes) == 24 &&
              offsetof(DeviceScanParams, PixelNum) == 28 && offsetof(DeviceScanParams, ScanMode) == 40);
static_assert(offsetof(DeviceScanParams, ScanMethod) == 44 &&
              offsetof(DeviceScanParams, BitsPerPixel) == 48 && offsetof(DeviceScanParams, Highlight) == 53 &&
              offsetof(DeviceScanParams, CtrlMode) == 57);
static_assert(offsetof(DeviceScanParams, JobPages) == 64 &&
              offsetof(DeviceScanParams, DetectFeedLength) == 68 &&
              offsetof(DeviceScanParams, reserved73) == 73 &&
              offsetof(DeviceScanParams, TuneScanLengthBottom) == 74);
static_assert(offsetof(DeviceScanParams, MultifeedHold) == 82 &&
              offsetof(DeviceScanParams, UltrasonicSensitivity) == 84 &&
              offsetof(DeviceScanParams, ExtParam0) == 96);

constexpr uint16_t SCAN_PARAMS_VERSION = 200;
constexpr uint8_t SCAN_PARAMS_BYTE_73 = 128;  // the library expects it; its meaning is the maker's
constexpr uint8_t SCAN_PARAMS_HIGHLIGHT = 255;
constexpr uint16_t TUNE_VALUE_PRESENT = 0x8000;
constexpr uint16_t MULTIFEED_HOLD = 0x8000;
constexpr uint16_t COMPRESSED_TRANSFER = 132;

namespace ScanModeValue {
constexpr uint32_t GREY = 2;
constexpr uint32_t COLOUR = 4;
constexpr uint32_t COMPRESSED_GREY = 6;  // in bits 24-31 with compressed transfer
constexpr uint32_t COMPRESSED_COLOUR = 5;
constexpr int COMPRESSED_SHIFT = 24;
}  // namespace ScanModeValue

namespace ScanMethodValue {
constexpr uint16_t FLATBED = 0;
constexpr uint16_t FEEDER_FRONT = 1;
constexpr uint16_t FEEDER_BOTH_SIDES = 4;
constexpr uint16_t FEEDER_BACK_ONLY = 5;
}  // namespace ScanMethodValue

namespace CtrlModeBit {
constexpr uint16_t SINGLE_PAGE = 0x1;   // no scan-ahead, or the flatbed
constexpr uint16_t FIXED_WINDOW = 0x2;  // no automatic crop in the feeder, or the flatbed
}  // namespace CtrlModeBit

namespace ExtParam0Bit {
constexpr uint32_t ULTRASONIC_MULTIFEED = 0x8;
constexpr int MULTIFEED_REACTION_SHIFT = 4;  // two bits: MultifeedReactionCode
constexpr uint32_t STAPLE_DETECTION = 0x10000;
}  // namespace ExtParam0Bit

// What the scanner does on a multifeed, as ExtParam0 tells it.
namespace MultifeedReactionCode {
constexpr uint32_t NONE = 0;
constexpr uint32_t ASK = 1;
constexpr uint32_t STOP = 2;
}  // namespace MultifeedReactionCode

class SDK_DRIVERC;

// Copies into the record every field that takes the current value of the tag of its name. The
// mode fields, the side counts, the page-size index, the paper source, the ultrasonic sensor and
// the imprinter texts are the batch start's to derive.
void CopySameNamedTags(const SDK_DRIVERC& driver, ScanJobSettings& settings);

// The job facts that come from neither the settings record nor the scanner.
struct ScanJobPlacement {
    uint8_t feedMode = FeedMode::FEEDER;  // FeedMode
    uint32_t jobPageLimit = 0;            // pages the job may feed with scan-ahead; 0 none
    // The selected page size in 1/300 inch; 0 or less for a row without a size (the scanner's
    // maximum, automatic), which places the window on the scanner's full width.
    int32_t pageWidth = 0;
    int32_t pageLength = 0;
};

// TMGeneralOperation on the open scanner: (direction, item, element type, count, data).
using GeneralOperationCall = std::function<int32_t(int32_t, int32_t, int32_t, int32_t, void*)>;

// What the derivation decides for the job besides the record.
struct ScanJobDecisions {
    bool libraryCrop = false;  // the transfer is compressed: the crop library unpacks every page
    bool frontSide = true;     // false when only the back side is scanned
};

// Builds the record for the job. The window may move to another resolution and is given the
// size the scanner will deliver; a selected ultrasonic sensor turns UltrasonicDetection on.
DeviceScanParams BuildDeviceScanParams(ScanJobSettings& settings, ImageFrame& window,
                                       const DeviceAbilityRecord& ability, const ScanJobPlacement& placement,
                                       const GeneralOperationCall& generalOperation,
                                       ScanJobDecisions& decisions);

// The bytes one scanned image of that record fills.
uint32_t ScanBufferSizeOf(const DeviceScanParams& params);

// Lists the record in the trace, between header and footer lines.
void TraceScanParams(const DeviceScanParams& params);

// Traces the record and hands it to TMSetParameter on the open scanner: the library's answer,
// 0 when it accepted the record (DeviceCode::NO_DEVICE when no device library is loaded).
int32_t SubmitScanParameters(DeviceHandle* handle, DeviceScanParams& params);

// What the crop library's block needs to know of the job besides the record.
struct LibraryBlockJob {
    uint32_t usbId = 0;  // vendor id high, product id low
    uint8_t feedMode = FeedMode::FEEDER;
    bool joinedSides = false;
    bool libraryCrop = false;
};

// Fills the crop library's block for the job. Answers whether the library turns the pages
// upright: only when automatic rotation is asked for and the crop library sees every page.
bool SetLibraryBlock(ImageParamBlock& block, const DeviceScanParams& params, const ScanJobSettings& settings,
                      const DeviceAbilityRecord& ability, const LibraryBlockJob& job);
