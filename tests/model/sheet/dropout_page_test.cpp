// The Dropout page: every setting it shows has its control, and the custom colour and the
// filter threshold are offered only where they apply.

#include <windows.h>

#include <string>
#include <vector>

#include "../../ui/control_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;
using DropoutPageTest = SettingsSheetTest;

// Only the labels are looked up by id; the settings' own controls are found through Bound by tag
// name.
constexpr int RED_LABEL = 2005;
constexpr int MODE_LABEL = 2009;
constexpr int FILTER_THRESHOLD_LABEL = 2010;

TEST_F(DropoutPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Dropout);
    const char* const settings[] = {
        "DropoutList",      "DropoutCombo",    "DropoutModeCombo",       "DropoutRedSpin",
        "DropoutGreenSpin", "DropoutBlueSpin", "DropoutThresholdScroll", "DropoutThresholdValue"};
    // The names are collected and compared after Close, so one failure lists every missing setting
    // and the sheet does not stay open.
    std::vector<std::string> missing;
    for (const char* setting : settings) {
        if (!Bound(page, setting)) missing.push_back(setting);
    }
    Close(IDCANCEL);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(DropoutPageTest, TheCustomColourAndTheFilterThresholdAreOfferedWhereTheyApply) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Dropout);
    // Takes the state of the Inner window of the bound control, while the labels below are asked
    // directly by their id.
    const auto enabled = [&](const char* setting) {
        return IsWindowEnabled(Inner(Bound(page, setting))) != FALSE;
    };
    const auto labelEnabled = [&](int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; };
    // Pick and DropDown take a control id, so the ids are read back from the bound windows.
    const int colour = GetDlgCtrlID(Bound(page, "DropoutCombo"));
    const int mode = GetDlgCtrlID(Bound(page, "DropoutModeCombo"));

    // The states are copied before anything is picked, so the later picks cannot change them.
    const std::vector<bool> none{enabled("DropoutModeCombo"), labelEnabled(MODE_LABEL),
                                 enabled("DropoutRedSpin"), labelEnabled(RED_LABEL),
                                 enabled("DropoutThresholdScroll")};
    // The list is dropped down before the entry is picked; the result tells whether Pick
    // succeeded.
    const auto pick = [&](int id, const char* text) {
        DropDown(page, id);
        return Pick(page, id, text);
    };
    EXPECT_TRUE(pick(colour, "Custom"));
    const std::vector<bool> custom{enabled("DropoutModeCombo"), enabled("DropoutRedSpin"),
                                   labelEnabled(RED_LABEL)};
    // The colour has to come first: the mode combo is disabled both at the start and under Custom,
    // and is enabled only with a colour such as this one.
    EXPECT_TRUE(pick(colour, "Remove Red"));
    EXPECT_TRUE(pick(mode, "Quality"));
    const std::vector<bool> quality{enabled("DropoutModeCombo"), enabled("DropoutRedSpin"),
                                    enabled("DropoutThresholdScroll"), labelEnabled(FILTER_THRESHOLD_LABEL)};
    // Read while the sheet is still open; the checks after Close use only saved values.
    const std::string threshold = TextOf(Inner(Bound(page, "DropoutThresholdValue")));
    Close(IDCANCEL);

    EXPECT_EQ(none, (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(custom, (std::vector<bool>{false, true, true}));
    // In the order saved above: with Remove Red and Quality the mode is enabled, the red spin is
    // disabled again, and the threshold scroll and its label are enabled.
    EXPECT_EQ(quality, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(threshold, "10");
}

}  // namespace
}  // namespace sheet
