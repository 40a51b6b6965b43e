// The list boxes in a real dialog of the test driver: their items as the window text's numbers
// thin them, picks and double clicks as a user makes them, the lists following the changes the
// others make, and the developer's view of the tag ids.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "list_input.h"
#include "testdriver/lists.h"

namespace {

using namespace dialogs;
using Items = std::vector<std::string>;

constexpr COLORREF LEGAL_BLUE = 0xFF0000;

class ListBoxDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetRational(test_tags::LIST_DPI, 0, {300, 1}), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_GATE, 0, 0), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::LIST_PAPER, "Letter"), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::LIST_COLOUR, "Green"), 0);
    }
    std::string Text(uint16_t tag) {
        std::string text;
        return driver.GetAscii(tag, text) == 0 ? text : "(failed)";
    }
    int32_t Dpi() {
        isishost::Rational value{0, 0};
        if (driver.GetRational(test_tags::LIST_DPI, 0, value) != 0 || value.den != 1) return kReadFailed;
        return value.num;
    }
    int32_t RunLists(const std::function<void(HWND)>& drive) {
        return Run(TEST_LISTS_DIALOG, TEST_LISTS_CAPTION, 0, drive);
    }
};

// The text colour a list is painted with, as the list asks its parent for it.
COLORREF ListTextColor(HWND dialog, int id) {
    const HDC dc = CreateCompatibleDC(nullptr);
    SendMessageA(Control(dialog, id), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(ListOf(dialog, id)));
    const COLORREF color = GetTextColor(dc);
    DeleteDC(dc);
    return color;
}

TEST_F(ListBoxDialogTest, ListsHoldTheChoicesTheTextsNumbersKeep) {
    const struct {
        int id;
        Items items;
        const char* selected;
    } cases[] = {
        {IDC_LIST_PAPER, {"Letter", "A4", "Legal"}, "Letter"},
        // ListDpi is 75, 100, 150, 200, 240, 300, 400, 600: the ends, then multiples of 100 ...
        {IDC_LIST_DPI_STEP, {"75", "100", "200", "300", "400", "600"}, "300"},
        // ... or divisors of 600.
        {IDC_LIST_DPI_DIVISORS, {"75", "100", "150", "200", "300", "600"}, "300"},
        {IDC_LIST_GATE, {"0", "1", "2", "3"}, "0"},
        // The owner-drawn list keeps the texts as its items' data.
        {IDC_LIST_COLOUR, {"Red", "Green", "Blue"}, "Green"},
    };
    int32_t drawerCreated = kReadFailed;
    const int32_t answer = RunLists([&](HWND dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            const HWND list = ListOf(dialog, c.id);
            EXPECT_EQ(ListItems(list), c.items);
            EXPECT_EQ(ListSelected(list), c.selected);
            EXPECT_TRUE(IsEnabledWindow(list));
        }
        Click(dialog, IDCANCEL);
    });
    drawerCreated = Long(test_tags::LIST_DRAWER_CREATED);
    EXPECT_EQ(answer, 0);
    // The tag that draws the owner-drawn list heard of its list's creation and end once.
    EXPECT_EQ(drawerCreated, 1);
    EXPECT_EQ(Long(test_tags::LIST_DRAWER_DESTROYED), 1);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

TEST_F(ListBoxDialogTest, APickWritesTheTagAndEveryListFollows) {
    const struct {
        const char* name;
        int id;
        const char* pick;
        int follower;
        Items items;           // the follower's afterwards
        const char* selected;  // its selection
        bool enabled;
        bool shown;
    } steps[] = {
        {"PaperInTheTwin",
         IDC_LIST_PAPER,
         "A4",
         IDC_LIST_PAPER_TWIN,
         {"Letter", "A4", "Legal"},
         "A4",
         true,
         true},
        // 400 is not among the divisors: that list selects nothing.
        {"DpiInTheOtherList",
         IDC_LIST_DPI_STEP,
         "400",
         IDC_LIST_DPI_DIVISORS,
         {"75", "100", "150", "200", "300", "600"},
         "",
         true,
         true},
        {"DpiBack",
         IDC_LIST_DPI_DIVISORS,
         "150",
         IDC_LIST_DPI_STEP,
         {"75", "100", "200", "300", "400", "600"},
         "",
         true,
         true},
        // A second name changed while the count stayed: the texts' sum fills the list again.
        // A4 is no longer a choice: the tag reads its default.
        {"GateRenames",
         IDC_LIST_GATE,
         "3",
         IDC_LIST_PAPER_TWIN,
         {"Letter", "A5", "Legal"},
         "Letter",
         true,
         true},
        {"RenamedPick",
         IDC_LIST_PAPER,
         "A5",
         IDC_LIST_PAPER_TWIN,
         {"Letter", "A5", "Legal"},
         "A5",
         true,
         true},
        // Disabled, the tag shows what it holds, A5, which is not listed.
        {"GateDisables", IDC_LIST_GATE, "1", IDC_LIST_PAPER, {"Letter", "A4", "Legal"}, "", false, true},
        {"GateHides", IDC_LIST_GATE, "2", IDC_LIST_PAPER_TWIN, {"Letter", "A4", "Legal"}, "", false, false},
        {"GateOpens",
         IDC_LIST_GATE,
         "0",
         IDC_LIST_PAPER_TWIN,
         {"Letter", "A4", "Legal"},
         "Letter",
         true,
         true},
        {"Legal",
         IDC_LIST_PAPER_TWIN,
         "Legal",
         IDC_LIST_PAPER,
         {"Letter", "A4", "Legal"},
         "Legal",
         true,
         true},
        {"ColourDrawn",
         IDC_LIST_COLOUR,
         "Blue",
         IDC_LIST_COLOUR,
         {"Red", "Green", "Blue"},
         "Blue",
         true,
         true},
    };
    std::vector<COLORREF> colors;  // of the paper list: before the picks and after them
    const int32_t answer = RunLists([&](HWND dialog) {
        colors.push_back(ListTextColor(dialog, IDC_LIST_PAPER));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(ListPick(dialog, step.id, step.pick));
            const HWND follower = ListOf(dialog, step.follower);
            EXPECT_EQ(ListItems(follower), step.items);
            EXPECT_EQ(ListSelected(follower), step.selected);
            EXPECT_EQ(IsEnabledWindow(follower), step.enabled);
            EXPECT_EQ(IsShown(follower), step.shown);
            EXPECT_EQ(IsShown(Control(dialog, step.follower)), step.shown);
        }
        colors.push_back(ListTextColor(dialog, IDC_LIST_PAPER));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Text(test_tags::LIST_PAPER), "Legal");
    EXPECT_EQ(Dpi(), 150);
    EXPECT_EQ(Long(test_tags::LIST_GATE), 0);
    EXPECT_EQ(Text(test_tags::LIST_COLOUR), "Blue");
    // Legal is the tag's blue.
    EXPECT_EQ(colors, (std::vector<COLORREF>{GetSysColor(COLOR_BTNTEXT), LEGAL_BLUE}));
}

TEST_F(ListBoxDialogTest, ADoubleClickCallsTheFunctionTheValueNames) {
    ASSERT_EQ(driver.SetLong(test_tags::LIST_DOUBLE_CLICKS, 0, 0), 0);
    // The plain function counts 1, the decorated one 100.
    const int clicks[] = {
        IDC_LIST_PAPER,       // "TestListDoubleClick", exported under its own name
        IDC_LIST_DPI_STEP,    // "TestListDecorated", found as "_TestListDecorated@8"
        IDC_LIST_PAPER_TWIN,  // no Value: nothing is called
        IDC_LIST_PAPER,
    };
    const int32_t answer = RunLists([&](HWND dialog) {
        for (const int id : clicks) ListDoubleClick(dialog, id);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::LIST_DOUBLE_CLICKS), 102);
}

TEST_F(ListBoxDialogTest, InTagDebugModeItemsShowTheTagIdAndAPickStoresThePlainValue) {
    ASSERT_EQ(driver.SetLong(test_tags::LIST_DEBUG_MODE, 0, 1), 0);
    const struct {
        int id;
        Items items;
        const char* pick;
    } picks[] = {
        {IDC_LIST_PAPER, {"[tag#8001] Letter", "[tag#8001] A4", "[tag#8001] Legal"}, "[tag#8001] A4"},
        {IDC_LIST_DPI_DIVISORS,
         {"[tag#8000] 75", "[tag#8000] 100", "[tag#8000] 150", "[tag#8000] 200", "[tag#8000] 300",
          "[tag#8000] 600"},
         "[tag#8000] 150"},
        {IDC_LIST_COLOUR, {"[tag#8020] Red", "[tag#8020] Green", "[tag#8020] Blue"}, "[tag#8020] Red"},
    };
    const int32_t answer = RunLists([&](HWND dialog) {
        for (const auto& p : picks) {
            SCOPED_TRACE(p.pick);
            EXPECT_EQ(ListItems(ListOf(dialog, p.id)), p.items);
            ASSERT_TRUE(ListPick(dialog, p.id, p.pick));
            // The list finds the value it wrote among its items again.
            EXPECT_EQ(ListSelected(ListOf(dialog, p.id)), p.pick);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Text(test_tags::LIST_PAPER), "A4");
    EXPECT_EQ(Dpi(), 150);
    EXPECT_EQ(Text(test_tags::LIST_COLOUR), "Red");
}

TEST_F(ListBoxDialogTest, TheOwnerDrawnListFindsItsValueWhateverTheOthersReadMeanwhile) {
    // Every refresh reads the choice texts of every list, each through the rotating scratch
    // buffers: the drawn list must still find its value among its own items.
    std::vector<std::string> selected;
    const int32_t answer = RunLists([&](HWND dialog) {
        const HWND colours = ListOf(dialog, IDC_LIST_COLOUR);
        ASSERT_TRUE(ListPick(dialog, IDC_LIST_COLOUR, "Blue"));
        selected.push_back(ListSelected(colours));
        for (const char* paper : {"A4", "Legal", "Letter", "A4", "Legal"}) {
            ASSERT_TRUE(ListPick(dialog, IDC_LIST_PAPER, paper));
            selected.push_back(ListSelected(colours));
        }
        EXPECT_EQ(ListItems(colours), (Items{"Red", "Green", "Blue"}));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(selected, Items(6, "Blue"));
    EXPECT_EQ(Text(test_tags::LIST_COLOUR), "Blue");
}

// Every list dialog, opened and closed as often as a user might: no GDI or USER object, handle
// or window is left behind.
TEST_F(ListBoxDialogTest, OpeningAndClosingEachListTwoHundredTimesKeepsTheProcessCountsFlat) {
    const struct {
        const char* dialog;
        const char* caption;
        int id;  // a list to use before closing
    } dialogs[] = {
        {TEST_LISTS_DIALOG, TEST_LISTS_CAPTION, IDC_LIST_COLOUR},
        {TEST_WINDOW_LIST_DIALOG, TEST_WINDOW_LIST_CAPTION, IDC_LIST_WINDOWS},
        {TEST_MARKS_DIALOG, TEST_MARKS_CAPTION, IDC_LIST_MARKS},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        const auto openAndClose = [&](int button) {
            return Run(d.dialog, d.caption, 0, [&](HWND dialog) {
                // The lists draw their items (the check list makes its images then).
                if (const HWND view = ListViewOf(dialog, d.id)) {
                    const ClientPicture picture(view);
                } else {
                    ListPick(dialog, d.id, "Blue");
                }
                Click(dialog, button);
            });
        };
        for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
        const ProcessCounts before = CountsNow();
        for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
        const ProcessCounts after = CountsNow();
        printf(
            "%s: GDI objects %lu -> %lu, USER objects %lu -> %lu, handles %lu -> %lu, windows %zu -> %zu\n",
            d.dialog, before.gdi, after.gdi, before.user, after.user, before.handles, after.handles,
            before.windows, after.windows);
        EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
        EXPECT_EQ(after.user, before.user);
        EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
        EXPECT_EQ(after.windows, before.windows);
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    }
}

}  // namespace
