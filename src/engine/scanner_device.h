#pragma once
// The engine's one device object: opens and closes the scanner through the device library,
// learns what it can do, reads and writes its non-volatile memory (NVM) and its tray position,
// and answers the status and paper questions. What it learns goes to ModelGlobals, where the
// settings read it. Every library call is traced as "In " and "Out" lines under its name.
//
// Threads: the host's thread opens, closes and configures; the status and sensor questions may
// come from any thread.

#include <cstdint>

#include "engine/device_settings.h"
#include "platform/maker_libraries.h"

// The USB vendor id under which the scanner presents itself with the OEM brands' names.
constexpr uint16_t OEM_BRANDS_USB_VENDOR_ID = 0x2B7B;

// Answers of the device operations below.
constexpr int32_t DEVICE_OPERATION_FAILED = -101;

class ScannerDevice {
public:
    // Loads the maker's libraries (unloading first when they are loaded): 0 or LIBRARY_LOAD_FAILED.
    int32_t LoadDriver();
    // Closes the device and frees the libraries.
    int32_t UnloadDriver();

    // Starts the library and opens the scanner; on success reads its abilities and its NVM.
    // 0, or DEVICE_OPERATION_FAILED when no scanner opened.
    int32_t InitializeDevice();
    // Closes the scanner and the library, and forgets what the scanner reported.
    int32_t TerminateDevice();
    int32_t ReadDeviceList();
    int32_t ReadDeviceAbility();
    int32_t ReadNVMData();
    // 0 when nothing was written; else the library's answer.
    int32_t WriteNVMData(int32_t item, int32_t bytes, const void* data);
    int32_t WritePowerSavingNvm(uint16_t minutes);
    int32_t WritePowerOffNvm(uint16_t minutes);
    // The device's status code: 0 ready, DeviceCode::NO_DEVICE without a scanner (also when no
    // device library is loaded).
    int32_t GetDeviceStatus();
    // True when paper is in the feeder.
    bool GetSensorStatus();
    // 0 reads the tray block; any other value moves the tray there. Answers 0 either way.
    int32_t GetSetTrayPosition(uint16_t position);
    // Stands in for a scanner that did not open.
    void SimulateDevice();

    bool IsOpen() const { return m_bDeviceOpen; }

private:
    void KeepAbility(const DeviceAbilityRecord& record);
    void TraceAbility();
    void ReadImprinterAbility();
    bool StampNvmDate();

    // The simulated device's texts.
    char m_szVendor[16] = "Test";
    char m_szModel[16] = "Test Sample";
    char m_szFirmware[16] = "9.9";
    DeviceAbilityRecord* m_pAbility = nullptr;  // the library's record, until TMMemFree
    DeviceHandle m_dwHandle = 0;
    uint32_t m_dwUsbId = 0;
    uint32_t m_dwImprinterWord = 0;
    bool m_bDeviceOpen = false;
    bool m_bLibraryInitialised = false;
    bool m_bNvmRead = false;  // the NVM mirror holds what a read returned
};

// The module's one device.
ScannerDevice& Device();

// What the settings ask of the device (GetSetTrayPosition is declared with the other operations
// the paper-feed tags call).
int32_t GetDeviceStatus();
