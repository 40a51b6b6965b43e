#include "engine/scanner_device.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/maker_libraries.h"
#include "engine/model_globals.h"
#include "engine/trace_log.h"

namespace {

// The library's texts are read up to this length at most.
constexpr size_t LIBRARY_TEXT_LIMIT = 256;
constexpr uint16_t MONTHS_PER_YEAR = 12;

const LibraryEntryTable& Entries() { return Libraries().Entries(); }

// Runs one library call between its "In " and "Out" trace lines.
template <class Call>
int32_t Traced(const char* entry, Call call) {
    Trace().Number(entry, TRACE_NO_VALUE, "In ");
    const int32_t result = call();
    Trace().Number(entry, result, "Out");
    return result;
}

std::string CopyLibraryText(const char* text) {
    return text ? std::string(text, strnlen(text, LIBRARY_TEXT_LIMIT)) : std::string();
}

std::string Hex(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

template <class T>
void Rescale(T& size, uint16_t fromResolution) {
    size = static_cast<T>(static_cast<uint64_t>(size) * DEVICE_UNITS_PER_INCH / fromResolution);
}

}  // namespace

ScannerDevice& Device() {
    static ScannerDevice device;
    return device;
}

int32_t GetSetTrayPosition(uint16_t position) { return Device().GetSetTrayPosition(position); }

int32_t GetDeviceStatus() { return Device().GetDeviceStatus(); }

int32_t ScannerDevice::LoadDriver() {
    if (Libraries().IsLoaded()) UnloadDriver();
    return Libraries().Load();
}

int32_t ScannerDevice::UnloadDriver() {
    if (Libraries().HasDeviceLibrary()) TerminateDevice();
    Libraries().Unload();
    return 0;
}

int32_t ScannerDevice::InitializeDevice() {
    Trace().Number("InitializeDevice", TRACE_NO_VALUE, "In ");
    if (Entries().TMInitializeDriver) {
        Traced("TMInitializeDriver", [] { return Entries().TMInitializeDriver(DEVICE_CALLER_ID); });
        m_bLibraryInitialised = true;
    }
    ReadDeviceList();
    int32_t result = DEVICE_OPERATION_FAILED;
    if (Entries().TMInitializeDevice && Traced("TMInitializeDevice", [this] {
                                            return Entries().TMInitializeDevice(DEVICE_CALLER_ID, 0,
                                                                                &m_dwHandle);
                                        }) == DeviceCode::OK) {
        m_bDeviceOpen = true;
        // Their answers are their own business: the device is open either way.
        ReadDeviceAbility();
        ReadNVMData();
        result = 0;
    }
    Trace().Number("InitializeDevice", result, "Out");
    return result;
}

int32_t ScannerDevice::TerminateDevice() {
    Trace().Number("TerminateDevice", TRACE_NO_VALUE, "In ");
    int32_t result = 0;
    // The ability record goes back to its library while the library is still there.
    if (m_pAbility && Entries().TMMemFree) Entries().TMMemFree(DEVICE_CALLER_ID, m_pAbility);
    m_pAbility = nullptr;
    if (m_bDeviceOpen && Entries().TMTerminateDevice) {
        result = Traced("TMTerminateDevice",
                        [this] { return Entries().TMTerminateDevice(DEVICE_CALLER_ID, &m_dwHandle); });
    }
    if (m_bLibraryInitialised && Entries().TMTerminateDriver) {
        result = Traced("TMTerminateDriver", [] { return Entries().TMTerminateDriver(DEVICE_CALLER_ID); });
    }
    m_bDeviceOpen = false;
    m_bLibraryInitialised = false;
    m_bNvmRead = false;
    // What the closed scanner reported must not outlive it: a later load without a scanner
    // would otherwise still find its name and abilities.
    ModelGlobalsC& globals = ModelGlobals();
    globals.ability = DeviceAbility();
    globals.modelName.clear();
    globals.ExternalImprinterPresent = false;
    m_dwImprinterWord = 0;
    Trace().Number("TerminateDevice", result, "Out");
    return result;
}

int32_t ScannerDevice::ReadDeviceList() {
    if (!Entries().TMGetDeviceList) return 0;
    DeviceListRecord* list = nullptr;
    uint32_t count = 0;
    const int32_t result =
        Traced("TMGetDeviceList", [&] { return Entries().TMGetDeviceList(DEVICE_CALLER_ID, &list, &count); });
    if (result == DeviceCode::OK && list && list->FirstEntry) {
        const DeviceListEntry& first = *list->FirstEntry;
        char usb[32];
        snprintf(usb, sizeof usb, "VID_%04X&PID_%04X", first.VendorId, first.ProductId);
        Trace().Text("USB ID", usb);
        m_dwUsbId = static_cast<uint32_t>(first.VendorId) << 16 | first.ProductId;
        ModelGlobals().usbId = m_dwUsbId;
    }
    if (list && Entries().TMMemFree) Entries().TMMemFree(DEVICE_CALLER_ID, list);
    return result;
}

int32_t ScannerDevice::ReadDeviceAbility() {
    ModelGlobals().ExternalImprinterPresent = false;
    m_dwImprinterWord = 0;
    if (m_pAbility && Entries().TMMemFree) Entries().TMMemFree(DEVICE_CALLER_ID, m_pAbility);
    m_pAbility = nullptr;
    if (!Entries().TMGetDeviceAbility) return 0;

    DeviceAbilityRecord* record = nullptr;
    const int32_t result = Traced("TMGetDeviceAbility", [&] {
        return Entries().TMGetDeviceAbility(DEVICE_CALLER_ID, &m_dwHandle, &record);
    });
    if (result != DeviceCode::OK || !record) return DEVICE_OPERATION_FAILED;
    m_pAbility = record;
    KeepAbility(*record);
    TraceAbility();
    ReadImprinterAbility();
    return 0;
}

void ScannerDevice::KeepAbility(const DeviceAbilityRecord& record) {
    DeviceAbility& kept = ModelGlobals().ability;
    static_cast<DeviceAbilityRecord&>(kept) = record;
    kept.vendorName = CopyLibraryText(record.VendorName);
    kept.modelName = CopyLibraryText(record.ModelName);
    kept.firmwareVersion = CopyLibraryText(record.FWVersion);
    kept.portType = CopyLibraryText(record.PortType);
    kept.portAddress = CopyLibraryText(record.PortAddress);
    kept.VendorName = kept.ModelName = kept.FWVersion = kept.PortType = kept.PortAddress = nullptr;

    // The engine works at 300 dpi whatever the scanner counts in.
    const uint16_t base = kept.BaseRes;
    if (base != DEVICE_UNITS_PER_INCH && base != 0) {
        kept.BaseRes = DEVICE_UNITS_PER_INCH;
        for (uint32_t* size : {&kept.FlatbedMaxWidth, &kept.FlatbedMaxLength, &kept.ADFMaxWidth,
                               &kept.ADFMaxLength, &kept.SecondMaxWidth, &kept.SecondMaxLength}) {
            Rescale(*size, base);
        }
        for (uint16_t* size : {&kept.FlatbedMinWidth, &kept.FlatbedMinLength, &kept.ADFMinWidth,
                               &kept.ADFMinLength, &kept.FurtherSize[0], &kept.FurtherSize[1]}) {
            Rescale(*size, base);
        }
    }
}

void ScannerDevice::TraceAbility() {
    const DeviceAbility& a = ModelGlobals().ability;
    Trace().Number("Version", a.Version);
    Trace().Number("Size", a.Size);
    Trace().Text("VendorName", a.vendorName.c_str());
    Trace().Text("ModelName", a.modelName.c_str());
    Trace().Text("FWVersion", a.firmwareVersion.c_str());
    Trace().Text("PortType", a.portType.c_str());
    Trace().Text("PortAddress", a.portAddress.c_str());
    Trace().Number("BaseRes", a.BaseRes);
    Trace().Number("FlatbedMaxWidth", static_cast<int32_t>(a.FlatbedMaxWidth));
    Trace().Number("FlatbedMaxLength", static_cast<int32_t>(a.FlatbedMaxLength));
    Trace().Number("ADFMaxWidth", static_cast<int32_t>(a.ADFMaxWidth));
    Trace().Number("ADFMaxLength", static_cast<int32_t>(a.ADFMaxLength));
    Trace().Number("LongPageLengthIndex", a.LongPageLengthIndex);
    Trace().Text("ImageType", Hex(a.ImageType).c_str());
    Trace().Text("DeviceType", Hex(a.DeviceType).c_str());
    Trace().Text("ScanMethod", Hex(a.ScanMethod).c_str());
    Trace().Number("OpticalRes", a.OpticalRes);
    Trace().Number("YCbCrCapability", a.YCbCrCapability);
    Trace().Number("MinimumRes", a.MinimumRes);
    Trace().Number("ScannerCapability0", static_cast<int32_t>(a.ScannerCapability0));
    Trace().Text("ScannerCapability1", Hex(a.ScannerCapability1).c_str());
}

void ScannerDevice::ReadImprinterAbility() {
    if (!(ModelGlobals().ability.ScannerCapability2 & Capability2::Imprinter) ||
        !Entries().TMGetImprinterAbility)
        return;
    ImprinterAbilityRecord buffer{};
    ImprinterAbilityRecord* record = &buffer;
    const int32_t result = Traced("TMGetImprinterAbility", [&] {
        return Entries().TMGetImprinterAbility(DEVICE_CALLER_ID, &m_dwHandle, &record);
    });
    if (result == DeviceCode::OK && record) {
        m_dwImprinterWord = record->ExtraBlockSize;
        ModelGlobals().ExternalImprinterPresent = true;
    }
}

int32_t ScannerDevice::ReadNVMData() {
    if (!Entries().TMReadNVMData) return 0;
    NvmRecord& mirror = ModelGlobals().nvm;
    NvmRecord* place = &mirror;
    const int32_t result = Traced("TMReadNVMData", [&] {
        return Entries().TMReadNVMData(DEVICE_CALLER_ID, &m_dwHandle, &place, 0, 0);
    });
    m_bNvmRead = result == DeviceCode::OK;
    if (mirror.Month >= 1 && mirror.Month <= MONTHS_PER_YEAR) return m_bNvmRead ? 0 : DEVICE_OPERATION_FAILED;
    if (mirror.Month > MONTHS_PER_YEAR && !m_bNvmRead) return DEVICE_OPERATION_FAILED;
    // A scanner that never had its date set (or a nonsense date it reported) gets today's.
    return StampNvmDate() ? 0 : DEVICE_OPERATION_FAILED;
}

bool ScannerDevice::StampNvmDate() {
    SYSTEMTIME today;
    GetLocalTime(&today);
    NvmRecord& mirror = ModelGlobals().nvm;
    mirror.Month = today.wMonth;
    mirror.Day = today.wDay;
    mirror.Year = today.wYear;
    return WriteNVMData(NVM_ITEM_DATE, 3 * sizeof(uint16_t), &mirror.Month) == 0;
}

int32_t ScannerDevice::WriteNVMData(int32_t item, int32_t bytes, const void* data) {
    NvmRecord& mirror = ModelGlobals().nvm;
    const uint32_t mode = (ModelGlobals().ability.ScannerCapability1 & Capability1::NvmWriteModeMask) >>
                          Capability1::NvmWriteModeShift;
    if (mode == Capability1::NvmWriteModeNone || !m_bDeviceOpen || mirror.WriteLock == NVM_WRITE_LOCKED)
        return 0;
    const TMWriteNVMDataProc write = Entries().TMWriteNVMData;
    Trace().Number("TMWriteNVMData", item, "In ");
    int32_t result = 0;
    if (write && mode != Capability1::NvmWriteModeReadOnly && item != NVM_ITEM_WHOLE_RECORD && data &&
        bytes > 0) {
        result = write(DEVICE_CALLER_ID, &m_dwHandle, item, bytes, data, NVM_WRITE_FLAG);
        // A scanner that refuses the item takes the whole record with the item in it. Only a
        // mirror that a read filled may go back: anything else would wipe the scanner's NVM.
        if (result != DeviceCode::OK && m_bNvmRead) {
            NvmRecord copy = mirror;
            if (const NvmItemPlace* place = FindNvmItemPlace(item)) {
                uint8_t* target = reinterpret_cast<uint8_t*>(&copy) + place->offset;
                const size_t limit = std::min<size_t>(place->size, static_cast<size_t>(bytes));
                const size_t length =
                    place->text ? std::min(strnlen(static_cast<const char*>(data), limit) + 1, limit) : limit;
                memcpy(target, data, length);
            }
            result = write(DEVICE_CALLER_ID, &m_dwHandle, NVM_ITEM_WHOLE_RECORD, NVM_ITEM_WHOLE_RECORD_COUNT,
                           &copy, NVM_WRITE_FLAG);
            if (result == DeviceCode::OK) mirror = copy;
        }
    }
    Trace().Number("TMWriteNVMData", result, "Out");
    return result;
}

int32_t ScannerDevice::WritePowerSavingNvm(uint16_t minutes) {
    if (!(ModelGlobals().ability.ScannerCapability1 & Capability1::EnergySaver)) return 0;
    return WriteNVMData(NVM_ITEM_POWER_SAVING, sizeof minutes, &minutes);
}

int32_t ScannerDevice::WritePowerOffNvm(uint16_t minutes) {
    if (!(ModelGlobals().ability.ScannerCapability1 & Capability1::PowerOffTimer)) return 0;
    return WriteNVMData(NVM_ITEM_POWER_OFF, sizeof minutes, &minutes);
}

int32_t ScannerDevice::GetDeviceStatus() {
    // Without its library no scanner can be reached.
    if (!Entries().TMDeviceStatus) return DeviceCode::NO_DEVICE;
    return Traced("TMDeviceStatus",
                  [this] { return Entries().TMDeviceStatus(DEVICE_CALLER_ID, &m_dwHandle); });
}

bool ScannerDevice::GetSensorStatus() {
    if (!Entries().TMSensorStatus) return false;
    uint32_t query = SensorQuery::PAPER_IN_FEEDER;
    uint8_t answer = 0;
    // Asked while the device scan thread runs, the line is marked as that thread's.
    Trace().Number("TMSensorStatus", TRACE_NO_VALUE, m_bThreadDone ? "In " : "[Scan]In ");
    const int32_t result = Entries().TMSensorStatus(DEVICE_CALLER_ID, &m_dwHandle, &query, &answer, 0);
    char outcome[32];
    snprintf(outcome, sizeof outcome, "%d, %d", answer, static_cast<int>(result));
    Trace().Text("TMSensorStatus", outcome, "Out");
    return result == DeviceCode::OK && answer != 0;
}

int32_t ScannerDevice::GetSetTrayPosition(uint16_t position) {
    const TMGeneralOperationProc operation = Entries().TMGeneralOperation;
    if (!operation) return 0;
    if (position == 0) {
        TrayBlock block{};
        if (operation(DEVICE_CALLER_ID, &m_dwHandle, GeneralOperation::READ,
                      GeneralOperation::ITEM_TRAY_BLOCK, GeneralOperation::ELEMENTS_16_BIT, TRAY_BLOCK_WORDS,
                      &block) == DeviceCode::OK) {
            ModelGlobalsC& globals = ModelGlobals();
            std::copy(std::begin(block.Positions), std::end(block.Positions), globals.TrayPositionList.begin());
            globals.CurrentTrayPosition = block.Current;
        }
        return 0;
    }
    if (operation(DEVICE_CALLER_ID, &m_dwHandle, GeneralOperation::WRITE,
                  GeneralOperation::ITEM_TRAY_POSITION, GeneralOperation::ELEMENTS_16_BIT, 1,
                  &position) == DeviceCode::OK) {
        ModelGlobals().CurrentTrayPosition = position;
    }
    return 0;
}

void ScannerDevice::SimulateDevice() {
    DeviceAbility& a = ModelGlobals().ability;
    a.Version = 200;
    a.Size = sizeof(DeviceAbilityRecord);
    a.vendorName = m_szVendor;
    a.modelName = m_szModel;
    a.firmwareVersion = m_szFirmware;
    a.BaseRes = DEVICE_UNITS_PER_INCH;
    a.FlatbedMaxWidth = 2550;
    a.FlatbedMaxLength = 3508;
    a.ADFMaxWidth = 2550;
    a.ADFMaxLength = 4200;
    a.SecondMaxWidth = 2550;
    a.SecondMaxLength = 3508;
    a.ImageType = 0x90;
    a.DeviceType = 0xE0;
    a.OpticalRes = 600;
    a.Reserved105 = 16;
    a.GrayPixelAlignment = 16;
    a.ColorPixelAlignment = 16;
    a.MinimumRes = 150;
}
