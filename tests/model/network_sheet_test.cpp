// The model's network set-up sheet through PixMain: opened by the host's network dialog
// message, driven as a user drives it (the Add dialog filled in and confirmed, the sheet closed
// with OK or Cancel), and the connections read back as a host reads them. Opening and closing it
// many times leaves the process's counts where they were.
//
// The pages place the list box control; while the module has no such class it cannot make
// them, and these tests say so and skip.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../ui/control_input.h"
#include "dialog_host.h"
#include "dialog_watcher.h"
#include "model_fixture.h"
#include "process_counts.h"

namespace {

using namespace dialogs;

constexpr uint16_t TAG_NETWORK_CONNECTIONS = 5826;  // NetworkNetworkConfig
// The Add dialog's fields.
constexpr uint16_t TAG_ADD_SHARE_NAME = 5829;
constexpr uint16_t TAG_ADD_USER_NAME = 5830;
constexpr uint16_t TAG_ADD_SERVER_TYPE = 5835;
constexpr uint16_t TAG_ADD_SERVER_NAME = 5836;
constexpr uint16_t TAG_ADD_SERVER_IP = 5837;
constexpr uint16_t TAG_ADD_SERVER_PORT = 5838;
constexpr int32_t BY_ADDRESS = 1;
constexpr const char* SHEET_CAPTION_START = "Zadero Manager for ";
constexpr const char* ADD_CAPTION = "Network Scanner Setup";
constexpr const char* LIST_BOX_CLASS = "SDKListBox";
constexpr const char* NO_LIST_BOX = "the pages cannot be made: the module has no SDKListBox class";
constexpr const char* ABOUT_CAPTION = "About";
// PPG_SCANNETWORK and DLG_ADDNETWORKSCANNER
constexpr int IDC_NETWORK_ADD = 1004;
constexpr int IDC_ADD_SERVER_NAME = 1000;
constexpr int IDC_ADD_SHARE_NAME = 1006;
constexpr int IDC_ADD_USER_NAME = 1007;
constexpr int OPEN_CLOSE_RUNS = 200;
constexpr int32_t kFailed = -0x7ABCDEF;

// Whether the window went within the wait: an ended dialog goes once its modal loop has
// returned.
bool WaitUntilGone(HWND window) {
    for (DWORD waited = 0; waited < WAIT_MS && IsWindow(window); waited += POLL_MS) Sleep(POLL_MS);
    return !IsWindow(window);
}

class NetworkSheetTest : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
    }

    // The configured connections as the host is offered them; the empty list offers one empty
    // item.
    std::vector<std::string> Connections() {
        uint16_t count = 0;
        std::vector<std::string> texts;
        if (driver.GetChoiceCount(TAG_NETWORK_CONNECTIONS, count) != 0) return {"(unread)"};
        for (uint16_t i = 0; i < count; ++i) {
            std::string text;
            driver.GetChoiceAscii(TAG_NETWORK_CONNECTIONS, i, text);
            texts.push_back(text);
        }
        return texts;
    }

    // The sheet of the network dialog message, on a host thread; null when it did not come.
    HWND WaitForSheet() { return WaitForWindow({SHEET_CAPTION_START, true}); }

    // Whether the module has the list box control that the pages place. Its classes are
    // registered while any of its dialogs is open: the about dialog is opened to ask.
    bool ModuleHasListBox() {
        HostCall host([&] { driver.Send(PIX_DRV_ABOUT_DIALOG, 0, 0); });
        const HWND about = WaitForWindow({ABOUT_CAPTION});
        WNDCLASSEXA found{};
        found.cbSize = sizeof found;
        const bool registered = about && GetClassInfoExA(module.Module(), LIST_BOX_CLASS, &found) != 0;
        if (about) PostClick(about, IDOK);
        return host.Wait() && registered;
    }

    isishost::DriverInstance driver{module};
    VirtualScanner scanner;
};

// A host adds and removes connections with the network messages, through the Add dialog's
// tags, without a dialog: what the dialog would show the user is logged instead.
TEST_F(NetworkSheetTest, TheHostsMessagesAddAndRemoveConnections) {
    const std::string byAddress = "KM772ZTP on Network - 10.0.0.5:57262\\SCANNER1";
    const std::string byName = "KM772ZTP on Network - \\\\SERVER1\\SCAN1";
    ASSERT_EQ(driver.SetLong(TAG_ADD_SERVER_TYPE, 0, BY_ADDRESS), 0);
    ASSERT_EQ(driver.SetAscii(TAG_ADD_SERVER_IP, "10.0.0.5"), 0);
    ASSERT_EQ(driver.SetLong(TAG_ADD_SERVER_PORT, 0, 57262), 0);
    ASSERT_EQ(driver.SetAscii(TAG_ADD_SHARE_NAME, "SCANNER1"), 0);
    ASSERT_EQ(driver.SetAscii(TAG_ADD_USER_NAME, "operator"), 0);
    EXPECT_EQ(driver.Send(PIX_DRV_NETWORK_ADD_CONFIG, 0, 0), 0);
    EXPECT_EQ(ErrorOf(driver.Send(PIX_DRV_NETWORK_ADD_CONFIG, 0, 0)), PIX_ERR_BADNETSETUP) << "a duplicate";
    ASSERT_EQ(driver.SetLong(TAG_ADD_SERVER_TYPE, 0, 0), 0);
    ASSERT_EQ(driver.SetAscii(TAG_ADD_SERVER_NAME, "SERVER1"), 0);
    ASSERT_EQ(driver.SetAscii(TAG_ADD_SHARE_NAME, "SCAN1"), 0);
    EXPECT_EQ(driver.Send(PIX_DRV_NETWORK_ADD_CONFIG, 0, 0), 0);
    EXPECT_EQ(Connections(), (std::vector<std::string>{byAddress, byName}));

    ASSERT_EQ(driver.SetAscii(TAG_NETWORK_CONNECTIONS, byAddress.c_str()), 0);
    EXPECT_EQ(driver.Send(PIX_DRV_NETWORK_DELETE_CONFIG, 0, 0), 0);
    EXPECT_EQ(Connections(), std::vector<std::string>{byName});
}

// The host reads the connections on its own thread while the sheet's page shows them on the
// sheet's: each read lists exactly the configured connections, however the two meet.
TEST_F(NetworkSheetTest, TheConnectionsReadTheSameOnTwoThreadsAtOnce) {
    constexpr int READS = 300;
    const std::vector<std::string> configured = {"KM772ZTP on Network - \\\\SERVER1\\SCAN1",
                                                 "KM772ZTP on Network - \\\\SERVER2\\SCAN2"};
    for (const char* server : {"SERVER1", "SERVER2"}) {
        ASSERT_EQ(driver.SetLong(TAG_ADD_SERVER_TYPE, 0, 0), 0);
        ASSERT_EQ(driver.SetAscii(TAG_ADD_SERVER_NAME, server), 0);
        ASSERT_EQ(driver.SetAscii(TAG_ADD_SHARE_NAME, server[6] == '1' ? "SCAN1" : "SCAN2"), 0);
        ASSERT_EQ(driver.Send(PIX_DRV_NETWORK_ADD_CONFIG, 0, 0), 0);
    }
    ASSERT_EQ(Connections(), configured);
    std::atomic<int> wrong{0};
    const auto read = [&] {
        for (int i = 0; i < READS; ++i) {
            if (Connections() != configured) ++wrong;
        }
    };
    std::thread other(read);
    read();
    other.join();
    EXPECT_EQ(wrong, 0) << "reads that listed other connections";
}

TEST_F(NetworkSheetTest, AConnectionAddedInTheSheetIsKeptByOkAndUndoneByCancel) {
    const struct {
        const char* name;
        int button;
        std::vector<std::string> after;
    } cases[] = {
        {"Cancel", IDCANCEL, {""}},
        {"Ok", IDOK, {"KM772ZTP on Network - \\\\SERVER1\\SCAN1"}},
    };
    if (!ModuleHasListBox()) GTEST_SKIP() << NO_LIST_BOX;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Connections(), std::vector<std::string>{""}) << "none before the sheet";
        int32_t answer = kFailed;
        HostCall host([&] { answer = driver.Send(PIX_DRV_NETWORK_OPENDIALOG, 0, 0); });
        const HWND sheet = WaitForSheet();
        if (!sheet) {
            ASSERT_TRUE(host.Wait());
            FAIL() << "no sheet";
        }
        const HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        // Queued: the Add dialog runs modal on the sheet's thread.
        PostMessageA(InnerButton(page, IDC_NETWORK_ADD), BM_CLICK, 0, 0);
        const HWND add = WaitForWindow({ADD_CAPTION});
        ASSERT_NE(add, nullptr);
        TypeAndLeave(add, IDC_ADD_SERVER_NAME, EditOf(add, IDC_ADD_SERVER_NAME), "SERVER1",
                     IDC_ADD_SHARE_NAME);
        TypeAndLeave(add, IDC_ADD_SHARE_NAME, EditOf(add, IDC_ADD_SHARE_NAME), "SCAN1", IDC_ADD_USER_NAME);
        Click(add, IDOK);
        EXPECT_TRUE(WaitUntilGone(add)) << "the Add dialog took the connection";
        EXPECT_EQ(Connections(), std::vector<std::string>{"KM772ZTP on Network - \\\\SERVER1\\SCAN1"})
            << "stored while the sheet is open";
        // The sheet's loop wakes for posted messages only.
        PostClick(sheet, c.button);
        ASSERT_TRUE(host.Wait());
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Connections(), c.after);
    }
}

TEST_F(NetworkSheetTest, OpeningAndClosingTheSheetKeepsTheCountsFlat) {
    if (!ModuleHasListBox()) GTEST_SKIP() << NO_LIST_BOX;
    auto openAndClose = [&](int button) {
        HostCall host([&] { driver.Send(PIX_DRV_NETWORK_OPENDIALOG, 0, 0); });
        const HWND sheet = WaitForSheet();
        if (sheet) PostClick(sheet, button);
        return host.Wait() && sheet;
    };
    for (int run = 0; run < CACHE_WARM_UP_RUNS; ++run) ASSERT_TRUE(openAndClose(IDCANCEL));
    const ProcessCounts before = CountsNow();
    for (int run = 0; run < OPEN_CLOSE_RUNS; ++run) ASSERT_TRUE(openAndClose(run % 2 ? IDOK : IDCANCEL));
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
}

}  // namespace
