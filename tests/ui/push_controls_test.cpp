// The push controls in real dialogs of the test driver: a button that opens a dialog on top, a
// button that writes its value, buttons that call the module's exported functions, the sheet
// and preview buttons; and Enter on a push control, which presses it and leaves the dialog open.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "error_boxes.h"
#include "testdriver/controls_b.h"

namespace {

using namespace dialogs;

constexpr int32_t DIALOG_FLAG_SHOW_PREVIEW = 0x08;

class PushControlsTest : public DialogTest {
protected:
    std::string PageSize() {
        std::string text;
        return driver.GetAscii(test_tags::PAGE_SIZE, text) == 0 ? text : "read failed";
    }
};

bool IsUsable(HWND dialog, int id) {
    return IsWindowEnabled(InnerButton(dialog, id)) && IsWindowEnabled(GetDlgItem(dialog, id));
}

// A click whose handling opens a dialog on the dialog's thread: queued, so that this thread is
// free to drive the dialog that opens.
void PostButtonClick(HWND dialog, int id) { PostMessageA(InnerButton(dialog, id), BM_CLICK, 0, 0); }

// Enter as the dialog sees it with the focus on a control: the dialog manager asks for the
// default button, then sends its command.
void PressEnterOn(HWND dialog, int id) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(InnerButton(dialog, id)), TRUE);
    Sleep(POLL_MS);  // the change of focus is painted before the keys arrive
    SendMessageA(dialog, DM_GETDEFID, 0, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

struct PushDialogCase {
    const char* name;
    int innerButton;    // closes the dialog the push button opened
    bool innerChecked;  // the check box of the first dialog after the second closed
    int outerButton;
    int32_t deskew;  // as the host reads it after both
};

// The push button opens the second dialog in a transaction of its own: its OK keeps the click on
// its check box, its Cancel puts it back. The first dialog's buttons then decide for both.
const PushDialogCase kPushDialogCases[] = {
    {"InnerOkOuterOkKeeps", IDOK, true, IDOK, 1},
    {"InnerCancelRestores", IDCANCEL, false, IDOK, 0},
    {"OuterCancelRestoresWhatInnerKept", IDOK, true, IDCANCEL, 0},
};

TEST_F(PushControlsTest, PushDialogOpensItsTemplateOnTopInATransactionOfItsOwn) {
    for (const PushDialogCase& c : kPushDialogCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
        bool innerOpened = false;
        bool checkedAfter = !c.innerChecked;
        const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, 0, [&](HWND dialog) {
            PostButtonClick(dialog, IDC_TEST_PUSH_DIALOG);
            const HWND inner = WaitForWindow({TEST_PUSH_INNER_CAPTION});
            innerOpened = inner != nullptr;
            if (inner) {
                ClickButton(inner, IDC_TEST_INNER_DESKEW);
                PostClick(inner, c.innerButton);
            }
            // The first dialog answers again once the second has gone.
            for (DWORD start = GetTickCount();
                 FindWindows({TEST_PUSH_INNER_CAPTION}).size() && GetTickCount() - start < WAIT_MS;)
                Sleep(POLL_MS);
            checkedAfter = IsChecked(dialog, IDC_TEST_PUSH_DESKEW);
            Click(dialog, c.outerButton);
        });
        EXPECT_TRUE(innerOpened);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(checkedAfter, c.innerChecked);
        EXPECT_EQ(Long(test_tags::DESKEW), c.deskew);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    }
}

TEST_F(PushControlsTest, OptionalPushDialogIsShownOnlyWhenTheDialogAsksForOptionalButtons) {
    constexpr int32_t DIALOG_FLAG_OPTIONAL_BUTTONS = 0x02;
    const struct {
        int32_t flags;
        bool shown;
    } cases[] = {{0, false}, {DIALOG_FLAG_OPTIONAL_BUTTONS, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        bool shown = !c.shown, usable = !c.shown;
        const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, c.flags, [&](HWND dialog) {
            shown = IsWindowVisible(GetDlgItem(dialog, IDC_TEST_PUSH_OPTIONAL)) != FALSE;
            usable = IsUsable(dialog, IDC_TEST_PUSH_OPTIONAL);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(usable, c.shown);
    }
}

TEST_F(PushControlsTest, PushButtonWritesItsValueAndIsOfferedOnlyForAChoiceOfTheTag) {
    ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "Letter"), 0);
    bool a4Usable = false, tabloidUsable = true;
    const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, 0, [&](HWND dialog) {
        a4Usable = IsUsable(dialog, IDC_TEST_PUSH_A4);
        tabloidUsable = IsUsable(dialog, IDC_TEST_PUSH_TABLOID);
        ClickButton(dialog, IDC_TEST_PUSH_A4);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(a4Usable);
    EXPECT_FALSE(tabloidUsable) << "Tabloid is no choice of PageSize";
    EXPECT_EQ(PageSize(), "A4");
}

struct EnterCase {
    const char* name;
    int focused;
    bool staysOpen;
    const char* pageSize;  // after OK, or after the Enter that closed the dialog
};

const EnterCase kEnterCases[] = {
    {"OnAPushButtonPressesIt", IDC_TEST_PUSH_A4, true, "A4"},
    {"OnACheckBoxClosesAsOk", IDC_TEST_PUSH_DESKEW, false, "Letter"},
};

TEST_F(PushControlsTest, EnterOnAPushControlPressesItAndLeavesTheDialogOpen) {
    for (const EnterCase& c : kEnterCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "Letter"), 0);
        bool open = false;
        const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, 0, [&](HWND dialog) {
            PressEnterOn(dialog, c.focused);
            open = IsWindowVisible(dialog) != FALSE;
            if (open) Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_EQ(PageSize(), c.pageSize);
    }
}

struct PushFunctionCase {
    const char* name;
    int control;
    bool usable;
    int32_t calls;  // the plain function counts 1, the decorated one 100
};

// The plain function is exported under its name, the decorated one only as "_name@8", the
// module's SDKProfileNewFunc only as "_SDKProfileNewFunc@8"; the missing one not at all.
const PushFunctionCase kPushFunctionCases[] = {
    {"PlainName", IDC_TEST_FUNC_PLAIN, true, 1},
    {"DecoratedName", IDC_TEST_FUNC_DECORATED, true, 100},
    {"MissingFunctionStaysDisabled", IDC_TEST_FUNC_MISSING, false, 0},
};

TEST_F(PushControlsTest, PushFunctionCallsTheExportWithTheButtonsOwnWindow) {
    for (const PushFunctionCase& c : kPushFunctionCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::PUSH_CALLS, 0, 0), 0);
        bool usable = !c.usable, profileUsable = false;
        const int32_t answer = Run(TEST_PUSH_FUNCS_DIALOG, TEST_PUSH_FUNCS_CAPTION, 0, [&](HWND dialog) {
            usable = IsUsable(dialog, c.control);
            profileUsable = IsUsable(dialog, IDC_TEST_FUNC_PROFILE);
            ClickButton(dialog, c.control);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(usable, c.usable);
        EXPECT_TRUE(profileUsable) << "found by its decorated name";
        EXPECT_EQ(Long(test_tags::PUSH_CALLS), c.calls);
        if (c.calls != 0) {
            EXPECT_EQ(Long(test_tags::PUSH_WINDOW_ID), c.control) << "the control's window, not the dialog";
        }
    }
}

TEST_F(PushControlsTest, EnterOnAPushFunctionCallsItAndLeavesTheDialogOpen) {
    ASSERT_EQ(driver.SetLong(test_tags::PUSH_CALLS, 0, 0), 0);
    bool open = false;
    const int32_t answer = Run(TEST_PUSH_FUNCS_DIALOG, TEST_PUSH_FUNCS_CAPTION, 0, [&](HWND dialog) {
        PressEnterOn(dialog, IDC_TEST_FUNC_PLAIN);
        open = IsWindowVisible(dialog) != FALSE;
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(Long(test_tags::PUSH_CALLS), 1);
}

TEST_F(PushControlsTest, DefaultsButtonResetsEverySettingButUseOldAffects) {
    ASSERT_EQ(driver.SetLong(test_tags::CONTRAST, 0, 10), 0);
    ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 1), 0);
    ASSERT_EQ(driver.SetLong(test_tags::USE_OLD_AFFECTS, 0, 0), 0);  // its default is 1
    const int32_t answer = Run(TEST_PUSH_FUNCS_DIALOG, TEST_PUSH_FUNCS_CAPTION, 0, [&](HWND dialog) {
        ClickButton(dialog, IDC_TEST_FUNC_DEFAULTS);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::CONTRAST), 128);
    EXPECT_EQ(Long(test_tags::DESKEW), 0);
    EXPECT_EQ(Long(test_tags::USE_OLD_AFFECTS), 0);
}

// The host's preview function, called on the dialog's thread.
struct PreviewCall {
    int calls = 0;
    int windowId = 0;
    int32_t value = 0;
    int32_t answer = 0;
} g_preview;

int32_t __stdcall HostPreview(void* /*block*/, HWND window, int32_t value) {
    ++g_preview.calls;
    g_preview.windowId = GetDlgCtrlID(window);
    g_preview.value = value;
    return g_preview.answer;
}

struct PreviewCase {
    const char* name;
    int32_t flags;
    bool hostFunction;
    int32_t hostAnswer;
    bool usable;
    int calls;
    size_t errorBoxes;
};

TEST_F(PushControlsTest, PreviewButtonIsOfferedWithThePreviewAndCallsTheHostsFunction) {
    // Without a host function the driver's own preview scan answers; it is not part of this
    // build, and says so.
    const PreviewCase cases[] = {
        {"WithoutThePreviewDisabled", 0, true, 0, false, 0, 0},
        {"HostFunctionGetsTheValueAndTheButton", DIALOG_FLAG_SHOW_PREVIEW, true, 0, true, 1, 0},
        {"HostFunctionsErrorIsShown", DIALOG_FLAG_SHOW_PREVIEW, true, PIX_ERR_NOPAGE, true, 1, 1},
        {"WithoutHostFunctionTheDriversScanAnswers", DIALOG_FLAG_SHOW_PREVIEW, false, 0, true, 0, 1},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_preview = {};
        g_preview.answer = c.hostAnswer;
        const auto address =
            c.hostFunction ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(&HostPreview)) : 0;
        ASSERT_EQ(driver.SetLong(test_tags::PREVIEW_CALLBACK, 0, address), 0);
        ErrorBoxUser user;
        bool usable = !c.usable;
        const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, c.flags, [&](HWND dialog) {
            usable = IsUsable(dialog, IDC_TEST_PUSH_PREVIEW);
            if (usable) ClickButton(dialog, IDC_TEST_PUSH_PREVIEW);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(usable, c.usable);
        EXPECT_EQ(g_preview.calls, c.calls);
        if (c.calls) {
            EXPECT_EQ(g_preview.windowId, IDC_TEST_PUSH_PREVIEW);
            EXPECT_EQ(g_preview.value, 1);
        }
        EXPECT_EQ(user.Texts().size(), c.errorBoxes);
    }
    ASSERT_EQ(driver.SetLong(test_tags::PREVIEW_CALLBACK, 0, 0), 0);
}

// The sheet runs modal on the dialog's thread: the click is queued, and so is the sheet's OK,
// which its modal loop wakes for.
TEST_F(PushControlsTest, SheetButtonOpensTheSheetOnTopAndTheDialogStays) {
    ErrorBoxUser user;
    bool usable = false, sheetShown = false, sheetGone = false, open = false;
    const int32_t answer = Run(TEST_PUSH_HOST_DIALOG, TEST_PUSH_HOST_CAPTION, 0, [&](HWND dialog) {
        usable = IsUsable(dialog, IDC_TEST_PUSH_SHEET);
        PostMessageA(InnerButton(dialog, IDC_TEST_PUSH_SHEET), BM_CLICK, 0, 0);
        const HWND sheet = WaitForWindow({"Properties for", true});
        sheetShown = sheet != nullptr;
        if (sheet) PostClick(sheet, IDOK);
        const DWORD start = GetTickCount();
        while (sheet && IsWindow(sheet) && GetTickCount() - start < WAIT_MS) Sleep(POLL_MS);
        sheetGone = !sheet || !IsWindow(sheet);
        open = IsWindowVisible(dialog) != FALSE;
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(usable);
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(sheetGone);
    EXPECT_TRUE(open);
    EXPECT_TRUE(user.Texts().empty());
}

}  // namespace
