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
//   [Feeder]  Sheets=N
//   [NVM]     Month, Day, Year, PowerSaving, PowerOff, Serial, Locked=1 (byte 2 is 100),
//             ItemWrites=0 (the firmware takes only whole-record writes)
//   [Tray]    Positions=1,2,3 and Current=N (without positions the tray block is refused)
//   [Imprinter] ExtraBlockSize=N (reported when ScannerCapability2 has the imprinter bit)
//   [Fail]    EntryName=code: that entry does nothing and answers the code, every time
//   [Record]  Journal=path: every entry call appends a line "library entry result", and the
//             library's unload appends "library Detach outstanding=N", N being the blocks it
//             handed out that were never given back with TMMemFree or FreeMemory
//
// NVM writes are journalled as "is772ztp TMWriteNVMData item=I bytes=B result".

#include <cstdint>

#include "platform/callconv.h"
#include "platform/maker_libraries.h"

constexpr const char* VIRTUAL_SCANNER_INI = "virtual-scanner.ini";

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
