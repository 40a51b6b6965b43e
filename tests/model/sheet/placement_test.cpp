// Where the sheet opens: centred on the host's window and kept on the screen.

#include <windows.h>

#include <algorithm>

#include "settings_sheet.h"

namespace sheet {
namespace {

constexpr int OWNER_WIDTH = 300;
constexpr int OWNER_HEIGHT = 200;

struct PlacementCase {
    const char* name;
    int ownerLeft;  // from the screen's left edge; negative: from its right edge
    int ownerTop;
};
const PlacementCase kPlacementCases[] = {
    {"CentredOnItsOwner", 200, 150},
    {"ShiftedLeftNearTheRightEdge", -OWNER_WIDTH / 2, 150},
    {"ShiftedDownAboveTheTop", 200, -OWNER_HEIGHT},
};

using PlacementTest = SettingsSheetTest;

TEST_F(PlacementTest, TheSheetIsCentredOnItsOwnerAndStaysOnTheScreen) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        const int left = c.ownerLeft >= 0 ? c.ownerLeft : screenWidth + c.ownerLeft;
        const RECT owner{left, c.ownerTop, left + OWNER_WIDTH, c.ownerTop + OWNER_HEIGHT};
        ASSERT_NO_FATAL_FAILURE(Open(REPORT_CANCEL, &owner));
        RECT place{};
        GetWindowRect(window, &place);
        Close(IDCANCEL);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        int x = owner.left + (OWNER_WIDTH - width) / 2;
        int y = owner.top + (OWNER_HEIGHT - height) / 2;
        x = std::max(0, std::min(x, screenWidth - width));
        y = std::max(0, std::min(y, screenHeight - height));
        EXPECT_EQ(place.left, x);
        EXPECT_EQ(place.top, y);
    }
}

// Without an owner there is nothing to centre on: the sheet stays where the system puts it,
// whichever page it was left on.
TEST_F(PlacementTest, ASheetWithoutOwnerIsNotMoved) {
    RECT first{}, second{};
    ASSERT_NO_FATAL_FAILURE(Open());
    GetWindowRect(window, &first);
    Close(IDCANCEL);
    const RECT owner{0, 0, OWNER_WIDTH, OWNER_HEIGHT};
    ASSERT_NO_FATAL_FAILURE(Open(REPORT_CANCEL, &owner));
    Close(IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(Open());
    GetWindowRect(window, &second);
    Close(IDCANCEL);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
}

// The Layout page's preview widens the sheet; every other page gives it back the width it
// opened with, its OK and Cancel buttons where they were.
TEST_F(PlacementTest, LeavingTheLayoutPageGivesTheSheetBackItsWidthAndButtons) {
    const auto place = [](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    };
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    const RECT opened = place(window);
    const RECT ok = place(GetDlgItem(window, IDOK));
    const RECT cancel = place(GetDlgItem(window, IDCANCEL));
    Show(Page::Layout);
    const RECT onLayout = place(window);
    Show(Page::Dropout);
    const RECT back = place(window);
    const bool okBack = same(place(GetDlgItem(window, IDOK)), ok);
    const bool cancelBack = same(place(GetDlgItem(window, IDCANCEL)), cancel);
    // Its tabs stay inside it, and the page below them.
    const HWND tab = reinterpret_cast<HWND>(SendMessageA(window, PSM_GETTABCONTROL, 0, 0));
    RECT client{}, item{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int tabs = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    RECT widest{};
    for (int i = 0; i < tabs; ++i) {
        SendMessageA(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item));
        MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&item), 2);
        if (item.right > widest.right) widest = item;
    }
    const RECT page = place(CurrentPage());
    const RECT tabPlace = place(tab);
    RECT display = tabPlace;
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    Close(IDCANCEL);
    EXPECT_LE(widest.right, client.right) << "a tab runs past the sheet's edge";
    EXPECT_LE(tabPlace.right, client.right);
    EXPECT_GE(page.top, display.top) << "the page covers the tabs";
    EXPECT_LE(page.bottom, display.bottom) << "the page covers the sheet's buttons";
    EXPECT_GT(onLayout.right - onLayout.left, opened.right - opened.left);
    EXPECT_EQ(back.right - back.left, opened.right - opened.left);
    EXPECT_EQ(back.bottom - back.top, opened.bottom - opened.top);
    EXPECT_TRUE(okBack);
    EXPECT_TRUE(cancelBack);
}

}  // namespace
}  // namespace sheet
