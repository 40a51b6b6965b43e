#pragma once
// The ISIS tag ids the driver names in its code, each once. Hosts, the ISIS runtime and the
// modules of the chain know a tag by its id; the driver finds its own tags by them, sends page
// tags under them and reads the tags of other modules. A model's tag that the code reaches only
// by name keeps its id in the model's declaration.

#include <cstdint>

namespace TagId {

// Image format and geometry of a page.
constexpr uint16_t ImageWidth = 256;
constexpr uint16_t ImageLength = 257;
constexpr uint16_t BitsPerSample = 258;
constexpr uint16_t Compression = 259;
constexpr uint16_t PhotoMetric = 262;
constexpr uint16_t FillOrder = 266;
constexpr uint16_t Orientation = 274;
constexpr uint16_t ScanOrientation = 275;
constexpr uint16_t DataOrientation = 276;
constexpr uint16_t SamplesPerPixel = 277;
constexpr uint16_t XResolution = 282;
constexpr uint16_t YResolution = 283;
constexpr uint16_t PlanarConfiguration = 284;
constexpr uint16_t XPosition = 286;
constexpr uint16_t YPosition = 287;
constexpr uint16_t Group3Options = 292;
constexpr uint16_t ColorMap = 320;
constexpr uint16_t XScale = 4096;
constexpr uint16_t YScale = 4097;

// Image adjustment.
constexpr uint16_t Dither = 1280;  // the filters send it as 0 with every format: no dithering
constexpr uint16_t Contrast = 1281;
constexpr uint16_t Brightness = 1282;
constexpr uint16_t ColorReductMethod = 4159;
constexpr uint16_t ScanBitsPerPixel = 5412;
constexpr uint16_t ModeLimit = 5371;
constexpr uint16_t TwainScanMode = 5363;

// Paper, scan source and scan control.
constexpr uint16_t Feeder = 1283;
constexpr uint16_t ScannerId = 1290;
constexpr uint16_t ScanAhead = 1293;
constexpr uint16_t PageSize = 1294;
constexpr uint16_t ScanType = 1300;
constexpr uint16_t ScanAheadMaxPages = 1404;
constexpr uint16_t DetectJobSep = 1447;
constexpr uint16_t JobSepDetected = 1448;
constexpr uint16_t ManualTimeout = 1702;
constexpr uint16_t PageEndAction = 4192;
constexpr uint16_t ManualFeed = 4193;
constexpr uint16_t NopageTimeout = 5361;
constexpr uint16_t UseOldAffects = 5374;
constexpr uint16_t BusyIndicator = 5632;
constexpr uint16_t BlankPageDeleted = 5925;
// Its value is a runtime block: a 32-bit length, then the bytes.
constexpr uint16_t ArrayBlock = 5962;

// The configuration choices: Configurations, then Config_1 and the ids up to ConfigurationsLast.
constexpr uint16_t Configurations = 1536;
constexpr uint16_t ConfigurationsLast = 1540;

// Sides and windows.
constexpr uint16_t Window = 1690;  // the side selector: 0 both, 1 front, -1 back
constexpr uint16_t WindowCountBack = 1707;
constexpr uint16_t WindowCountFront = 1708;
constexpr uint16_t ZoomLevel = 5780;
constexpr uint16_t SubWindowSelect = 5955;

// Barcodes and patch codes: the switch, the types asked for, and a result's tags.
constexpr uint16_t Barcode = 1691;
constexpr uint16_t BarType = 1692;
constexpr uint16_t BarDataType = 1730;
constexpr uint16_t BarDataXPosition = 1731;
constexpr uint16_t BarDataYPosition = 1732;
constexpr uint16_t BarDataValue3 = 1733;
constexpr uint16_t BarDataValue4 = 1734;
constexpr uint16_t BarDataText = 1735;

// Image filters.
constexpr uint16_t FilterParameters = 5408;
constexpr uint16_t FilterEnabled = 5409;

// Counters and the imprinter.
constexpr uint16_t ImprinterTemplate = 1411;  // the text with its codes
constexpr uint16_t CounterEnable = 5777;
inline constexpr uint16_t Counters[4] = {1412, 1770, 1771, 1772};
// The counter values a page's tag messages carry to the host's side.
inline constexpr uint16_t EndorserCounters[4] = {1763, 1770, 1771, 1772};
constexpr uint16_t ImprinterCounter = 5874;   // which counter a counter code shows
constexpr uint16_t ImprinterCode = 5878;      // keeps a code only when the model knows it
constexpr uint16_t ImprinterCodeText = 5879;  // the text that stands for that code

// Presets.
constexpr uint16_t ProfileNewName = 5647;
constexpr uint16_t ProfileNewDescription = 5649;
constexpr uint16_t ProfileNameSelect = 5651;

// Networking and the Citrix channel.
constexpr uint16_t NetworkConnectionInfo = 5748;  // the local device a server serves
constexpr uint16_t NetworkSocketHandle = 5790;    // the accepted connection
constexpr uint16_t NetworkSocketTimeout = 5791;   // seconds to wait for a request
constexpr uint16_t NetworkYieldProc = 5824;
constexpr uint16_t NetworkYieldProcParam = 5825;
constexpr uint16_t NetworkDisableNetworking = 5834;
constexpr uint16_t CitrixPermission = 5923;

// The scanner's model name; the filter module is handed the scanner's id under it.
constexpr uint16_t ScannerModel = 5981;

// Tags of other modules of the chain that the driver sets or reads.
constexpr uint16_t PackSettings = 1664;      // the pack module's settings text
constexpr uint16_t PackMode = 2311;          // the pack module's mode
constexpr uint16_t PlayPage = 1894;          // told to the page player with 0 before a page plays
constexpr uint16_t FilterListFolder = 2324;  // the pixmap pipe's folder of the filter list

}  // namespace TagId
