// The Imprinter page: its text and counter edits, the sample they make, the counter's digits
// menu and the separators menu, and the controls of its settings.

#include <regex>
#include <string>
#include <vector>

#include "../../ui/control_input.h"
#include "process_counts.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr int TEXT_EDIT = 2048;
constexpr int SAMPLE = 2049;
constexpr int COUNTER_EDIT = 2050;
constexpr int COUNTER_MENU = 2051;
constexpr int DATE_TIME_MENU = 2044;
constexpr int DATE_TIME = 2174;
// The class of the window a popup menu shows in.
constexpr const char* MENU_CLASS = "#32768";

class ImprinterPageTest : public SettingsSheetTest {
protected:
    // The sheet on the Imprinter page, with the digital imprinter switched on.
    void OpenPage() {
        ASSERT_NO_FATAL_FAILURE(Open());
        page = Show(Page::Imprinter);
        ASSERT_NE(page, nullptr);
        const HWND digital = Inner(Bound(page, "DigitalImprinter"));
        SendMessageA(digital, BM_CLICK, 0, 0);
        ASSERT_EQ(SendMessageA(digital, BM_GETCHECK, 0, 0), BST_CHECKED);
    }

    void Type(int edit, const std::string& text) { SetDlgItemTextA(page, edit, text.c_str()); }
    std::string Sample() const { return ItemText(page, SAMPLE); }

    // The text of the control once it reads `expected`, or what it reads when it did not come to.
    std::string TextOnceItIs(int id, const std::string& expected) const {
        const DWORD start = GetTickCount();
        while (ItemText(page, id) != expected && GetTickCount() - start < WAIT_MS) Sleep(POLL_MS);
        return ItemText(page, id);
    }

    // Clicks the menu button and presses the keys in its menu, as a user picks with the keyboard.
    // The menu runs a loop of its own on the sheet's thread, so the click is posted and so are the
    // keys; false when no menu came or it did not go.
    bool ChooseFromMenu(int button, const std::vector<WPARAM>& keys) {
        const HWND control = GetDlgItem(page, button);
        PostMessageA(control, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Inner(control)));
        const HWND menu = WaitForWindow({"", true, MENU_CLASS});
        if (!menu) return false;
        for (const WPARAM key : keys) PostMessageA(menu, WM_KEYDOWN, key, 0);
        const DWORD start = GetTickCount();
        while (!FindWindows({"", true, MENU_CLASS}).empty()) {
            if (GetTickCount() - start > WAIT_MS) return false;
            Sleep(POLL_MS);
        }
        return true;
    }

    HWND page = nullptr;
};

// Counter 0042 takes as many leading zeros as the digits chosen ask for; a counter longer than
// that keeps its digits.
TEST_F(ImprinterPageTest, TheDigitsMenuPutsZerosBeforeTheCounter) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    const struct {
        int downs;  // the menu's items are Number(1) to Number(1234567890)
        const char* counter;
    } choices[] = {{6, "000042"}, {1, "42"}, {10, "0000000042"}, {2, "42"}};
    for (const auto& choice : choices) {
        Type(COUNTER_EDIT, "0042");
        std::vector<WPARAM> keys(static_cast<size_t>(choice.downs), VK_DOWN);
        keys.push_back(VK_RETURN);
        ASSERT_TRUE(ChooseFromMenu(COUNTER_MENU, keys)) << choice.downs << " digits";
        EXPECT_EQ(TextOnceItIs(COUNTER_EDIT, choice.counter), choice.counter) << choice.downs << " digits";
        EXPECT_EQ(TextOnceItIs(SAMPLE, choice.counter), choice.counter);
    }
    EXPECT_EQ(Close(IDOK), 0);
}

TEST_F(ImprinterPageTest, TheCounterTakesTenDigitsAndNoMoreThanTheImprinterCounts) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    const HWND counter = GetDlgItem(page, COUNTER_EDIT);
    Type(COUNTER_EDIT, "1234567890");
    SendMessageA(counter, EM_SETSEL, 10, 10);
    TypeInto(counter, "1");
    EXPECT_EQ(ItemText(page, COUNTER_EDIT), "1234567890") << "an eleventh digit is refused";
    Type(COUNTER_EDIT, "4294967295");
    EXPECT_EQ(ItemText(page, COUNTER_EDIT), "2147483647");
    EXPECT_EQ(Sample(), "2147483647");
    TypeInto(counter, "x");
    EXPECT_EQ(ItemText(page, COUNTER_EDIT), "2147483647") << "digits only";
    EXPECT_EQ(Close(IDOK), 0);
}

// The date and time come first, then a dash and the text and counter when there are any; the
// separators menu puts its characters between the date's and the time's numbers.
TEST_F(ImprinterPageTest, TheSampleShowsTheDateAndTimeThenTheTextAndCounter) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Pick(page, DATE_TIME, "Date+Time"));
    Type(TEXT_EDIT, "A");
    Type(COUNTER_EDIT, "7");
    EXPECT_TRUE(std::regex_match(Sample(), std::regex(R"(\d{8} \d{6}-A7)"))) << Sample();
    Type(TEXT_EDIT, "");
    Type(COUNTER_EDIT, "");
    EXPECT_TRUE(std::regex_match(Sample(), std::regex(R"(\d{8} \d{6})"))) << Sample();

    // Each submenu begins with its heading; the keys go to the date's or the time's submenu,
    // past the heading, to the separator.
    const struct {
        std::vector<WPARAM> keys;
        const char* sample;
    } choices[] = {
        {{VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, R"(\d{4}/\d{2}/\d{2} \d{6})"},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})"},
        {{VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, R"(\d{8} \d{2}:\d{2}:\d{2})"},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, R"(\d{8} \d{6})"},
    };
    for (const auto& choice : choices) {
        ASSERT_TRUE(ChooseFromMenu(DATE_TIME_MENU, choice.keys));
        const DWORD start = GetTickCount();
        while (!std::regex_match(Sample(), std::regex(choice.sample)) && GetTickCount() - start < WAIT_MS)
            Sleep(POLL_MS);
        EXPECT_TRUE(std::regex_match(Sample(), std::regex(choice.sample)))
            << choice.sample << ": " << Sample();
    }
    EXPECT_EQ(Close(IDOK), 0);
}

TEST_F(ImprinterPageTest, ASampleTooWideForItsFieldEndsInDots) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    Type(TEXT_EDIT, "AB");
    EXPECT_EQ(Sample(), "AB0001");
    const std::string wide(80, 'W');
    Type(TEXT_EDIT, wide);
    const std::string sample = Sample();
    EXPECT_GT(sample.size(), 3u);
    EXPECT_LT(sample.size(), wide.size());
    EXPECT_EQ(sample.substr(sample.size() - 3), "...") << sample;
    EXPECT_EQ(sample.find_first_not_of('W'), sample.size() - 3) << sample;
    EXPECT_EQ(Close(IDOK), 0);
}

// The page writes its custom text into the setting when it is left, and shows it again.
TEST_F(ImprinterPageTest, TheCustomTextIsKeptWhenThePageIsLeft) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    Type(TEXT_EDIT, "Invoice");
    Show(Page::About);
    EXPECT_EQ(Close(IDOK), 0);
    ASSERT_NO_FATAL_FAILURE(Open());
    page = Show(Page::Imprinter);
    EXPECT_EQ(ItemText(page, TEXT_EDIT), "Invoice");
    EXPECT_EQ(Sample(), "Invoice0001");
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

// Each sample is drawn in a font of its own and each menu is made anew: the page gives back
// the font a new one replaces and the menu it showed.
TEST_F(ImprinterPageTest, RedrawingTheSampleAndOpeningTheMenusKeepNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    constexpr int REDRAWS = 100;
    constexpr int MENUS = 20;
    constexpr DWORD MENUS_KEPT_BY_THE_SYSTEM = 2;
    auto redrawAndOpen = [&](int redraws, int menus) {
        for (int i = 0; i < redraws; ++i) Type(TEXT_EDIT, "Batch " + std::to_string(i));
        for (int i = 0; i < menus; ++i)
            ASSERT_TRUE(ChooseFromMenu(i % 2 ? COUNTER_MENU : DATE_TIME_MENU, {VK_ESCAPE}));
    };
    ASSERT_NO_FATAL_FAILURE(redrawAndOpen(CACHE_WARM_UP_RUNS, 2));
    const ProcessCounts before = CountsNow();
    ASSERT_NO_FATAL_FAILURE(redrawAndOpen(REDRAWS, MENUS));
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_LE(after.user, before.user + MENUS_KEPT_BY_THE_SYSTEM);
    EXPECT_EQ(Close(IDOK), 0);
}

// Every setting of the page has its control: most are bound to it by their text; the text and
// counter edits, the sample and the separators' menu button are the page's own.
TEST_F(ImprinterPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    page = Show(Page::Imprinter);
    const struct {
        const char* tag;
        int ownControl;  // 0: a control bound to the tag
    } settings[] = {
        {"DigitalImprinter", 0},
        {"ImprinterText", TEXT_EDIT},
        {"ImprinterCounter", COUNTER_EDIT},
        {"ImprinterSample", SAMPLE},
        {"ImprinterCounterMenu", 0},
        {"ImprinterDateTimeMenu", 0},
        {"ImprinterDateSeparator", DATE_TIME_MENU},
        {"ImprinterTimeSeparator", DATE_TIME_MENU},
        {"ImprinterDateTime", 0},
        {"ImprinterFont", 0},
        {"ImprinterFontAttribute", 0},
        {"ImprinterOrientation", 0},
        {"ImprinterPosition", 0},
        {"ImprinterXOffset", 0},
        {"ImprinterYOffset", 0},
        {"ExternalImprinterPosition", 0},
        {"ExternalImprinter", 0},
        {"ImprinterPrintAll", 0},
        {"CleanPrinthead", 0},
    };
    for (const auto& setting : settings) {
        const HWND control =
            setting.ownControl ? GetDlgItem(page, setting.ownControl) : Bound(page, setting.tag);
        EXPECT_NE(control, nullptr) << setting.tag;
    }
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
