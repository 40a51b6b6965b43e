// The settings sheet under the seeded storm of the dialog tests (tests/ui/dialog_storm.h), every
// page in front in turn: no storm may crash the process or leave a window open, and every
// published long setting still holds a value among its choices. Opened and closed 200 times,
// a page shown each time, the sheet leaves the process's counts where they were.
//
// DIALOG_FUZZ_STEPS (default 150) and DIALOG_FUZZ_SEED (default 1) set the storms, as for the
// other dialogs.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../ui/dialog_storm.h"
#include "environment.h"
#include "process_counts.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

// Beyond the ids of every setting the model publishes.
constexpr uint16_t LAST_TAG_ID = 12000;
constexpr int OPEN_CLOSE_RUNS = 200;
constexpr const char* MENU_CLASS = "#32768";
constexpr uint32_t CANCEL_SEED_OFFSET = 100;

class SheetStormTest : public SettingsSheetTest {
protected:
    void SetUp() override {
        SettingsSheetTest::SetUp();
        for (uint32_t id = 1; id <= LAST_TAG_ID; ++id) {
            uint16_t type = 0;
            if (driver.Send(PIX_TAG_GET_TYPE, static_cast<int32_t>(id), ValueOf(&type)) == 0)
                published.push_back(static_cast<uint16_t>(id));
        }
    }

    std::vector<uint16_t> published;
};

// What the storm opens from a page goes at once: the preset dialogs, file and message boxes by
// Cancel, the imprinter page's menus by Escape.
struct Dismissals {
    DialogWatcher dialogs{{"", true}, [](HWND window, size_t) {
                              char caption[128] = "";
                              GetWindowTextA(window, caption, sizeof caption);
                              if (std::string(caption) != SHEET_CAPTION) PostClick(window, IDCANCEL);
                          }};
    DialogWatcher menus{{"", true, MENU_CLASS},
                        [](HWND menu, size_t) { PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0); }};
};

TEST_F(SheetStormTest, EveryPageSurvivesAStormAndLeavesEverySettingWithinItsChoices) {
    const uint32_t steps = EnvironmentNumber("DIALOG_FUZZ_STEPS", 150);
    const uint32_t seed = EnvironmentNumber("DIALOG_FUZZ_SEED", 1);
    ASSERT_FALSE(published.empty());
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "closed with OK" : "closed with Cancel");
        const Dismissals dismissals;
        ASSERT_NO_FATAL_FAILURE(Open());
        for (int i = 0; i < PAGE_COUNT && IsWindow(window); ++i) {
            const uint32_t pageSeed = seed + static_cast<uint32_t>(i) + (button == IDOK ? 0 : CANCEL_SEED_OFFSET);
            SCOPED_TRACE("page " + std::to_string(i) + ", seed " + std::to_string(pageSeed));
            printf("settings page %d: %u steps from seed %u\n", i, steps, pageSeed);
            fflush(stdout);
            const HWND page = Show(static_cast<Page>(i));
            ASSERT_NE(page, nullptr) << "the page did not come to the front";
            Storm storm(page, pageSeed);
            for (uint32_t step = 0; step < steps && IsWindow(page); ++step) storm.Step();
        }
        Close(button);
        ExpectLongTagsWithinChoices(driver, published, SHEET_CAPTION);
    }
}

TEST_F(SheetStormTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [&](int run) {
        Open();
        if (::testing::Test::HasFatalFailure()) return false;
        Show(static_cast<Page>(run % PAGE_COUNT));
        return Close(run % 2 ? IDOK : IDCANCEL) != kFailed;
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_TRUE(openAndClose(i));
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < OPEN_CLOSE_RUNS; ++i) ASSERT_TRUE(openAndClose(i)) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
}

}  // namespace
}  // namespace sheet
