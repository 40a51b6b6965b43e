// Every dialog template of the test driver, opened and handed a seeded storm of what users and
// other programs send a window (dialog_storm.h), into every control; and every page template,
// all in one sheet, each page in front in turn under a storm of its own. No storm may crash the
// process or leave a dialog open; afterwards no control is left in the driver's list and every
// published tag still holds a value among its choices. The sheet of every page, each shown,
// opened and closed 200 times keeps the process's counts flat.
//
// DIALOG_FUZZ_STEPS (default 150) and DIALOG_FUZZ_SEED (default 1) in the environment set the
// length of each storm and the first seed, for example:
//   DIALOG_FUZZ_STEPS=2000 ./dev wine build/tests/ui_tests.exe --gtest_filter='DialogFuzz*'

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dialog_storm.h"
#include "dialog_test.h"
#include "environment.h"
#include "isis_host.h"

namespace {

using namespace dialogs;

constexpr const char* TEST_DRIVER_MODULE = "TESTDRV.pxn";
// The extended template's header begins with its version 1 and the signature 0xFFFF; its style
// follows the help id and the extended style.
constexpr WORD EXTENDED_TEMPLATE_VERSION = 1;
constexpr WORD EXTENDED_TEMPLATE_SIGNATURE = 0xFFFF;
constexpr size_t EXTENDED_STYLE_OFFSET = 12;

BOOL CALLBACK CollectDialogName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(names)->push_back(name);
    return TRUE;
}

DWORD TemplateStyle(HMODULE module, const std::string& name) {
    const HRSRC resource = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(5));  // RT_DIALOG
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (!words) return 0;
    const bool extended = words[0] == EXTENDED_TEMPLATE_VERSION && words[1] == EXTENDED_TEMPLATE_SIGNATURE;
    DWORD style = 0;
    memcpy(&style, reinterpret_cast<const BYTE*>(words) + (extended ? EXTENDED_STYLE_OFFSET : 0),
           sizeof style);
    return style;
}

// The templates that open as dialogs of their own (pages and panels are children of a sheet).
std::vector<std::string> PopupTemplates() {
    const HMODULE module = GetModuleHandleA(TEST_DRIVER_MODULE);
    std::vector<std::string> names;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(5), CollectDialogName, reinterpret_cast<LONG_PTR>(&names));
    std::erase_if(names, [module](const std::string& name) {
        const DWORD style = TemplateStyle(module, name);
        return (style & WS_CHILD) || !(style & WS_POPUP);
    });
    return names;
}

// The page templates: children of a sheet, but the panels, which dock to one.
constexpr const char* PANEL_TEMPLATE_PREFIX = "TESTPANEL";
constexpr const char* PANEL_PAGE = "TESTPANELPAGE";
constexpr int32_t SHEET = 0x80;
constexpr const char* PAGES_CAPTION = "Pages of the test driver";

std::vector<std::string> PageTemplates() {
    const HMODULE module = GetModuleHandleA(TEST_DRIVER_MODULE);
    std::vector<std::string> names;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(5), CollectDialogName, reinterpret_cast<LONG_PTR>(&names));
    std::erase_if(names, [module](const std::string& name) {
        const bool panel = name.rfind(PANEL_TEMPLATE_PREFIX, 0) == 0 && name != PANEL_PAGE;
        return panel || !(TemplateStyle(module, name) & WS_CHILD);
    });
    return names;
}

// Every page template in one sheet: "A|B|C,caption".
std::string PageSheetText(const std::vector<std::string>& pages) {
    std::string text;
    for (const std::string& page : pages) text += (text.empty() ? "" : "|") + page;
    return text + "," + PAGES_CAPTION;
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Page `index` in front, as a click on its tab brings it (the sheet's loop wakes for posted
// messages only); its window, or null when it did not come.
HWND ShowPage(HWND sheet, int index) {
    PostMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    const auto tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    for (const DWORD start = GetTickCount(); GetTickCount() - start < WAIT_MS; Sleep(POLL_MS)) {
        if (SendMessageA(tab, TCM_GETCURSEL, 0, 0) == index) return CurrentPage(sheet);
    }
    return nullptr;
}

class DialogFuzz : public DialogTest {
protected:
    // Every published tag with a list or range choice holds one of its values.
    void ExpectTagsWithinChoices(const std::string& dialog) {
        std::vector<uint16_t> settings;
        for (uint16_t tag : test_tags::kPublished) {
            if (!test_tags::IsProbe(tag)) settings.push_back(tag);
        }
        ExpectLongTagsWithinChoices(driver, settings, dialog);
    }
};

TEST_F(DialogFuzz, EveryDialogSurvivesAStormOfInputAndLeavesEveryTagWithinItsChoices) {
    const uint32_t steps = EnvironmentNumber("DIALOG_FUZZ_STEPS", 150);
    const uint32_t seed = EnvironmentNumber("DIALOG_FUZZ_SEED", 1);
    const std::vector<std::string> templates = PopupTemplates();
    ASSERT_FALSE(templates.empty());
    uint32_t run = 0;
    for (const std::string& name : templates) {
        SCOPED_TRACE(name + ", seed " + std::to_string(seed + run));
        printf("%s: %u steps from seed %u\n", name.c_str(), steps, seed + run);
        fflush(stdout);
        std::atomic<HWND> stormed{nullptr};
        DialogWatcher others({"", true}, [&stormed](HWND window, size_t) {
            if (window != stormed.load()) PostClick(window, IDCANCEL);
        });
        if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, static_cast<int32_t>(run % 2 ? 0 : 0x0A)) != 0) FAIL();
        {
            HostCall host([&] { Open(name.c_str()); });
            // The dialog is the first window that comes which is no message box; a template
            // that cannot be made brings only boxes, which the watcher closes.
            const DWORD start = GetTickCount();
            HWND dialog = nullptr;
            while (!dialog && GetTickCount() - start < WAIT_MS) {
                for (HWND window : FindWindows({"", true}))
                    if (!IsMessageBox(window)) dialog = window;
                if (!dialog) Sleep(POLL_MS);
            }
            stormed = dialog;
            if (dialog) {
                Storm storm(dialog, seed + run);
                for (uint32_t i = 0; i < steps && IsWindow(dialog); ++i) storm.Step();
                PostClick(dialog, run % 3 ? IDCANCEL : IDOK);
            }
            EXPECT_TRUE(host.Wait()) << "the dialog did not close";
        }
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
        ExpectTagsWithinChoices(name);
        ++run;
    }
}

// The pages of a sheet, each in front in turn, take the same storm; the sheet itself is left to
// its buttons.
TEST_F(DialogFuzz, EveryPageOfASheetSurvivesAStormOfInputAndLeavesEveryTagWithinItsChoices) {
    const uint32_t steps = EnvironmentNumber("DIALOG_FUZZ_STEPS", 150);
    const uint32_t seed = EnvironmentNumber("DIALOG_FUZZ_SEED", 1);
    const std::vector<std::string> pages = PageTemplates();
    ASSERT_GT(pages.size(), 1u);
    const std::string sheetText = PageSheetText(pages);
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "closed with OK" : "closed with Cancel");
        DialogWatcher others({"", true}, [](HWND window, size_t) {
            char caption[64] = "";
            GetWindowTextA(window, caption, sizeof caption);
            if (std::string(caption) != PAGES_CAPTION) PostClick(window, IDCANCEL);
        });
        ASSERT_EQ(driver.SetLong(test_tags::DIALOG_FLAGS, 0, SHEET), 0);
        {
            HostCall host([&] { Open(sheetText.c_str()); });
            const HWND sheet = WaitForWindow({PAGES_CAPTION});
            ASSERT_NE(sheet, nullptr);
            for (size_t i = 0; i < pages.size() && IsWindow(sheet); ++i) {
                const uint32_t pageSeed = seed + static_cast<uint32_t>(i) + (button == IDOK ? 0 : 100);
                SCOPED_TRACE(pages[i] + ", seed " + std::to_string(pageSeed));
                printf("%s: %u steps from seed %u\n", pages[i].c_str(), steps, pageSeed);
                fflush(stdout);
                const HWND page = ShowPage(sheet, static_cast<int>(i));
                EXPECT_NE(page, nullptr) << "the page did not come to the front";
                if (!page) continue;
                Storm storm(page, pageSeed);
                for (uint32_t step = 0; step < steps && IsWindow(page); ++step) storm.Step();
            }
            PostClick(sheet, button);
            EXPECT_TRUE(host.Wait()) << "the sheet did not close";
        }
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
        EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
        ExpectTagsWithinChoices(PAGES_CAPTION);
    }
}

TEST_F(DialogFuzz, ASheetOfEveryPageShownInTurnTwoHundredTimesKeepsTheProcessCountsFlat) {
    const std::vector<std::string> pages = PageTemplates();
    const std::string sheetText = PageSheetText(pages);
    const auto openShowAllAndClose = [&](int button) {
        return Run(sheetText.c_str(), PAGES_CAPTION, SHEET, [&](HWND sheet) {
            for (size_t i = 0; i < pages.size(); ++i) ShowPage(sheet, static_cast<int>(i));
            PostClick(sheet, button);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openShowAllAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openShowAllAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    EXPECT_EQ(Long(test_tags::DIALOG_NESTING), 0);
}

}  // namespace
