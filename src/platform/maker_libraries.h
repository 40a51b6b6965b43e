#pragma once
// What the driver calls in the scanner maker's run-time libraries, and the records that cross
// into them. The libraries live in the driver folder (DERIDER\SCANDRV\KM772ZTP\ under the
// Windows directory) and are not part of the driver: the device library is772ztp.dll, the
// image-step library xoprant.dll, the image-primitive library RUZA.dll and, when installed, the
// barcode library DynamicBarcode.dll of another vendor. Every entry is looked up by its
// undecorated name. A result of 0 is success unless a line says otherwise.

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"

namespace MakerLibrary {
constexpr const char* DRIVER_FOLDER = "DERIDER\\SCANDRV\\KM772ZTP\\";
constexpr const char* DEVICE = "is772ztp.dll";
constexpr const char* IMAGE_STEPS = "xoprant.dll";
constexpr const char* IMAGE_PRIMITIVES = "RUZA.dll";
constexpr const char* BARCODE = "DynamicBarcode.dll";
}  // namespace MakerLibrary

// Every call into the device library passes this value first: it tells the library which driver
// is calling.
constexpr uint32_t DEVICE_CALLER_ID = 0x5A37374B;  // "K77Z"

// The device's unit of length: its sizes, positions and base resolution count 1/300 inch.
constexpr int32_t DEVICE_UNITS_PER_INCH = 300;

// Codes of the device library ---------------------------------------------------------------

namespace DeviceCode {
constexpr int32_t OK = 0;
constexpr int32_t PARAM = -2005;          // the scan parameters were refused
constexpr int32_t NO_IMAGE = -2006;       // no image, or no buffer for it
constexpr int32_t USER_STOPPED = -2010;   // the user chose stop after a multifeed
constexpr int32_t NO_PAPER = -2015;
constexpr int32_t NO_DEVICE = -2019;
constexpr int32_t NOT_CONNECTED = -2023;  // the settings treat it as "no scanner" too
constexpr int32_t PART_FOLLOWS = -2038;
constexpr int32_t ALL_BLANK = -2039;      // every image scanned was blank
constexpr int32_t MULTIFEED = -3101;
}  // namespace DeviceCode

// TMGeneralOperation: direction, element types and the items the driver uses.
namespace GeneralOperation {
constexpr int32_t READ = 1;
constexpr int32_t WRITE = 2;
constexpr int32_t ELEMENTS_8_BIT = 6;
constexpr int32_t ELEMENTS_16_BIT = 7;
constexpr int32_t ITEM_TUNE_TOP = 1;
constexpr int32_t ITEM_TUNE_BOTTOM = 3;
constexpr int32_t ITEM_TUNE_LEFT = 5;
constexpr int32_t ITEM_TUNE_RIGHT = 7;
constexpr int32_t ITEM_TRAY_BLOCK = 0x1F;
constexpr int32_t ITEM_ULTRASONIC_SENSORS = 0x4012;
constexpr int32_t ITEM_TRAY_POSITION = 0x4013;
}  // namespace GeneralOperation

// TMSensorStatus queries.
namespace SensorQuery {
constexpr uint32_t PAPER_IN_FEEDER = 0;
constexpr uint32_t MULTIFEED_CHOICE = 2;
}  // namespace SensorQuery

// Records --------------------------------------------------------------------------------

#pragma pack(push, 1)

// What the scanner can do, as TMGetDeviceAbility returns it. The library owns the record until
// TMMemFree; its texts live and die with it. Sizes are in pixels at BaseRes.
struct DeviceAbilityRecord {
    uint16_t Version;
    uint16_t Size;
    const char* VendorName;
    const char* ModelName;
    const char* FWVersion;
    const char* PortType;
    const char* PortAddress;
    uint16_t BaseRes;
    uint32_t FlatbedMaxWidth;
    uint32_t FlatbedMaxLength;
    uint32_t ADFMaxWidth;
    uint32_t ADFMaxLength;
    uint32_t SecondMaxWidth;   // not named by the maker; rescaled with the others
    uint32_t SecondMaxLength;  // likewise
    uint16_t FlatbedMinWidth;
    uint16_t FlatbedMinLength;
    uint16_t ADFMinWidth;
    uint16_t ADFMinLength;
    uint16_t FurtherSize[2];  // not named by the maker; rescaled with the others
    uint8_t reserved62[2];
    uint8_t LongPageLengthIndex;
    uint8_t reserved65[3];
    uint32_t ImageType;   // bits 12 and 16 together: compressed transfer
    uint32_t DeviceType;  // see DeviceTypeBit
    uint32_t ScanMethod;
    uint16_t OpticalRes;  // the highest resolution
    uint8_t reserved82[3];
    uint8_t HalftonePatterns[8];  // one pattern number per binarisation method
    uint8_t reserved93[12];
    uint8_t Reserved105;  // not named by the maker; 16 on the simulated device
    uint8_t GrayPixelAlignment;
    uint8_t ColorPixelAlignment;
    uint8_t reserved108[4];
    uint8_t UltrasonicSensorCount;
    uint8_t reserved113[2];
    uint8_t YCbCrCapability;
    uint16_t MinimumRes;  // the lowest resolution
    uint8_t FeederReference[3];
    uint8_t reserved121[3];
    uint8_t FlatbedReference[3];
    uint8_t reserved127[11];
    uint32_t ScannerCapability0;
    uint32_t ScannerCapability1;
    uint32_t ScannerCapability2;
    uint8_t reserved150[8];
    uint16_t ScannerCapability3;
    uint8_t reserved160[62];
};
static_assert(sizeof(DeviceAbilityRecord) == 222);
static_assert(offsetof(DeviceAbilityRecord, BaseRes) == 24 &&
              offsetof(DeviceAbilityRecord, SecondMaxLength) == 46);
static_assert(offsetof(DeviceAbilityRecord, FlatbedMinWidth) == 50 &&
              offsetof(DeviceAbilityRecord, FurtherSize) == 58);
static_assert(offsetof(DeviceAbilityRecord, LongPageLengthIndex) == 64 &&
              offsetof(DeviceAbilityRecord, ImageType) == 68);
static_assert(offsetof(DeviceAbilityRecord, DeviceType) == 72 &&
              offsetof(DeviceAbilityRecord, OpticalRes) == 80);
static_assert(offsetof(DeviceAbilityRecord, HalftonePatterns) == 85 &&
              offsetof(DeviceAbilityRecord, Reserved105) == 105);
static_assert(offsetof(DeviceAbilityRecord, ColorPixelAlignment) == 107);
static_assert(offsetof(DeviceAbilityRecord, UltrasonicSensorCount) == 112);
static_assert(offsetof(DeviceAbilityRecord, YCbCrCapability) == 115 &&
              offsetof(DeviceAbilityRecord, MinimumRes) == 116);
static_assert(offsetof(DeviceAbilityRecord, FeederReference) == 118);
static_assert(offsetof(DeviceAbilityRecord, FlatbedReference) == 124);
static_assert(offsetof(DeviceAbilityRecord, ScannerCapability0) == 138);
static_assert(offsetof(DeviceAbilityRecord, ScannerCapability2) == 146);
static_assert(offsetof(DeviceAbilityRecord, ScannerCapability3) == 158);

namespace DeviceTypeBit {
constexpr uint32_t Duplex = 0x4;
constexpr uint32_t AnyFeeder = 0x74;
constexpr uint32_t FeederWithFlatbed = 0x20;
constexpr uint32_t Flatbed = 0x80;
}  // namespace DeviceTypeBit

namespace Capability0 {
constexpr uint32_t UltrasonicMultifeed = 0x1;
}
namespace Capability1 {
constexpr uint32_t EnergySaver = 0x20;    // the power-saving time is kept in the NVM
constexpr uint32_t PowerOffTimer = 0x40;  // the power-off time is kept in the NVM
constexpr uint32_t NvmWriteModeMask = 0x600;
constexpr int NvmWriteModeShift = 9;
constexpr uint32_t NvmWriteModeNone = 0;
constexpr uint32_t NvmWriteModeReadOnly = 2;  // 1 and 3 write items
constexpr uint32_t TuneLeftRight = 0x80000;
constexpr uint32_t TuneTopBottom = 0x100000;
}  // namespace Capability1
namespace Capability2 {
constexpr uint32_t MultifeedReaction = 0x4;
constexpr uint32_t Imprinter = 0x2000;
constexpr uint32_t StapleDetection = 0x4000;
constexpr uint32_t PerSensorUltrasonic = 0x8000;
constexpr uint32_t TrayPosition = 0x10000;
constexpr uint32_t UltrasonicSensitivity = 0x20000000;
constexpr uint32_t ThinPaper = 0x40000000;
}  // namespace Capability2
namespace Capability3 {
constexpr uint16_t HeldMultifeedPreview = 0x8000;
}

// One scanner of TMGetDeviceList.
struct DeviceListEntry {
    uint8_t reserved0[20];
    uint16_t VendorId;  // USB
    uint8_t reserved22[2];
    uint16_t ProductId;  // USB
    uint8_t reserved26[2];
};
static_assert(sizeof(DeviceListEntry) == 28 && offsetof(DeviceListEntry, ProductId) == 24);

// The list TMGetDeviceList returns; released with TMMemFree.
struct DeviceListRecord {
    uint16_t reserved0;
    DeviceListEntry* FirstEntry;
};
static_assert(sizeof(DeviceListRecord) == 6 && offsetof(DeviceListRecord, FirstEntry) == 2);

// The scanner's non-volatile memory as TMReadNVMData fills the driver's mirror of it. Item
// writes of TMWriteNVMData address the fields by item number (NvmItemPlaces in the engine);
// item 0 writes the whole record.
struct NvmRecord {
    uint8_t reserved0[2];
    uint8_t WriteLock;  // NVM_WRITE_LOCKED blocks every write
    uint8_t reserved3[2];
    uint8_t Item4[4];
    uint8_t reserved9[30];
    uint16_t Month;  // item 3: month, day and year
    uint16_t Day;
    uint16_t Year;
    uint8_t reserved45[6];
    char SerialNumber[24];
    uint16_t PowerSaving;  // item 6, minutes
    uint8_t reserved77;
    uint8_t Item5[4];
    uint8_t reserved82[9];
    char Item2[16];
    char Item1[17];
    uint8_t Item8;
    uint8_t Item9;
    uint8_t reserved126;
    uint16_t PowerOff;  // item 7, minutes
    uint8_t Item10[4];
    uint8_t Item11[4];
    uint8_t Item12[4];
    uint8_t reserved141[18];
    uint8_t Item18[4];
    uint8_t reserved163[98];
};
static_assert(sizeof(NvmRecord) == 261);
static_assert(offsetof(NvmRecord, Item4) == 5 && offsetof(NvmRecord, Month) == 39 &&
              offsetof(NvmRecord, Year) == 43);
static_assert(offsetof(NvmRecord, SerialNumber) == 51 && offsetof(NvmRecord, PowerSaving) == 75);
static_assert(offsetof(NvmRecord, Item5) == 78 && offsetof(NvmRecord, Item2) == 91 &&
              offsetof(NvmRecord, Item1) == 107);
static_assert(offsetof(NvmRecord, Item8) == 124 && offsetof(NvmRecord, PowerOff) == 127);
static_assert(offsetof(NvmRecord, Item12) == 137 && offsetof(NvmRecord, Item18) == 159);
constexpr uint8_t NVM_WRITE_LOCKED = 100;
constexpr int32_t NVM_ITEM_WHOLE_RECORD = 0;
constexpr int32_t NVM_ITEM_WHOLE_RECORD_COUNT = 1;  // the byte count that goes with item 0
constexpr int32_t NVM_ITEM_DATE = 3;
constexpr int32_t NVM_ITEM_POWER_SAVING = 6;
constexpr int32_t NVM_ITEM_POWER_OFF = 7;
constexpr int32_t NVM_WRITE_FLAG = 1;  // the last argument of every TMWriteNVMData

// Where an NVM item lives in the record. Texts are copied up to their zero; items 13 to 17 have
// no place (writing them changes nothing in the record).
struct NvmItemPlace {
    int32_t item;
    uint16_t offset;
    uint16_t size;
    bool text;
};
constexpr NvmItemPlace kNvmItemPlaces[] = {
    {1, offsetof(NvmRecord, Item1), sizeof(NvmRecord::Item1), true},
    {2, offsetof(NvmRecord, Item2), sizeof(NvmRecord::Item2), true},
    {NVM_ITEM_DATE, offsetof(NvmRecord, Month), 3 * sizeof(uint16_t), false},
    {4, offsetof(NvmRecord, Item4), sizeof(NvmRecord::Item4), false},
    {5, offsetof(NvmRecord, Item5), sizeof(NvmRecord::Item5), false},
    {NVM_ITEM_POWER_SAVING, offsetof(NvmRecord, PowerSaving), sizeof(NvmRecord::PowerSaving), false},
    {NVM_ITEM_POWER_OFF, offsetof(NvmRecord, PowerOff), sizeof(NvmRecord::PowerOff), false},
    {8, offsetof(NvmRecord, Item8), sizeof(NvmRecord::Item8), false},
    {9, offsetof(NvmRecord, Item9), sizeof(NvmRecord::Item9), false},
    {10, offsetof(NvmRecord, Item10), sizeof(NvmRecord::Item10), false},
    {11, offsetof(NvmRecord, Item11), sizeof(NvmRecord::Item11), false},
    {12, offsetof(NvmRecord, Item12), sizeof(NvmRecord::Item12), false},
    {18, offsetof(NvmRecord, Item18), sizeof(NvmRecord::Item18), false},
};

// The place of an item, or null for an item without one.
constexpr const NvmItemPlace* FindNvmItemPlace(int32_t item) {
    for (const NvmItemPlace& place : kNvmItemPlaces) {
        if (place.item == item) return &place;
    }
    return nullptr;
}

// The scanner's tray block (TMGeneralOperation item ITEM_TRAY_BLOCK, 16-bit elements).
struct TrayBlock {
    uint16_t Positions[6];  // the positions offered; a 0 ends the list
    uint16_t reserved6[7];
    uint16_t Current;
};
static_assert(sizeof(TrayBlock) == 28 && offsetof(TrayBlock, Current) == 26);
constexpr int32_t TRAY_BLOCK_WORDS = sizeof(TrayBlock) / sizeof(uint16_t);

// What TMGetImprinterAbility reports of an attached imprinter. The driver hands the library a
// pointer to a zeroed record of this size; the library may point it elsewhere.
struct ImprinterAbilityRecord {
    uint8_t reserved0[45];
    uint32_t ExtraBlockSize;  // size of the imprinter's extra parameter block
    uint8_t reserved49[71];
};
static_assert(sizeof(ImprinterAbilityRecord) == 120 &&
              offsetof(ImprinterAbilityRecord, ExtraBlockSize) == 45);

// The image header that the image libraries take: packed rows described by their geometry.
struct ImageDescription {
    uint32_t Width;
    uint32_t Length;
    uint8_t ImageType;  // 0 black and white, 1 grey, 2 colour
    uint8_t BitsPerPixel;
    uint32_t XResolution;
    uint32_t YResolution;
    uint32_t BytesPerLine;
    uint8_t reserved22[10];
};
static_assert(sizeof(ImageDescription) == 32 && offsetof(ImageDescription, BytesPerLine) == 18);

#pragma pack(pop)

// Records whose layout belongs to the scan job.
struct DeviceScanParams;
struct ImageParamBlock;

// Entries of the device library ------------------------------------------------------------
// After the caller id, calls that address the opened scanner pass the address of the device
// handle that TMInitializeDevice wrote.

using DeviceHandle = uint32_t;
// What the library tells the page callback of each piece it delivers: six status words, the
// first 0 for plain data; a nonzero list ends at its first 0.
struct ScanStatusRecord {
    int32_t reserved0[2];
    int32_t Words[6];
};
static_assert(sizeof(ScanStatusRecord) == 32 && offsetof(ScanStatusRecord, Words) == 8);
constexpr size_t SCAN_STATUS_WORDS = 6;

// Status words of a delivered piece: the data ends the scan; with PART_FOLLOWS the page goes on
// in the next scan.
namespace ScanStatusWord {
constexpr int32_t PART_FOLLOWS = -2038;
constexpr int32_t PAGE_END = -2039;
constexpr int32_t SCAN_END = -2022;
constexpr int32_t MULTIFEED = -3101;  // counted; says nothing of the data
}  // namespace ScanStatusWord

// The page callback of TMStartScan, called on the library's own thread: 0 asks for more data,
// 1 ends the scan; any other answer ends it too.
using ScanImageCallback = int32_t(ISISAPI*)(int32_t first, int32_t second, const uint8_t* data,
                                            uint32_t bytes, uint32_t lines, int32_t sixth,
                                            const ScanStatusRecord* status);

using TMInitializeDriverProc = int32_t(ISISAPI*)(uint32_t caller);
using TMTerminateDriverProc = int32_t(ISISAPI*)(uint32_t caller);
using TMInitializeDeviceProc = int32_t(ISISAPI*)(uint32_t caller, int32_t reserved, DeviceHandle* handle);
using TMTerminateDeviceProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle);
using TMGetDeviceListProc = int32_t(ISISAPI*)(uint32_t caller, DeviceListRecord** list, uint32_t* count);
using TMGetDeviceAbilityProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle,
                                                 DeviceAbilityRecord** record);
using TMSensorStatusProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, uint32_t* query,
                                             uint8_t* answer, int32_t reserved);
using TMSetParameterProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, DeviceScanParams* params);
using TMSetGammaProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, const uint8_t* table,
                                         int32_t entries, int32_t bits, int32_t channel, int32_t reserved);
using TMStartJobProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle);
using TMStopJobProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle);
using TMStartScanProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, ScanImageCallback callback,
                                          int32_t reserved);
using TMStopScanProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, int32_t reserved);
using TMDeviceStatusProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle);
using TMReadNVMDataProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, NvmRecord** mirror,
                                            int32_t reserved1, int32_t reserved2);
using TMWriteNVMDataProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, int32_t item,
                                             int32_t bytes, const void* data, int32_t flag);
using TMGeneralOperationProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle, int32_t direction,
                                                 int32_t item, int32_t elementType, int32_t count,
                                                 void* data);
using TMMemFreeProc = int32_t(ISISAPI*)(uint32_t caller, void* block);
using TMGetImprinterAbilityProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle,
                                                    ImprinterAbilityRecord** record);
using TMSetImprinterParameterProc = int32_t(ISISAPI*)(uint32_t caller, DeviceHandle* handle,
                                                      const void* params, const void* digitGlyphs,
                                                      const void* textBitmap, const void* separatorGlyphs,
                                                      const void* extraBlock);
// Resolved with the others, never called by this driver.
using UnusedEntryProc = int32_t(ISISAPI*)();

// Entries of the image-step library ----------------------------------------------------------

// step(image, output, parameter block, fourth argument, status word): see the scan job.
using ImageStepProc = int32_t(ISISAPI*)(void* image, void* output, ImageParamBlock* block, void* fourth,
                                        int32_t* status);
using InitializeLibProc = int32_t(ISISAPI*)(void* context);
using TerminateLibProc = int32_t(ISISAPI*)();
using JpegCropProc = int32_t(ISISAPI*)(const void* input, void** output, ImageParamBlock* block,
                                       int32_t* work, int32_t* status, uint32_t inputBytes, uint32_t* lines);
using FreeMemoryProc = int32_t(ISISAPI*)(void* block);

// Entries of the image-primitive library -----------------------------------------------------

using ImagePrimitiveProc = int32_t(ISISAPI*)(void* image, ImageDescription* description);
using GrayToBWProc = int32_t(ISISAPI*)(void* image, ImageDescription* description, int32_t threshold);
using DeleteXYPixelProc = int32_t(ISISAPI*)(void* destination, const void* source, int32_t resolution,
                                            int32_t length, ImageDescription* description);
using InsertXYPixelProc = int32_t(ISISAPI*)(void* destination, const void* source, int32_t width,
                                            int32_t length, ImageDescription* description);
using DoPixelBoundaryProc = int32_t(ISISAPI*)(void* destination, const void* source, int32_t multiple,
                                              ImageDescription* description);
// The font and resolution of the watermark text, passed by value.
#pragma pack(push, 1)
struct RuzaParameters {
    uint8_t Font;  // ImprinterFont
    uint8_t reserved1[3];
    uint16_t XResolution;  // of the image the text goes into
    uint8_t reserved6[250];
};
#pragma pack(pop)
static_assert(sizeof(RuzaParameters) == 256 && offsetof(RuzaParameters, XResolution) == 4);
using SetRUZAParameterProc = int32_t(ISISAPI*)(RuzaParameters parameters);
using DoWatermarkProc = int32_t(ISISAPI*)(void* destination, const void* source, int32_t width,
                                          int32_t length, int32_t bitsPerPixel, const char* text,
                                          int32_t fontAttribute, int32_t size, int32_t angle, uint32_t colour,
                                          int32_t position, int32_t x, int32_t y);
using WriteDataToTIFFProc = int32_t(ISISAPI*)(const char* path, const void* data,
                                              ImageDescription description);
using WriteDataToRawProc = int32_t(ISISAPI*)(const char* path, const void* data, uint32_t bytes);

// The barcode library's search; its arguments belong to the barcode step.
using BarcodeSearchProc = void*(ISISAPI*)(const void* bitmap, uint32_t bytes, int32_t* count);
