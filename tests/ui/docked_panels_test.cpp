// Docked panels of a property sheet of the test driver: opened and closed by their bars, whose
// arrows show the side and the state, remembered in the settings file, following a tag that
// decides for them, and leaving nothing behind.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "picture_controls_test.h"
#include "testdriver/controls_i.h"

namespace {

using namespace dialogs;

constexpr int32_t SHEET = 0x80;
constexpr int BAR_FLAG = 0x400;
constexpr int FIRST_TOP = 11, SECOND_TOP = 12, THIRD_TOP = 13, FIRST_LEFT = 21;
const std::string kPanelSheet = std::string(TEST_PANEL_PAGE) + "," + TEST_PANEL_SHEET_CAPTION;
const std::string kTopPanel = std::string(",top,") + TEST_PANEL_TOP;
const std::string kLeftPanel = std::string(",left,") + TEST_PANEL_LEFT;

// The arrows of the bars' picture, 18 pixels square: right, left, down, up. Each has a pixel
// that only it covers, at (x, y) inside its square.
constexpr int ARROW_SIZE = 18;
constexpr uint32_t ARROW_COLOUR = 0x404040;
enum Arrow { RIGHT = 0, LEFT = 1, DOWN = 2, UP = 3, NO_ARROW = -1 };
constexpr POINT kArrowMarks[] = {{6, 5}, {11, 5}, {5, 6}, {5, 11}};

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The arrow a bar draws: at the left, centred from top to bottom, on a bar beside a left or right
// panel; at the top, centred under the tab control, on a bar above or below the tab control.
Arrow ArrowOf(HWND sheet, HWND bar, bool horizontal) {
    const ClientPicture picture(bar);
    POINT origin{0, (picture.Height() - ARROW_SIZE) / 2};
    if (horizontal) {
        const auto tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        RECT tabRect{};
        GetWindowRect(tab, &tabRect);
        MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&tabRect), 2);
        origin = {tabRect.left + (tabRect.right - tabRect.left - ARROW_SIZE) / 2, 0};
    }
    for (int arrow = RIGHT; arrow <= UP; ++arrow) {
        if (picture.At(origin.x + kArrowMarks[arrow].x, origin.y + kArrowMarks[arrow].y) == ARROW_COLOUR)
            return static_cast<Arrow>(arrow);
    }
    return NO_ARROW;
}

class DockedPanelsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_savedStatus = Status();
    }
    void TearDown() override { driver.SetAscii(test_tags::PANEL_STATUS, m_savedStatus.c_str()); }

    std::string Status() {
        std::string text;
        return driver.GetAscii(test_tags::PANEL_STATUS, text) == 0 ? text : "<unread>";
    }
    // Docks the panels ("name,side,template" each) on the next sheet and runs it.
    int32_t RunSheet(const std::vector<std::string>& panels, const std::function<void(HWND)>& drive) {
        for (const std::string& panel : panels) {
            if (driver.SetAscii(test_tags::DOCK_PANEL, panel.c_str()) != 0) return kReadFailed;
        }
        return Run(kPanelSheet.c_str(), TEST_PANEL_SHEET_CAPTION, SHEET, drive);
    }

private:
    std::string m_savedStatus;
};

// A click on a panel's bar, as the mouse gives it.
void ClickBar(HWND sheet, int panel) {
    const HWND bar = GetDlgItem(sheet, panel | BAR_FLAG);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(bar, WM_LBUTTONUP, 0, 0);
}

bool Shown(HWND sheet, int panel) { return IsWindowVisible(GetDlgItem(sheet, panel)) != FALSE; }

TEST_F(DockedPanelsTest, EachPanelKeepsItsOpenStateInTheSettingsUnderItsId) {
    const struct {
        const char* name;
        std::vector<std::string> panels;
        const char* before;          // PanelStatus when the sheet opens
        std::map<int, bool> opened;  // the panels shown as the sheet opens
        std::vector<int> clicks;     // on the bars of these panels
        const char* after;           // PanelStatus once the sheet closed
    } cases[] = {
        // 267 is 0x10B: panel 11 open; 12 is panel 12 closed.
        {"ClosingPanelElevenKeepsTwelve",
         {kTopPanel, kTopPanel},
         "267:12:",
         {{FIRST_TOP, true}, {SECOND_TOP, false}},
         {FIRST_TOP},
         "11:12:"},
        {"APanelNotListedIsAppendedOpen",
         {kTopPanel, kTopPanel, kTopPanel},
         "267:12:",
         {{FIRST_TOP, true}, {SECOND_TOP, false}, {THIRD_TOP, true}},
         {},
         "267:12:269:"},
        {"OpenedAgainByItsBar", {kLeftPanel}, "", {{FIRST_LEFT, true}}, {FIRST_LEFT, FIRST_LEFT}, "277:"},
        {"OpenedByItsBar", {kLeftPanel}, "21:", {{FIRST_LEFT, false}}, {FIRST_LEFT}, "277:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetAscii(test_tags::PANEL_STATUS, c.before), 0);
        std::map<int, bool> opened;
        const int32_t answer = RunSheet(c.panels, [&](HWND sheet) {
            for (const auto& [panel, shown] : c.opened) opened[panel] = Shown(sheet, panel);
            for (const int panel : c.clicks) ClickBar(sheet, panel);
            PostClick(sheet, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(Status(), c.after);
    }
}

TEST_F(DockedPanelsTest, TheBarsArrowShowsThePanelsSideAndWhetherItIsOpen) {
    ASSERT_EQ(driver.SetAscii(test_tags::PANEL_STATUS, ""), 0);
    std::vector<bool> leftShown, topShown;
    std::vector<Arrow> leftArrows, topArrows;
    std::vector<POINT> tabCorners;  // the tab control's top left in the sheet
    const int32_t answer = RunSheet({kTopPanel, kLeftPanel}, [&](HWND sheet) {
        const auto look = [&] {
            RECT tab{};
            GetWindowRect(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)), &tab);
            MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&tab), 2);
            tabCorners.push_back({tab.left, tab.top});
            leftShown.push_back(Shown(sheet, FIRST_LEFT));
            topShown.push_back(Shown(sheet, FIRST_TOP));
            leftArrows.push_back(ArrowOf(sheet, GetDlgItem(sheet, FIRST_LEFT | BAR_FLAG), false));
            topArrows.push_back(ArrowOf(sheet, GetDlgItem(sheet, FIRST_TOP | BAR_FLAG), true));
        };
        look();
        ClickBar(sheet, FIRST_LEFT);
        ClickBar(sheet, FIRST_TOP);
        look();
        ClickBar(sheet, FIRST_LEFT);
        SendMessageA(GetDlgItem(sheet, FIRST_TOP | BAR_FLAG), WM_KEYDOWN, VK_SPACE, 0);
        look();
        PostClick(sheet, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(leftShown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(topShown, (std::vector<bool>{true, false, true}));
    // An open panel's arrow points the way it closes, a closed one's the way it opens.
    EXPECT_EQ(leftArrows, (std::vector<Arrow>{LEFT, RIGHT, LEFT}));
    EXPECT_EQ(topArrows, (std::vector<Arrow>{UP, DOWN, UP}));
    // Closed panels give their room back to the tab control, and take it again when they open.
    ASSERT_EQ(tabCorners.size(), 3u);
    EXPECT_LT(tabCorners[1].x, tabCorners[0].x);
    EXPECT_LT(tabCorners[1].y, tabCorners[0].y);
    EXPECT_EQ(tabCorners[2].x, tabCorners[0].x);
    EXPECT_EQ(tabCorners[2].y, tabCorners[0].y);
}

TEST_F(DockedPanelsTest, APanelBoundToATagFollowsTheTagWhateverItsBarDoes) {
    ASSERT_EQ(driver.SetAscii(test_tags::PANEL_STATUS, ""), 0);
    ASSERT_EQ(driver.SetLong(test_tags::SHOW_NOTES, 0, 1), 0);
    std::vector<bool> shown;
    HFONT fontAnswered = nullptr, fontGiven = nullptr;
    const int32_t answer = RunSheet({std::string("ShowNotes,left,") + TEST_PANEL_LEFT}, [&](HWND sheet) {
        const HWND panel = GetDlgItem(sheet, FIRST_LEFT);
        shown.push_back(Shown(sheet, FIRST_LEFT));
        ClickBar(sheet, FIRST_LEFT);
        shown.push_back(Shown(sheet, FIRST_LEFT));
        ClickButton(CurrentPage(sheet), IDC_I_SHOW_NOTES);  // ShowNotes 0
        shown.push_back(Shown(sheet, FIRST_LEFT));
        ClickBar(sheet, FIRST_LEFT);
        shown.push_back(Shown(sheet, FIRST_LEFT));
        ClickButton(CurrentPage(sheet), IDC_I_SHOW_NOTES);  // ShowNotes 1
        shown.push_back(Shown(sheet, FIRST_LEFT));
        // The panel is its own inner window: what the base passes on stays with the panel.
        fontGiven = reinterpret_cast<HFONT>(SendMessageA(sheet, WM_GETFONT, 0, 0));
        SendMessageA(panel, WM_SETFONT, reinterpret_cast<WPARAM>(fontGiven), TRUE);
        fontAnswered = reinterpret_cast<HFONT>(SendMessageA(panel, WM_GETFONT, 0, 0));
        SendMessageA(panel, WM_GETDLGCODE, 0, 0);
        PostClick(sheet, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true}));
    EXPECT_EQ(fontAnswered, fontGiven);
    EXPECT_EQ(Long(test_tags::SHOW_NOTES), 1);
}

TEST_F(DockedPanelsTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return RunSheet({kLeftPanel}, [button](HWND sheet) {
            ArrowOf(sheet, GetDlgItem(sheet, FIRST_LEFT | BAR_FLAG), false);  // the arrows are loaded
            ClickBar(sheet, FIRST_LEFT);
            PostClick(sheet, button);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

}  // namespace
