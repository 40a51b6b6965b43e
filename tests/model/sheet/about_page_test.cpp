// The About page: what it says of the driver, and the controls of its settings.

#include <string>

#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr int MODEL = 2200;
constexpr int VERSION = 2201;
constexpr int FRAMEWORK_VERSION = 2202;
constexpr int COPYRIGHT_YEAR = 2203;
constexpr int COPYRIGHT = 2204;
constexpr int NOTICE = 2205;
constexpr int CERTIFIED = 2206;

using AboutPageTest = SettingsSheetTest;

TEST_F(AboutPageTest, NamesTheDriverItsVersionsAndItsCopyright) {
    // A fatal failure inside Open leaves only Open, so the macro is needed to end the test here as
    // well.
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::About);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ItemText(page, MODEL), "Trelmar KM772ZTP");
    EXPECT_EQ(ItemText(page, VERSION), "KM772ZTP ISIS driver, version 1.0.0.0");
    EXPECT_EQ(ItemText(page, FRAMEWORK_VERSION), "BelCraft Version 2.0.12011.12001");
    EXPECT_EQ(ItemText(page, COPYRIGHT_YEAR), "2019");
    // The hex escape ends at the space after it; a digit directly behind A9 would be read as part
    // of the same character.
    EXPECT_EQ(ItemText(page, COPYRIGHT), "Copyright \xA9 2019 Trelmar. All rights reserved.");
    EXPECT_EQ(ItemText(page, NOTICE), "Trelmar and KM772ZTP are trademarks of Trelmar.");
    EXPECT_NE(TitleAndTexts(GetDlgItem(page, CERTIFIED)).find("not been certified"), std::string::npos);
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

TEST_F(AboutPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::About);
    // These are EXPECTs, so a missing control is reported with the others and the sheet is still
    // closed at the end.
    for (const int line : {VERSION, MODEL, NOTICE, FRAMEWORK_VERSION, CERTIFIED})
        EXPECT_NE(GetDlgItem(page, line), nullptr);
    for (const char* tag : {"CopyrightInfo", "CopyrightYear"}) EXPECT_NE(Bound(page, tag), nullptr) << tag;
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
