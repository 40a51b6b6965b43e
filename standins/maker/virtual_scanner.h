#pragma once
// The tests' side of the maker's stand-in libraries (is772ztp.dll, xoprant.dll, RUZA.dll).
//
// Unconfigured, is772ztp.dll is a virtual duplex feeder: vendor "Trelmar", model "KM772ZTP",
// DeviceType 0x14, 600 x 600 to 2550 x 4200 pixels at 300 dpi, 100 to 600 dpi, pixel
// alignments 16, raw transfer, no capability bits, three sheets. The file virtual-scanner.ini
// beside the libraries, read when a library is loaded, changes that; every key is optional:
//
//   [Device]  Present=0 (no scanner answers), Vendor, Model, Firmware, DeviceType, BaseRes,
//             ADFMaxWidth, ADFMaxLength, ADFMinWidth, ADFMinLength, FlatbedMaxWidth,
//             FlatbedMaxLength, FlatbedMinWidth, FlatbedMinLength, OpticalRes, MinimumRes,
//             GrayAlignment, ColorAlignment, ImageType, UltrasonicSensors, ScannerCapability0
//             to ScannerCapability3, UsbVendorId, UsbProductId (numbers may be written 0x...)
//   [Feeder]  Sheets=N (the stack, put in when the library is loaded: every sheet fed leaves it,
//             a jammed one too, and the next job feeds on from there), Fill=V (every side is
//             of the one sample value V: nothing to draw), PieceLines=N (lines a callback piece
//             holds, default 64), Parts=N (each side comes in N scans, the first N-1 ending with
//             the part-follows status; only the crop step puts them together), PanelChoice=N
//             (the answer of the scanner's panel to TMSensorStatus query 2: 1 continue, 2
//             discard, 3 stop; 0 none yet)
//   [Fault]   Sides are counted over the stack: sheet k has the sides 2k-1 (front) and 2k (back).
//             JamAt=k (sheet k jams halfway through its front: the status -2013 instead of data),
//             MultifeedAt=k (TMStopScan answers -3101 after each side of sheet k),
//             MultifeedStatusAt=k,... (the last piece of each side of those sheets also carries
//             -3101; a list may hold ranges, 2-40),
//             EmptyAfter=k (the sensor still sees paper, but a sheet after the k-th does not
//             feed: TMStartScan answers -2015), StallAt=s and StallMs=T (T ms before the first
//             piece of side s; TMStopScan and TMStopJob cut it short), ShortAt=s (side s sends
//             only the first half of its lines), SurplusAt=s (side s sends SURPLUS_LINES lines
//             more than the parameters ask), Blank=s,... (those sides are empty paper)
//   [NVM]     Month, Day, Year, PowerSaving, PowerOff, Serial, Locked=1 (byte 2 is 100),
//             ItemWrites=0 (the firmware takes only whole-record writes)
//   [Tray]    Positions=1,2,3 and Current=N (without positions the tray block is refused)
//   [Imprinter] ExtraBlockSize=N (reported when ScannerCapability2 has the imprinter bit; with
//             that bit TMSetImprinterParameter is taken and kept, see VirtualScannerReadImprint)
//   [AutoOrientation] Turn=90, 180 or 270: xoprant.dll's text orientation turns every page so
//             far clockwise (without it every page is found upright)
//   [Fail]    EntryName=code: that entry does nothing and answers the code, every time
//   [Record]  Journal=path: every entry call appends a line "library entry result", and the
//             library's unload appends "library Detach outstanding=N", N being the blocks it
//             handed out that were never given back with TMMemFree or FreeMemory
//
// NVM writes are journalled as "is772ztp TMWriteNVMData item=I bytes=B result", scans as
// "is772ztp TMStartScan sheet=K side=S part=P result", imprinter parameters as
// "is772ztp TMSetImprinterParameter bytes=B extra=E result" (B the record's size field, E the
// bytes of the extra block that came with it).
//
// A side is drawn at the parameters' window and resolution, in colour or grey as they ask: white
// paper with its number large at the top left, a coloured band below it and dark lines of text
// of different lengths, all starting at the left margin, so that a turned, mirrored, joined or
// split page shows. With compressed transfer (ImageType bits 12 and 16 of the abilities, which
// make the driver ask for it) the data of a side is a CompressedPageHeader followed by runs: a
// count byte (1 to 255) and the samples of the pixel repeated that many times; xoprant.dll's
// JpegCrop unpacks it.

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"
#include "platform/maker_libraries.h"

constexpr const char* VIRTUAL_SCANNER_INI = "virtual-scanner.ini";

constexpr uint32_t SURPLUS_LINES = 16;

// The head of a compressed side.
struct CompressedPageHeader {
    uint32_t Magic;  // COMPRESSED_PAGE_MAGIC
    uint32_t Width;  // pixels
    uint32_t Length;
    uint32_t Channels;  // 3 colour, 1 grey
};
static_assert(sizeof(CompressedPageHeader) == 16);
constexpr uint32_t COMPRESSED_PAGE_MAGIC = 0x31435356;  // "VSC1"
constexpr uint32_t COMPRESSED_RUN_LIMIT = 255;

// Defaults of the unconfigured virtual scanner.
namespace VirtualScannerDefault {
constexpr const char* VENDOR = "Trelmar";
constexpr const char* MODEL = "KM772ZTP";
constexpr const char* FIRMWARE = "1.00";
constexpr uint32_t DEVICE_TYPE = 0x14;
constexpr uint16_t USB_VENDOR_ID = 0x2B7A;
constexpr uint16_t USB_PRODUCT_ID = 0x0772;
constexpr int32_t SHEETS = 3;
}  // namespace VirtualScannerDefault

// is772ztp.dll: the scanner's NVM as it stands now (not the driver's mirror of it).
constexpr const char* VIRTUAL_SCANNER_READ_NVM = "VirtualScannerReadNvm";
using VirtualScannerReadNvmProc = int32_t(ISISAPI*)(NvmRecord* record);

// is772ztp.dll: what the imprinter was last sent with TMSetImprinterParameter.
constexpr uint32_t IMPRINTER_RECORD_BYTES = 96;
constexpr uint32_t IMPRINTER_DIGIT_BITMAP_BYTES = 512;
constexpr uint32_t IMPRINTER_TEXT_BITMAP_BYTES = 6144;
constexpr uint32_t IMPRINTER_SEPARATOR_BITMAP_BYTES = 256;
struct VirtualImprint {
    uint32_t Calls;       // taken since the library was loaded
    uint32_t ExtraBytes;  // of the extra block: 0 when none came
    // Bytes of each glyph bitmap with a dot set.
    uint32_t DigitInkBytes;
    uint32_t TextInkBytes;
    uint32_t SeparatorInkBytes;
    uint8_t Record[IMPRINTER_RECORD_BYTES];
    uint8_t ExtraFirstByte;
};
static_assert(sizeof(VirtualImprint) == 120 && offsetof(VirtualImprint, Record) == 20);
constexpr const char* VIRTUAL_SCANNER_READ_IMPRINT = "VirtualScannerReadImprint";
using VirtualScannerReadImprintProc = int32_t(ISISAPI*)(VirtualImprint* imprint);

// is772ztp.dll: the operator puts `sheets` more sheets into the feeder, behind those still in it
// (a stack put in after the last one ran out follows on in the sides' numbering).
constexpr const char* VIRTUAL_SCANNER_ADD_SHEETS = "VirtualScannerAddSheets";
using VirtualScannerAddSheetsProc = int32_t(ISISAPI*)(int32_t sheets);

// is772ztp.dll: draws side `side` (counted from 1 over the stack) as the scanner would deliver it
// raw for these parameters into `image`, which holds BytesPerLine x LineNum bytes.
constexpr const char* VIRTUAL_SCANNER_DRAW_SIDE = "VirtualScannerDrawSide";
using VirtualScannerDrawSideProc = int32_t(ISISAPI*)(const DeviceScanParams* params, int32_t side,
                                                     uint8_t* image, uint32_t bytes);
