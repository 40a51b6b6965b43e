// The Main page as a user meets it: its image windows and modes, the resolution box, the bars and
// their value texts, and what leaving it by OK makes of the scan type, the windows and the
// device's power times; and that every setting of the page has its control.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../ui/list_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

// Drives the Main page through messages to its controls and compares two views of the outcome:
// what the controls show and what the driver holds. Tests that depend on the scan type write it to
// the driver before opening the sheet. Readings that need live windows are taken before the sheet
// closes, while the effect of OK or Cancel is read from the driver afterwards.
constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_SCAN_TYPE = 1300;
constexpr uint16_t TAG_WINDOW_COUNT_FRONT = 1708;

constexpr int32_t SCAN_FEEDER = 3;
constexpr int32_t SCAN_DUPLEX = 4;
constexpr int32_t SCAN_BACK_ONLY = 6;

constexpr const char* MERGE_SIDES = "Merge Two Sides into One Image";
// The preset row moves this far down, under the merge choice.
constexpr int PRESET_ROW_MOVE = 26;
constexpr int PRESET_COMBO = 2001;

// Row numbers follow the list's order, front windows before back ones, so the back's first window
// is row 2.
constexpr int ROW_FRONT_FIRST = 0;
constexpr int ROW_FRONT_SECOND = 1;
constexpr int ROW_BACK_FIRST = 2;

using Boxes = std::vector<int>;

// The helpers look controls up under the page handle, so a test calls OpenMain before it uses
// them.
class MainPageTest : public SettingsSheetTest {
protected:
    // Opens the sheet on the Main page.
    void OpenMain(int32_t flags = REPORT_CANCEL) {
        ASSERT_NO_FATAL_FAILURE(Open(flags));
        page = Show(Page::Main);
        ASSERT_NE(page, nullptr);
    }
    // Turns a tag into a control id, which is what the list and combo helpers take along with the
    // page.
    int Id(const char* tag) { return GetDlgCtrlID(Bound(page, tag)); }
    HWND Windows() { return ListViewOf(page, Id("WindowList")); }
    HWND Modes() { return ListOf(page, Id("ImageModeList")); }
    bool PickMode(const char* mode) { return ListPick(page, Id("ImageModeList"), mode); }
    bool PickCombo(const char* tag, const char* text) {
        DropDown(page, Id(tag));
        return Pick(page, Id(tag), text);
    }
    std::string Shown(const char* tag) { return TextOf(Inner(Bound(page, tag))); }
    // The division drops any fraction, and a denominator below 1 counts as 1: 500/2 gives 250 and
    // 250/0 gives 250 instead of a division by zero. A failed read gives kFailed.
    int32_t Resolution() {
        isishost::Rational value{};
        if (driver.GetRational(TAG_X_RESOLUTION, 0, value) != 0) return kFailed;
        return value.num / std::max<int32_t>(value.den, 1);
    }

    // Belongs to the sheet opened last; once that sheet is closed the handle is stale until
    // OpenMain sets it again.
    HWND page = nullptr;
};

TEST_F(MainPageTest, TheResolutionBoxListsTheHundredsAndTakesATypedValue) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const int id = Id("XResolution");
    const std::vector<std::string> listed = ItemsOf(ComboOf(page, id));
    // 250 is not among the listed values, so it can come only from typing. Leaving the box for
    // another control is what hands the value over.
    TypeAndLeave(page, id, ComboEditOf(page, id), "250", Id("BothSide"));
    const int32_t whileOpen = Resolution();
    EXPECT_EQ(Close(IDOK), 0);
    EXPECT_EQ(listed, (std::vector<std::string>{"100", "200", "300", "400", "500", "600"}));
    // The driver holds the typed value before OK is pressed; OK then has to keep it.
    EXPECT_EQ(whileOpen, 250);
    EXPECT_EQ(Resolution(), 250);
}

TEST_F(MainPageTest, InColourTheBrightnessBarSpansItsRangeAndPagesByATenth) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ASSERT_TRUE(PickMode("Color"));
    const HWND control = Bound(page, "BrightnessScroll");
    const HWND bar = Inner(control);
    // The starting -1 is outside the expected range, so a range that was never read cannot pass as
    // 0.
    int low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    const bool enabled = IsWindowEnabled(bar) != FALSE;
    const int before = GetScrollPos(bar, SB_CTL);
    const std::string textBefore = Shown("BrightnessValue");
    // A scroll bar reports to its parent, so the message goes to the outer control with the inner
    // bar as its sender.
    SendMessageA(control, WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    const int after = GetScrollPos(bar, SB_CTL);
    const std::string textAfter = Shown("BrightnessValue");
    Close(IDCANCEL);

    EXPECT_TRUE(enabled);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 200);  // -100 .. 100
    // The bar's position is the brightness plus 100: brightness 0 sits at 100. A page is a tenth
    // of the 200 steps, so one page down gives position 120 and the text 20.
    EXPECT_EQ(before, 100);
    EXPECT_EQ(textBefore, "0");
    EXPECT_EQ(after, 120);
    EXPECT_EQ(textAfter, "20");
}

TEST_F(MainPageTest, TheWindowListShowsTheWindowsOfTheFeederAndTheBackBoxMakesItDuplex) {
    ASSERT_EQ(driver.SetLong(TAG_SCAN_TYPE, 0, SCAN_FEEDER), 0);
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const std::vector<std::string> rows = RowTexts(Windows());
    const Boxes boxes = CheckImagesOf(Windows());
    ClickCheckBox(Windows(), ROW_BACK_FIRST);
    const int32_t scanType = Long(TAG_SCAN_TYPE);
    const Boxes afterClick = CheckImagesOf(Windows());
    Close(IDCANCEL);

    EXPECT_EQ(rows, (std::vector<std::string>{"Front Image #1", "Front Image #2", "Back Image #1",
                                              "Back Image #2"}));
    // The front's first window is on and the only choice; the second windows need a grey or
    // colour first window; the back is off.
    EXPECT_EQ(boxes, (Boxes{5, 2, 0, 2}));
    // The click on the back's box reaches the driver at once, without waiting for OK.
    EXPECT_EQ(scanType, SCAN_DUPLEX);
    // With the back switched on the front is no longer the only choice, so its first box changes
    // from 5 to 1.
    EXPECT_EQ(afterClick, (Boxes{1, 2, 1, 2}));
    EXPECT_EQ(Long(TAG_SCAN_TYPE), SCAN_FEEDER);  // cancelled
}

TEST_F(MainPageTest, TheSecondWindowOfAGreyFrontOffersOnlyBlackAndWhite) {
    ASSERT_EQ(driver.SetLong(TAG_SCAN_TYPE, 0, SCAN_FEEDER), 0);
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    // The mode list depends on the selected row, so the full list is read before the second
    // window's row is selected.
    const std::vector<std::string> modes = ListItems(Modes());
    ASSERT_TRUE(PickMode("Gray"));
    const Boxes grey = CheckImagesOf(Windows());
    SelectRow(Windows(), ROW_FRONT_SECOND);
    const std::vector<std::string> secondModes = ListItems(Modes());
    const bool binaryEnabled = IsWindowEnabled(Inner(Bound(page, "BinaryCombo"))) != FALSE;
    Close(IDCANCEL);

    EXPECT_EQ(modes, (std::vector<std::string>{"Black and White", "Gray", "Color", "Auto Color Detection"}));
    EXPECT_EQ(grey, (Boxes{5, 0, 0, 2}));  // a grey front may have its second window
    EXPECT_EQ(secondModes, (std::vector<std::string>{"Black and White"}));
    EXPECT_TRUE(binaryEnabled);
}

// What OK on the Main page makes of the page's settings.
struct ExitCase {
    const char* name;
    const char* paperSource;
    // Written to the driver before the sheet opens; scanType is what must be there after OK.
    int32_t scanTypeBefore;
    bool frontOff;  // the front's first window switched off on the page
    int32_t scanType;
};
// From duplex, 4, the result stays 4 with both sides on, becomes 6 with the front off and 3 when
// the sides are merged.
const ExitCase kExitCases[] = {
    {"FeederWithBothSidesIsDuplex", "Auto Document Feeder", SCAN_DUPLEX, false, SCAN_DUPLEX},
    {"FeederWithoutTheFrontIsBackOnly", "Auto Document Feeder", SCAN_DUPLEX, true, SCAN_BACK_ONLY},
    {"FeederWithTheFrontOnlyIsFeeder", "Auto Document Feeder", SCAN_FEEDER, false, SCAN_FEEDER},
    {"MergedSidesAreFedAsOne", MERGE_SIDES, SCAN_DUPLEX, false, SCAN_FEEDER},
};

TEST_F(MainPageTest, OkSetsTheScanTypeFromThePaperSourceAndTheSides) {
    for (const ExitCase& c : kExitCases) {
        SCOPED_TRACE(c.name);
        // The cases share one driver, and each OK leaves its result there, so every case sets its
        // own starting scan type.
        ASSERT_EQ(driver.SetLong(TAG_SCAN_TYPE, 0, c.scanTypeBefore), 0);
        ASSERT_NO_FATAL_FAILURE(OpenMain());
        EXPECT_TRUE(PickCombo("PaperSourceCombo", c.paperSource));
        // A first window that is switched on stays on when the paper source changes.
        if (c.scanTypeBefore == SCAN_DUPLEX && Long(TAG_SCAN_TYPE) != SCAN_DUPLEX)
            ClickCheckBox(Windows(), ROW_BACK_FIRST);
        // Comes after the back is known to be on, so that the front's first window is not the only
        // one left and can be switched off.
        if (c.frontOff) ClickCheckBox(Windows(), ROW_FRONT_FIRST);
        EXPECT_EQ(Close(IDOK), 0);
        EXPECT_EQ(Long(TAG_SCAN_TYPE), c.scanType);
    }
}

TEST_F(MainPageTest, MergingTheSidesShowsTheMergeChoiceAndMovesThePresetRowUnderIt) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    // Gives screen coordinates, which can be compared directly with the bottom edge of the merge
    // choice.
    const auto top = [&](HWND control) {
        RECT place{};
        GetWindowRect(control, &place);
        return static_cast<int>(place.top);
    };
    const HWND merge = Bound(page, "MergeCombo");
    const bool shownBefore = IsWindowVisible(merge) != FALSE;
    const int before = top(GetDlgItem(page, PRESET_COMBO));
    ASSERT_TRUE(PickCombo("PaperSourceCombo", MERGE_SIDES));
    const bool shownAfter = IsWindowVisible(merge) != FALSE;
    const int moved = top(GetDlgItem(page, PRESET_COMBO));
    RECT mergePlace{};
    GetWindowRect(merge, &mergePlace);
    // Going back to the feeder must undo the move exactly; a shift applied twice or not taken back
    // would show in the last comparison.
    ASSERT_TRUE(PickCombo("PaperSourceCombo", "Auto Document Feeder"));
    const int back = top(GetDlgItem(page, PRESET_COMBO));
    Close(IDCANCEL);
    EXPECT_FALSE(shownBefore);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(moved, before + PRESET_ROW_MOVE);
    EXPECT_GE(moved, mergePlace.bottom);  // under the merge choice, not over it
    EXPECT_EQ(back, before);
}

TEST_F(MainPageTest, AnAutoColourFrontEndsWithOneWindow) {
    ASSERT_EQ(driver.SetLong(TAG_SCAN_TYPE, 0, SCAN_FEEDER), 0);
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ASSERT_TRUE(PickMode("Gray"));
    ClickCheckBox(Windows(), ROW_FRONT_SECOND);
    const int32_t withSecond = Long(TAG_WINDOW_COUNT_FRONT);
    // A mode is picked for the selected window, and the second one offers just black and white, so
    // the first row is selected again before auto colour is picked.
    SelectRow(Windows(), ROW_FRONT_FIRST);
    ASSERT_TRUE(PickMode("Auto Color Detection"));
    EXPECT_EQ(Close(IDOK), 0);
    EXPECT_EQ(withSecond, 2);
    // The second window was counted while the front was grey; auto colour takes the count from 2
    // to 1 by the time OK is done.
    EXPECT_EQ(Long(TAG_WINDOW_COUNT_FRONT), 1);
}

TEST_F(MainPageTest, AGreyFrontKeepsItsSecondWindow) {
    ASSERT_EQ(driver.SetLong(TAG_SCAN_TYPE, 0, SCAN_FEEDER), 0);
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    ASSERT_TRUE(PickMode("Gray"));
    ClickCheckBox(Windows(), ROW_FRONT_SECOND);
    EXPECT_EQ(Close(IDOK), 0);
    // The counterpart of the auto colour case: grey allows a second window, so OK must leave the
    // count at 2.
    EXPECT_EQ(Long(TAG_WINDOW_COUNT_FRONT), 2);
}

TEST_F(MainPageTest, UnchangedPowerTimesWriteNothingToTheDevice) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    // Visiting the Scanner page and returning makes both pages go through being shown and left,
    // without any value being edited.
    Show(Page::Scanner);
    Show(Page::Main);
    EXPECT_EQ(Close(IDOK), 0);
    EXPECT_EQ(scanner.JournalLines("TMWriteNVMData"), std::vector<std::string>{}) << scanner.JournalText();
}

// Every setting the Main page shows has its control; the four window switches are the boxes of
// the window list.
TEST_F(MainPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(OpenMain());
    const char* const settings[] = {
        "WindowList",      "ImageModeList",    "BinaryLabel",     "BinaryCombo",       "InvertCombo",
        "AutoColorCombo",  "BothSide",         "ThresholdLabel",  "ThresholdScroll",   "ThresholdValue",
        "BrightnessLabel", "BrightnessScroll", "BrightnessValue", "ContrastLabel",     "ContrastScroll",
        "ContrastValue",   "XResolution",      "ProfileSettings", "ProfileNameSelect", "PaperSourceCombo",
        "MergeCombo",
    };
    // Names are collected while the sheet is open and compared after it closes, so one failure
    // lists every missing control.
    std::vector<std::string> missing;
    for (const char* setting : settings) {
        if (!Bound(page, setting)) missing.push_back(setting);
    }
    char className[64] = "";
    GetClassNameA(Bound(page, "WindowList"), className, sizeof className);
    const std::vector<std::string> rows = RowTexts(Windows());
    // The preset row is the one the page moves.
    const HWND label = GetDlgItem(page, 2000);
    const HWND presets = GetDlgItem(page, 2001);
    const HWND button = GetDlgItem(page, 2002);
    // Ties the fixed ids to the tags: the combo and the button must be the very windows bound to
    // them. The label is checked for existence alone.
    const bool presetRow = presets == Bound(page, "ProfileNameSelect") &&
                           button == Bound(page, "ProfileSettings") && label != nullptr;
    Close(IDCANCEL);
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_STREQ(className, "SDKCheckList");
    EXPECT_EQ(rows.size(), 4u);  // FrontWindowFirst, FrontWindowSecond, BackWindowFirst, BackWindowSecond
    EXPECT_TRUE(presetRow);
}

}  // namespace
}  // namespace sheet
