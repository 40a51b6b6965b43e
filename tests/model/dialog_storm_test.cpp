// The model's about and configure dialogs through PixMain under the seeded storm of the dialog
// tests (tests/ui/dialog_storm.h): no storm may crash the process or leave a dialog open, and
// every published long setting still holds a value among its choices. Opened and closed 200
// times, they leave the process's counts where they were.
//
// DIALOG_FUZZ_STEPS (default 150) and DIALOG_FUZZ_SEED (default 1) set the storms, as for the
// test driver's dialogs.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "../ui/dialog_storm.h"
#include "dialog_host.h"
#include "dialog_watcher.h"
#include "environment.h"
#include "model_fixture.h"
#include "process_counts.h"

namespace {

using namespace dialogs;

// Beyond the ids of every setting the model publishes.
constexpr uint16_t LAST_TAG_ID = 12000;
constexpr int OPEN_CLOSE_RUNS = 200;

struct ModelDialog {
    const char* name;
    uint16_t message;
    const char* caption;
};
const ModelDialog kDialogs[] = {
    {"ABOUTDIALOG", PIX_DRV_ABOUT_DIALOG, "About"},
    {"CONFIGUREDIALOG", PIX_DRV_CONFIGURE, "Configure Device Settings"},
};

class ModelDialogStormTest : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        for (uint32_t id = 1; id <= LAST_TAG_ID; ++id) {
            uint16_t type = 0;
            if (driver.Send(PIX_TAG_GET_TYPE, static_cast<int32_t>(id), ValueOf(&type)) == 0)
                published.push_back(static_cast<uint16_t>(id));
        }
    }

    // Opens the dialog on a host thread, hands it to `drive`, which closes it; false when it
    // never came or never went. Every other dialog that comes meanwhile is cancelled.
    bool Run(const ModelDialog& dialog, const std::function<void(HWND)>& drive) {
        const std::string caption = dialog.caption;
        DialogWatcher others({"", true}, [caption](HWND window, size_t) {
            char text[128] = "";
            GetWindowTextA(window, text, sizeof text);
            if (caption != text) PostClick(window, IDCANCEL);
        });
        HostCall host([&] { driver.Send(dialog.message, 0, 0); });
        const HWND window = WaitForWindow({dialog.caption});
        if (window) drive(window);
        return host.Wait() && window;
    }

    VirtualScanner scanner;
    isishost::DriverInstance driver{module};
    std::vector<uint16_t> published;
};

TEST_F(ModelDialogStormTest, TheAboutAndConfigureDialogsSurviveAStormAndLeaveEverySettingWithinItsChoices) {
    const uint32_t steps = EnvironmentNumber("DIALOG_FUZZ_STEPS", 150);
    const uint32_t seed = EnvironmentNumber("DIALOG_FUZZ_SEED", 1);
    ASSERT_FALSE(published.empty());
    uint32_t run = 0;
    for (const ModelDialog& dialog : kDialogs) {
        for (const int button : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::string(dialog.name) + ", seed " + std::to_string(seed + run));
            printf("%s: %u steps from seed %u\n", dialog.name, steps, seed + run);
            fflush(stdout);
            EXPECT_TRUE(Run(dialog, [&](HWND window) {
                Storm storm(window, seed + run);
                for (uint32_t i = 0; i < steps && IsWindow(window); ++i) storm.Step();
                PostClick(window, button);
            })) << "the dialog did not come or did not close";
            ExpectLongTagsWithinChoices(driver, published, dialog.name);
            ++run;
        }
    }
}

TEST_F(ModelDialogStormTest, OpeningAndClosingEachTwoHundredTimesKeepsTheProcessCountsFlat) {
    for (const ModelDialog& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        const auto openAndClose = [&](int button) {
            return Run(dialog, [button](HWND window) { PostClick(window, button); });
        };
        for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_TRUE(openAndClose(IDOK));
        const ProcessCounts before = CountsNow();
        for (int i = 0; i < OPEN_CLOSE_RUNS; ++i)
            ASSERT_TRUE(openAndClose(i % 2 ? IDOK : IDCANCEL)) << "run " << i;
        const ProcessCounts after = CountsNow();
        EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
        EXPECT_EQ(after.user, before.user);
        EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
        EXPECT_EQ(after.windows, before.windows);
    }
}

}  // namespace
