#pragma once
// The bridge to the maker's run-time libraries: loads them from the driver folder, resolves
// every entry point the engine may call into one table, and frees them again. The table lives
// with the modules it points into and is emptied before they are freed, so that no entry can be
// called between an unload and the next load.
//
// Threads: loading and unloading run on the host's thread (a library load at batch start on the
// scan thread), never while a device scan thread runs; any thread calls the entries.

#include <array>
#include <cstdint>
#include <string>

#include "platform/kernel_handles.h"
#include "platform/maker_libraries.h"

// Every entry point the engine may call, in the maker's order. An entry the library lacks is
// null; callers of an entry that may be missing test it first.
struct LibraryEntryTable {
    // is772ztp.dll
    TMInitializeDriverProc TMInitializeDriver;
    TMTerminateDriverProc TMTerminateDriver;
    TMInitializeDeviceProc TMInitializeDevice;
    TMTerminateDeviceProc TMTerminateDevice;
    TMGetDeviceListProc TMGetDeviceList;
    TMGetDeviceAbilityProc TMGetDeviceAbility;
    TMSensorStatusProc TMSensorStatus;
    TMSetParameterProc TMSetParameter;
    TMSetGammaProc TMSetGamma;
    TMStartJobProc TMStartJob;
    TMStopJobProc TMStopJob;
    TMStartScanProc TMStartScan;
    TMStopScanProc TMStopScan;
    UnusedEntryProc TMSetHWProcess;
    UnusedEntryProc TMRequestImageInfo;
    TMDeviceStatusProc TMDeviceStatus;
    TMReadNVMDataProc TMReadNVMData;
    TMWriteNVMDataProc TMWriteNVMData;
    TMGeneralOperationProc TMGeneralOperation;
    UnusedEntryProc TMReleasePaper;
    TMMemFreeProc TMMemFree;
    TMGetImprinterAbilityProc TMGetImprinterAbility;
    TMSetImprinterParameterProc TMSetImprinterParameter;
    // xoprant.dll
    InitializeLibProc InitializeLib;
    TerminateLibProc TerminateLib;
    ImageStepProc GrayQuality;
    ImageStepProc DeskewCrop;
    ImageStepProc AdvColorDrop2;
    ImageStepProc EdgeCleanup;
    ImageStepProc AutoColorDetection;
    ImageStepProc BlankPageDetection;
    ImageStepProc AutoOrientation;
    ImageStepProc PunchHoleRemoval;
    ImageStepProc DoDespeckle;
    ImageStepProc BackgroundProcess;
    ImageStepProc SwitchBackground;
    ImageStepProc lThreshold;
    ImageStepProc Merge2Side;
    FreeMemoryProc FreeMemory;
    JpegCropProc JpegCrop;
    ImageStepProc FormLinesRemoval;
    // RUZA.dll
    ImagePrimitiveProc ColorToGray;
    GrayToBWProc GrayToBW;
    ImagePrimitiveProc InvertImageEx;
    ImagePrimitiveProc MirrorImage;
    ImagePrimitiveProc FlipImage;
    ImagePrimitiveProc RotateCW90Image;
    ImagePrimitiveProc RotateCCW90Image;
    ImagePrimitiveProc Rotate180Image;
    DoPixelBoundaryProc DoPixelBoundary;
    InsertXYPixelProc InsertXYPixel;
    WriteDataToTIFFProc WriteDataToTIFF;
    UnusedEntryProc ReadDataFromRaw;
    WriteDataToRawProc WriteDataToRaw;
    ImagePrimitiveProc DoBlur;
    ImagePrimitiveProc BWToGray;
    DoWatermarkProc DoWatermark;
    DeleteXYPixelProc DeleteXYPixel;
    SetRUZAParameterProc SetRUZAParameter;
    // DynamicBarcode.dll
    BarcodeSearchProc Search;
};
static_assert(sizeof(LibraryEntryTable) == 60 * sizeof(void*));

// LoadDriver's answer when a required library or entry is missing or InitializeLib refused.
constexpr int32_t LIBRARY_LOAD_FAILED = -100;

// The engine's library context: the maker's modules, their paths and entry table, and the driver
// folder they and kelui.ini live in. (The trace log keeps its own state, engine/trace_log.h.)
class EngineContext {
public:
    // Frees what an earlier load left, then loads the libraries: 0, or LIBRARY_LOAD_FAILED. A
    // failure leaves what was loaded so far loaded; the next Load or Unload frees it. The device
    // must be closed before (ScannerDevice::LoadDriver sees to it).
    int32_t Load();
    // Ends the image-step library when it was started, then frees every library.
    void Unload();

    bool IsLoaded() const { return m_loaded; }
    bool HasDeviceLibrary() const { return m_device != nullptr; }
    const LibraryEntryTable& Entries() const { return m_entries; }
    // The Windows directory followed by DERIDER\SCANDRV\KM772ZTP\ (ends with a backslash).
    const std::string& DriverFolder() const { return m_folder; }

private:
    void BuildPaths();
    void ResolveDeviceEntries();
    void ResolveImageStepEntries();
    void ResolveImagePrimitiveEntries();

    enum LibraryIndex { DEVICE, IMAGE_STEPS, IMAGE_PRIMITIVES, BARCODE, LIBRARY_COUNT };
    std::string m_folder;
    std::array<std::string, LIBRARY_COUNT> m_paths;
    OwnedLibrary m_device, m_imageSteps, m_imagePrimitives, m_barcode;
    LibraryEntryTable m_entries{};
    bool m_loaded = false;
};

// The module's one library context.
EngineContext& Libraries();
