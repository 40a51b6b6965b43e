// The maker's device library, standing in as a virtual scanner. It answers the driver's
// questions about the scanner (abilities, status, sensors, NVM, trays) from the settings file
// beside it; scanning comes later.

#include <windows.h>

#include <cstring>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/maker_standin.h"
#include "platform/module_unload.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "is772ztp";
constexpr DeviceHandle OPEN_HANDLE = 0x772;
// Codes of our own for what this scanner does not do (yet).
constexpr int32_t NOT_SUPPORTED = -2999;

struct Texts {
    std::string vendor, model, firmware;
};

// The scanner as the settings describe it.
struct Scanner {
    bool present = true;
    Texts texts;
    std::string portType = "USB", portAddress = "USB001";
    DeviceAbilityRecord ability{};
    uint16_t usbVendorId = VirtualScannerDefault::USB_VENDOR_ID;
    uint16_t usbProductId = VirtualScannerDefault::USB_PRODUCT_ID;
    int32_t sheets = VirtualScannerDefault::SHEETS;
    NvmRecord nvm{};
    bool itemWrites = true;
    std::vector<uint16_t> TrayPositionList;
    uint16_t currentTray = 0;
    uint32_t imprinterExtraBlockSize = 0;

    Scanner() {
        using namespace maker;
        present = ReadNumber("Device", "Present", 1) != 0;
        texts.vendor = ReadText("Device", "Vendor", VirtualScannerDefault::VENDOR);
        texts.model = ReadText("Device", "Model", VirtualScannerDefault::MODEL);
        texts.firmware = ReadText("Device", "Firmware", VirtualScannerDefault::FIRMWARE);
        DeviceAbilityRecord& a = ability;
        a.Version = 200;
        a.Size = sizeof(DeviceAbilityRecord);
        a.BaseRes = static_cast<uint16_t>(ReadNumber("Device", "BaseRes", 300));
        a.FlatbedMaxWidth = ReadNumber("Device", "FlatbedMaxWidth", 0);
        a.FlatbedMaxLength = ReadNumber("Device", "FlatbedMaxLength", 0);
        a.ADFMaxWidth = ReadNumber("Device", "ADFMaxWidth", 2550);
        a.ADFMaxLength = ReadNumber("Device", "ADFMaxLength", 4200);
        a.SecondMaxWidth = a.ADFMaxWidth;
        a.SecondMaxLength = a.ADFMaxLength;
        a.FlatbedMinWidth = static_cast<uint16_t>(ReadNumber("Device", "FlatbedMinWidth", 0));
        a.FlatbedMinLength = static_cast<uint16_t>(ReadNumber("Device", "FlatbedMinLength", 0));
        a.ADFMinWidth = static_cast<uint16_t>(ReadNumber("Device", "ADFMinWidth", 600));
        a.ADFMinLength = static_cast<uint16_t>(ReadNumber("Device", "ADFMinLength", 600));
        a.ImageType = ReadNumber("Device", "ImageType", 0);
        a.DeviceType = ReadNumber("Device", "DeviceType", VirtualScannerDefault::DEVICE_TYPE);
        a.OpticalRes = static_cast<uint16_t>(ReadNumber("Device", "OpticalRes", 600));
        a.MinimumRes = static_cast<uint16_t>(ReadNumber("Device", "MinimumRes", 100));
        a.GrayPixelAlignment = static_cast<uint8_t>(ReadNumber("Device", "GrayAlignment", 16));
        a.ColorPixelAlignment = static_cast<uint8_t>(ReadNumber("Device", "ColorAlignment", 16));
        a.UltrasonicSensorCount = static_cast<uint8_t>(ReadNumber("Device", "UltrasonicSensors", 0));
        a.ScannerCapability0 = ReadNumber("Device", "ScannerCapability0", 0);
        a.ScannerCapability1 = ReadNumber("Device", "ScannerCapability1", 0);
        a.ScannerCapability2 = ReadNumber("Device", "ScannerCapability2", 0);
        a.ScannerCapability3 = static_cast<uint16_t>(ReadNumber("Device", "ScannerCapability3", 0));
        usbVendorId = static_cast<uint16_t>(ReadNumber("Device", "UsbVendorId", usbVendorId));
        usbProductId = static_cast<uint16_t>(ReadNumber("Device", "UsbProductId", usbProductId));
        sheets = ReadNumber("Feeder", "Sheets", sheets);

        nvm.WriteLock = ReadNumber("NVM", "Locked", 0) ? NVM_WRITE_LOCKED : 0;
        nvm.Month = static_cast<uint16_t>(ReadNumber("NVM", "Month", 1));
        nvm.Day = static_cast<uint16_t>(ReadNumber("NVM", "Day", 1));
        nvm.Year = static_cast<uint16_t>(ReadNumber("NVM", "Year", 2024));
        nvm.PowerSaving = static_cast<uint16_t>(ReadNumber("NVM", "PowerSaving", 15));
        nvm.PowerOff = static_cast<uint16_t>(ReadNumber("NVM", "PowerOff", 240));
        const std::string serial = ReadText("NVM", "Serial", "TV0000001");
        strncpy(nvm.SerialNumber, serial.c_str(), sizeof nvm.SerialNumber - 1);
        itemWrites = ReadNumber("NVM", "ItemWrites", 1) != 0;

        std::stringstream positions(ReadText("Tray", "Positions", ""));
        for (std::string position; std::getline(positions, position, ',');) {
            TrayPositionList.push_back(static_cast<uint16_t>(strtoul(position.c_str(), nullptr, 0)));
        }
        currentTray = static_cast<uint16_t>(
            ReadNumber("Tray", "Current", TrayPositionList.empty() ? 0 : TrayPositionList[0]));
        imprinterExtraBlockSize = ReadNumber("Imprinter", "ExtraBlockSize", 0);
    }
};

std::mutex g_lock;

Scanner& TheScanner() {
    static Scanner scanner;
    return scanner;
}

bool g_driverInitialised = false;
bool g_deviceOpen = false;

// The answer [Fail] asks of the entry, journalled; nothing when the entry is to do its work.
std::optional<int32_t> Failure(const char* entry) {
    const std::optional<int32_t> failure = maker::FailureOf(entry);
    if (failure) maker::Journal(LIBRARY, "%s %d", entry, *failure);
    return failure;
}

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

bool IsOpenHandle(const DeviceHandle* handle) { return g_deviceOpen && handle && *handle == OPEN_HANDLE; }

// A block of the library holding a copy of `value` followed by the texts, so that the texts
// go when the block goes.
DeviceAbilityRecord* NewAbilityRecord(const Scanner& scanner) {
    const std::string texts[] = {scanner.texts.vendor, scanner.texts.model, scanner.texts.firmware,
                                 scanner.portType, scanner.portAddress};
    size_t bytes = sizeof(DeviceAbilityRecord);
    for (const std::string& text : texts) bytes += text.size() + 1;
    auto* record = static_cast<DeviceAbilityRecord*>(maker::AllocateBlock(bytes));
    if (!record) return nullptr;
    *record = scanner.ability;
    char* place = reinterpret_cast<char*>(record + 1);
    const char** fields[] = {&record->VendorName, &record->ModelName, &record->FWVersion, &record->PortType,
                             &record->PortAddress};
    for (size_t i = 0; i < std::size(texts); ++i) {
        memcpy(place, texts[i].c_str(), texts[i].size() + 1);
        *fields[i] = place;
        place += texts[i].size() + 1;
    }
    return record;
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI TMInitializeDriver(uint32_t /*caller*/) {
    if (auto failure = Failure("TMInitializeDriver")) return *failure;
    std::lock_guard guard(g_lock);
    TheScanner();
    g_driverInitialised = true;
    return Answer("TMInitializeDriver", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMTerminateDriver(uint32_t /*caller*/) {
    if (auto failure = Failure("TMTerminateDriver")) return *failure;
    std::lock_guard guard(g_lock);
    g_driverInitialised = false;
    return Answer("TMTerminateDriver", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMInitializeDevice(uint32_t /*caller*/, int32_t /*reserved*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMInitializeDevice")) return *failure;
    std::lock_guard guard(g_lock);
    if (!handle) return Answer("TMInitializeDevice", DeviceCode::PARAM);
    if (!TheScanner().present) return Answer("TMInitializeDevice", DeviceCode::NO_DEVICE);
    *handle = OPEN_HANDLE;
    g_deviceOpen = true;
    return Answer("TMInitializeDevice", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMTerminateDevice(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMTerminateDevice")) return *failure;
    std::lock_guard guard(g_lock);
    if (!IsOpenHandle(handle)) return Answer("TMTerminateDevice", DeviceCode::NO_DEVICE);
    g_deviceOpen = false;
    return Answer("TMTerminateDevice", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetDeviceList(uint32_t /*caller*/, DeviceListRecord** list, uint32_t* count) {
    if (auto failure = Failure("TMGetDeviceList")) return *failure;
    std::lock_guard guard(g_lock);
    if (!list || !count) return Answer("TMGetDeviceList", DeviceCode::PARAM);
    *list = nullptr;
    *count = 0;
    if (!TheScanner().present) return Answer("TMGetDeviceList", DeviceCode::OK);
    // The list and its one entry make one block.
    auto* record = static_cast<DeviceListRecord*>(
        maker::AllocateBlock(sizeof(DeviceListRecord) + sizeof(DeviceListEntry)));
    if (!record) return Answer("TMGetDeviceList", DeviceCode::PARAM);
    auto* entry =
        reinterpret_cast<DeviceListEntry*>(reinterpret_cast<uint8_t*>(record) + sizeof(DeviceListRecord));
    entry->VendorId = TheScanner().usbVendorId;
    entry->ProductId = TheScanner().usbProductId;
    record->FirstEntry = entry;
    *list = record;
    *count = 1;
    return Answer("TMGetDeviceList", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetDeviceAbility(uint32_t /*caller*/, DeviceHandle* handle, DeviceAbilityRecord** record) {
    if (auto failure = Failure("TMGetDeviceAbility")) return *failure;
    std::lock_guard guard(g_lock);
    if (!record) return Answer("TMGetDeviceAbility", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMGetDeviceAbility", DeviceCode::NO_DEVICE);
    *record = NewAbilityRecord(TheScanner());
    return Answer("TMGetDeviceAbility", *record ? DeviceCode::OK : DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI TMSensorStatus(uint32_t /*caller*/, DeviceHandle* handle,
                                                     uint32_t* query, uint8_t* answer, int32_t /*reserved*/) {
    if (auto failure = Failure("TMSensorStatus")) return *failure;
    std::lock_guard guard(g_lock);
    if (!query || !answer) return Answer("TMSensorStatus", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMSensorStatus", DeviceCode::NO_DEVICE);
    if (*query != SensorQuery::PAPER_IN_FEEDER) return Answer("TMSensorStatus", NOT_SUPPORTED);
    *answer = TheScanner().sheets > 0 ? 1 : 0;
    return Answer("TMSensorStatus", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMDeviceStatus(uint32_t /*caller*/, DeviceHandle* handle) {
    if (auto failure = Failure("TMDeviceStatus")) return *failure;
    std::lock_guard guard(g_lock);
    // A scanner that was never opened cannot be reached either.
    if (!TheScanner().present || !IsOpenHandle(handle))
        return Answer("TMDeviceStatus", DeviceCode::NO_DEVICE);
    return Answer("TMDeviceStatus", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMReadNVMData(uint32_t /*caller*/, DeviceHandle* handle, NvmRecord** mirror, int32_t /*reserved1*/,
                  int32_t /*reserved2*/) {
    if (auto failure = Failure("TMReadNVMData")) return *failure;
    std::lock_guard guard(g_lock);
    if (!mirror || !*mirror) return Answer("TMReadNVMData", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMReadNVMData", DeviceCode::NO_DEVICE);
    **mirror = TheScanner().nvm;
    return Answer("TMReadNVMData", DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI TMWriteNVMData(uint32_t /*caller*/, DeviceHandle* handle, int32_t item,
                                                     int32_t bytes, const void* data, int32_t /*flag*/) {
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMWriteNVMData item=%d bytes=%d %d", item, bytes, result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMWriteNVMData")) return answer(*failure);
    std::lock_guard guard(g_lock);
    Scanner& scanner = TheScanner();
    if (!data) return answer(DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    if (scanner.nvm.WriteLock == NVM_WRITE_LOCKED) return answer(DeviceCode::PARAM);
    if (item == NVM_ITEM_WHOLE_RECORD) {
        if (bytes != NVM_ITEM_WHOLE_RECORD_COUNT) return answer(DeviceCode::PARAM);
        memcpy(&scanner.nvm, data, sizeof scanner.nvm);
        return answer(DeviceCode::OK);
    }
    if (!scanner.itemWrites) return answer(DeviceCode::PARAM);
    if (const NvmItemPlace* place = FindNvmItemPlace(item)) {
        if (bytes <= 0 || bytes > place->size) return answer(DeviceCode::PARAM);
        memcpy(reinterpret_cast<uint8_t*>(&scanner.nvm) + place->offset, data, static_cast<size_t>(bytes));
    }
    return answer(DeviceCode::OK);
}

__declspec(dllexport) int32_t ISISAPI
    TMGeneralOperation(uint32_t /*caller*/, DeviceHandle* handle, int32_t direction, int32_t item,
                       int32_t elementType, int32_t count, void* data) {
    auto answer = [&](int32_t result) {
        maker::Journal(LIBRARY, "TMGeneralOperation direction=%d item=0x%X count=%d %d", direction, item,
                       count, result);
        return result;
    };
    if (auto failure = maker::FailureOf("TMGeneralOperation")) return answer(*failure);
    std::lock_guard guard(g_lock);
    Scanner& scanner = TheScanner();
    if (!data || count <= 0) return answer(DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return answer(DeviceCode::NO_DEVICE);
    const bool trayItem =
        item == GeneralOperation::ITEM_TRAY_BLOCK || item == GeneralOperation::ITEM_TRAY_POSITION;
    if (!trayItem || scanner.TrayPositionList.empty() || elementType != GeneralOperation::ELEMENTS_16_BIT) {
        return answer(NOT_SUPPORTED);
    }
    if (item == GeneralOperation::ITEM_TRAY_BLOCK && direction == GeneralOperation::READ &&
        count == TRAY_BLOCK_WORDS) {
        TrayBlock block{};
        for (size_t i = 0; i < std::size(block.Positions) && i < scanner.TrayPositionList.size(); ++i) {
            block.Positions[i] = scanner.TrayPositionList[i];
        }
        block.Current = scanner.currentTray;
        memcpy(data, &block, sizeof block);
        return answer(DeviceCode::OK);
    }
    if (item == GeneralOperation::ITEM_TRAY_POSITION && direction == GeneralOperation::WRITE && count == 1) {
        const uint16_t position = *static_cast<const uint16_t*>(data);
        for (uint16_t offered : scanner.TrayPositionList) {
            if (offered == position) {
                scanner.currentTray = position;
                return answer(DeviceCode::OK);
            }
        }
    }
    return answer(DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI TMMemFree(uint32_t /*caller*/, void* block) {
    if (auto failure = Failure("TMMemFree")) return *failure;
    return Answer("TMMemFree", maker::ReleaseBlock(block) ? DeviceCode::OK : DeviceCode::PARAM);
}

__declspec(dllexport) int32_t ISISAPI
    TMGetImprinterAbility(uint32_t /*caller*/, DeviceHandle* handle, ImprinterAbilityRecord** record) {
    if (auto failure = Failure("TMGetImprinterAbility")) return *failure;
    std::lock_guard guard(g_lock);
    if (!record || !*record) return Answer("TMGetImprinterAbility", DeviceCode::PARAM);
    if (!IsOpenHandle(handle)) return Answer("TMGetImprinterAbility", DeviceCode::NO_DEVICE);
    if (!(TheScanner().ability.ScannerCapability2 & Capability2::Imprinter)) {
        return Answer("TMGetImprinterAbility", NOT_SUPPORTED);
    }
    (*record)->ExtraBlockSize = TheScanner().imprinterExtraBlockSize;
    return Answer("TMGetImprinterAbility", DeviceCode::OK);
}

// Scanning comes with the scan job; until then these refuse.
__declspec(dllexport) int32_t ISISAPI TMSetParameter(uint32_t, DeviceHandle*, DeviceScanParams*) {
    return Answer("TMSetParameter", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI
    TMSetGamma(uint32_t, DeviceHandle*, const uint8_t*, int32_t, int32_t, int32_t, int32_t) {
    return Answer("TMSetGamma", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMStartJob(uint32_t, DeviceHandle*) {
    return Answer("TMStartJob", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMStopJob(uint32_t, DeviceHandle*) {
    return Answer("TMStopJob", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMStartScan(uint32_t, DeviceHandle*, ScanImageCallback, int32_t) {
    return Answer("TMStartScan", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMStopScan(uint32_t, DeviceHandle*, int32_t) {
    return Answer("TMStopScan", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI
    TMSetImprinterParameter(uint32_t, DeviceHandle*, const void*, const void*, const void*, const void*,
                            const void*) {
    return Answer("TMSetImprinterParameter", NOT_SUPPORTED);
}
// Present in the maker's library; the driver resolves them and never calls them.
__declspec(dllexport) int32_t ISISAPI TMSetHWProcess() { return Answer("TMSetHWProcess", NOT_SUPPORTED); }
__declspec(dllexport) int32_t ISISAPI TMRequestImageInfo() {
    return Answer("TMRequestImageInfo", NOT_SUPPORTED);
}
__declspec(dllexport) int32_t ISISAPI TMReleasePaper() { return Answer("TMReleasePaper", NOT_SUPPORTED); }

// The tests' window on the scanner itself.
__declspec(dllexport) int32_t ISISAPI VirtualScannerReadNvm(NvmRecord* record) {
    if (!record) return DeviceCode::PARAM;
    std::lock_guard guard(g_lock);
    *record = TheScanner().nvm;
    return DeviceCode::OK;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    ModuleUnload::Notice(module, reason, reserved);
    // At process exit nothing is given back any more; only an unload is worth a line.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
