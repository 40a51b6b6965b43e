// The Enhancement page: the controls of its settings, and the row that blank-page removal shows
// by its kind.

#include <string>

#include "../../ui/control_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

// Opens the settings sheet on its Enhancement page and looks its controls up by tag. One test
// picks three kinds of blank-page removal and compares which controls are visible, the other looks
// for the control of each listed tag. Both close the sheet by Cancel and expect the cancel answer.
constexpr int BLANK_PAGE_REMOVAL = 2140;

using EnhancementPageTest = SettingsSheetTest;

// The threshold and the size share one row: the kind of removal shows the one it uses.
TEST_F(EnhancementPageTest, BlankPageRemovalShowsTheThresholdOrTheSizeItUses) {
    // A fatal assertion inside a helper ends the helper alone, so this wrapper is what stops the
    // test when the sheet did not open.
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Enhancement);
    ASSERT_NE(page, nullptr);
    const struct {
        const char* removal;
        bool threshold;
        bool size;
    } kinds[] = {
        {"Blank Page Removal Threshold", true, false}, {"Image Size", false, true}, {"None", false, false}};
    for (const auto& kind : kinds) {
        ASSERT_TRUE(Pick(page, BLANK_PAGE_REMOVAL, kind.removal)) << kind.removal;
        // A window counts as visible when its parents are too, so a true here also needs the page
        // itself on show.
        EXPECT_EQ(IsWindowVisible(Bound(page, "BlankPageThreshold")) != FALSE, kind.threshold)
            << kind.removal;
        EXPECT_EQ(IsWindowVisible(Bound(page, "BlankPageThresholdValue")) != FALSE, kind.threshold)
            << kind.removal;
        EXPECT_EQ(IsWindowVisible(Bound(page, "BlankPageSizeValue")) != FALSE, kind.size) << kind.removal;
        EXPECT_EQ(IsWindowVisible(Bound(page, "BlankPageSize")) != FALSE, kind.size) << kind.removal;
    }
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

TEST_F(EnhancementPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Enhancement);
    for (const char* tag :
         {"BarcodeDetection", "PunchHoleRemoval", "BlankPageThreshold", "BlankPageThresholdValue",
          "BlankPageSize", "BlankPageSizeValue", "BackgroundSensitivity", "BackgroundSensitivityValue",
          "BackgroundFillColorLabel", "BackgroundFillColor", "NoiseNumberPixel", "NoiseRediusPixel",
          "BackgroundProcessing", "NoiseNumber", "NoiseRedius", "LineRemovalLength", "BlankPageRemoval",
          "LineRemoval"}) {
        // A missing control does not end the loop, so one run names every missing tag and still
        // closes the sheet.
        EXPECT_NE(Bound(page, tag), nullptr) << tag;
    }
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
