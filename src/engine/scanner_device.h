#pragma once
// The engine's one device object: opens and closes the scanner through the device library,
// learns what it can do, reads and writes its non-volatile memory (NVM) and its tray position,
// and answers the status and paper questions. What it learns goes to ModelGlobals, where the
// settings read it. Every library call is traced as "In " and "Out" lines under its name.
//
// Threads: the host's thread opens, closes and configures; the status and sensor questions may
// come from any thread. A scan job is the pipeline's scan thread's (start, images, end); its
// device scan thread scans and its page callback runs on the device library's thread; they meet
// only through the job's ScanTransfer (engine/scan_transfer.h).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <windows.h>

#include "engine/image_param_block.h"
#include "engine/image_records.h"
#include "engine/scan_job_settings.h"
#include "engine/scan_transfer.h"
#include "platform/critical_section.h"
#include "platform/gdi_objects.h"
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
    // With `tone`, the image's bytes may have a tone table yet to go through as they are copied
    // out (ImageProcessor::CopyXferImage); without, they are final.
    int32_t GetXferImage(uint8_t** image, ImageFrame* frame, int32_t page,
                         const PendingTone** tone = nullptr);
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
    // Pages of the stack that earlier jobs delivered, so that the imprints of this job go on
    // counting where they stopped: set before StartScanJob.
    void SetStackPagesBefore(int32_t pages);
    // The host cancelled: the device scan thread and the next page start read it. Cleared at
    // batch start and finish.
    void SetScanCancel(bool cancel);
    bool IsScanCancelled() const;
    // What StartScanJob was given, kept for the job.
    const ScanJobSettings& JobSettings() const { return m_jobSettings; }
    const ImageFrame& JobWindow() const { return m_jobWindow; }
    // The crop library turns the job's pages upright, so the image steps must not turn them.
    bool LibraryOrientsPages() const { return m_bLibraryOrients; }

    // External imprinter (imprinter.cpp): sends the job's imprint to the scanner. The
    // library's answer, or 0 when the job uses no external imprinter.
    int32_t SetImprinterParameter();

private:
    void KeepAbility(const DeviceAbilityRecord& record);
    void TraceAbility();
    void ReadImprinterAbility();
    bool StampNvmDate();

    // The scan job (scan_job.cpp) ------------------------------------------------------------
    void ResetJobState();
    void ChooseFeedMode();
    int32_t StartSimulatedJob();
    int32_t StartDeviceJob();
    // Builds the job's parameter record, hands it to the scanner and prepares the crop
    // library's block: the library's answer (0 accepted).
    int32_t SetScanParameters();
    int32_t SendIdentityGamma();
    int32_t CreateScanEvents();
    // Ends a device scan thread of this or an earlier job: false when it is still running.
    bool StopScanThread();
    void CloseScanEvents();
    void ShowMultifeedSummary();
    void FreeScanBuffers();
    // Waits for `event`, or for the device scan thread's end: false when the thread ended
    // without setting it.
    bool WaitForThreadOr(HANDLE event);
    uint8_t OutputModeFor(bool front, int32_t imagesOfSide, int32_t imagesLeft) const;
    int32_t NextImageOfSheet(int32_t page);
    int32_t TakeHandOver();
    bool AwaitMultifeedDecision();
    int32_t ProcessImage(uint8_t** image, ImageFrame* frame, int32_t page, const PendingTone** tone);
    int32_t TakeScanBuffer(int32_t page);

    // The device scan thread (scan_thread.cpp) -----------------------------------------------
    static unsigned __stdcall ScanThreadEntry(void* device);
    void ScanThread();
    // Waits for `event` on the device scan thread: false when the job ends first.
    bool WaitForJob(HANDLE event);
    int32_t ReceiveImage();
    int32_t ReceivePart();
    enum class Next { HandOver, ScanNextSheet, Finish };
    Next JoinSheetSides(int32_t& result);
    Next DropBlankImage(int32_t& result);
    Next DecideMultifeed(int32_t& result);
    // Copies the side just scanned for the multifeed preview, in the form the host gets.
    void PreparePreviewCopy();
    // What the multifeed dialog shows: the side just scanned, a held sheet's two sides, or a
    // held front whose back is blank or failed.
    enum class MultifeedPreview { Single, Pair, HeldFrontAlone };
    void WriteMultifeedBitmaps(MultifeedPreview preview);
    bool HasMorePaper();
    Next AfterHandOver(bool morePaper);
    void HandOver(int32_t result);
    void CountBlankPage();
    bool IsFrontOfTwoSidedSheet() const;
    int32_t SheetPageNumber() const;
    // Counts a multifeed and lists its page (at most what the list holds; the count goes on).
    void RecordMultifeed(bool skipListedPage);
    int32_t StopScan();
    static int32_t ISISAPI GetScanImage(int32_t first, int32_t second, const uint8_t* data, uint32_t bytes,
                                        uint32_t lines, int32_t sixth, const ScanStatusRecord* status);
    int32_t OnScanImage(const uint8_t* data, uint32_t bytes, uint32_t lines, const ScanStatusRecord* status);
    void AppendScanData(const uint8_t* data, uint32_t bytes, uint32_t lines);
    void FitWindowToData(uint32_t bytes);

    // Device-side image steps (device_steps.cpp) ---------------------------------------------
    int32_t DoJpegCrop(uint8_t* data, uint32_t bytes, int32_t part, bool more);
    int32_t DoMerge2Sides(const uint8_t* front, const uint8_t* back);
    void SplitImageHalves();
    // Makes the scan buffer hold at least `bytes`; false when it cannot.
    bool GrowScanBuffer(uint32_t bytes);

    // The multifeed dialog (multifeed_dialog.cpp) ----------------------------------------------
    static INT_PTR CALLBACK ShowImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnShowImageMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowMultifeedDialog();

    // The simulated device's texts.
    char m_szVendor[16] = "Test";
    char m_szModel[16] = "Test Sample";
    char m_szFirmware[16] = "9.9";
    // Comma-separated page numbers of the job's multifeeds, and their count; written by the
    // library's thread and the device thread under m_multifeedLock.
    char m_szMultifeedPages[256] = "";
    int32_t m_iMultifeedCount = 0;
    int32_t m_iLastMultifeedPage = 0;
    CriticalSection m_multifeedLock;
    DeviceAbilityRecord* m_pAbility = nullptr;  // the library's record, until TMMemFree
    DeviceHandle m_dwHandle = 0;
    uint32_t m_dwUsbId = 0;
    uint32_t m_dwImprinterWord = 0;
    bool m_bDeviceOpen = false;
    bool m_bLibraryInitialised = false;
    bool m_bNvmRead = false;  // the NVM mirror holds what a read returned
    bool m_bLibraryCrop = false;
    bool m_bLibraryOrients = false;
    bool m_bSimulated = false;
    bool m_bJobStarted = false;  // TMStartJob succeeded and TMStopJob is still to come
    std::atomic<uint8_t> m_userAnswer{0};
    std::atomic<bool> m_bFrontSide{true};
    std::atomic<bool> m_bScanCancel{false};
    std::atomic<bool> m_bThreadDone{true};
    bool m_bFirstOfPair = true;
    bool m_bBlankPending = false;
    bool m_bSheetBlank = false;
    int32_t m_iFeedMode = FeedMode::FEEDER;
    std::atomic<int32_t> m_iImagesLeft{0};
    std::atomic<int32_t> m_iImagesDelivered{0};
    int32_t m_iPageLimit = 0;
    int32_t m_iStackPagesBefore = 0;
    std::atomic<int32_t> m_iBlankPages{0};
    std::atomic<int32_t> m_iMultifeedDropped{0};
    ImageFrame m_scanWindow{};  // the window of the image being scanned or handed out
    ImageFrame m_jobWindow{};   // the job's window as the parameters made it
    ScanJobSettings m_jobSettings{};
    ImageParamBlock m_libraryBlock{};
    HINSTANCE m_hModule = nullptr;
    bool m_bLatchedFront = true;
    int32_t m_iLatchedCount = 0;
    // The image being handed out: its window, and the rows the images of its side are taken
    // from (the scan buffer, or a copy while the thread already scans on).
    ImageFrame m_handedWindow{};
    std::vector<uint8_t> m_sideCopy;
    bool m_bSideCopied = false;
    bool m_bAwaitsDecision = false;  // the side in hand waits for the answer on its sheet
    std::atomic<HWND> m_multifeedDialog{nullptr};
    OwnedBitmap m_previewBitmap;  // the multifeed dialog's picture, while the dialog is open
    ScanTransfer m_transfer;
};

// The module's one device.
ScannerDevice& Device();

// What the settings ask of the device.
int32_t GetDeviceStatus();
// With 0, reads the device's tray positions and its current one into ModelGlobals; with a
// position, asks the device to move the tray there and, when it does, records it as current.
// Always answers 0: a failure leaves the recorded values as they were.
int32_t GetSetTrayPosition(uint16_t value);

// Writes the image as a Windows bitmap file (multifeed_dialog.cpp); false when it could not.
bool WriteBitmapFile(const char* path, const uint8_t* image, const ImageDescription& description);
