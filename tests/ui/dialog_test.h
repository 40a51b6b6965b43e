#pragma once
// The fixture of the dialog tests: the test driver, started, whose templates (testdriver/*.rc)
// open by name through its OpenDialog command on a host thread, while the test's thread drives
// the window as a user would and then reads the tags as a host reads them.
//
// Threads: Run's host thread sends the one message and stays in the dialog's modal loop; the
// test's thread finds the window, drives it, and waits, bounded, for the host thread.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "dialog_host.h"
#include "dialog_watcher.h"
#include "driver_fixture.h"
#include "testdriver/test_tag_ids.h"

namespace dialogs {

inline constexpr int32_t DIALOG_FLAG_REPORT_CANCEL = 0x04;
inline constexpr int32_t DIALOG_NOT_CREATED = -1;
// The first few dozen dialogs of a process fill the system's caches: Wine keeps a device context
// with its clip region for each window DC it hands out, up to a limit, and makes a kernel object
// or two of its own. Open-and-close counts are taken after this many.
inline constexpr int CACHE_WARM_UP_RUNS = 50;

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

class DialogTest : public StartedDriverTest {
protected:
    // Opens the template on a host thread with `flags` and hands its window, found by its
    // caption, to `drive` on this thread; the dialog's answer, or kReadFailed when the dialog
    // never came or never went.
    int32_t Run(const char* templateName, const char* caption, int32_t flags,
                const std::function<void(HWND)>& drive) {
        if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, flags) != 0) return kReadFailed;
        int32_t written = kReadFailed;
        HostCall host([&] { written = Open(templateName); });
        const HWND window = WaitForWindow({caption});
        if (window) drive(window);
        const bool ended = host.Wait();
        if (!window || !ended || written != 0) return kReadFailed;
        return Long(test_tags::DIALOG_RESULT);
    }

    // The OpenDialog command itself, on the caller's thread: the message's answer.
    int32_t Open(const char* templateName) { return driver.SetAscii(test_tags::OPEN_DIALOG, templateName); }
};

}  // namespace dialogs
