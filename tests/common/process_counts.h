#pragma once
// What a dialog opened and closed many times would leak, counted for the whole process: its GDI
// objects, USER objects, kernel handles and windows.
//
// Threads: any; the counts are a snapshot of the moment.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace dialogs {

// The first few dozen dialogs of a process fill the system's caches: Wine keeps a device context
// with its clip region for each window DC it hands out, up to a limit, and makes a kernel object
// or two of its own. Open-and-close counts are taken after this many.
inline constexpr int CACHE_WARM_UP_RUNS = 50;
// After a long run of other dialogs in the process, Wine still makes a GDI object or a kernel
// handle of its own now and then (seen: up to 3 GDI objects and 1 handle in 200 runs, not in
// every order of the tests; not found where). An object kept per dialog would be 200.
inline constexpr DWORD SYSTEM_GDI_OBJECTS = 8;
inline constexpr DWORD SYSTEM_HANDLES = 8;

// What a leak would raise: the process's GDI objects, USER objects (windows and menus), kernel
// handles and windows. Wine answers GetGuiResources and GetProcessHandleCount with 0, so where
// they do the objects are counted by asking about each handle number in turn: Wine finds a GDI or
// USER object by the low half of its handle alone, and gives out the lowest free numbers first,
// so the process's objects lie well below the limits.
struct ProcessCounts {
    DWORD gdi = 0;
    DWORD user = 0;
    DWORD handles = 0;
    size_t windows = 0;
};

inline BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

constexpr uintptr_t KERNEL_HANDLE_STEP = 4;
constexpr uintptr_t KERNEL_HANDLE_LIMIT = 0x2000;
constexpr uintptr_t OBJECT_HANDLE_LIMIT = 0x4000;

inline DWORD OpenHandleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    if (count) return count;
    for (uintptr_t value = KERNEL_HANDLE_STEP; value < KERNEL_HANDLE_LIMIT; value += KERNEL_HANDLE_STEP) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

inline DWORD GdiObjectCount() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    DWORD count = 0;
    for (uintptr_t value = 1; value < OBJECT_HANDLE_LIMIT; ++value)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(value))) ++count;
    return count;
}

inline DWORD UserObjectCount() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) return count;
    DWORD count = 0;
    const DWORD self = GetCurrentProcessId();
    for (uintptr_t value = 1; value < OBJECT_HANDLE_LIMIT; ++value) {
        const auto window = reinterpret_cast<HWND>(value);
        DWORD process = 0;
        if (IsWindow(window)) {
            // Windows are the desktop's: another process's are not ours.
            GetWindowThreadProcessId(window, &process);
            if (process == self) ++count;
        } else if (IsMenu(reinterpret_cast<HMENU>(value))) {
            ++count;
        }
    }
    return count;
}

inline ProcessCounts CountsNow() {
    ProcessCounts counts;
    counts.gdi = GdiObjectCount();
    counts.user = UserObjectCount();
    counts.handles = OpenHandleCount();
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&counts.windows));
    return counts;
}

}  // namespace dialogs
