// The driver module's entry function. The module finds its own instance through the linker's
// image base, so there is nothing to store; an unload gives back what the runtime kept for the
// host's thread.

#include <windows.h>

#include "platform/module_unload.h"

namespace {

__attribute__((init_priority(101))) ModuleUnload g_moduleUnload;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    ModuleUnload::Notice(module, reason, reserved);
    return TRUE;
}
