// Property sheets of the test driver's pages, opened through PixMain as a host opens its
// settings sheet: clicked, closed with OK or Cancel (with Shift held, where a page refuses),
// and the tags read back as a host reads them.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "testdriver/sheets.h"

namespace {

using namespace dialogs;

constexpr int32_t SHEET = 0x80;
constexpr int32_t NO_TRANSACTION = 0x20;
// The sheet's caption after the page list: "%s" stands for the scanner id.
const std::string kSheetText = std::string(TEST_SHEET_PAGES) + ",Sheet of %s";
const std::string kSheetCaption = "Sheet of TESTDRV";

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

std::vector<std::string> TabTexts(HWND sheet) {
    const auto tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// A sheet's modal loop wakes for posted messages only, as a user's clicks arrive: the button
// that closes it is posted.
void PostClose(HWND sheet, int button) { PostClick(sheet, button); }

void PressShift(bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_SHIFT;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

class PropertySheetTest : public DialogTest {
protected:
    void TearDown() override {
        driver.SetLong(test_tags::SHEET_EXIT_ANSWER, 0, 0);
        driver.SetLong(test_tags::SHEET_EXIT_CALLS, 0, 0);
    }
    int32_t RunSheet(int32_t flags, const std::function<void(HWND)>& drive) {
        return Run(kSheetText.c_str(), kSheetCaption.c_str(), SHEET | flags, drive);
    }
};

struct SheetCase {
    const char* name;
    int button;
    int32_t flags;
    int32_t answer;
    int32_t after;  // Deskew, 0 before the sheet; the page's box is clicked once
};

const SheetCase kSheetCases[] = {
    {"OkKeepsTheClick", IDOK, 0, 0, 1},
    {"CancelPutsItBack", IDCANCEL, 0, 0, 0},
    {"CancelReportedWhenAsked", IDCANCEL, DIALOG_FLAG_REPORT_CANCEL, PIX_ERR_CANCEL, 0},
    {"OkReportedAsZeroWhenCancelWouldBe", IDOK, DIALOG_FLAG_REPORT_CANCEL, 0, 1},
    {"CancelWithoutTransactionKeepsIt", IDCANCEL, NO_TRANSACTION, 0, 1},
};

TEST_F(PropertySheetTest, TheButtonsDecideWhetherThePagesChangesStay) {
    for (const SheetCase& c : kSheetCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
        bool checked = false;
        const int32_t answer = RunSheet(c.flags, [&](HWND sheet) {
            ClickButton(CurrentPage(sheet), IDC_TEST_SHEET_DESKEW);
            checked = IsChecked(CurrentPage(sheet), IDC_TEST_SHEET_DESKEW);
            PostClose(sheet, c.button);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(checked);
        EXPECT_EQ(Long(test_tags::DESKEW), c.after);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
        EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
        // With the last dialog gone, so are the control classes.
        WNDCLASSA registered{};
        EXPECT_FALSE(GetClassInfoA(GetModuleHandleA("TESTDRV.pxn"), "SDKCheckBox", &registered));
    }
}

TEST_F(PropertySheetTest, TabsShowTheTitleBeforeTheCommaOrTheWholeCaption) {
    std::vector<std::string> tabs;
    std::vector<int> buttons;  // the Default button, beside OK and Cancel
    ASSERT_EQ(RunSheet(0,
                       [&](HWND sheet) {
                           tabs = TabTexts(sheet);
                           for (int id : {6, IDOK, IDCANCEL}) buttons.push_back(GetDlgItem(sheet, id) ? 1 : 0);
                           PostClose(sheet, IDCANCEL);
                       }),
              0);
    EXPECT_EQ(tabs, (std::vector<std::string>{TEST_SHEET_PAGE1_TAB, TEST_SHEET_PAGE2_TAB}));
    EXPECT_EQ(buttons, (std::vector<int>{1, 1, 1}));
}

TEST_F(PropertySheetTest, ARefusingExitHandlerKeepsTheSheetOpenUnlessShiftIsHeld) {
    ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::SHEET_EXIT_ANSWER, 0, 1), 0);
    bool openAfterOk = false;
    const int32_t answer = RunSheet(0, [&](HWND sheet) {
        ClickButton(CurrentPage(sheet), IDC_TEST_SHEET_DESKEW);
        Click(sheet, IDOK);
        Sleep(POLL_MS * 5);
        openAfterOk = IsWindow(sheet) && IsWindowVisible(sheet);
        PressShift(true);
        PostClose(sheet, IDOK);
        for (const DWORD start = GetTickCount(); IsWindow(sheet) && GetTickCount() - start < WAIT_MS;) Sleep(POLL_MS);
        PressShift(false);
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::SHEET_EXIT_CALLS), 2);
    EXPECT_EQ(Long(test_tags::DESKEW), 1);  // the values were kept: closed as OK
}

// The log's closing line is written when the module unloads, so this test loads its own.
TEST(SheetLayoutLogTest, OneArrangementPerPageMadeAndTheListClosesAtUnload) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string log = std::string(folder) + "sheet-layout-test.xml";
    DeleteFileA(log.c_str());
    CommonSetscan setscan;
    setscan.Write("Scanner", "PropertysheetLog", log.c_str());
    const auto read = [&] {
        std::ifstream file(log, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    std::string open;
    {
        isishost::DriverModule module{kTestDriver};
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        isishost::DriverInstance driver{module};
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(driver.SetLong(test_tags::DIALOG_FLAGS, 0, SHEET), 0);
        int32_t written = -1;
        {
            HostCall host([&] { written = driver.SetAscii(test_tags::OPEN_DIALOG, kSheetText.c_str()); });
            const HWND sheet = WaitForWindow({kSheetCaption});
            ASSERT_NE(sheet, nullptr);
            PostClose(sheet, IDCANCEL);
            ASSERT_TRUE(host.Wait());
        }
        ASSERT_EQ(written, 0);
        open = read();
        driver.Unload();
    }
    EXPECT_EQ(open.rfind("<?xml version=\"1.0\"?>\n\t<windowlist>\n\t\t<windows>\n", 0), 0u);
    EXPECT_NE(open.find("\t\t\t\t<title><![CDATA[" + kSheetCaption + "]]></title>\n"), std::string::npos);
    EXPECT_NE(open.find("<title><![CDATA[AdjustRect - TRUE]]></title>\n\t\t\t\t<class><![CDATA[SysTabControl32]]>"
                        "</class>\n\t\t\t\t<level>3</level>"),
              std::string::npos);
    EXPECT_EQ(open.find("</windowlist>"), std::string::npos);
    // One page was made: its fit arranges the sheet, and so does its initialisation after the
    // buttons are sized; the last arrangement ends the file.
    size_t arrangements = 0;
    for (size_t at = open.find("\t\t<windows>\n"); at != std::string::npos; at = open.find("\t\t<windows>\n", at + 1))
        ++arrangements;
    EXPECT_EQ(arrangements, 2u);
    const std::string closing = "\t\t</windows>\n";
    EXPECT_EQ(open.size() - open.rfind(closing), closing.size());
    EXPECT_EQ(read(), open + "\t</windowlist>\n");
    DeleteFileA(log.c_str());
}

TEST_F(PropertySheetTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return RunSheet(0, [button](HWND sheet) {
            ClickButton(CurrentPage(sheet), IDC_TEST_SHEET_DESKEW);
            PostClose(sheet, button);
        });
    };
    ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.user, before.user);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.nextHandle, before.nextHandle);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
}

}  // namespace
