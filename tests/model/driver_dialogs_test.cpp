// The model's dialogs through PixMain: the about and configure dialogs of its module, the
// configure dialog of a start that finds no device. The area dialog and the settings sheet have
// tests of their own.
//
// A dialog that cannot be made shows the runner's "Dialog Error" box instead: the test answers the
// box and fails.

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "dialog_host.h"
#include "dialog_watcher.h"
#include "model_fixture.h"
#include "sti/sti_standin.h"

namespace {

using namespace dialogs;

constexpr uint16_t TAG_WINDOW = 1690;
constexpr uint16_t TAG_USE_OLD_AFFECTS = 5374;
constexpr const char* DIALOG_ERROR = "Dialog Error";
constexpr const char* ABOUT_CAPTION = "About";
constexpr const char* CONFIGURE_CAPTION = "Configure Device Settings";
constexpr uint16_t TAG_SCANNER_CHOICE = 1537;  // Config_1
// The virtual scanner as a still-image device, the way a USB scanner of the model is listed.
constexpr const wchar_t* STILL_IMAGE_NAME = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0007";
constexpr const char* STILL_IMAGE_CHOICE = "KM772ZTP on STI - 0007";
constexpr int IDC_CONFIGURE_DEVICE = 1000;
constexpr int IDC_CONFIGURE_ABOUT = 1003;
constexpr uint32_t CANCEL_ANSWER = 0xEE520000u;  // PIX_ERR_CANCEL in the high half

// The text a control shows: its inner window's, where it has one.
std::string ShownText(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return {};
    const HWND inner = GetWindow(control, GW_CHILD);
    char text[512] = "";
    GetWindowTextA(inner ? inner : control, text, sizeof text);
    return text;
}

class ModelDialogsTest : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
    }

    int32_t Long(uint16_t tag) {
        int32_t value = kFailed;
        return driver.GetLong(tag, 0, value) == 0 ? value : kFailed;
    }

    // The dialog of the message, opened on a host thread: its window, or null after answering
    // the error box of a dialog that could not be made (`made` false).
    struct Opened {
        HWND window = nullptr;
        bool made = false;
    };
    Opened WaitForDialog(const char* caption) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < WAIT_MS) {
            if (const HWND window = WaitForWindow({caption}, POLL_MS)) return {window, true};
            if (const HWND box = WaitForWindow({DIALOG_ERROR}, POLL_MS)) {
                PostClick(box, IDOK);
                return {nullptr, false};
            }
        }
        return {};
    }

    static constexpr int32_t kFailed = -0x7ABCDEF;
    VirtualScanner scanner;
    isishost::DriverInstance driver{module};
};

#define ASSERT_MADE(opened)                       \
    if (!(opened).made) {                         \
        ASSERT_TRUE(host.Wait());                 \
        FAIL() << "the dialog could not be made"; \
    }

TEST_F(ModelDialogsTest, AboutShowsTheModulesTextsAndTheCertificationNotice) {
    int32_t answer = kFailed;
    HostCall host([&] { answer = driver.Send(PIX_DRV_ABOUT_DIALOG, 0, 0); });
    const Opened about = WaitForDialog(ABOUT_CAPTION);
    ASSERT_MADE(about);
    const std::vector<std::string> texts = {ShownText(about.window, 1000), ShownText(about.window, 1001),
                                            ShownText(about.window, 1002)};
    const std::string certified = TitleAndTexts(about.window);
    Click(about.window, IDOK);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(texts, (std::vector<std::string>{"KM772ZTP ISIS driver, version 1.0.0.0", "Trelmar KM772ZTP",
                                               "Trelmar and KM772ZTP are trademarks of Trelmar."}));
    EXPECT_NE(certified.find("not been certified"), std::string::npos) << certified;
}

TEST_F(ModelDialogsTest, ConfigureListsTheScannerOnTheBusAndTheChoiceStarts) {
    StiStandinScript sti;
    ASSERT_TRUE(sti.IsLoaded());
    sti.AddDevice(STILL_IMAGE_NAME, L"KM772ZTP");
    int32_t answer = kFailed;
    HostCall host([&] { answer = driver.Send(PIX_DRV_CONFIGURE, 0, 0); });
    const Opened configure = WaitForDialog(CONFIGURE_CAPTION);
    ASSERT_MADE(configure);
    const HWND combo = GetWindow(GetDlgItem(configure.window, IDC_CONFIGURE_DEVICE), GW_CHILD);
    const LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(STILL_IMAGE_CHOICE));
    std::string listed;
    for (LRESULT i = 0, count = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < count; ++i) {
        char item[256] = "";
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        listed += std::string(item) + "|";
    }
    if (index == CB_ERR) {
        ADD_FAILURE() << "the scanner is not listed: " << listed;
        Click(configure.window, IDCANCEL);
        ASSERT_TRUE(host.Wait());
        return;
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetDlgItem(configure.window, IDC_CONFIGURE_DEVICE), WM_COMMAND,
                 MAKEWPARAM(IDC_CONFIGURE_DEVICE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    // The about dialog opens on top of it, and closes back to it.
    // Queued: the about dialog runs modal on the dialog's thread.
    PostMessageA(InnerButton(configure.window, IDC_CONFIGURE_ABOUT), BM_CLICK, 0, 0);
    const HWND about = WaitForWindow({ABOUT_CAPTION});
    EXPECT_NE(about, nullptr);
    if (about) Click(about, IDOK);
    Click(configure.window, IDOK);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(answer, 0);
    driver.Unload();
    ASSERT_EQ(driver.Load(), 0);
    DialogWatcher asked({CONFIGURE_CAPTION}, Press(IDCANCEL));
    int32_t started = kFailed;
    {
        HostCall start([&] { started = driver.Start(); });
        ASSERT_TRUE(start.Wait());
    }
    EXPECT_EQ(started, 0) << "the chosen scanner starts";
    EXPECT_TRUE(asked.Seen().empty()) << "the start asked for a scanner again";
    std::string chosen;
    EXPECT_EQ(driver.GetAscii(TAG_SCANNER_CHOICE, chosen), 0);
    EXPECT_EQ(chosen, STILL_IMAGE_CHOICE);
}

TEST_F(ModelDialogsTest, CancellingConfigureFailsTheMessageWithTheCancel) {
    int32_t answer = kFailed;
    HostCall host([&] { answer = driver.Send(PIX_DRV_CONFIGURE, 0, 0); });
    const Opened configure = WaitForDialog(CONFIGURE_CAPTION);
    ASSERT_MADE(configure);
    Click(configure.window, IDCANCEL);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(static_cast<uint32_t>(answer), CANCEL_ANSWER);
    // The list found no scanner, and the configured one is still chosen: a new instance starts
    // without asking.
    driver.Unload();
    ASSERT_EQ(driver.Load(), 0);
    DialogWatcher asked({CONFIGURE_CAPTION}, Press(IDCANCEL));
    int32_t started = kFailed;
    {
        HostCall start([&] { started = driver.Start(); });
        ASSERT_TRUE(start.Wait());
    }
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(asked.Seen().empty()) << "the start asked for a scanner again";
}

// A parent that is no window (4, say): the system makes no sheet, and the host hears that the
// dialog failed, whether or not it asked to hear of a cancel; the settings are as they were.
TEST_F(ModelDialogsTest, ASettingsSheetThatCannotBeMadeFailsTheMessage) {
    constexpr int32_t NO_WINDOW = 4;
    constexpr uint32_t SHEET_NOT_MADE = 0xFFFFFFFFu;  // the dialog system's -1
    ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, -1), 0);
    for (const int32_t flags : {0, 0x04}) {
        SCOPED_TRACE(flags);
        DialogWatcher anything({"", true}, Press(IDCANCEL));
        int32_t answer = kFailed;
        {
            HostCall host([&] { answer = driver.Send(PIX_DRV_SET_DIALOG, NO_WINDOW, flags); });
            ASSERT_TRUE(host.Wait());
        }
        EXPECT_EQ(static_cast<uint32_t>(answer), SHEET_NOT_MADE);
        EXPECT_TRUE(anything.Seen().empty()) << "nothing was shown";
        EXPECT_EQ(Long(TAG_WINDOW), -1);
        EXPECT_EQ(Long(TAG_USE_OLD_AFFECTS), 1);
    }
}

class ModelUnconfigured : public ModelDriverTest {};

TEST_F(ModelUnconfigured, AStartWithNoDeviceChosenOffersTheConfigureDialog) {
    std::ofstream(setscan.CommonPath(), std::ios::binary | std::ios::trunc) << "";
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, setscan.CommonPath().c_str());
    // The user cancels the dialog; a box saying it cannot be made is answered and fails the test.
    DialogWatcher configure({CONFIGURE_CAPTION}, Press(IDCANCEL));
    DialogWatcher dialogError({DIALOG_ERROR}, Press(IDOK), MessageText);
    VirtualScanner scanner;
    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);
    EXPECT_EQ(ErrorOf(driver.Start()), PIX_ERR_NOTCONFIGURED);
    EXPECT_EQ(configure.Seen().size(), 1u);
    EXPECT_TRUE(dialogError.Seen().empty());
}

}  // namespace
