#pragma once
// The engine's one device object: opens and closes the scanner through the device library,
// learns what it can do, reads and writes its non-volatile memory (NVM) and its tray position,
// and answers the status and paper questions. What it learns goes to ModelGlobals, where the
// settings read it. Every library call is traced as "In " and "Out" lines under its name.
//
// Threads: the host's thread opens, closes and configures; the status and sensor questions may
// come from any thread.

#include <cstdint>

#include <windows.h>

#include "engine/device_settings.h"
#include "engine/image_records.h"
#include "engine/scan_job_settings.h"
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

    // Scan job (scan_job.cpp): one batch of the host is one job of the device library. The
    // pipeline's scan thread starts it, fetches every page image and ends it; a device scan
    // thread of the job drives the scanner a sheet at a time in between.
    //
    // 0, a device code, or DeviceCode::PARAM when the scanner refused the scan parameters.
    int32_t StartScanJob(ImageFrame frame, ScanJobSettings settings);
    // Waits for the next page image and runs the image steps on it; on success `image` points
    // at the finished page (owned by the image steps) and `frame` describes it. 0 or a code.
    int32_t GetXferImage(uint8_t** image, ImageFrame* frame, int32_t page);
    // Stops the device scan thread, ends the library's job and frees the job's buffers; the
    // library's answer to the end of the job.
    int32_t EndScanJob();
    // True when the device scan thread has ended and every image it scanned was handed out,
    // dropped as blank or discarded.
    bool NoMorePages();
    // The device scan thread waits for the user's answer on whether more paper comes.
    bool IsPaperWaitPending();
    // Hands the user's answer (1: more paper) to the waiting thread.
    void AnswerPaperWait(uint8_t answer);
    // Lets the device scan thread scan the next sheet.
    void ReleaseScanThread();
    // Images of the current sheet not yet handed out.
    int32_t ImagesLeftOnSheet() const;
    // The job's page limit (ScanAheadMaxPages; 0 for none), the module whose resources the
    // job's dialogs use, and whether the simulated device stands in: set before StartScanJob.
    void SetPageLimit(int32_t pages);
    void SetModuleInstance(HINSTANCE module);
    void SetSimulated(bool simulated);
    // The host cancelled: the device scan thread and the next page start read it. Cleared at
    // batch start and finish.
    void SetScanCancel(bool cancel);
    bool IsScanCancelled() const;
    // What StartScanJob was given, kept for the job.
    const ScanJobSettings& JobSettings() const { return m_jobSettings; }
    const ImageFrame& JobWindow() const { return m_jobWindow; }

    // External imprinter (imprinter.cpp): sends the job's imprint to the scanner. The
    // library's answer, or 0 when the job uses no external imprinter.
    int32_t SetImprinterParameter();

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
    ScanJobSettings m_jobSettings{};
    ImageFrame m_jobWindow{};
};

// The module's one device.
ScannerDevice& Device();

// What the settings ask of the device (GetSetTrayPosition is declared with the other operations
// the paper-feed tags call).
int32_t GetDeviceStatus();
