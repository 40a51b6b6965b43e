// The scroll bars and the slider in a real dialog of the test driver, moved by the scroll codes a
// user's mouse and keys send, and the tag read back as a host reads it.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "testdriver/controls_b.h"

namespace {

using namespace dialogs;

// Contrast: 0 .. 255 in steps of 1, 256 choices, so a scroll bar's page is 25.
constexpr int32_t CONTRAST_START = 128;
// The slider ticks "@8": (255 / 8 + 1) made even is a tick every 32 values, and its page.
constexpr int SLIDER_PAGE_REPEAT_MS = 150;

class BarsTest : public DialogTest {};

HWND Inner(HWND dialog, int id) { return GetWindow(GetDlgItem(dialog, id), GW_CHILD); }

int ScrollPosition(HWND dialog, int id) { return GetScrollPos(Inner(dialog, id), SB_CTL); }

void Scroll(HWND dialog, int id, UINT message, int code, int thumb = 0) {
    SendMessageA(GetDlgItem(dialog, id), message, MAKEWPARAM(code, thumb),
                 reinterpret_cast<LPARAM>(Inner(dialog, id)));
}

struct ScrollCase {
    const char* name;
    int control;
    UINT message;
    int code;
    int thumb;
    int32_t before;
    int32_t after;  // Contrast, and where both scroll bars stand
};

const ScrollCase kScrollCases[] = {
    {"LineRight", IDC_TEST_HSCROLL, WM_HSCROLL, SB_LINEDOWN, 0, CONTRAST_START, 129},
    {"LineLeft", IDC_TEST_HSCROLL, WM_HSCROLL, SB_LINEUP, 0, CONTRAST_START, 127},
    {"PageRightIsATenth", IDC_TEST_HSCROLL, WM_HSCROLL, SB_PAGEDOWN, 0, CONTRAST_START, 153},
    {"PageLeft", IDC_TEST_HSCROLL, WM_HSCROLL, SB_PAGEUP, 0, CONTRAST_START, 103},
    {"PageStopsAtTheEnd", IDC_TEST_HSCROLL, WM_HSCROLL, SB_PAGEDOWN, 0, 250, 255},
    {"HomeGoesToTheFirst", IDC_TEST_HSCROLL, WM_HSCROLL, SB_TOP, 0, CONTRAST_START, 0},
    {"EndGoesToTheLast", IDC_TEST_HSCROLL, WM_HSCROLL, SB_BOTTOM, 0, CONTRAST_START, 255},
    {"DraggingWritesEachStep", IDC_TEST_HSCROLL, WM_HSCROLL, SB_THUMBTRACK, 200, CONTRAST_START, 200},
    {"ReleasingTheThumb", IDC_TEST_HSCROLL, WM_HSCROLL, SB_THUMBPOSITION, 10, CONTRAST_START, 10},
    {"EndOfScrollKeeps", IDC_TEST_HSCROLL, WM_HSCROLL, SB_ENDSCROLL, 0, CONTRAST_START, CONTRAST_START},
    {"VerticalPageDown", IDC_TEST_VSCROLL, WM_VSCROLL, SB_PAGEDOWN, 0, CONTRAST_START, 153},
    {"VerticalLineUp", IDC_TEST_VSCROLL, WM_VSCROLL, SB_LINEUP, 0, CONTRAST_START, 127},
    {"VerticalIgnoresHorizontal", IDC_TEST_VSCROLL, WM_HSCROLL, SB_PAGEDOWN, 0, CONTRAST_START,
     CONTRAST_START},
};

TEST_F(BarsTest, ScrollCodesMoveTheTagThroughItsChoicesAndBothBarsFollow) {
    for (const ScrollCase& c : kScrollCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::CONTRAST, 0, c.before), 0);
        int opened = -1, horizontal = -1, vertical = -1;
        const int32_t answer = Run(TEST_BARS_DIALOG, TEST_BARS_CAPTION, 0, [&](HWND dialog) {
            opened = ScrollPosition(dialog, IDC_TEST_HSCROLL);
            Scroll(dialog, c.control, c.message, c.code, c.thumb);
            horizontal = ScrollPosition(dialog, IDC_TEST_HSCROLL);
            vertical = ScrollPosition(dialog, IDC_TEST_VSCROLL);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(opened, c.before);
        EXPECT_EQ(Long(test_tags::CONTRAST), c.after);
        EXPECT_EQ(horizontal, c.after);
        EXPECT_EQ(vertical, c.after);
    }
}

TEST_F(BarsTest, CancelPutsTheValueBackAndASingleChoiceDisablesItsBar) {
    ASSERT_EQ(driver.SetLong(test_tags::CONTRAST, 0, CONTRAST_START), 0);
    bool singleEnabled = true, singleVisible = false, contrastEnabled = false;
    const int32_t answer = Run(TEST_BARS_DIALOG, TEST_BARS_CAPTION, 0, [&](HWND dialog) {
        singleEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_TEST_SINGLE_SCROLL)) != FALSE;
        singleVisible = IsWindowVisible(GetDlgItem(dialog, IDC_TEST_SINGLE_SCROLL)) != FALSE;
        contrastEnabled = IsWindowEnabled(Inner(dialog, IDC_TEST_HSCROLL)) != FALSE;
        Scroll(dialog, IDC_TEST_SINGLE_SCROLL, WM_HSCROLL, SB_LINEDOWN);
        Scroll(dialog, IDC_TEST_HSCROLL, WM_HSCROLL, SB_PAGEDOWN);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(singleEnabled);
    EXPECT_TRUE(singleVisible);
    EXPECT_TRUE(contrastEnabled);
    EXPECT_EQ(Long(test_tags::SINGLE_CHOICE), 5);
    EXPECT_EQ(Long(test_tags::CONTRAST), CONTRAST_START);
}

int SliderPosition(HWND dialog) {
    return static_cast<int>(SendMessageA(Inner(dialog, IDC_TEST_SLIDER), TBM_GETPOS, 0, 0));
}

struct SliderCase {
    const char* name;
    std::vector<int> codes;  // sent one after another, at once
    int thumb;
    int32_t after;
};

// "@8" over 256 choices: a tick and a page every 32; a line is 1.
const SliderCase kSliderCases[] = {
    {"PageIsTheTickDistance", {TB_PAGEDOWN}, 0, 160},
    {"PageUp", {TB_PAGEUP}, 0, 96},
    {"TwoPagesAtOnceMoveOnePage", {TB_PAGEDOWN, TB_PAGEDOWN}, 0, 160},
    {"PagesOfBothDirectionsAreTimedApart", {TB_PAGEDOWN, TB_PAGEUP}, 0, CONTRAST_START},
    {"Line", {TB_LINEDOWN}, 0, 129},
    {"Thumb", {TB_THUMBPOSITION}, 77, 77},
    {"End", {TB_BOTTOM}, 0, 255},
    {"Home", {TB_TOP}, 0, 0},
};

TEST_F(BarsTest, SliderMovesByItsLineAndTickPageAndTakesOnePagePerDirectionAtOnce) {
    for (const SliderCase& c : kSliderCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::CONTRAST, 0, CONTRAST_START), 0);
        Sleep(SLIDER_PAGE_REPEAT_MS);  // the page steps of the case before are long enough ago
        int position = -1;
        const int32_t answer = Run(TEST_BARS_DIALOG, TEST_BARS_CAPTION, 0, [&](HWND dialog) {
            for (const int code : c.codes) Scroll(dialog, IDC_TEST_SLIDER, WM_HSCROLL, code, c.thumb);
            position = SliderPosition(dialog);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(Long(test_tags::CONTRAST), c.after);
        EXPECT_EQ(position, c.after);
    }
}

TEST_F(BarsTest, SliderPageStepsAgainOnceTheRepeatTimeHasPassed) {
    ASSERT_EQ(driver.SetLong(test_tags::CONTRAST, 0, CONTRAST_START), 0);
    Sleep(SLIDER_PAGE_REPEAT_MS);
    const int32_t answer = Run(TEST_BARS_DIALOG, TEST_BARS_CAPTION, 0, [&](HWND dialog) {
        Scroll(dialog, IDC_TEST_SLIDER, WM_HSCROLL, TB_PAGEDOWN);
        Sleep(2 * SLIDER_PAGE_REPEAT_MS);
        Scroll(dialog, IDC_TEST_SLIDER, WM_HSCROLL, TB_PAGEDOWN);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Long(test_tags::CONTRAST), CONTRAST_START + 2 * 32);
}

BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
    char text[64] = "";
    GetWindowTextA(child, text, sizeof text);
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0) reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    return TRUE;
}

TEST_F(BarsTest, SliderLabelsItsEndsAndEveryTickByTheTickDistance) {
    std::vector<std::string> labels;
    const int32_t answer = Run(TEST_BARS_DIALOG, TEST_BARS_CAPTION, 0, [&](HWND dialog) {
        EnumChildWindows(GetDlgItem(dialog, IDC_TEST_SLIDER), CollectText, reinterpret_cast<LPARAM>(&labels));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    std::sort(labels.begin(), labels.end());
    // The ends, and the seven ticks between them at 32, 64 ... 224 (not at 8, 16 ... 56: "@8"
    // counts the ticks, it is no distance).
    const std::vector<std::string> expected = {"0", "128", "160", "192", "224", "255", "32", "64", "96"};
    EXPECT_EQ(labels, expected);
}

}  // namespace

namespace {

using namespace dialogs;

class ControlsCountsTest : public DialogTest {};

// The slider's trackbar, labels and common-controls library and the push buttons' windows all
// go with their dialog.
TEST_F(ControlsCountsTest, OpeningAndClosingTheBarsAndPushDialogsKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](const char* name, const char* caption) {
        return Run(name, caption, 0, [](HWND dialog) { Click(dialog, IDCANCEL); });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; i += 2) {
        ASSERT_EQ(openAndClose(TEST_BARS_DIALOG, TEST_BARS_CAPTION), 0);
        ASSERT_EQ(openAndClose(TEST_PUSH_FUNCS_DIALOG, TEST_PUSH_FUNCS_CAPTION), 0);
    }
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(openAndClose(TEST_BARS_DIALOG, TEST_BARS_CAPTION), 0) << "run " << i;
        ASSERT_EQ(openAndClose(TEST_PUSH_FUNCS_DIALOG, TEST_PUSH_FUNCS_CAPTION), 0) << "run " << i;
    }
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

}  // namespace
