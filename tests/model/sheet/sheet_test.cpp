// The settings sheet as a whole: its pages and buttons, and what OK and Cancel do to the settings.

#include <atomic>
#include <string>
#include <vector>

#include "settings_sheet.h"

namespace sheet {
namespace {

constexpr uint16_t TAG_WINDOW = 1690;
constexpr uint16_t TAG_USE_OLD_AFFECTS = 5374;

using namespace dialogs;

using SheetTest = SettingsSheetTest;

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

std::atomic<int> g_cancelCalls{0};
int32_t __stdcall CountCancel(HostRequest*) { return ++g_cancelCalls, 0; }
int32_t __stdcall IgnoreOk(HostRequest*) { return 0; }
constexpr DWORD HOST_LOOP_MS = 10000;

TEST_F(SheetTest, ShowsTheEightPagesAndCancelPutsTheTagsBack) {
    ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, -1), 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<std::string> tabs = Tabs();
    const int32_t windowWhileOpen = Long(TAG_WINDOW);
    const int32_t holdWhileOpen = Long(TAG_USE_OLD_AFFECTS);
    const int32_t answer = Close(IDCANCEL);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Main", "Dropout", "Layout", "Scanner", "Rotation", "Enhancement",
                                              "Imprinter", "About"}));
    EXPECT_EQ(windowWhileOpen, 0);
    EXPECT_EQ(holdWhileOpen, 0);
    EXPECT_EQ(static_cast<uint32_t>(answer), CANCEL_ANSWER);
    EXPECT_EQ(Long(TAG_WINDOW), -1);
    EXPECT_EQ(Long(TAG_USE_OLD_AFFECTS), 1);
}

// The more-settings and extended messages open the same sheet: the one modal, the other
// modeless, run by the host's own message loop.
TEST_F(SheetTest, MoreSettingsShowTheSameSheetAndAnswerZeroWhenCancelled) {
    int32_t answer = kFailed;
    HostCall host([&] { answer = driver.Send(PIX_DRV_SET_MORE, 0, 0); });
    const HWND more = WaitForWindow({SHEET_CAPTION});
    ASSERT_NE(more, nullptr);
    const std::vector<std::string> tabs = TabTexts(more);
    PostClick(more, IDCANCEL);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(tabs.size(), static_cast<size_t>(PAGE_COUNT));
    EXPECT_EQ(answer, 0);
}

TEST_F(SheetTest, TheExtendedDialogIsTheSheetModelessAndCancelTellsTheHost) {
    g_cancelCalls = 0;
    HostRequest request{nullptr, 0, 0, IgnoreOk, CountCancel};
    ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, -1), 0);
    int32_t answer = kFailed;
    HWND opened = nullptr;
    {
        HostCall host([&] {
            answer = driver.Send(PIX_DRV_EXTENDED_DIALOG, 0, ValueOf(&request));
            opened = request.window;
            for (const DWORD start = GetTickCount();
                 request.window && IsWindow(request.window) && GetTickCount() - start < HOST_LOOP_MS;) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, POLL_MS, QS_ALLINPUT);
                MSG message;
                while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            }
        });
        const HWND sheet = WaitForWindow({SHEET_CAPTION});
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(TabTexts(sheet).size(), static_cast<size_t>(PAGE_COUNT));
        Click(sheet, IDCANCEL);
        EXPECT_TRUE(host.Wait(HOST_LOOP_MS + WAIT_MS));
    }
    EXPECT_EQ(answer, 0);
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(request.window, nullptr);
    EXPECT_EQ(g_cancelCalls, 1);
    EXPECT_EQ(Long(TAG_WINDOW), -1);
    // The host's old affects rule, off only while the message opened the sheet.
    EXPECT_EQ(Long(TAG_USE_OLD_AFFECTS), 1);
}

}  // namespace
}  // namespace sheet
