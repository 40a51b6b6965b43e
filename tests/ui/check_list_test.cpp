// The check list of image windows in a real dialog of the test driver: its boxes as their tags
// stand, read from its pixels, clicks on the boxes and selections of rows as a user makes them,
// the keys that move the selection, and the list box of the selected window's image mode.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "list_input.h"
#include "testdriver/lists.h"

namespace {

using namespace dialogs;
using Images = std::vector<int>;

constexpr int ROW_FRONT_FIRST = 0;
constexpr int ROW_FRONT_SECOND = 1;
constexpr int ROW_BACK_FIRST = 2;
constexpr int ROW_BACK_SECOND = 3;

class CheckListDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::LIST_SCAN_TYPE, 0, 3), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_PAPER_SOURCE, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_FRONT_IMAGE, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_BACK_IMAGE, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_FRONT_SECOND, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(test_tags::LIST_BACK_SECOND, 0, 0), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::LIST_WINDOWS, "Front Image #1"), 0);
    }
    std::string Text(uint16_t tag) {
        std::string text;
        return driver.GetAscii(tag, text) == 0 ? text : "(failed)";
    }
    int32_t RunWindows(const std::function<void(HWND)>& drive) {
        return Run(TEST_WINDOW_LIST_DIALOG, TEST_WINDOW_LIST_CAPTION, 0, drive);
    }
};

TEST_F(CheckListDialogTest, TheRowsAreTheWindowsAndTheirBoxesShowTheSwitches) {
    std::vector<std::string> rows;
    Images images;
    int selected = -2;
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  const HWND view = ListViewOf(dialog, IDC_LIST_WINDOWS);
                  rows = RowTexts(view);
                  images = CheckImagesOf(view);
                  selected = SelectedRow(view);
                  Click(dialog, IDCANCEL);
              }),
              0);
    EXPECT_EQ(rows, (std::vector<std::string>{"Front Image #1", "Front Image #2", "Back Image #1",
                                              "Back Image #2"}));
    // From the feeder: the front's first window is on and the only choice (fixed, checked);
    // its second needs a grey or colour front (disabled); the back's first is off; its second
    // needs the first (disabled).
    EXPECT_EQ(images, (Images{5, 2, 0, 2}));
    EXPECT_EQ(selected, ROW_FRONT_FIRST);
}

TEST_F(CheckListDialogTest, AClickOnABoxTogglesItsWindowAndEveryBoxFollows) {
    const struct {
        const char* name;
        int row;
        Images images;  // afterwards
    } steps[] = {
        // The back's first window on: both sides are scanned, and the front may go off.
        {"BackOn", ROW_BACK_FIRST, {1, 2, 1, 2}},
        // The front off: the back alone.
        {"FrontOff", ROW_FRONT_FIRST, {0, 2, 1, 2}},
        // A disabled window's box takes no click.
        {"DisabledSecond", ROW_FRONT_SECOND, {0, 2, 1, 2}},
        // The one window left cannot go: the back stays on.
        {"LastWindowStays", ROW_BACK_FIRST, {0, 2, 1, 2}},
        {"FrontOn", ROW_FRONT_FIRST, {1, 2, 1, 2}},
    };
    std::vector<Images> shown;
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  const HWND view = ListViewOf(dialog, IDC_LIST_WINDOWS);
                  for (const auto& step : steps) {
                      ClickCheckBox(view, step.row);
                      shown.push_back(CheckImagesOf(view));
                  }
                  Click(dialog, IDOK);
              }),
              0);
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        EXPECT_EQ(shown[i], steps[i].images);
    }
    EXPECT_EQ(Long(test_tags::LIST_SCAN_TYPE), 4);  // duplex
    EXPECT_EQ(Long(test_tags::LIST_BACK_FIRST), 1);
}

TEST_F(CheckListDialogTest, ClickingTheBackImageMakesTheScanDuplexAndCancelPutsItBack) {
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  ClickCheckBox(ListViewOf(dialog, IDC_LIST_WINDOWS), ROW_BACK_FIRST);
                  Click(dialog, IDCANCEL);
              }),
              0);
    EXPECT_EQ(Long(test_tags::LIST_SCAN_TYPE), 3);
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  ClickCheckBox(ListViewOf(dialog, IDC_LIST_WINDOWS), ROW_BACK_FIRST);
                  Click(dialog, IDOK);
              }),
              0);
    EXPECT_EQ(Long(test_tags::LIST_SCAN_TYPE), 4);
}

TEST_F(CheckListDialogTest, SelectingARowWritesItsWindowAndTheImageModeListFollows) {
    ASSERT_EQ(driver.SetLong(test_tags::LIST_SCAN_TYPE, 0, 4), 0);
    ASSERT_EQ(driver.SetLong(test_tags::LIST_FRONT_IMAGE, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::LIST_BACK_IMAGE, 0, 2), 0);
    const struct {
        const char* name;
        int row;                         // selected, or -1
        const char* mode;                // picked in the image mode list afterwards, or null
        int selected;                    // the check list's selected row afterwards
        std::vector<std::string> modes;  // the image mode list's items
        const char* modeShown;           // and its selection
        Images images;
    } steps[] = {
        {"BackFirst",
         ROW_BACK_FIRST,
         nullptr,
         ROW_BACK_FIRST,
         {"Black and White", "Gray", "Color", "Auto Color Detection"},
         "Color",
         {1, 2, 1, 0}},
        // Grey keeps the back's second window possible.
        {"BackGrey",
         -1,
         "Gray",
         ROW_BACK_FIRST,
         {"Black and White", "Gray", "Color", "Auto Color Detection"},
         "Gray",
         {1, 2, 1, 0}},
        // Bitonal does not.
        {"BackBitonal",
         -1,
         "Black and White",
         ROW_BACK_FIRST,
         {"Black and White", "Gray", "Color", "Auto Color Detection"},
         "Black and White",
         {1, 2, 1, 2}},
        // A row whose window is disabled cannot be selected: the selection goes back.
        {"DisabledRow",
         ROW_FRONT_SECOND,
         nullptr,
         ROW_BACK_FIRST,
         {"Black and White", "Gray", "Color", "Auto Color Detection"},
         "Black and White",
         {1, 2, 1, 2}},
        {"FrontFirst",
         ROW_FRONT_FIRST,
         "Gray",
         ROW_FRONT_FIRST,
         {"Black and White", "Gray", "Color", "Auto Color Detection"},
         "Gray",
         {1, 0, 1, 2}},
        // A second window is bitonal only.
        {"FrontSecond",
         ROW_FRONT_SECOND,
         nullptr,
         ROW_FRONT_SECOND,
         {"Black and White"},
         "Black and White",
         {1, 0, 1, 2}},
    };
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  const HWND view = ListViewOf(dialog, IDC_LIST_WINDOWS);
                  const HWND modes = ListOf(dialog, IDC_LIST_IMAGE_MODE);
                  for (const auto& step : steps) {
                      SCOPED_TRACE(step.name);
                      if (step.row >= 0) SelectRow(view, step.row);
                      if (step.mode) {
                          EXPECT_TRUE(ListPick(dialog, IDC_LIST_IMAGE_MODE, step.mode));
                      }
                      EXPECT_EQ(SelectedRow(view), step.selected);
                      EXPECT_EQ(ListItems(modes), step.modes);
                      EXPECT_EQ(ListSelected(modes), step.modeShown);
                      EXPECT_EQ(CheckImagesOf(view), step.images);
                  }
                  Click(dialog, IDOK);
              }),
              0);
    EXPECT_EQ(Text(test_tags::LIST_WINDOWS), "Front Image #2");
    EXPECT_EQ(Long(test_tags::LIST_FRONT_IMAGE), 1);
    EXPECT_EQ(Long(test_tags::LIST_BACK_IMAGE), 0);
}

TEST_F(CheckListDialogTest, KeysMoveOverDisabledRowsAndSpaceToggles) {
    ASSERT_EQ(driver.SetLong(test_tags::LIST_SCAN_TYPE, 0, 4), 0);
    // Both second windows are disabled: the keys pass them by.
    const struct {
        WPARAM key;
        int selected;  // afterwards
    } keys[] = {
        {VK_DOWN, ROW_BACK_FIRST},
        {VK_DOWN, ROW_BACK_FIRST},
        {VK_UP, ROW_FRONT_FIRST},
        {VK_END, ROW_BACK_FIRST},
        {VK_HOME, ROW_FRONT_FIRST},
        {VK_NEXT, ROW_BACK_FIRST},
        {VK_PRIOR, ROW_FRONT_FIRST},
        // Space toggles the row at the selection mark: the front goes off.
        {VK_SPACE, ROW_FRONT_FIRST},
    };
    std::vector<int> selected;
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  const HWND view = ListViewOf(dialog, IDC_LIST_WINDOWS);
                  for (const auto& k : keys) {
                      PressKey(view, k.key);
                      selected.push_back(SelectedRow(view));
                  }
                  Click(dialog, IDOK);
              }),
              0);
    std::vector<int> expected;
    for (const auto& k : keys) expected.push_back(k.selected);
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(Text(test_tags::LIST_WINDOWS), "Front Image #1");
    EXPECT_EQ(Long(test_tags::LIST_SCAN_TYPE), 6);  // the back alone
}

TEST_F(CheckListDialogTest, AValueTypedOnThePageIsKeptWhenTheWindowChanges) {
    ASSERT_EQ(driver.SetLong(test_tags::LIST_SCAN_TYPE, 0, 4), 0);
    ASSERT_EQ(driver.SetLong(test_tags::LIST_MARK_COUNT, 0, 5), 0);
    ASSERT_EQ(RunWindows([&](HWND dialog) {
                  const HWND field = EditOf(dialog, IDC_LIST_COUNT_EDIT);
                  FocusControl(dialog, Control(dialog, IDC_LIST_COUNT_EDIT));
                  SelectAll(field);
                  TypeInto(field, "12");
                  SelectRow(ListViewOf(dialog, IDC_LIST_WINDOWS), ROW_BACK_FIRST);
                  Click(dialog, IDOK);
              }),
              0);
    EXPECT_EQ(Long(test_tags::LIST_MARK_COUNT), 12);
    EXPECT_EQ(Text(test_tags::LIST_WINDOWS), "Back Image #1");
}

// The strip of checkimages/checklist.bmp: each image one colour, in the strip's order, colours
// that the 16 colours of a loaded strip keep as they are.
constexpr COLORREF kStripColours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                      RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255)};
// The middle of a row's image.
constexpr POINT IMAGE_MIDDLE = {8, 8};

// The strip's images the rows show, by their colours; -1 for a colour of none.
Images StripImagesOf(HWND view) {
    const ClientPicture picture(view);
    Images images;
    for (int row = 0; row < RowCount(view); ++row) {
        const RECT rect = RowRect(view, row, LVIR_LABEL);
        const COLORREF colour =
            picture.At(rect.left + check_box_picture::IMAGE_INDENT + IMAGE_MIDDLE.x, rect.top + IMAGE_MIDDLE.y);
        const auto found = std::find(std::begin(kStripColours), std::end(kStripColours), colour);
        images.push_back(
            found == std::end(kStripColours) ? -1 : static_cast<int>(found - std::begin(kStripColours)));
    }
    return images;
}

// A copy of the picture library for the life of the scope.
class LibraryCopy {
public:
    explicit LibraryCopy(std::string path) : m_path(std::move(path)) {
        m_copied = CopyFileA(CHECK_IMAGES_DLL, m_path.c_str(), FALSE) != FALSE;
    }
    ~LibraryCopy() { DeleteFileA(m_path.c_str()); }
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;
    bool Copied() const { return m_copied; }

private:
    std::string m_path;
    bool m_copied = false;
};

std::string CurrentFolder() {
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

TEST_F(CheckListDialogTest, TheBoxesComeFromTheLibraryBesideTheDriverAndNeverFromTheCurrentFolder) {
    const struct {
        const char* name;
        std::string copy;  // where a copy of the library lies, or empty
        bool strip;        // the rows show the library's images, else the ones drawn
    } cases[] = {
        {"None", "", false},
        {"CurrentFolder", CurrentFolder() + "\\qd1.dll", false},
        {"DriverFolder", StagePath("qd1.dll"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LibraryCopy> copy;
        if (!c.copy.empty()) {
            copy = std::make_unique<LibraryCopy>(c.copy);
            ASSERT_TRUE(copy->Copied());
        }
        Images drawn, strip;
        ASSERT_EQ(RunWindows([&](HWND dialog) {
                      const HWND view = ListViewOf(dialog, IDC_LIST_WINDOWS);
                      drawn = CheckImagesOf(view);
                      strip = StripImagesOf(view);
                      Click(dialog, IDCANCEL);
                  }),
                  0);
        // The feeder's boxes: fixed and checked, disabled, clear, disabled.
        const Images expected{5, 2, 0, 2};
        EXPECT_EQ(c.strip ? strip : drawn, expected);
        EXPECT_EQ(c.strip ? drawn : strip, Images(4, -1));
    }
}

}  // namespace
