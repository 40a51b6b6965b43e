// The check box in a real dialog of the test driver: opened through PixMain on a host thread,
// clicked as a user clicks it, closed with OK or Cancel, and the tag read back as a host reads it.

#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialog_host.h"
#include "dialog_watcher.h"
#include "driver_fixture.h"
#include "testdriver/test_dialogs.h"

namespace {

using namespace dialogs;

constexpr int32_t DIALOG_FLAG_REPORT_CANCEL = 0x04;
constexpr int32_t DIALOG_NOT_CREATED = -1;

class CheckBoxDialogTest : public StartedDriverTest {
protected:
    // Opens the dialog on a host thread and hands its window to `drive` on this thread; the
    // dialog's answer, or kReadFailed when the dialog never came or never went.
    int32_t Run(int32_t dialog, const char* caption, int32_t flags, const std::function<void(HWND)>& drive) {
        if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, flags) != 0) return kReadFailed;
        int32_t written = kReadFailed;
        HostCall host([&] { written = driver.SetLong(test_tags::OPEN_DIALOG, 0, dialog); });
        const HWND window = WaitForWindow({caption});
        if (window) drive(window);
        const bool ended = host.Wait();
        if (!window || !ended || written != 0) return kReadFailed;
        return Long(test_tags::DIALOG_RESULT);
    }
};

struct ClickCase {
    const char* name;
    int32_t before;  // Deskew when the dialog opens
    int clicks;      // on the first check box
    int button;      // IDOK or IDCANCEL
    int32_t flags;
    int32_t answer;  // the dialog's
    int32_t after;   // Deskew as the host reads it afterwards
};

// The check box stands for Deskew 1: a click on a clear box writes 1, a click on a checked box
// writes the other choice, 0. OK keeps what was written, Cancel puts the value back.
const ClickCase kClickCases[] = {
    {"ClickThenOkChecks", 0, 1, IDOK, 0, 0, 1},
    {"ClickThenCancelRestores", 0, 1, IDCANCEL, 0, 0, 0},
    {"CancelReportedWhenAsked", 0, 1, IDCANCEL, DIALOG_FLAG_REPORT_CANCEL, PIX_ERR_CANCEL, 0},
    {"ClickOnCheckedThenOkClears", 1, 1, IDOK, 0, 0, 0},
    {"TwoClicksThenOkKeepsValue", 1, 2, IDOK, 0, 0, 1},
    {"NoClickThenOkKeepsValue", 1, 0, IDOK, 0, 0, 1},
};

TEST_F(CheckBoxDialogTest, ClicksWriteTheTagAndTheButtonsDecideWhatStays) {
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, c.before), 0);
        std::vector<bool> shown;  // first box, its twin: when the dialog opened, after each click
        const int32_t answer = Run(TEST_DIALOG_CHECK_BOX, TEST_CHECK_BOX_CAPTION, c.flags, [&](HWND dialog) {
            shown.push_back(IsChecked(dialog, IDC_TEST_DESKEW));
            shown.push_back(IsChecked(dialog, IDC_TEST_DESKEW_TWIN));
            for (int i = 0; i < c.clicks; ++i) {
                ClickButton(dialog, IDC_TEST_DESKEW);
                shown.push_back(IsChecked(dialog, IDC_TEST_DESKEW));
                shown.push_back(IsChecked(dialog, IDC_TEST_DESKEW_TWIN));
            }
            Click(dialog, c.button);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Long(test_tags::DESKEW), c.after);
        // Both boxes show the value the tag holds at every step: the twin follows each click.
        std::vector<bool> expected;
        for (int step = 0, value = c.before; step <= c.clicks; ++step, value = 1 - value) {
            expected.push_back(value == 1);
            expected.push_back(value == 1);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    }
}

TEST_F(CheckBoxDialogTest, TemplateNamingAMissingTagFailsWithTheNameAndLeavesNothing) {
    ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 1), 0);
    DialogWatcher missingTag({"ZADAV Create Control"}, Press(IDOK), MessageText);
    DialogWatcher dialogError({"Dialog Error"}, Press(IDOK), MessageText);
    int32_t written = kReadFailed;
    {
        HostCall host([&] { written = driver.SetLong(test_tags::OPEN_DIALOG, 0, TEST_DIALOG_MISSING_TAG); });
        ASSERT_TRUE(host.Wait());
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Long(test_tags::DIALOG_RESULT), DIALOG_NOT_CREATED);
    EXPECT_EQ(missingTag.Seen(), std::vector<std::string>{"Can't find tag (NoSuchSetting)"});
    EXPECT_EQ(dialogError.Seen().size(), 1u);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DESKEW), 1);
}

// Wine answers 0 for the three system counts, so two measures of its own stand beside them:
// the windows of the process, and the number a new kernel handle gets, which grows with every
// handle left open (the lowest free number is given out).
struct ProcessCounts {
    DWORD gdi = 0;
    DWORD user = 0;
    DWORD handles = 0;
    size_t windows = 0;
    uintptr_t nextHandle = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<size_t*>(count);
    EnumChildWindows(window, CountWindow, count);
    return TRUE;
}

ProcessCounts CountsNow() {
    ProcessCounts counts;
    counts.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counts.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    GetProcessHandleCount(GetCurrentProcess(), &counts.handles);
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&counts.windows));
    const HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    counts.nextHandle = reinterpret_cast<uintptr_t>(probe);
    CloseHandle(probe);
    return counts;
}

TEST_F(CheckBoxDialogTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return Run(TEST_DIALOG_CHECK_BOX, TEST_CHECK_BOX_CAPTION, 0, [button](HWND dialog) {
            ClickButton(dialog, IDC_TEST_DESKEW);
            Click(dialog, button);
        });
    };
    // The first dialog of the process fills the system's caches (classes, fonts, themes).
    ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    RecordProperty("gdi_objects", std::to_string(before.gdi) + " -> " + std::to_string(after.gdi));
    RecordProperty("user_objects", std::to_string(before.user) + " -> " + std::to_string(after.user));
    RecordProperty("handles", std::to_string(before.handles) + " -> " + std::to_string(after.handles));
    printf(
        "GDI objects %lu -> %lu, USER objects %lu -> %lu, handles %lu -> %lu, windows %zu -> %zu, "
        "next handle %#zx -> %#zx\n",
        before.gdi, after.gdi, before.user, after.user, before.handles, after.handles, before.windows,
        after.windows, static_cast<size_t>(before.nextHandle), static_cast<size_t>(after.nextHandle));
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.user, before.user);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.nextHandle, before.nextHandle);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    // With no dialog open the control classes are the system's no more.
    WNDCLASSA registered{};
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA("TESTDRV.pxn"), "SDKCheckBox", &registered));
}

}  // namespace
