// The Layout page: every setting it shows has its control, and its preview keeps to the page's
// top, right and bottom edges, so that it follows the page.

#include <windows.h>

#include <string>
#include <vector>

#include "settings_sheet.h"

namespace sheet {
namespace {

using LayoutPageTest = SettingsSheetTest;

constexpr int PREVIEW = 2011;
// The host's dialog flag that shows the preview image.
constexpr int32_t PREVIEW_SHOWN = 0x08;
// How near the page's edges the preview must be to follow the page.
constexpr int FOLLOW_DISTANCE = 30;

TEST_F(LayoutPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open(REPORT_CANCEL | PREVIEW_SHOWN));
    const HWND page = Show(Page::Layout);
    const char* const settings[] = {"PageSize",        "TotalOrientation", "Window",
                                    "PageOrientation", "FeedOrientation",  "XPositionInch",
                                    "YPositionInch",   "ImageWidthInch",   "ImageLengthInch",
                                    "Units",           "SnapCoords"};
    std::vector<std::string> missing;
    for (const char* setting : settings) {
        if (!Bound(page, setting)) missing.push_back(setting);
    }
    char className[64] = "";
    GetClassNameA(GetDlgItem(page, PREVIEW), className, sizeof className);
    RECT pageRect{}, preview{};
    GetClientRect(page, &pageRect);
    GetWindowRect(GetDlgItem(page, PREVIEW), &preview);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&preview), 2);
    Close(IDCANCEL);

    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_STREQ(className, "SDKPreview");
    EXPECT_LE(preview.top, FOLLOW_DISTANCE);
    EXPECT_LE(pageRect.right - preview.right, FOLLOW_DISTANCE);
    EXPECT_LE(pageRect.bottom - preview.bottom, FOLLOW_DISTANCE);
}

}  // namespace
}  // namespace sheet
