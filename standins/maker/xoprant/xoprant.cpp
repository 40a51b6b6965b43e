// The maker's image-step library, as far as loading and unloading need it. The steps
// themselves come with the scan job; until then they refuse.

#include <windows.h>

#include <cstdint>

#include "common/maker_standin.h"
#include "platform/module_unload.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "xoprant";
constexpr int32_t STEP_REFUSED = -1;

bool g_initialised = false;

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

int32_t Refuse(const char* entry) {
    if (auto failure = maker::FailureOf(entry)) return Answer(entry, *failure);
    return Answer(entry, STEP_REFUSED);
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI InitializeLib(void* /*context*/) {
    if (auto failure = maker::FailureOf("InitializeLib")) return Answer("InitializeLib", *failure);
    g_initialised = true;
    return Answer("InitializeLib", 0);
}

__declspec(dllexport) int32_t ISISAPI TerminateLib() {
    if (auto failure = maker::FailureOf("TerminateLib")) return Answer("TerminateLib", *failure);
    // A terminate without an initialise is the driver's fault; the journal shows it.
    const int32_t result = g_initialised ? 0 : -1;
    g_initialised = false;
    return Answer("TerminateLib", result);
}

__declspec(dllexport) int32_t ISISAPI FreeMemory(void* block) {
    return Answer("FreeMemory", maker::ReleaseBlock(block) ? 0 : -1);
}

__declspec(dllexport) int32_t ISISAPI GrayQuality(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("GrayQuality");
}
__declspec(dllexport) int32_t ISISAPI DeskewCrop(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("DeskewCrop");
}
__declspec(dllexport) int32_t ISISAPI AdvColorDrop2(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("AdvColorDrop2");
}
__declspec(dllexport) int32_t ISISAPI EdgeCleanup(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("EdgeCleanup");
}
__declspec(dllexport) int32_t ISISAPI AutoColorDetection(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("AutoColorDetection");
}
__declspec(dllexport) int32_t ISISAPI BlankPageDetection(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("BlankPageDetection");
}
__declspec(dllexport) int32_t ISISAPI AutoOrientation(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("AutoOrientation");
}
__declspec(dllexport) int32_t ISISAPI PunchHoleRemoval(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("PunchHoleRemoval");
}
__declspec(dllexport) int32_t ISISAPI DoDespeckle(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("DoDespeckle");
}
__declspec(dllexport) int32_t ISISAPI BackgroundProcess(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("BackgroundProcess");
}
__declspec(dllexport) int32_t ISISAPI SwitchBackground(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("SwitchBackground");
}
__declspec(dllexport) int32_t ISISAPI lThreshold(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("lThreshold");
}
__declspec(dllexport) int32_t ISISAPI Merge2Side(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("Merge2Side");
}
__declspec(dllexport) int32_t ISISAPI FormLinesRemoval(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("FormLinesRemoval");
}
__declspec(dllexport) int32_t ISISAPI
    JpegCrop(const void*, void**, ImageParamBlock*, int32_t*, int32_t*, uint32_t, uint32_t*) {
    return Refuse("JpegCrop");
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    ModuleUnload::Notice(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
