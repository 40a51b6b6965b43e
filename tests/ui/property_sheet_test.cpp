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
constexpr int32_t COPY_BUTTON_FLAG = 0x200;
constexpr int DEFAULT_BUTTON = 6;
constexpr int COPY_BUTTON = 7;
// The sheet's caption after the page list: "%s" stands for the scanner id.
const std::string kSheetText = std::string(TEST_SHEET_PAGES) + ",Sheet of %s";
const std::string kSheetCaption = "Sheet of TESTDRV";

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// A sheet's modal loop wakes for posted messages only, as a user's clicks arrive: the button
// that closes it is posted.
void PostClose(HWND sheet, int button) { PostClick(sheet, button); }

void PressKey(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}
void PressShift(bool down) { PressKey(VK_SHIFT, down); }

// Opens the sheet `text` modal through an instance of the caller's own and hands its window to
// `drive`; false when the sheet never came or never went.
bool RunOwnSheet(isishost::DriverInstance& driver, const std::string& text, const std::string& caption,
                 const std::function<void(HWND)>& drive) {
    if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, SHEET) != 0) return false;
    int32_t written = -1;
    HostCall host([&] { written = driver.SetAscii(test_tags::OPEN_DIALOG, text.c_str()); });
    const HWND sheet = WaitForWindow({caption});
    if (sheet) drive(sheet);
    const bool ended = host.Wait();
    return sheet && ended && written == 0;
}

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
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

// With tooltips on, the page in front holds one tooltip level: a change of page gives it back
// and takes one for the new page, and the sheet leaves none behind, whichever button ends it.
TEST_F(PropertySheetTest, TheActivePageHoldsOneTooltipLevel) {
    ASSERT_EQ(driver.SetLong(test_tags::TOOLTIPS, 0, 1), 0);
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        int32_t first = -1, second = -1;
        ASSERT_EQ(RunSheet(0,
                           [&](HWND sheet) {
                               first = Long(test_tags::TOOLTIP_DEPTH);
                               SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
                               second = Long(test_tags::TOOLTIP_DEPTH);
                               PostClose(sheet, button);
                           }),
                  0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(Long(test_tags::TOOLTIP_DEPTH), 0);
    }
    driver.SetLong(test_tags::TOOLTIPS, 0, 0);
}

TEST_F(PropertySheetTest, TabsShowTheirTitlesAndTheButtonsLineUpWithTheTabControl) {
    std::vector<std::string> tabs;
    RECT tab{}, defaults{}, copy{}, ok{}, cancel{};
    ASSERT_EQ(RunSheet(COPY_BUTTON_FLAG,
                       [&](HWND sheet) {
                           tabs = TabTexts(sheet);
                           tab = RectOf(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)));
                           defaults = RectOf(GetDlgItem(sheet, DEFAULT_BUTTON));
                           copy = RectOf(GetDlgItem(sheet, COPY_BUTTON));
                           ok = RectOf(GetDlgItem(sheet, IDOK));
                           cancel = RectOf(GetDlgItem(sheet, IDCANCEL));
                           PostClose(sheet, IDCANCEL);
                       }),
              0);
    EXPECT_EQ(tabs, (std::vector<std::string>{TEST_SHEET_PAGE1_TAB, TEST_SHEET_PAGE2_TAB}));
    // Default and Copy from the tab control's left edge, OK and Cancel ending at its right edge,
    // all in one row with the gap the sheet keeps between OK and Cancel.
    const LONG gap = cancel.left - ok.right;
    EXPECT_GT(gap, 0);
    EXPECT_EQ(defaults.left, tab.left);
    EXPECT_EQ(copy.left, defaults.right + gap);
    EXPECT_EQ(cancel.right, tab.right);
    EXPECT_EQ(std::vector<LONG>({defaults.top, copy.top, ok.top}), std::vector<LONG>(3, cancel.top));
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
        for (const DWORD start = GetTickCount(); IsWindow(sheet) && GetTickCount() - start < WAIT_MS;)
            Sleep(POLL_MS);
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
        ASSERT_TRUE(
            RunOwnSheet(driver, kSheetText, kSheetCaption, [](HWND sheet) { PostClose(sheet, IDCANCEL); }));
        open = read();
        driver.Unload();
    }
    EXPECT_EQ(open.rfind("<?xml version=\"1.0\"?>\n\t<windowlist>\n\t\t<windows>\n", 0), 0u);
    EXPECT_NE(open.find("\t\t\t\t<title><![CDATA[" + kSheetCaption + "]]></title>\n"), std::string::npos);
    EXPECT_NE(
        open.find("<title><![CDATA[AdjustRect - TRUE]]></title>\n\t\t\t\t<class><![CDATA[SysTabControl32]]>"
                  "</class>\n\t\t\t\t<level>3</level>"),
        std::string::npos);
    EXPECT_EQ(open.find("</windowlist>"), std::string::npos);
    // One page was made: its fit arranges the sheet, and so does its initialisation after the
    // buttons are sized; the last arrangement ends the file.
    size_t arrangements = 0;
    for (size_t at = open.find("\t\t<windows>\n"); at != std::string::npos;
         at = open.find("\t\t<windows>\n", at + 1))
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
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
}

// The sheet's caption, tab titles and fonts in the user's language: a translated page font
// makes the pages larger, and the sheet grows around them.
TEST(SheetLocalisationTest, TabsCaptionAndFontAreTranslated) {
    isishost::DriverModule module{kTestDriver};
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    const auto open = [&](const std::string& caption, std::vector<std::string>& tabs, RECT& page) {
        isishost::DriverInstance driver{module};
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_TRUE(RunOwnSheet(driver, TEST_SHEET_PAGES, caption, [&](HWND sheet) {
            tabs = TabTexts(sheet);
            page = RectOf(CurrentPage(sheet));
            PostClose(sheet, IDCANCEL);
        }));
    };
    std::vector<std::string> plainTabs, translatedTabs;
    RECT plainPage{}, translatedPage{};
    open("Properties for TESTDRV", plainTabs, plainPage);
    {
        DriverLocalization localization(
            "First=Erste\r\nProperties for %s=Eigenschaften von %s\r\nMS Shell Dlg/8=MS Shell Dlg/16\r\n");
        open("Eigenschaften von TESTDRV", translatedTabs, translatedPage);
    }
    EXPECT_EQ(plainTabs, (std::vector<std::string>{TEST_SHEET_PAGE1_TAB, TEST_SHEET_PAGE2_TAB}));
    EXPECT_EQ(translatedTabs, (std::vector<std::string>{"Erste", TEST_SHEET_PAGE2_TAB}));
    // Twice the points: the page is about twice as wide and high (character cells do not scale
    // exactly), and the sheet holds it.
    EXPECT_GT(translatedPage.right - translatedPage.left, 3 * (plainPage.right - plainPage.left) / 2);
    EXPECT_GT(translatedPage.bottom - translatedPage.top, 3 * (plainPage.bottom - plainPage.top) / 2);
}

}  // namespace
