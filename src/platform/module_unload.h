#pragma once
// What a module built with this toolchain keeps beyond its own unload, and the one place that
// gives it back. For every thread of the host that called into the module, the runtime's thread
// library keeps a thread record (a duplicate of the thread's handle and an event), and the C++
// runtime keeps one emergency exception pool for the module. Neither goes when the host unloads
// the module and its thread lives on, so a host that loads and unloads a driver per batch would
// grow by both every time. The thread records of threads that end go with them.
//
// A module holds one ModuleUnload as its first static object and tells it of its DllMain calls:
// the release then runs after every other static object of the module is destroyed.

#include <windows.h>

#include <cstdlib>

// The thread library's TLS callback, which gives back the calling thread's record on a thread
// detach.
extern "C" PIMAGE_TLS_CALLBACK __xl_f;
// The C++ runtime's release of its emergency exception pool.
namespace __gnu_cxx {
void __freeres() noexcept;
}

class ModuleUnload {
public:
    ModuleUnload() { std::atexit(&ModuleUnload::Release); }
    ModuleUnload(const ModuleUnload&) = delete;
    ModuleUnload& operator=(const ModuleUnload&) = delete;

    // From the module's DllMain. At process exit (reserved not null) nothing is given back: the
    // process goes as a whole.
    static void Notice(HINSTANCE module, DWORD reason, void* reserved) {
        if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
            s_module = module;
            s_unloading = true;
        }
    }

private:
    static void Release() {
        if (!s_unloading) return;
        __gnu_cxx::__freeres();
        __xl_f(s_module, DLL_THREAD_DETACH, nullptr);
    }

    static inline HINSTANCE s_module = nullptr;
    static inline bool s_unloading = false;
};
