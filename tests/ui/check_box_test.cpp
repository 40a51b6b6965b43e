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

#include "dialog_test.h"
#include "testdriver/test_dialogs.h"

namespace {

using namespace dialogs;

class CheckBoxDialogTest : public DialogTest {};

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
        const int32_t answer = Run(TEST_CHECK_BOX_DIALOG, TEST_CHECK_BOX_CAPTION, c.flags, [&](HWND dialog) {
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
        HostCall host([&] { written = Open(TEST_MISSING_TAG_DIALOG); });
        ASSERT_TRUE(host.Wait());
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Long(test_tags::DIALOG_RESULT), DIALOG_NOT_CREATED);
    EXPECT_EQ(missingTag.Seen(), std::vector<std::string>{"Can't find tag (NoSuchSetting)"});
    EXPECT_EQ(dialogError.Seen().size(), 1u);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DESKEW), 1);
}

TEST_F(CheckBoxDialogTest, ADriverThatMirrorsItsTemplatesOpensItsDialogsRightToLeft) {
    for (const int32_t patch : {0, 1}) {
        SCOPED_TRACE(patch);
        ASSERT_EQ(driver.SetLong(test_tags::TEMPLATE_PATCH, 0, patch), 0);
        LONG exStyle = 0;
        ASSERT_EQ(Run(TEST_CHECK_BOX_DIALOG, TEST_CHECK_BOX_CAPTION, 0,
                      [&](HWND dialog) {
                          exStyle = GetWindowLongA(dialog, GWL_EXSTYLE);
                          Click(dialog, IDCANCEL);
                      }),
                  0);
        EXPECT_EQ((exStyle & WS_EX_LAYOUTRTL) != 0, patch == 1);
    }
}

TEST_F(CheckBoxDialogTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return Run(TEST_CHECK_BOX_DIALOG, TEST_CHECK_BOX_CAPTION, 0, [button](HWND dialog) {
            ClickButton(dialog, IDC_TEST_DESKEW);
            Click(dialog, button);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    RecordProperty("gdi_objects", std::to_string(before.gdi) + " -> " + std::to_string(after.gdi));
    RecordProperty("user_objects", std::to_string(before.user) + " -> " + std::to_string(after.user));
    RecordProperty("handles", std::to_string(before.handles) + " -> " + std::to_string(after.handles));
    printf("GDI objects %lu -> %lu, USER objects %lu -> %lu, handles %lu -> %lu, windows %zu -> %zu\n",
           before.gdi, after.gdi, before.user, after.user, before.handles, after.handles, before.windows,
           after.windows);
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    // With no dialog open the control classes are the system's no more.
    WNDCLASSA registered{};
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA("TESTDRV.pxn"), "SDKCheckBox", &registered));
}

}  // namespace
