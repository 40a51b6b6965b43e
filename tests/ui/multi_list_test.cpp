// The multi-select lists in a real dialog of the test driver: their items as the tag's texts,
// clicks and the space key as the parent hears of them, and the marks drawn from the tag's bits.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "list_input.h"
#include "testdriver/lists.h"

namespace {

using namespace dialogs;
using Marks = std::vector<bool>;

// The list view tells its parent, the control window, of a click on an item.
void ClickItem(HWND dialog, int id, int item) {
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = ListViewOf(dialog, id);
    click.hdr.code = NM_CLICK;
    click.iItem = item;
    SendMessageA(Control(dialog, id), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
}

void PressSpace(HWND dialog, int id) {
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = ListViewOf(dialog, id);
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = VK_SPACE;
    SendMessageA(Control(dialog, id), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&key));
}

// The items drawn marked: filled with the highlight colour (read near the row's right end,
// where no text reaches).
Marks MarksOf(HWND view) {
    const ClientPicture picture(view);
    Marks marks;
    for (int row = 0; row < RowCount(view); ++row) {
        const RECT rect = RowRect(view, row);
        marks.push_back(picture.At(rect.right - 3, (rect.top + rect.bottom) / 2) ==
                        GetSysColor(COLOR_HIGHLIGHT));
    }
    return marks;
}

class MultiListDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::LIST_MARK_COUNT, 0, 5), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_MARKS, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_FLAGS, 0, 0), 0);
    }
    int32_t RunMarks(const std::function<void(HWND)>& drive) {
        return Run(TEST_MARKS_DIALOG, TEST_MARKS_CAPTION, 0, drive);
    }
};

TEST_F(MultiListDialogTest, TheItemsAreTheTagsTextsUpToThirtyOne) {
    for (const int32_t count : {5, 40}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_MARK_COUNT, 0, count), 0);
        std::vector<std::string> rows;
        ASSERT_EQ(RunMarks([&](HWND dialog) {
                      rows = RowTexts(ListViewOf(dialog, IDC_LIST_MARKS));
                      Click(dialog, IDCANCEL);
                  }),
                  0);
        std::vector<std::string> expected;
        for (int i = 1; i <= std::min(count, 31); ++i) expected.push_back("Mark " + std::to_string(i));
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(MultiListDialogTest, ClicksAndSpaceToggleTheBitsAndTheLastMarkStaysWhereZeroIsNoChoice) {
    const struct {
        const char* name;
        int id;
        int item;     // clicked, or -1 for the space key
        Marks marks;  // drawn afterwards
    } steps[] = {
        {"AddThird", IDC_LIST_MARKS, 2, {true, false, true, false, false}},    // 1 | 4 = 5
        {"DropFirst", IDC_LIST_MARKS, 0, {false, false, true, false, false}},  // 4
        // Marks start at 1: the last mark cannot go.
        {"LastStays", IDC_LIST_MARKS, 2, {false, false, true, false, false}},
        {"FlagFourth", IDC_LIST_FLAGS, 3, {false, false, false, true, false}},  // 8
        // Flags may be 0.
        {"FlagCleared", IDC_LIST_FLAGS, 3, {false, false, false, false, false}},
        // Space toggles the item the list view shows focused: the first.
        {"SpaceOnFirst", IDC_LIST_FLAGS, -1, {true, false, false, false, false}},  // 1
    };
    std::vector<Marks> shown;
    ASSERT_EQ(RunMarks([&](HWND dialog) {
                  for (const auto& step : steps) {
                      if (step.item >= 0) {
                          ClickItem(dialog, step.id, step.item);
                      } else {
                          PressSpace(dialog, step.id);
                      }
                      shown.push_back(MarksOf(ListViewOf(dialog, step.id)));
                  }
                  Click(dialog, IDOK);
              }),
              0);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(shown[i], steps[i].marks);
    }
    EXPECT_EQ(Long(test_tags::LIST_MARKS), 4);
    EXPECT_EQ(Long(test_tags::LIST_FLAGS), 1);
}

}  // namespace
