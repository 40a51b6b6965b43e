// The radio buttons in a real dialog of the test driver: clicked as a user clicks them, the tag
// read back as a host reads it, and every control on the same tag or under its rules following.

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

class RadioDialogTest : public DialogTest {};

const int kShadeButtons[] = {IDC_RADIO_LIGHT, IDC_RADIO_MEDIUM, IDC_RADIO_DARK, IDC_RADIO_BLACK};

// The Shade buttons' check marks, and which of them are tab stops.
std::string Checks(HWND dialog) {
    std::string marks;
    for (int id : kShadeButtons) marks += IsChecked(dialog, id) ? 'x' : '-';
    return marks;
}
std::string TabStops(HWND dialog) {
    std::string stops;
    for (int id : kShadeButtons)
        stops += (GetWindowLongPtrA(Control(dialog, id), GWL_STYLE) & WS_TABSTOP) ? 't' : '-';
    return stops;
}

struct ClickStep {
    const char* name;
    int button;  // a Shade button clicked, or 0 for a pick of `pick` in the Shade box
    const char* pick;
    const char* checks;  // Light, Medium, Dark, Black afterwards
    const char* box;     // what the Shade box shows
    bool refused;        // the scanner's error box came
};

// Shade starts at 0. Dark (2) is a choice the tag refuses; Black (3) is none of its choices.
const ClickStep kClickSteps[] = {
    {"MediumWritesOne", IDC_RADIO_MEDIUM, nullptr, "-x--", "1", false},
    {"LightWritesZero", IDC_RADIO_LIGHT, nullptr, "x---", "0", false},
    {"RefusedDarkPutsTheGroupBack", IDC_RADIO_DARK, nullptr, "x---", "0", true},
    {"APickInTheBoxMovesTheGroup", 0, "1", "-x--", "1", false},
    {"ARefusedPickPutsTheBoxBack", 0, "2", "-x--", "1", true},
};

TEST_F(RadioDialogTest, ClicksWriteTheValueAndTheBoxOnTheSameTagFollows) {
    ASSERT_EQ(driver.SetLong(test_tags::SHADE, 0, 0), 0);
    DialogWatcher refusals({"Scanner Error"}, Press(IDOK));
    std::vector<std::string> seen;
    bool blackEverUsable = false;
    const int32_t answer = Run(TEST_RADIO_DIALOG, TEST_RADIO_CAPTION, 0, [&](HWND dialog) {
        EXPECT_EQ(Checks(dialog), "x---");
        for (const ClickStep& step : kClickSteps) {
            SCOPED_TRACE(step.name);
            const size_t errorsBefore = refusals.Seen().size();
            if (step.button) {
                ClickButton(dialog, step.button);
            } else {
                EXPECT_TRUE(Pick(dialog, IDC_RADIO_SHADE_BOX, step.pick));
            }
            EXPECT_EQ(Checks(dialog), step.checks);
            // Only the checked button is a tab stop, so Tab enters the group at the value.
            std::string stops = step.checks;
            for (char& c : stops) c = c == 'x' ? 't' : '-';
            EXPECT_EQ(TabStops(dialog), stops);
            EXPECT_EQ(SelectedOf(ComboOf(dialog, IDC_RADIO_SHADE_BOX)), step.box);
            // The error box is modal on the dialog's thread: it has come and gone before the
            // click returns.
            EXPECT_EQ(refusals.Seen().size() > errorsBefore, step.refused);
            blackEverUsable |=
                IsEnabledWindow(Control(dialog, IDC_RADIO_BLACK)) || IsChecked(dialog, IDC_RADIO_BLACK);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::SHADE), 1);
    EXPECT_EQ(refusals.Seen().size(), 2u);
    EXPECT_FALSE(blackEverUsable) << "a value that is no choice is never enabled or checked";
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

// A disabled button is not clicked by a user, but another program can send what a click would:
// the button's press and release, or its notice to the control. Neither writes the value: Black
// (no choice of the tag) and Medium while Gate is closed both leave Shade as it is.
TEST_F(RadioDialogTest, WhatAClickWouldSendToADisabledButtonWritesNothing) {
    ASSERT_EQ(driver.SetLong(test_tags::GATE, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::SHADE, 0, 0), 0);
    const auto sendClick = [](HWND dialog, int id) {
        const HWND inner = InnerButton(dialog, id);
        SendMessageA(inner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        SendMessageA(inner, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        SendMessageA(Control(dialog, id), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(inner));
    };
    std::vector<int32_t> after;
    const int32_t answer = Run(TEST_RADIO_DIALOG, TEST_RADIO_CAPTION, 0, [&](HWND dialog) {
        EXPECT_FALSE(IsEnabledWindow(Control(dialog, IDC_RADIO_BLACK)));
        sendClick(dialog, IDC_RADIO_BLACK);
        after.push_back(Long(test_tags::SHADE));
        ClickButton(dialog, IDC_RADIO_CLOSED);
        EXPECT_FALSE(IsEnabledWindow(Control(dialog, IDC_RADIO_MEDIUM)));
        sendClick(dialog, IDC_RADIO_MEDIUM);
        after.push_back(Long(test_tags::SHADE));
        EXPECT_EQ(Checks(dialog), "x---");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(after, (std::vector<int32_t>{0, 0}));
}

struct GateStep {
    int button;
    bool shadeEnabled;
    bool shadeShown;
};

TEST_F(RadioDialogTest, ButtonsFollowTheRulesAnotherGroupChanges) {
    ASSERT_EQ(driver.SetLong(test_tags::GATE, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::SHADE, 0, 1), 0);
    // Gate 1 disables Shade, 2 hides it, 0 gives it back.
    const GateStep steps[] = {
        {IDC_RADIO_CLOSED, false, true},
        {IDC_RADIO_HIDDEN, false, false},
        {IDC_RADIO_OPEN, true, true},
    };
    const int32_t answer = Run(TEST_RADIO_DIALOG, TEST_RADIO_CAPTION, 0, [&](HWND dialog) {
        for (const GateStep& step : steps) {
            SCOPED_TRACE(step.button);
            ClickButton(dialog, step.button);
            for (int id : {IDC_RADIO_LIGHT, IDC_RADIO_MEDIUM, IDC_RADIO_SHADE_BOX}) {
                EXPECT_EQ(IsEnabledWindow(Control(dialog, id)), step.shadeEnabled) << id;
                EXPECT_EQ(IsShown(Control(dialog, id)), step.shadeShown) << id;
            }
            EXPECT_EQ(Checks(dialog), "-x--") << "a disabled group still shows the value";
        }
        ClickButton(dialog, IDC_RADIO_HIDDEN);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::GATE), 0) << "Cancel puts Gate back";
}

}  // namespace
