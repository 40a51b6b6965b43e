// The settings sheet as a whole: its pages and buttons, and what OK and Cancel do to the settings.

#include <string>
#include <vector>

#include "settings_sheet.h"

namespace sheet {
namespace {

constexpr uint16_t TAG_WINDOW = 1690;
constexpr uint16_t TAG_USE_OLD_AFFECTS = 5374;

using SheetTest = SettingsSheetTest;

TEST_F(SheetTest, ShowsTheEightPagesAndCancelPutsTheTagsBack) {
    ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, -1), 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<std::string> tabs = Tabs();
    const int32_t windowWhileOpen = Long(TAG_WINDOW);
    const int32_t holdWhileOpen = Long(TAG_USE_OLD_AFFECTS);
    const int32_t answer = Close(IDCANCEL);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Main", "Dropout", "Layout", "Scanner", "Rotation", "Enhancement",
                                              "Imprinter", "About"}));
    EXPECT_EQ(windowWhileOpen, 0);
    EXPECT_EQ(holdWhileOpen, 0);
    EXPECT_EQ(static_cast<uint32_t>(answer), CANCEL_ANSWER);
    EXPECT_EQ(Long(TAG_WINDOW), -1);
    EXPECT_EQ(Long(TAG_USE_OLD_AFFECTS), 1);
}

}  // namespace
}  // namespace sheet
