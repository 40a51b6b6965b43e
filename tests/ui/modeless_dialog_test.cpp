// Modeless dialogs and sheets of the test driver, opened as a host opens its extended dialog:
// the call answers at once with the window in the host's request, the host's thread then runs
// the window's messages, OK applies and leaves the window open, Cancel closes it.

#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "dialog_test.h"
#include "testdriver/sheets.h"

namespace {

using namespace dialogs;

constexpr int32_t SHEET = 0x80;
constexpr DWORD HOST_LOOP_MS = 10000;
constexpr int WARM_UP_RUNS = 60;

// The host's record of a modeless dialog, as the host lays it out.
struct HostRequest;
using HostRequestCall = int32_t(__stdcall*)(HostRequest*);
struct HostRequest {
    HWND window;
    int32_t closeOnOk;
    int32_t flags;
    HostRequestCall ok;
    HostRequestCall cancel;
};
static_assert(sizeof(HostRequest) == 20);

std::atomic<int> g_okCalls{0};
std::atomic<int> g_cancelCalls{0};
int32_t __stdcall CountOk(HostRequest*) { return ++g_okCalls, 0; }
int32_t __stdcall CountCancel(HostRequest*) { return ++g_cancelCalls, 0; }

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

struct HostRun {
    int32_t written = kNotWritten;
    HWND returned = nullptr;  // the request's window as the call left it
    static constexpr int32_t kNotWritten = -0x7ABCDEF;
};

class ModelessDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_okCalls = g_cancelCalls = 0;
    }

    // Opens `text` modeless from a host thread that then runs its messages until the window is
    // gone (or, once `destroy` is set, destroys it itself); `drive` acts on the window meanwhile.
    HostRun RunModeless(const char* text, const char* caption, int32_t flags, HostRequest* request,
                        const std::function<void(HWND, std::atomic<bool>& destroy)>& drive) {
        HostRun run;
        if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, flags) != 0) return run;
        if (driver.SetLong(test_tags::MODELESS_REQUEST, 0,
                           static_cast<int32_t>(reinterpret_cast<uintptr_t>(request))) != 0)
            return run;
        std::atomic<bool> destroy{false};
        {
            HostCall host([&] {
                run.written = driver.SetAscii(test_tags::OPEN_MODELESS, text);
                const HWND window = request ? request->window : nullptr;
                run.returned = window;
                for (const DWORD start = GetTickCount();
                     window && IsWindow(window) && GetTickCount() - start < HOST_LOOP_MS;) {
                    if (destroy) DestroyWindow(window);
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, POLL_MS, QS_ALLINPUT);
                    MSG message;
                    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
                }
            });
            if (caption) {
                if (const HWND window = WaitForWindow({caption})) drive(window, destroy);
            }
            EXPECT_TRUE(host.Wait(HOST_LOOP_MS + WAIT_MS));
        }
        return run;
    }
};

struct ModelessCase {
    const char* name;
    bool sheet;
    int32_t closeOnOk;
    bool ok;       // OK once after the click
    bool destroy;  // the host destroys the window instead of pressing Cancel
    bool openAfterOk;
    int okCalls;
    int cancelCalls;
    int32_t after;  // Deskew, 0 before; the box is clicked once
};

// OK keeps the click and leaves the window open (a sheet asked to close on OK closes); after
// OK a Cancel has nothing left to put back; Cancel alone puts the value back; a window the host
// destroys keeps what it shows.
const ModelessCase kModelessCases[] = {
    {"DialogOkAppliesThenCancelCloses", false, 0, true, false, true, 1, 1, 1},
    {"DialogCancelPutsTheValueBack", false, 0, false, false, true, 0, 1, 0},
    {"DialogDestroyedByTheHostKeepsTheValue", false, 0, false, true, true, 0, 0, 1},
    {"SheetOkAppliesThenCancelCloses", true, 0, true, false, true, 1, 1, 1},
    {"SheetCancelPutsTheValueBack", true, 0, false, false, true, 0, 1, 0},
    {"SheetClosingOnOk", true, 1, true, false, false, 1, 0, 1},
    {"SheetDestroyedByTheHostKeepsTheValue", true, 0, false, true, true, 0, 0, 1},
};

TEST_F(ModelessDialogTest, OkAppliesAndStaysOpenCancelClosesAndClearsTheWindowField) {
    for (const ModelessCase& c : kModelessCases) {
        SCOPED_TRACE(c.name);
        g_okCalls = g_cancelCalls = 0;
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
        HostRequest request{nullptr, c.closeOnOk, 0, CountOk, CountCancel};
        const std::string sheetText = std::string(TEST_SHEET_PAGES) + ",Modeless sheet";
        const char* text = c.sheet ? sheetText.c_str() : TEST_MODELESS_DIALOG;
        const char* caption = c.sheet ? "Modeless sheet" : TEST_MODELESS_CAPTION;
        const int box = c.sheet ? IDC_TEST_SHEET_DESKEW : IDC_TEST_MODELESS_DESKEW;
        HWND found = nullptr;
        bool openAfterOk = true;
        int okCallsAfterOk = 0;
        const HostRun run = RunModeless(text, caption, c.sheet ? SHEET : 0, &request,
                                        [&](HWND window, std::atomic<bool>& destroy) {
                                            found = window;
                                            ClickButton(c.sheet ? CurrentPage(window) : window, box);
                                            if (c.ok) {
                                                Click(window, IDOK);
                                                Sleep(POLL_MS * 3);
                                                openAfterOk = IsWindow(window) && request.window == window;
                                                okCallsAfterOk = g_okCalls;
                                            }
                                            if (!openAfterOk) return;
                                            if (c.destroy)
                                                destroy = true;
                                            else
                                                Click(window, IDCANCEL);
                                        });
        EXPECT_EQ(run.written, 0);
        EXPECT_NE(run.returned, nullptr);
        EXPECT_EQ(run.returned, found);
        EXPECT_EQ(openAfterOk, c.openAfterOk);
        EXPECT_EQ(okCallsAfterOk, c.ok ? 1 : 0);
        EXPECT_EQ(g_okCalls, c.okCalls);
        EXPECT_EQ(g_cancelCalls, c.cancelCalls);
        EXPECT_EQ(request.window, nullptr);
        EXPECT_FALSE(IsWindow(found));
        EXPECT_EQ(Long(test_tags::DIALOG_RESULT), 0);
        EXPECT_EQ(Long(test_tags::DESKEW), c.after);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
        EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
        // With the last dialog gone, so are the control classes.
        WNDCLASSA registered{};
        EXPECT_FALSE(GetClassInfoA(GetModuleHandleA("TESTDRV.pxn"), "SDKCheckBox", &registered));
    }
}

TEST_F(ModelessDialogTest, AMissingTemplateOpensNothingAndLeavesNothingOpen) {
    for (const bool withRequest : {true, false}) {
        SCOPED_TRACE(withRequest ? "with a request" : "without one");
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 1), 0);
        HostRequest request{reinterpret_cast<HWND>(1), 0, 0, CountOk, CountCancel};
        const HostRun run = RunModeless("NOSUCHTEMPLATE", nullptr, 0, withRequest ? &request : nullptr,
                                        [](HWND, std::atomic<bool>&) {});
        EXPECT_EQ(run.written, 0);
        EXPECT_EQ(Long(test_tags::DIALOG_RESULT), 0);
        if (withRequest) {
            EXPECT_EQ(request.window, nullptr);
        }
        EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
        EXPECT_EQ(Long(test_tags::DESKEW), 1);
        // The values were saved for the dialog and put back: a later change is the host's own.
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
        EXPECT_EQ(Long(test_tags::DESKEW), 0);
    }
}

TEST_F(ModelessDialogTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const std::string sheetText = std::string(TEST_SHEET_PAGES) + ",Modeless sheet";
    const auto openAndClose = [&](bool sheet) {
        HostRequest request{nullptr, 0, 0, CountOk, CountCancel};
        const HostRun run = RunModeless(sheet ? sheetText.c_str() : TEST_MODELESS_DIALOG,
                                        sheet ? "Modeless sheet" : TEST_MODELESS_CAPTION, sheet ? SHEET : 0,
                                        &request, [](HWND window, std::atomic<bool>&) {
                                            Click(window, IDOK);
                                            Click(window, IDCANCEL);
                                        });
        return run.written == 0 && request.window == nullptr;
    };
    // The first dialogs and sheets of the process fill the system's caches; a modeless sheet's
    // host thread makes one more kernel object of the system's once, within the first few dozen.
    for (int i = 0; i < WARM_UP_RUNS; ++i) ASSERT_TRUE(openAndClose(i % 2 == 0));
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(openAndClose(i % 2 == 0)) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
}

}  // namespace
