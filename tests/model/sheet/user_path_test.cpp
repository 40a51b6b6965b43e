// A user's whole path through the sheet: colour, 400 dpi, A4, both sides, blank-page removal and a
// digital imprint chosen on their pages, OK, and the stack scanned as the host then scans it.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../ui/control_input.h"
#include "../../ui/list_input.h"
#include "isis_scan.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr const char* A4 = "A4 - 210 x 297 mm";
constexpr int32_t RESOLUTION = 400;
// A4 at 400 dots per inch: 3307 x 4677, the width taken down to the scanner's 16-pixel step.
constexpr int32_t A4_WIDTH = 3296;
constexpr int32_t A4_LENGTH = 4677;
constexpr int32_t RGB_SAMPLES = 3;
// The window list's rows.
constexpr int ROW_FRONT_FIRST = 0;
constexpr int ROW_BACK_FIRST = 2;
// The virtual scanner's stack.
constexpr size_t SHEETS = 3;
constexpr int MOST_PAGES = 16;

using UserPathTest = SettingsSheetTest;

TEST_F(UserPathTest, WhatIsChosenInTheSheetIsWhatTheScanDelivers) {
    ASSERT_NO_FATAL_FAILURE(Open());
    HWND page = Show(Page::Main);
    const auto id = [&](const char* tag) { return GetDlgCtrlID(Bound(page, tag)); };
    const HWND windows = ListViewOf(page, id("WindowList"));
    // Both sides, each in colour.
    ClickCheckBox(windows, ROW_BACK_FIRST);
    SelectRow(windows, ROW_FRONT_FIRST);
    EXPECT_TRUE(ListPick(page, id("ImageModeList"), "Color"));
    SelectRow(windows, ROW_BACK_FIRST);
    EXPECT_TRUE(ListPick(page, id("ImageModeList"), "Color"));
    DropDown(page, id("XResolution"));
    EXPECT_TRUE(Pick(page, id("XResolution"), std::to_string(RESOLUTION)));

    page = Show(Page::Layout);
    DropDown(page, id("PageSize"));
    EXPECT_TRUE(Pick(page, id("PageSize"), A4));

    page = Show(Page::Enhancement);
    DropDown(page, id("BlankPageRemoval"));
    EXPECT_TRUE(Pick(page, id("BlankPageRemoval"), "Blank Page Removal Threshold"));

    page = Show(Page::Imprinter);
    const HWND digital = Inner(Bound(page, "DigitalImprinter"));
    SendMessageA(digital, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(digital, BM_GETCHECK, 0, 0), BST_CHECKED);

    ASSERT_EQ(Close(IDOK), 0);

    isishost::HostPipe pipe;
    ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&pipe.Row()), 0), 0);
    isishost::BatchReader reader(driver, pipe);
    std::vector<isishost::PageFormat> formats;
    int32_t end = 0;
    for (int i = 0; i < MOST_PAGES; ++i) {
        isishost::ScannedPage scanned;
        end = reader.NextPage(scanned);
        if (end != 0) break;
        formats.push_back(scanned.format);
    }
    EXPECT_EQ(end, PIX_ERR_NOPAGE);
    EXPECT_EQ(formats.size(), SHEETS * 2) << "every sheet, both sides";
    for (const isishost::PageFormat& format : formats) {
        EXPECT_EQ(format.samplesPerPixel, RGB_SAMPLES);
        EXPECT_EQ(format.xResolution.num / std::max<int32_t>(format.xResolution.den, 1), RESOLUTION);
        EXPECT_EQ(format.width, A4_WIDTH);
        EXPECT_EQ(format.length, A4_LENGTH);
    }
}

}  // namespace
}  // namespace sheet
