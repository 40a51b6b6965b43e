/*
 * Loads four run-time libraries from the driver folder and turns their exports into one table of
 * function pointers. Load builds the paths, frees an earlier load, loads the modules and then
 * resolves the entries in stages, because the image-step library has to be initialised before the
 * rest of its entries are looked up. Unload empties the table first and frees the modules after
 * that. Modules, paths and table are shared state, held in the single object that Libraries hands
 * out.
 */
#include "engine/maker_libraries.h"

#include <windows.h>

#include <cstdio>

#include "engine/trace_log.h"

namespace {

// The libraries are loaded by their full path; what they import themselves is found beside them.
OwnedLibrary LoadFromFolder(const std::string& path) {
    return OwnedLibrary(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

// Writes null when the module is not loaded or lacks the name, so a slot never keeps an address
// from before. The step through void* avoids compiler warnings about casts between unlike function
// types.
template <class Proc>
void Resolve(HMODULE module, const char* name, Proc& slot) {
    slot = module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

// Each entry is looked up under the name of its slot.
#define RESOLVE(module, entry) Resolve(module, #entry, m_entries.entry)

// The object is built on the first call; the language guarantees that this happens once, even if
// several threads arrive together.
EngineContext& Libraries() {
    static EngineContext libraries;
    return libraries;
}

void EngineContext::BuildPaths() {
    char windows[MAX_PATH] = "";
    // Without the Windows directory the folder starts with an empty text; the loads then fail.
    if (GetWindowsDirectoryA(windows, sizeof windows) >= sizeof windows) windows[0] = '\0';
    m_folder = std::string(windows) + "\\" + MakerLibrary::DRIVER_FOLDER;
    m_paths[DEVICE] = m_folder + MakerLibrary::DEVICE;
    m_paths[IMAGE_STEPS] = m_folder + MakerLibrary::IMAGE_STEPS;
    m_paths[IMAGE_PRIMITIVES] = m_folder + MakerLibrary::IMAGE_PRIMITIVES;
    m_paths[BARCODE] = m_folder + MakerLibrary::BARCODE;
}

int32_t EngineContext::Load() {
    Trace().Number("LoadDriver", TRACE_NO_VALUE, "In ");
    BuildPaths();
    if (m_loaded) Unload();
    // Set before the first library is loaded: after a Load that stops halfway, the next one still
    // goes through Unload and frees the modules that did load.
    m_loaded = true;

    m_device = LoadFromFolder(m_paths[DEVICE]);
    if (!m_device) return LIBRARY_LOAD_FAILED;
    m_imageSteps = LoadFromFolder(m_paths[IMAGE_STEPS]);
    if (!m_imageSteps) return LIBRARY_LOAD_FAILED;
    m_imagePrimitives = LoadFromFolder(m_paths[IMAGE_PRIMITIVES]);
    if (!m_imagePrimitives) return LIBRARY_LOAD_FAILED;
    // The barcode library is optional: without it barcode reading does nothing.
    m_barcode = LoadFromFolder(m_paths[BARCODE]);

    ResolveDeviceEntries();
    // The one device entry whose absence fails the load. The others may be null after a successful
    // Load.
    if (!m_entries.TMInitializeDriver) return LIBRARY_LOAD_FAILED;
    Resolve(m_imageSteps.get(), "InitializeLib", m_entries.InitializeLib);
    // The null test comes first, so a missing entry is not called. Only a negative answer counts
    // as a refusal; 0 and positive values go on.
    if (!m_entries.InitializeLib || m_entries.InitializeLib(m_folder.data()) < 0) return LIBRARY_LOAD_FAILED;
    // Resolved only now, so that TerminateLib is there exactly when InitializeLib succeeded.
    ResolveImageStepEntries();
    ResolveImagePrimitiveEntries();
    // Without the barcode library the module is null, and Search becomes null with it.
    RESOLVE(m_barcode.get(), Search);

    Trace().Number("LoadDriver", TRACE_NO_VALUE, "Out");
    return 0;
}

void EngineContext::Unload() {
    Trace().Number("UnloadDriver", TRACE_NO_VALUE, "In ");
    // Saved before the table is emptied, because it is needed further down. It is null when
    // InitializeLib did not succeed, so a library that was not started is not ended.
    const TerminateLibProc terminate = m_entries.TerminateLib;
    // No entry may be called once its library starts to go.
    m_entries = LibraryEntryTable{};
    m_device.reset();
    // Has to run before the reset below, while the library's code is still mapped.
    if (m_imageSteps && terminate) terminate();
    m_imageSteps.reset();
    m_imagePrimitives.reset();
    m_barcode.reset();
    m_loaded = false;
    Trace().Number("UnloadDriver", TRACE_NO_VALUE, "Out");
}

// Reports nothing about missing names; Load tests the one entry it insists on afterwards.
void EngineContext::ResolveDeviceEntries() {
    HMODULE device = m_device.get();
    RESOLVE(device, TMInitializeDriver);
    RESOLVE(device, TMTerminateDriver);
    RESOLVE(device, TMInitializeDevice);
    RESOLVE(device, TMTerminateDevice);
    RESOLVE(device, TMGetDeviceList);
    RESOLVE(device, TMGetDeviceAbility);
    RESOLVE(device, TMSensorStatus);
    RESOLVE(device, TMSetParameter);
    RESOLVE(device, TMSetGamma);
    RESOLVE(device, TMStartJob);
    RESOLVE(device, TMStopJob);
    RESOLVE(device, TMStartScan);
    RESOLVE(device, TMStopScan);
    RESOLVE(device, TMSetHWProcess);
    RESOLVE(device, TMRequestImageInfo);
    RESOLVE(device, TMDeviceStatus);
    RESOLVE(device, TMReadNVMData);
    RESOLVE(device, TMWriteNVMData);
    RESOLVE(device, TMGeneralOperation);
    RESOLVE(device, TMReleasePaper);
    RESOLVE(device, TMMemFree);
    RESOLVE(device, TMGetImprinterAbility);
    RESOLVE(device, TMSetImprinterParameter);
}

// InitializeLib is not in this list, since Load resolves and calls it beforehand.
void EngineContext::ResolveImageStepEntries() {
    HMODULE steps = m_imageSteps.get();
    RESOLVE(steps, TerminateLib);
    RESOLVE(steps, GrayQuality);
    RESOLVE(steps, DeskewCrop);
    RESOLVE(steps, AdvColorDrop2);
    RESOLVE(steps, EdgeCleanup);
    RESOLVE(steps, AutoColorDetection);
    RESOLVE(steps, BlankPageDetection);
    RESOLVE(steps, AutoOrientation);
    RESOLVE(steps, PunchHoleRemoval);
    RESOLVE(steps, DoDespeckle);
    RESOLVE(steps, BackgroundProcess);
    RESOLVE(steps, SwitchBackground);
    RESOLVE(steps, lThreshold);
    RESOLVE(steps, Merge2Side);
    RESOLVE(steps, FreeMemory);
    RESOLVE(steps, JpegCrop);
    RESOLVE(steps, FormLinesRemoval);
}

// A missing name leaves its slot null and does not fail the load.
void EngineContext::ResolveImagePrimitiveEntries() {
    HMODULE primitives = m_imagePrimitives.get();
    RESOLVE(primitives, ColorToGray);
    RESOLVE(primitives, GrayToBW);
    RESOLVE(primitives, InvertImageEx);
    RESOLVE(primitives, MirrorImage);
    RESOLVE(primitives, FlipImage);
    RESOLVE(primitives, RotateCW90Image);
    RESOLVE(primitives, RotateCCW90Image);
    RESOLVE(primitives, Rotate180Image);
    RESOLVE(primitives, DoPixelBoundary);
    RESOLVE(primitives, InsertXYPixel);
    RESOLVE(primitives, WriteDataToTIFF);
    RESOLVE(primitives, ReadDataFromRaw);
    RESOLVE(primitives, WriteDataToRaw);
    RESOLVE(primitives, DoBlur);
    RESOLVE(primitives, BWToGray);
    RESOLVE(primitives, DoWatermark);
    RESOLVE(primitives, DeleteXYPixel);
    RESOLVE(primitives, SetRUZAParameter);
}

#undef RESOLVE
