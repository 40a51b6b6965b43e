// The image-step library's device-side steps: cropping the data as the scanner delivers it,
// cropping one side and joining both sides of a sheet. Each hands its result out in a block of
// its own, which the driver gives back with FreeMemory.

#include <windows.h>

#include <cstdint>

#include "common/maker_standin.h"
#include "engine/image_param_block.h"
#include "platform/callconv.h"

namespace {

constexpr const char* LIBRARY = "xoprant";
constexpr int32_t STEP_REFUSED = -1;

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

__declspec(dllexport) int32_t ISISAPI DeskewCrop(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("DeskewCrop");
}

__declspec(dllexport) int32_t ISISAPI Merge2Side(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("Merge2Side");
}

__declspec(dllexport) int32_t ISISAPI
    JpegCrop(const void*, void**, ImageParamBlock*, int32_t*, int32_t*, uint32_t, uint32_t*) {
    return Refuse("JpegCrop");
}

}  // extern "C"
