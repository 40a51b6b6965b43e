// The combo boxes in a real dialog of the test driver: their lists as the window text's numbers
// thin them, picks and typed values written as a user makes them, and the boxes following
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
using Items = std::vector<std::string>;

class ComboDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetRational(test_tags::DPI, 0, {300, 1}), 0);
        ASSERT_EQ(driver.SetLong(test_tags::STEPS, 0, 10), 0);
        ASSERT_EQ(driver.SetLong(test_tags::GATE, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::PAPER, 0, 20), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "Letter"), 0);
    }
    int32_t Dpi() {
        isishost::Rational value{0, 0};
        if (driver.GetRational(test_tags::DPI, 0, value) != 0 || value.den != 1) return kReadFailed;
        return value.num;
    }
    std::string PageSize() {
        std::string text;
        return driver.GetAscii(test_tags::PAGE_SIZE, text) == 0 ? text : "(failed)";
    }
};

TEST_F(ComboDialogTest, ListsHoldTheChoicesTheTextsNumbersKeep) {
    const struct {
        int id;
        Items items;
        const char* selected;
        bool editable;
        bool enabled;
    } cases[] = {
        // Dpi is 75, 100, 150, 200, 240, 300, 400, 600: the ends, then multiples of 100 ...
        {IDC_COMBO_DPI_STEP, {"75", "100", "200", "300", "400", "600"}, "300", true, true},
        // ... or divisors of 600.
        {IDC_COMBO_DPI_DIVISORS, {"75", "100", "150", "200", "300", "600"}, "300", true, true},
        // Steps is 10, 0, 3, 20, 40: a 0 divides nothing, and a trailing 0 has no multiples.
        {IDC_COMBO_STEPS_DIVISORS, {"10", "20", "40"}, "10", true, true},
        {IDC_COMBO_STEPS_ZERO, {"10", "40"}, "10", true, true},
        {IDC_COMBO_PAPER, {"10", "20", "30"}, "20", false, true},
        {IDC_COMBO_PAGE, {"Letter", "A4", "Legal"}, "Letter", false, true},
        // A list whose Value is 1 only shows the tag's value.
        {IDC_COMBO_PAGE_SHOWN, {"Letter", "A4", "Legal"}, "Letter", false, false},
    };
    const int32_t answer = Run(TEST_COMBO_DIALOG, TEST_COMBO_CAPTION, 0, [&](HWND dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            const HWND box = ComboOf(dialog, c.id);
            EXPECT_EQ(ItemsOf(box), c.items);
            EXPECT_EQ(SelectedOf(box), c.selected);
            EXPECT_EQ(ComboEditOf(dialog, c.id) != nullptr, c.editable);
            EXPECT_EQ(IsEnabledWindow(box), c.enabled);
            // Opening the list fills it again, the same way.
            DropDown(dialog, c.id);
            EXPECT_EQ(ItemsOf(box), c.items);
            Notify(dialog, c.id, CBN_CLOSEUP);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Dpi(), 300);
    EXPECT_EQ(Long(test_tags::STEPS), 10);
}

TEST_F(ComboDialogTest, APickWritesTheTagAndEveryBoxFollows) {
    const struct {
        const char* name;
        int id;
        const char* pick;
        int follower;
        Items items;        // the follower's list afterwards
        const char* shown;  // its text
    } steps[] = {
        // 400 is not in the divisors' list: the editable box shows it as text.
        {"DpiInTheOtherList",
         IDC_COMBO_DPI_STEP,
         "400",
         IDC_COMBO_DPI_DIVISORS,
         {"75", "100", "150", "200", "300", "600"},
         "400"},
        {"PageSizeInTheShownBox",
         IDC_COMBO_PAGE,
         "A4",
         IDC_COMBO_PAGE_SHOWN,
         {"Letter", "A4", "Legal"},
         "A4"},
        // Gate 1 moves Paper's ends while its length stays: the list is filled again.
        {"GateMovesPaper", IDC_COMBO_GATE, "1", IDC_COMBO_PAPER, {"15", "20", "35"}, "20"},
        {"StepsInTheOtherList",
         IDC_COMBO_STEPS_ZERO,
         "40",
         IDC_COMBO_STEPS_DIVISORS,
         {"10", "20", "40"},
         "40"},
    };
    const int32_t answer = Run(TEST_COMBO_DIALOG, TEST_COMBO_CAPTION, 0, [&](HWND dialog) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            DropDown(dialog, step.id);
            ASSERT_TRUE(Pick(dialog, step.id, step.pick));
            EXPECT_EQ(ItemsOf(ComboOf(dialog, step.follower)), step.items);
            EXPECT_EQ(TextOf(ComboOf(dialog, step.follower)), step.shown);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Dpi(), 400);
    EXPECT_EQ(PageSize(), "A4");
    EXPECT_EQ(Long(test_tags::GATE), 1);
    EXPECT_EQ(Long(test_tags::STEPS), 40);
}

TEST_F(ComboDialogTest, TypedValuesAreWrittenWhenTheBoxIsLeft) {
    const struct {
        const char* typed;
        const char* shown;  // by the other Dpi box, afterwards
    } steps[] = {
        {"150", "150"},
        {"600", "600"},
    };
    const int32_t answer = Run(TEST_COMBO_DIALOG, TEST_COMBO_CAPTION, 0, [&](HWND dialog) {
        const HWND typedInto = ComboEditOf(dialog, IDC_COMBO_DPI_STEP);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.typed);
            FocusControl(dialog, Control(dialog, IDC_COMBO_DPI_STEP));
            ASSERT_EQ(FocusOf(dialog), typedInto);
            SelectAll(typedInto);
            TypeInto(typedInto, step.typed);
            // Typing alone writes nothing: the other box still shows the value before.
            EXPECT_NE(SelectedOf(ComboOf(dialog, IDC_COMBO_DPI_DIVISORS)), step.shown);
            FocusControl(dialog, Control(dialog, IDC_COMBO_PAPER));
            EXPECT_EQ(SelectedOf(ComboOf(dialog, IDC_COMBO_DPI_DIVISORS)), step.shown);
            EXPECT_EQ(TextOf(ComboOf(dialog, IDC_COMBO_DPI_STEP)), step.typed);
        }
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Dpi(), 300) << "Cancel puts the value back";
}

TEST_F(ComboDialogTest, ABoxTheUserWorksInIsLeftAloneByARefresh) {
    const int32_t answer = Run(TEST_COMBO_DIALOG, TEST_COMBO_CAPTION, 0, [&](HWND dialog) {
        FocusControl(dialog, Control(dialog, IDC_COMBO_DPI_STEP));
        ASSERT_EQ(FocusOf(dialog), ComboEditOf(dialog, IDC_COMBO_DPI_STEP));
        ASSERT_TRUE(Pick(dialog, IDC_COMBO_DPI_DIVISORS, "100"));
        EXPECT_EQ(TextOf(ComboOf(dialog, IDC_COMBO_DPI_STEP)), "300");
        // Once the focus has gone, the next refresh brings the box into line.
        FocusControl(dialog, Control(dialog, IDC_COMBO_PAPER));
        ASSERT_TRUE(Pick(dialog, IDC_COMBO_PAPER, "30"));
        EXPECT_EQ(TextOf(ComboOf(dialog, IDC_COMBO_DPI_STEP)), "100");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Dpi(), 100);
    EXPECT_EQ(Long(test_tags::PAPER), 30);
}

TEST_F(ComboDialogTest, AnOpenListIsLeftAloneUntilItClosesAndWritesItsSelection) {
    const int32_t answer = Run(TEST_COMBO_DIALOG, TEST_COMBO_CAPTION, 0, [&](HWND dialog) {
        DropDown(dialog, IDC_COMBO_DPI_STEP);
        // Another box writes Dpi while the list is open: the open box keeps what it shows.
        ASSERT_TRUE(Pick(dialog, IDC_COMBO_DPI_DIVISORS, "100"));
        EXPECT_EQ(SelectedOf(ComboOf(dialog, IDC_COMBO_DPI_STEP)), "300");
        // The user picks in the open list; closing it writes the pick and the other box follows.
        ASSERT_TRUE(Pick(dialog, IDC_COMBO_DPI_STEP, "200", false));
        EXPECT_EQ(SelectedOf(ComboOf(dialog, IDC_COMBO_DPI_DIVISORS)), "100");
        Notify(dialog, IDC_COMBO_DPI_STEP, CBN_CLOSEUP);
        EXPECT_EQ(SelectedOf(ComboOf(dialog, IDC_COMBO_DPI_DIVISORS)), "200");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Dpi(), 200);
}

}  // namespace
