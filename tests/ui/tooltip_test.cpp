// Tooltips in a real dialog of the test driver, switched on as the test driver can: one tooltip
// window for the open dialog with every child but the labels as a tool, the tips' texts from the
// module's strings in the user's language, and the levels given back as they were taken.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "testdriver/help.h"

namespace {

using namespace dialogs;

constexpr const char* TOOLTIP_CLASS = "tooltips_class32";
constexpr const char* GERMAN_TIP = "Richtet schief eingezogene Seiten gerade.";
constexpr int32_t LEVEL_LIMIT = 16;
char kUntouched[] = "untouched";

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectToolTip(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<OwnedSearch*>(search);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, TOOLTIP_CLASS) == 0 && GetWindow(window, GW_OWNER) == s.owner)
        s.found.push_back(window);
    return TRUE;
}

// The tooltip windows that belong to the dialog.
std::vector<HWND> ToolTipsOf(HWND dialog) {
    OwnedSearch search{dialog, {}};
    EnumWindows(CollectToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The tooltip's request for a tool's text, as comctl32 sends it to the dialog; the text it got,
// or null.
const char* AskTip(HWND dialog, HWND tooltip, HWND tool, UINT code = TTN_NEEDTEXTA) {
    NMTTDISPINFOA request{};
    request.hdr.hwndFrom = tooltip;
    request.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
    request.hdr.code = code;
    request.uFlags = TTF_IDISHWND;
    request.lpszText = kUntouched;
    SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(tool)),
                 reinterpret_cast<LPARAM>(&request));
    return request.lpszText;
}

class ToolTipDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::TOOLTIPS, 0, 1), 0);
    }
    void TearDown() override {
        driver.SetLong(test_tags::TOOLTIP_DEPTH, 0, 0);
        driver.SetLong(test_tags::TOOLTIPS, 0, 0);
    }

    // The translation is read when the driver loads.
    DriverLocalization localization{std::string(TIP_HELP_DESKEW) + "=" + GERMAN_TIP + "\r\n"};
};

struct TipCase {
    const char* name;
    int item;
    bool inner;  // the standard control inside the item
    UINT code;
    const char* expected;  // null: no tip
};

// The check box answers for Deskew's string in German, inside and out; the plain check box has a
// string without translation; the third has no string. Other notifications are left alone.
const TipCase kTipCases[] = {
    {"CheckBoxWindow", IDC_HELP_DESKEW, false, TTN_NEEDTEXTA, GERMAN_TIP},
    {"CheckBoxButton", IDC_HELP_DESKEW, true, TTN_NEEDTEXTA, GERMAN_TIP},
    {"PlainWithString", IDC_HELP_PLAIN, false, TTN_NEEDTEXTA, TIP_HELP_PLAIN},
    {"PlainWithoutString", IDC_HELP_UNTIPPED, false, TTN_NEEDTEXTA, nullptr},
    {"OtherNotification", IDC_HELP_PLAIN, false, TTN_SHOW, kUntouched},
};

TEST_F(ToolTipDialogTest, TheDialogHasItsTooltipWithTipsFromTheStrings) {
    int tools = -1;
    int32_t depthInside = kReadFailed;
    const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
        const std::vector<HWND> tooltips = ToolTipsOf(dialog);
        ASSERT_EQ(tooltips.size(), 1u);
        tools = static_cast<int>(SendMessageA(tooltips[0], TTM_GETTOOLCOUNT, 0, 0));
        depthInside = Long(test_tags::TOOLTIP_DEPTH);
        for (const TipCase& c : kTipCases) {
            SCOPED_TRACE(c.name);
            const HWND item = GetDlgItem(dialog, c.item);
            const char* tip = AskTip(dialog, tooltips[0], c.inner ? GetWindow(item, GW_CHILD) : item, c.code);
            if (c.expected == nullptr || c.expected == kUntouched) {
                EXPECT_EQ(tip, c.expected);
            } else {
                ASSERT_NE(tip, nullptr);
                EXPECT_STREQ(tip, c.expected);
            }
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    // Every child but the label: the check box and its button, the two plain boxes, OK, Cancel.
    EXPECT_EQ(tools, 6);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(Long(test_tags::TOOLTIP_DEPTH), 0);
    EXPECT_EQ(Long(test_tags::TOOLTIP_HOOKED), 0);
}

struct LevelCase {
    const char* name;
    int32_t before;  // levels already open when the dialog opens
    int button;
    bool tooltip;  // the dialog got its tooltip window
    int32_t hookedInside;
};

// The dialog gives back only the level it took: with every level taken it has no tooltip and
// pops nothing, and the levels below it stay open after it. The hook comes with the first level
// attached.
const LevelCase kLevelCases[] = {
    {"FirstLevelOk", 0, IDOK, true, 1},
    {"FirstLevelCancel", 0, IDCANCEL, true, 1},
    {"LastLevel", LEVEL_LIMIT - 1, IDOK, true, 0},
    {"NoLevelLeftOk", LEVEL_LIMIT, IDOK, false, 0},
    {"NoLevelLeftCancel", LEVEL_LIMIT, IDCANCEL, false, 0},
};

TEST_F(ToolTipDialogTest, TheDialogGivesBackOnlyTheLevelItTook) {
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::TOOLTIP_DEPTH, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::TOOLTIP_DEPTH, 0, c.before), 0);
        size_t tooltips = 0;
        int32_t hooked = kReadFailed;
        const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
            tooltips = ToolTipsOf(dialog).size();
            hooked = Long(test_tags::TOOLTIP_HOOKED);
            Click(dialog, c.button);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(tooltips, c.tooltip ? 1u : 0u);
        EXPECT_EQ(hooked, c.hookedInside);
        EXPECT_EQ(Long(test_tags::TOOLTIP_DEPTH), c.before);
    }
}

TEST_F(ToolTipDialogTest, SwitchedOffThereIsNoTooltipAndNoRequestIsAnswered) {
    ASSERT_EQ(driver.SetLong(test_tags::TOOLTIPS, 0, 0), 0);
    size_t tooltips = 1;
    const char* tip = nullptr;
    const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
        tooltips = ToolTipsOf(dialog).size();
        tip = AskTip(dialog, nullptr, GetDlgItem(dialog, IDC_HELP_PLAIN));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(tooltips, 0u);
    EXPECT_EQ(tip, kUntouched);
    EXPECT_EQ(Long(test_tags::TOOLTIP_DEPTH), 0);
}

}  // namespace
