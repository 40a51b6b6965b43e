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
#include "process_counts.h"
#include "testdriver/test_tag_ids.h"

namespace dialogs {

inline constexpr int32_t DIALOG_FLAG_REPORT_CANCEL = 0x04;
inline constexpr int32_t DIALOG_NOT_CREATED = -1;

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
