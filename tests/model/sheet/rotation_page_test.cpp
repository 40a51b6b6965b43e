// The Rotation page: the controls of its settings, and the mode that only the rotation by
// content offers.

#include <string>

#include "../../ui/control_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr int ROTATION = 2130;
constexpr int MODE_LABEL = 2018;

using RotationPageTest = SettingsSheetTest;

TEST_F(RotationPageTest, TheModeIsOfferedForTheRotationByContentOnly) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Rotation);
    ASSERT_NE(page, nullptr);
    // The handle is fetched once, so the loop watches one and the same window change state across
    // the picks.
    const HWND mode = Inner(Bound(page, "AutoOrientationMode"));
    // The order counts: the first pick must leave the mode enabled, so that the second shows it
    // being switched off and the third that it stays off.
    const struct {
        const char* rotation;
        bool modeOffered;
    } steps[] = {{"Auto based on contents", true}, {"90 Degrees CW", false}, {"None", false}};
    for (const auto& step : steps) {
        ASSERT_TRUE(Pick(page, ROTATION, step.rotation)) << step.rotation;
        EXPECT_EQ(IsWindowEnabled(mode) != FALSE, step.modeOffered) << step.rotation;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, MODE_LABEL)) != FALSE, step.modeOffered) << step.rotation;
    }
    // Open ran with its default REPORT_CANCEL flag, so the cancel has an answer of its own. The
    // cast turns the unsigned 0xFFFFEE52 into the signed -4526 that Close returns.
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

TEST_F(RotationPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Rotation);
    for (const char* tag : {"FlipSide", "Mirror", "AutoOrientationMode", "SplitImage", "Rotation"})
        EXPECT_NE(Bound(page, tag), nullptr) << tag;
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
