// The edit fields in a real dialog of the test driver: typed text written when the field is left
// (or at once), spins stepping through the choices, lengths limited, and every field following
// changes made by the others.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control_input.h"
#include "dialog_test.h"
#include "testdriver/controls_a.h"

namespace {

using namespace dialogs;

// Opens one dialog for each test, drives its edit fields with focus changes, keys and typed text,
// and compares the fields with each other and with the driver's tags. A value typed in one field
// has to travel through the tag to show up in another, so the tests often read a different field
// from the one they typed into. Tags are read again after OK to see what the dialog left behind.
// The fixture gives the tags known starting values before each test, and the step tables count on
// them. Rows within a table share one open dialog, so each row starts from what the row before it
// left.
class EditDialogTest : public DialogTest {
protected:
    // The base set-up runs first because the writes below go through its driver. The values are
    // the starting points the tests calculate from: Level 500 makes the first Up key give 550, and
    // the empty note lets single keys build up "a", "ab", "abc".
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::LEVEL, 0, 500), 0);
        ASSERT_EQ(driver.SetLong(test_tags::SHADE, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::GATE, 0, 0), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::NOTE, ""), 0);
    }
    // A failed read gives a text that no test expects, so it cannot pass for an empty note.
    std::string Note() {
        std::string text;
        return driver.GetAscii(test_tags::NOTE, text) == 0 ? text : "(failed)";
    }
};

// The limits are counted in characters, not values: 1000 needs four, and "600.000" needs seven
// with its point and decimals.
TEST_F(EditDialogTest, FieldsHoldNoMoreThanTheirLimit) {
    const struct {
        int id;
        LRESULT limit;
    } cases[] = {
        {IDC_EDIT_LEVEL_SPIN, 4},        // Level's largest value, 1000
        {IDC_EDIT_DPI, 7},               // Dpi's largest, 600, as "600.000"
        {IDC_EDIT_LEVEL_PROPERTIES, 3},  // the property's own
    };
    const int32_t answer = Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [&](HWND dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(SendMessageA(EditOf(dialog, c.id), EM_GETLIMITTEXT, 0, 0), c.limit);
        }
        // Typing past the limit keeps the first characters.
        TypeAndLeave(dialog, IDC_EDIT_LEVEL_PROPERTIES, EditOf(dialog, IDC_EDIT_LEVEL_PROPERTIES), "1000",
                     IDC_EDIT_GATE);
        // Read from another Level field, so it shows that the shortened text reached the tag: of
        // "1000" the limit of 3 keeps "100".
        EXPECT_EQ(TextOf(EditOf(dialog, IDC_EDIT_LEVEL)), "100");
        // The field with the arrow button leaves room for it.
        const HWND arrow =
            FindWindowExA(Control(dialog, IDC_EDIT_LEVEL_ARROW), nullptr, "SDKEditSlider", nullptr);
        ASSERT_NE(arrow, nullptr);
        RECT field{}, button{};
        GetWindowRect(EditOf(dialog, IDC_EDIT_LEVEL_ARROW), &field);
        GetWindowRect(arrow, &button);
        // Both rectangles are in screen coordinates and a RECT's right edge is exclusive, so equal
        // values mean the two touch without overlapping.
        EXPECT_LE(field.right, button.left);
        EXPECT_TRUE(IsEnabledWindow(arrow));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::LEVEL), 100);
}

TEST_F(EditDialogTest, TypedTextIsWrittenWhenTheFieldIsLeftAndEveryFieldFollows) {
    // Presses OK in the error box a refused value raises, so that the box does not wait for a
    // user, and counts the boxes for the table's last column.
    DialogWatcher refusals({"Scanner Error"}, Press(IDOK));
    const struct {
        const char* name;
        int id;
        const char* typed;
        int follower;
        const char* followed;  // the follower's text afterwards
        const char* shown;     // the typed-into field's own
        // A running total since the test began, not a count for the row: a row added after the
        // refused one would have to expect at least 1.
        size_t errors;
    } steps[] = {
        {"LevelInTheSpinField", IDC_EDIT_LEVEL, "700", IDC_EDIT_LEVEL_SPIN, "700", "700", 0},
        {"NoteInTheOtherField", IDC_EDIT_NOTE_LINES, "Hello", IDC_EDIT_NOTE_EVERY_KEY, "Hello", "Hello", 0},
        {"ShadeTaken", IDC_EDIT_SHADE, "1", IDC_EDIT_SHADE, "1", "1", 0},
        // Shade refuses 2: the field shows the tag's value again.
        {"ShadeRefused", IDC_EDIT_SHADE, "2", IDC_EDIT_SHADE, "1", "1", 1},
    };
    const int32_t answer = Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [&](HWND dialog) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            // Moving the focus to the Gate control is what makes the field write its text, so the
            // follower can only be checked after this.
            TypeAndLeave(dialog, step.id, EditOf(dialog, step.id), step.typed, IDC_EDIT_GATE);
            EXPECT_EQ(TextOf(EditOf(dialog, step.follower)), step.followed);
            EXPECT_EQ(TextOf(EditOf(dialog, step.id)), step.shown);
            EXPECT_EQ(refusals.Seen().size(), step.errors);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::LEVEL), 700);
    EXPECT_EQ(Note(), "Hello");
    EXPECT_EQ(Long(test_tags::SHADE), 1);
}

// The rows form one chain: 500 up to 550, down to 500, 700 typed and up to 750, 0 typed and up to
// 50, then 0 typed and down, which stays at 0. Reordering them changes the expected values of the
// rows without typed text.
TEST_F(EditDialogTest, TheSpinStepsThroughTheChoicesFromWhatWasTyped) {
    const struct {
        const char* name;
        const char* typed;  // typed into the spin field first, without leaving it
        WPARAM key;
        const char* level;  // both Level fields afterwards
    } steps[] = {
        {"UpIsTheNextChoice", nullptr, VK_UP, "550"},
        {"DownIsThePrevious", nullptr, VK_DOWN, "500"},
        {"TypedTextIsWrittenFirst", "700", VK_UP, "750"},
        {"StepsFromTheFirstChoice", "0", VK_UP, "50"},
        {"BelowTheFirstChoiceNothingChanges", "0", VK_DOWN, "0"},
    };
    const int32_t answer = Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [&](HWND dialog) {
        const HWND spin = EditOf(dialog, IDC_EDIT_LEVEL_SPIN);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            FocusControl(dialog, Control(dialog, IDC_EDIT_LEVEL_SPIN));
            if (step.typed) {
                // Selecting the old text makes the typing replace it; otherwise "700" would be
                // added to the "500" already there.
                SelectAll(spin);
                TypeInto(spin, step.typed);
            }
            // The key arrives while the typed text is still unwritten. A step taken from the old
            // tag value would give 550 in the third row instead of 750.
            PressKey(spin, step.key);
            // The step replaces the text though the field has the focus.
            EXPECT_EQ(TextOf(spin), step.level);
            EXPECT_EQ(TextOf(EditOf(dialog, IDC_EDIT_LEVEL)), step.level);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    // The last row typed 0 and could not step below it, so OK leaves 0.
    EXPECT_EQ(Long(test_tags::LEVEL), 0);
}

TEST_F(EditDialogTest, AFieldThatWritesOnEveryKeyAndAMultiLineFieldThatPassesTabOn) {
    const int32_t answer = Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [&](HWND dialog) {
        const HWND everyKey = EditOf(dialog, IDC_EDIT_NOTE_EVERY_KEY);
        FocusControl(dialog, Control(dialog, IDC_EDIT_NOTE_EVERY_KEY));
        ASSERT_EQ(FocusOf(dialog), everyKey);
        for (const std::string typed : {"a", "ab", "abc"}) {
            // Sends just the newest character, as the field still holds the earlier ones: for "ab"
            // only "b" is typed.
            TypeInto(everyKey, typed.substr(typed.size() - 1));
            EXPECT_EQ(TextOf(EditOf(dialog, IDC_EDIT_NOTE_LINES)), typed)
                << "the other field follows each key";
        }
        // While the user types in a field a refresh leaves its text alone.
        const HWND lines = EditOf(dialog, IDC_EDIT_NOTE_LINES);
        FocusControl(dialog, Control(dialog, IDC_EDIT_NOTE_LINES));
        SelectAll(lines);
        TypeInto(lines, "x");
        // The focus is still in the multi-line field, whose "x" is not written yet. A refresh that
        // ignored this would put the note's "abc" back.
        ASSERT_TRUE(Pick(dialog, IDC_EDIT_GATE, "0"));  // any control's change refreshes them all
        EXPECT_EQ(TextOf(lines), "x");
        // Tab moves on to the next field and the text is written; the field keeps no tab.
        SendMessageA(lines, WM_CHAR, VK_TAB, 0);
        EXPECT_EQ(FocusOf(dialog), EditOf(dialog, IDC_EDIT_SHADE));
        EXPECT_EQ(TextOf(lines), "x");
        // The other note field shows "x" only if leaving the multi-line field wrote the note.
        EXPECT_EQ(TextOf(everyKey), "x");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Note(), "x");
}

// Gate 1 disables the Shade field, 2 also hides it and 0 brings it back. The rows that type a
// shade therefore come after Gate has returned to 0, and the last one sets Shade back to 0, which
// the final check reads.
TEST_F(EditDialogTest, AFieldFollowsTheEnableRuleVisibilityAndColourOfItsTag) {
    const struct {
        const char* gate;
        const char* shade;  // typed into the Shade field, or nothing
        bool enabled;
        bool shown;
        COLORREF text;
    } steps[] = {
        {"1", nullptr, false, true, GetSysColor(COLOR_BTNTEXT)},
        {"2", nullptr, false, false, GetSysColor(COLOR_BTNTEXT)},
        {"0", nullptr, true, true, GetSysColor(COLOR_BTNTEXT)},
        {"0", "1", true, true, RGB(0, 0, 0xFF)},  // Shade 1 is drawn in blue
        {"0", "0", true, true, GetSysColor(COLOR_BTNTEXT)},
    };
    const int32_t answer = Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [&](HWND dialog) {
        // A memory device context that is never drawn on: it only receives the text colour the
        // control sets when it answers the message below.
        const HDC dc = CreateCompatibleDC(nullptr);
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.gate) + (step.shade ? step.shade : ""));
            DropDown(dialog, IDC_EDIT_GATE);
            ASSERT_TRUE(Pick(dialog, IDC_EDIT_GATE, step.gate));
            if (step.shade)
                TypeAndLeave(dialog, IDC_EDIT_SHADE, EditOf(dialog, IDC_EDIT_SHADE), step.shade,
                             IDC_EDIT_GATE);
            const HWND shade = Control(dialog, IDC_EDIT_SHADE);
            EXPECT_EQ(IsEnabledWindow(shade), step.enabled);
            // The control and the edit window inside it are separate windows, so both have to
            // follow the rule.
            EXPECT_EQ(IsEnabledWindow(EditOf(dialog, IDC_EDIT_SHADE)), step.enabled);
            EXPECT_EQ(IsShown(shade), step.shown);
            // The colour the field paints its text in, as it answers the field.
            SetTextColor(dc, RGB(1, 2, 3));
            // The colour set just before matches no expected one, so a control that leaves the
            // device context alone fails the comparison instead of passing with a colour left from
            // the previous row.
            SendMessageA(shade, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(EditOf(dialog, IDC_EDIT_SHADE)));
            // The colour is compared only for an enabled field; the rows for Gate 1 and 2 check
            // state and visibility alone.
            if (step.enabled) {
                EXPECT_EQ(GetTextColor(dc), step.text);
            }
        }
        DeleteDC(dc);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::SHADE), 0);
}

TEST_F(EditDialogTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    // Each run steps the spin and writes a note before closing, so the counts cover the input
    // paths as well as creating and destroying the windows.
    const auto openAndClose = [this](int button) {
        return Run(TEST_EDIT_DIALOG, TEST_EDIT_CAPTION, 0, [button](HWND dialog) {
            PressKey(EditOf(dialog, IDC_EDIT_LEVEL_SPIN), VK_UP);
            TypeAndLeave(dialog, IDC_EDIT_NOTE_LINES, EditOf(dialog, IDC_EDIT_NOTE_LINES), "n",
                         IDC_EDIT_GATE);
            Click(dialog, button);
        });
    };
    // The first runs fill caches that stay for the life of the process. Taking the starting counts
    // before them would make those look like a leak.
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    // Even runs cancel and odd runs press OK, 100 of each, so both ways of closing are counted.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    // The allowances for GDI objects and handles are fixed amounts that do not grow with the
    // number of runs, while user objects and windows must match exactly. One object left per run
    // would add 200.
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

}  // namespace
