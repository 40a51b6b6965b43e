// Editing the scan areas on the preview, as a user does it: presses, drags and releases posted to
// the image window, keys posted to the preview control, then OK and the tags as a host reads
// them. The scan-area driver has a letter page at 300 dpi (2550 x 3300 scan pixels), two areas
// a side and two sub-areas an area, so that what this model's tags never reach is driven too.

#include <windows.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "control_input.h"
#include "dialog_test.h"
#include "paint_recorder.h"
#include "screen_pixels.h"
#include "testdriver/area_dialogs.h"
#include "testdriver/zoom_areas.h"

namespace {

using namespace dialogs;

constexpr int32_t PAGE_WIDTH = 2550;
constexpr int32_t PAGE_LENGTH = 3300;
constexpr int32_t DPI = 300;
constexpr int32_t DIALOG_FLAG_PREVIEW_IMAGE = 0x08;
constexpr int32_t DIALOG_FLAG_IMAGE_ONLY = 0x8000;
// In pixels of the image window, so its size on the page depends on how large the preview is
// shown.
constexpr int32_t SMALLEST_SIDE = 8;
// In scan pixels, unlike the smallest side above.
constexpr int32_t INSERT_INSET = 20;

// Sets a variable of this process for as long as the object lives. The end removes the variable
// and does not bring back an earlier value. Only the pointer to the name is kept, so the name must
// outlive the object, as a constant does.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : m_name(name) {
        SetEnvironmentVariableA(name, value);
    }
    ~EnvironmentSetting() { SetEnvironmentVariableA(m_name, nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const char* m_name;
};

// The preview as the test found it: the image window and its client size, the control that
// takes the keys, and the conversions of the page to the window.
struct Preview {
    HWND dialog = nullptr;
    HWND control = nullptr;
    HWND image = nullptr;
    int32_t cw = 0;
    int32_t ch = 0;

    // Adding half the divisor rounds to the nearest pixel. The way to the window loses detail: in
    // a window 255 pixels wide, scan columns 300 and 304 both become 30, and ScanX(30) gives 300.
    // Expected positions are therefore worked out from window pixels and not from the scan
    // position plus a scaled distance.
    int32_t WindowX(int32_t scan) const { return (cw * scan + PAGE_WIDTH / 2) / PAGE_WIDTH; }
    int32_t WindowY(int32_t scan) const { return (ch * scan + PAGE_LENGTH / 2) / PAGE_LENGTH; }
    // Divides by the client size, so it must not be used before Edit has found the image window to
    // be larger than zero.
    int32_t ScanX(int32_t window) const { return (PAGE_WIDTH * window + cw / 2) / cw; }
    int32_t ScanY(int32_t window) const { return (PAGE_LENGTH * window + ch / 2) / ch; }
    RECT Frame(const RECT& scan) const {
        return {WindowX(scan.left), WindowY(scan.top), WindowX(scan.right), WindowY(scan.bottom)};
    }

    void Press(POINT p, WPARAM keys = 0) const { Post(WM_LBUTTONDOWN, MK_LBUTTON | keys, p); }
    // The button flag is what makes a move a drag; Hover sends the same message without it.
    // Release likewise passes no keys, since the button is up by then.
    void DragTo(POINT p, WPARAM keys = 0) const { Post(WM_MOUSEMOVE, MK_LBUTTON | keys, p); }
    void Release(POINT p) const { Post(WM_LBUTTONUP, 0, p); }
    void Hover(POINT p) const { Post(WM_MOUSEMOVE, 0, p); }
    // Keys go to the preview control, the mouse messages to the image window inside it.
    void Key(UINT key) const {
        PostMessageA(control, WM_KEYDOWN, key, 0);
        PostMessageA(control, WM_KEYUP, key, 0);
    }
    // Key messages, unlike mouse messages, carry no modifier flags, so Shift is sent as a key of
    // its own that goes down before the key and up after it.
    void ShiftKey(UINT key) const {
        PostMessageA(control, WM_KEYDOWN, VK_SHIFT, 0);
        Key(key);
        PostMessageA(control, WM_KEYUP, VK_SHIFT, 0);
    }
    void Post(UINT message, WPARAM keys, POINT p) const {
        // The casts keep the low 16 bits of each coordinate, so a point left of or above the
        // window, such as -20, survives when it is read back as a signed value.
        PostMessageA(image, message, keys, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
};

// The middle of a frame, which is clear of the handles on its border, so a press there moves the
// area instead of resizing it.
POINT Inside(const RECT& frame) { return {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}; }

class AreaEditingTest : public DialogTest {
protected:
    // One area a side, each the whole page without sub-areas, in inches, unsnapped.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_BACK, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::UNITS, 0, 1), 0);
        ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
        ASSERT_EQ(driver.SetAscii(test_tags::PAGE_SIZE, "Letter"), 0);
        // The loop goes from the last back area through 0, both sides, to the last front area, so
        // areas beyond the current counts are reset as well and cannot bring in values from
        // elsewhere.
        for (int32_t area = -test_tags::AREA_DRIVER_AREAS_A_SIDE; area <= test_tags::AREA_DRIVER_AREAS_A_SIDE;
             ++area) {
            SetArea(area, 0, {0, 0, PAGE_WIDTH, PAGE_LENGTH});
            // The count belongs to the area selected, so it has to follow the SetArea call that
            // selects it.
            ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW_COUNT, 0, 0), 0);
        }
        Select(1);
    }

    // An area (or sub-area) in scan pixels, written as the host writes inches.
    void SetArea(int32_t area, int32_t subArea, const RECT& scan) {
        // Window and sub-window come first because the inch tags address whatever is selected, and
        // the selection stays on this area afterwards. Positions are passed as scan pixels over
        // 300, so 300 means one inch. A failed assertion leaves only this helper; the test goes
        // on.
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, area), 0);
        ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW, 0, subArea), 0);
        ASSERT_EQ(driver.SetRational(test_tags::X_POSITION_INCH, 0, {scan.left, DPI}), 0);
        ASSERT_EQ(driver.SetRational(test_tags::Y_POSITION_INCH, 0, {scan.top, DPI}), 0);
        ASSERT_EQ(driver.SetRational(test_tags::IMAGE_WIDTH_INCH, 0, {scan.right - scan.left, DPI}), 0);
        ASSERT_EQ(driver.SetRational(test_tags::IMAGE_LENGTH_INCH, 0, {scan.bottom - scan.top, DPI}), 0);
    }
    // The area's rectangle in scan pixels from its pixel tags; selects it.
    RECT AreaPixels(int32_t area, int32_t subArea = 0) {
        // Reading an area moves the selection. Tests that check the current area must therefore
        // read WINDOW before they call this.
        driver.SetLong(test_tags::WINDOW, 0, area);
        driver.SetLong(test_tags::SUB_WINDOW, 0, subArea);
        const int32_t x = Long(test_tags::XPOSITION), y = Long(test_tags::YPOSITION);
        return {x, y, x + Long(test_tags::IMAGE_WIDTH), y + Long(test_tags::IMAGE_LENGTH)};
    }
    void Select(int32_t area) {
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, area), 0);
        // Sub-window 0 stands for the area itself.
        ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW, 0, 0), 0);
    }

    // Opens the template, lets `act` drive the preview, then presses `button`; the dialog's answer.
    int32_t Edit(const std::function<void(const Preview&)>& act, const char* name = TEST_AREAS_DIALOG,
                 const char* caption = TEST_AREAS_CAPTION, int32_t flags = DIALOG_FLAG_PREVIEW_IMAGE,
                 int button = IDOK) {
        // Run opens the dialog and calls back with its handle. The input is mostly posted, so it
        // waits in the queue in the order `act` gave it, and the closing click comes behind it.
        return Run(name, caption, flags, [&](HWND dialog) {
            Preview preview;
            preview.dialog = dialog;
            preview.control = GetDlgItem(dialog, IDC_TEST_AREA_PREVIEW);
            preview.image = FindWindowExA(preview.control, nullptr, "SDKPrevImg", nullptr);
            RECT client{};
            GetClientRect(preview.image, &client);
            preview.cw = client.right;
            preview.ch = client.bottom;
            // Without an image window the conversions would divide by zero, so the test fails here
            // and `act` is not called.
            if (preview.image && preview.cw > 0 && preview.ch > 0) {
                act(preview);
            } else {
                ADD_FAILURE() << "no image window to drive";
            }
            // Posted whether or not `act` ran, because the dialog has to be closed for Run to
            // return.
            PostClick(dialog, button);
        });
    }

    // Being a member, it sets the variable before SetUp runs and removes it when the fixture is
    // destroyed.
    EnvironmentSetting areaDriver{test_tags::AREA_DRIVER_VARIABLE, "1"};
};

// A 4 x 5 inch area at (1, 1) inch.
const RECT kArea{300, 300, 1500, 1800};

TEST_F(AreaEditingTest, ADragMovesTheAreaByThePointerAndKeepsItsSize) {
    for (const int32_t snap : {0, 1}) {
        SCOPED_TRACE(snap ? "snapped to eighths" : "exact");
        ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, snap), 0);
        ASSERT_EQ(driver.SetLong(test_tags::UNITS, 0, 1), 0);
        SetArea(1, 0, kArea);
        int32_t left = 0, top = 0;
        ASSERT_EQ(Edit([&](const Preview& p) {
                      const RECT frame = p.Frame(kArea);
                      const POINT grab = Inside(frame);
                      p.Press(grab);
                      p.DragTo({grab.x + 10, grab.y + 13});
                      p.Release({grab.x + 10, grab.y + 13});
                      // The new position is the frame's window pixel plus the drag, converted
                      // once. With a window 255 wide the frame starts at 30, and 30 + 10 = 40
                      // gives column 400.
                      left = p.ScanX(frame.left + 10);
                      top = p.ScanY(frame.top + 13);
                  }),
                  0);
        const RECT moved = AreaPixels(1);
        if (snap) {
            // The nearest eighth of an inch, as pixels again.
            left = ((DPI / 2 + left * 8) / DPI) * DPI / 8;
            // For an edge at 400 this is (150 + 3200) / 300 = 11 eighths, and 11 * 300 / 8 = 412,
            // the half pixel being cut off.
            top = ((DPI / 2 + top * 8) / DPI) * DPI / 8;
        }
        EXPECT_EQ(moved.left, left);
        EXPECT_EQ(moved.top, top);
        // A move must not change the size through rounding: 1500 - 300 = 1200 and 1800 - 300 =
        // 1500. Both are whole eighths of an inch, so the same numbers hold with snapping.
        EXPECT_EQ(moved.right - moved.left, 1200);
        EXPECT_EQ(moved.bottom - moved.top, 1500);
    }
}

TEST_F(AreaEditingTest, CancelPutsTheDraggedAreaBack) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    ASSERT_EQ(Edit(
                  [&](const Preview& p) {
                      const POINT grab = Inside(p.Frame(kArea));
                      p.Press(grab);
                      p.DragTo({grab.x + 30, grab.y + 30});
                      p.Release({grab.x + 30, grab.y + 30});
                  },
                  TEST_AREAS_DIALOG, TEST_AREAS_CAPTION, DIALOG_FLAG_PREVIEW_IMAGE, IDCANCEL),
              0);
    const RECT back = AreaPixels(1);
    // The comparison is exact: an area put back from window pixels could be off by a few scan
    // pixels, so the old values themselves have to return.
    EXPECT_TRUE(EqualRect(&back, &kArea)) << back.left << "," << back.top;
}

TEST_F(AreaEditingTest, DraggedPastTheRightEdgeTheAreaStopsThereWithItsSize) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    int32_t expected = 0;
    ASSERT_EQ(Edit([&](const Preview& p) {
                  const RECT frame = p.Frame(kArea);
                  const POINT grab = Inside(frame);
                  // Two window widths to the right is far outside wherever the press was; the row
                  // stays the same, so only the right limit comes into play.
                  const POINT beyond{grab.x + 2 * p.cw, grab.y};
                  p.Press(grab);
                  p.DragTo(beyond);
                  p.Release(beyond);
                  // Its window frame's right side on the window's edge, then back onto the page.
                  expected = std::min(p.ScanX(p.cw - (frame.right - frame.left)), PAGE_WIDTH - 1200);
              }),
              0);
    const RECT moved = AreaPixels(1);
    // The lower of two limits applies: the frame's right side at the window's edge, and 2550 -
    // 1200 = 1350, beyond which the area would leave the page through rounding.
    EXPECT_EQ(moved.left, expected);
    EXPECT_EQ(moved.right - moved.left, 1200);
    EXPECT_LE(moved.right, PAGE_WIDTH);
}

TEST_F(AreaEditingTest, ResizingPastTheOppositeCornerStopsAtEightPixels) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    RECT expected{};
    ASSERT_EQ(Edit([&](const Preview& p) {
                  const RECT frame = p.Frame(kArea);
                  const POINT corner{frame.left, frame.top};  // on the top-left handle
                  // Beyond the opposite corner by 40 pixels each way. A resize without a limit
                  // would turn the rectangle inside out here.
                  const POINT past{frame.right + 40, frame.bottom + 40};
                  p.Press(corner);
                  p.DragTo(past);
                  p.Release(past);
                  // Eight window pixels turned into scan pixels, rounded by themselves: 80 for a
                  // window 255 wide. The right edge is then left plus width, so it need not equal
                  // the right edge the area had before.
                  const int32_t width = (SMALLEST_SIDE * PAGE_WIDTH + p.cw / 2) / p.cw;
                  const int32_t length = (SMALLEST_SIDE * PAGE_LENGTH + p.ch / 2) / p.ch;
                  const int32_t left = p.ScanX(frame.right - SMALLEST_SIDE);
                  const int32_t top = p.ScanY(frame.bottom - SMALLEST_SIDE);
                  expected = {left, top, left + width, top + length};
              }),
              0);
    const RECT resized = AreaPixels(1);
    EXPECT_EQ(resized.left, expected.left);
    EXPECT_EQ(resized.top, expected.top);
    EXPECT_EQ(resized.right, expected.right);
    EXPECT_EQ(resized.bottom, expected.bottom);
}

TEST_F(AreaEditingTest, AShiftBandBecomesTheNextFreeAreaAndIsCurrent) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    Select(1);
    RECT band{};
    ASSERT_EQ(Edit([&](const Preview& p) {
                  const POINT from{20, 20}, to{60, 80};
                  p.Press(from, MK_SHIFT);
                  p.DragTo(to, MK_SHIFT);
                  p.Release(to);
                  // Origin and size are converted separately: the band is 40 x 60 window pixels,
                  // and its right edge is ScanX(20) + ScanX(40), which can differ by a pixel from
                  // ScanX(60).
                  band = {p.ScanX(20), p.ScanY(20), p.ScanX(20) + std::min(PAGE_WIDTH, p.ScanX(40)),
                          p.ScanY(20) + std::min(PAGE_LENGTH, p.ScanY(60))};
              }),
              0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 2) << "one front and one back: the front grows";
    // Has to be read before AreaPixels(2), which would select area 2 itself and make the check
    // pass in any case.
    EXPECT_EQ(Long(test_tags::WINDOW), 2) << "the new area is the current one";
    const RECT made = AreaPixels(2);
    EXPECT_EQ(made.left, band.left);
    EXPECT_EQ(made.top, band.top);
    EXPECT_EQ(made.right, band.right);
    EXPECT_EQ(made.bottom, band.bottom);
}

TEST_F(AreaEditingTest, AClickWithoutAMoveEndsAtTheNextPaintSoThatTheNextPressStartsAfresh) {
    Select(1);
    ASSERT_EQ(Edit([&](const Preview& p) {
                  const POINT grab = Inside(p.Frame(kArea));
                  p.Press(grab);
                  p.Release(grab);
                  // The paint that ends the press comes once the window has nothing else to do.
                  Sleep(300);
                  // A band can start only if the click before it is over, so the count of 2 at the
                  // end shows that the click was closed without any move.
                  p.Press({20, 20}, MK_SHIFT);
                  p.DragTo({60, 80}, MK_SHIFT);
                  p.Release({60, 80});
              }),
              0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 2) << "the band after the click made an area";
}

// The page chosen while the dialog is open has no size: the image keeps its pixels, but there is
// no page to show the areas on.
TEST_F(AreaEditingTest, APageOfNoSizeShowsNoAreasAndTheMouseChangesNothing) {
    SetArea(1, 0, kArea);
    ASSERT_EQ(Edit([&](const Preview& p) {
                  // A failed assertion leaves the lambda only; Edit still posts the OK click, so
                  // the dialog closes.
                  ASSERT_TRUE(Pick(p.dialog, IDC_TEST_AREA_PAGE_SIZE, test_tags::AREA_DRIVER_EMPTY_PAGE));
                  // Preview converts with the letter page's constants, so the press lands where
                  // the area was shown before the page lost its size.
                  const POINT grab = Inside(p.Frame(kArea));
                  p.Press(grab);
                  p.DragTo({grab.x + 30, grab.y + 30});
                  p.Release({grab.x + 30, grab.y + 30});
                  p.Press({20, 20}, MK_SHIFT);
                  p.DragTo({60, 80}, MK_SHIFT);
                  p.Release({60, 80});
                  InvalidateRect(p.image, nullptr, FALSE);
                  // Forces a paint at once, while the page still has no size. Left in the queue,
                  // the paint might never run before the dialog closes.
                  UpdateWindow(p.image);
              }),
              0);
    const RECT same = AreaPixels(1);
    EXPECT_TRUE(EqualRect(&same, &kArea));
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 1);
}

TEST_F(AreaEditingTest, AShiftClickMakesNothingWhileBothSidesAreCurrentOrTheSidesAreFull) {
    const struct {
        const char* name;
        // Two reasons to refuse: with window 0 it is open which side should grow, and with two
        // areas on each side there is no room left.
        int32_t window, front, back;
    } cases[] = {{"both sides", 0, 1, 1}, {"full", 1, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, c.front), 0);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_BACK, 0, c.back), 0);
        // Selected after the counts are set, since the counts decide which areas exist.
        Select(c.window);
        ASSERT_EQ(Edit([&](const Preview& p) {
                      p.Press({20, 20}, MK_SHIFT);
                      p.DragTo({60, 80}, MK_SHIFT);
                      p.Release({60, 80});
                  }),
                  0);
        EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), c.front);
        EXPECT_EQ(Long(test_tags::WINDOW_COUNT_BACK), c.back);
    }
}

TEST_F(AreaEditingTest, AClickWhereAreasOverlapSelectsTheSmallestAndOfEqualOnesTheLater) {
    // Lies in both overlapping areas in each row. The larger ones are 1800 scan pixels a side, the
    // smaller ones 600, and the equal ones 1200.
    const POINT scanPoint{1200, 1200};
    const struct {
        const char* name;
        RECT second, back;
        int32_t selected;
    } cases[] = {
        {"the back is smaller", {300, 300, 2100, 2100}, {900, 900, 1500, 1500}, -1},
        {"the second front is smaller", {900, 900, 1500, 1500}, {300, 300, 2100, 2100}, 2},
        {"equal: the back, listed later", {600, 600, 1800, 1800}, {600, 600, 1800, 1800}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 2), 0);
        // Moves the first front area out of the way, so that only the second front and the back
        // lie under the click.
        SetArea(1, 0, {0, 0, 300, 300});
        SetArea(2, 0, c.second);
        SetArea(-1, 0, c.back);
        // Area 1 is the expected answer in no row, so a click that selects nothing cannot pass.
        Select(1);
        ASSERT_EQ(Edit([&](const Preview& p) {
                      const POINT at{p.WindowX(scanPoint.x), p.WindowY(scanPoint.y)};
                      p.Press(at);
                      p.Release(at);
                  }),
                  0);
        EXPECT_EQ(Long(test_tags::WINDOW), c.selected);
    }
}

TEST_F(AreaEditingTest, CtrlOnTheOtherSidesAreaMakesBothSidesCurrentFromTheFirstAreaOnly) {
    // The two rectangles do not touch, so the press on the back cannot hit a front area.
    const RECT front{0, 0, 600, 600}, back{1200, 1200, 1800, 1800};
    const struct {
        const char* name;
        // Window 0 means both sides. In the second row front area 2 stays current: Ctrl neither
        // joins the sides nor switches to the back.
        int32_t current, fronts, window;
    } cases[] = {{"front 1 to both", 1, 1, 0}, {"front 2 stays", 2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, c.fronts), 0);
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_BACK, 0, 1), 0);
        SetArea(1, 0, front);
        SetArea(2, 0, front);
        SetArea(-1, 0, back);
        Select(c.current);
        ASSERT_EQ(Edit([&](const Preview& p) {
                      const POINT onBack = Inside(p.Frame(back));
                      p.Press(onBack, MK_CONTROL);
                      p.Release(onBack);
                  }),
                  0);
        EXPECT_EQ(Long(test_tags::WINDOW), c.window);
    }
}

TEST_F(AreaEditingTest, InsertAddsAnAreaInsideTheCurrentOneAndDeleteTakesTheLastAway) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_INSERT); }), 0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 2);
    EXPECT_EQ(Long(test_tags::WINDOW), 2);
    const RECT inner = AreaPixels(2);
    // The inset applies to each side: the left goes from 300 to 320, the bottom from 1800 to 1780.
    EXPECT_EQ(inner.left, kArea.left + INSERT_INSET);
    EXPECT_EQ(inner.bottom, kArea.bottom - INSERT_INSET);

    // Delete on front area 2 of two: area 1 is current again.
    Select(2);
    ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_DELETE); }), 0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 1);
    EXPECT_EQ(Long(test_tags::WINDOW), 1);

    // Delete on the only front area: the whole page.
    Select(1);
    ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_DELETE); }), 0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 1);
    // A side keeps at least one area, so Delete on the only one resets its rectangle and leaves
    // the count at 1.
    const RECT page = AreaPixels(1);
    EXPECT_EQ(page.left, 0);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.right, PAGE_WIDTH);
    EXPECT_EQ(page.bottom, PAGE_LENGTH);
}

// An area too narrow (or too low) for the inset on both sides gives the new area its own extent on
// that axis, never an inverted one.
TEST_F(AreaEditingTest, InsertOnANarrowAreaKeepsItsExtentOnThatAxis) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    // An inset of 20 on both sides needs more than 40 pixels. Here it would give 620 on the left
    // and 610 on the right, so the width stays 600 to 630 while the length is still inset.
    const RECT narrow{600, 300, 630, 1800};  // 30 scan pixels wide
    SetArea(1, 0, narrow);
    Select(1);
    ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_INSERT); }), 0);
    ASSERT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 2);
    const RECT inner = AreaPixels(2);
    EXPECT_EQ(inner.left, narrow.left);
    EXPECT_EQ(inner.right, narrow.right);
    EXPECT_EQ(inner.top, narrow.top + INSERT_INSET);
    EXPECT_EQ(inner.bottom, narrow.bottom - INSERT_INSET);
}

TEST_F(AreaEditingTest, DeleteBeepsOnAnAreaThatIsNotTheLastOfItsSide) {
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 2), 0);
    Select(1);
    ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_DELETE); }), 0);
    // The beep itself is not observed; the test checks that neither the count nor the current area
    // changed.
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 2);
    EXPECT_EQ(Long(test_tags::WINDOW), 1);
}

TEST_F(AreaEditingTest, ArrowKeysStepFrontThenBackAndBackwardsMirrored) {
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 2), 0);
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_BACK, 0, 2), 0);
    // The areas form a ring: 1, 2, -1, -2 and back to 1. Right and Down step forwards, Left and Up
    // backwards, so four presses either way end where they began.
    const struct {
        int32_t from;
        UINT key;
        int presses;
        int32_t to;
    } cases[] = {
        {1, VK_RIGHT, 1, 2}, {2, VK_DOWN, 1, -1}, {-2, VK_RIGHT, 1, 1},
        {1, VK_LEFT, 1, -2}, {-1, VK_UP, 1, 2},   {1, VK_RIGHT, 4, 1},  // all the way round
        {1, VK_LEFT, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key) + " x" +
                     std::to_string(c.presses));
        Select(c.from);
        ASSERT_EQ(Edit([&](const Preview& p) {
                      for (int i = 0; i < c.presses; ++i) p.Key(c.key);
                  }),
                  0);
        EXPECT_EQ(Long(test_tags::WINDOW), c.to);
    }
}

TEST_F(AreaEditingTest, SubAreasAreInsertedInsideTheirAreaAndTheLastOneDeleted) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW_COUNT, 0, 0), 0);
    Select(1);
    ASSERT_EQ(Edit([](const Preview& p) {
                  p.ShiftKey(VK_INSERT);
                  p.ShiftKey(VK_INSERT);
              }),
              0);
    // The second insert may leave a sub-area selected, so the area itself is selected before its
    // count is read.
    Select(1);
    EXPECT_EQ(Long(test_tags::SUB_WINDOW_COUNT), 3) << "two sub-areas";
    const RECT first = AreaPixels(1, 1);
    // Sub-areas count from their area's corner: the inset alone, 20, is the left edge, and 1200 -
    // 20 = 1180 the right one.
    EXPECT_EQ(first.left, INSERT_INSET) << "relative to its area";
    EXPECT_EQ(first.right, 1200 - INSERT_INSET);

    // Delete takes the current sub-area only when it is the last one.
    for (const auto& [current, count] : {std::pair{1, 3}, std::pair{2, 2}}) {
        // The second pass works on what the first left behind: with sub-area 1 current nothing is
        // deleted and the count stays 3, then with sub-area 2 current it falls to 2.
        SCOPED_TRACE(current);
        Select(1);
        ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW, 0, current), 0);
        ASSERT_EQ(Edit([](const Preview& p) { p.Key(VK_DELETE); }), 0);
        Select(1);
        EXPECT_EQ(Long(test_tags::SUB_WINDOW_COUNT), count);
    }
}

TEST_F(AreaEditingTest, AnAreaMovedOverItsSubAreasKeepsThemInsideIt) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    SetArea(1, 1, {900, 900, 1400, 1700});  // relative: reaches past the area's right and bottom
    Select(1);
    // The count is one more than the number of sub-areas, so 2 stands for one sub-area.
    ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW_COUNT, 0, 2), 0);
    ASSERT_EQ(Edit([](const Preview& p) {
                  const POINT grab = Inside(p.Frame(kArea));
                  p.Press(grab);
                  // The area is 1200 x 1500, and its sub-area reaches to 1400 and 1700, 200 too
                  // far both ways. A drag of five pixels is enough to have it fitted again.
                  p.DragTo({grab.x + 5, grab.y + 5});
                  p.Release({grab.x + 5, grab.y + 5});
              }),
              0);
    const RECT area = AreaPixels(1);
    const RECT sub = AreaPixels(1, 1);
    EXPECT_GE(sub.left, 0);
    EXPECT_LE(sub.right, area.right - area.left);
    EXPECT_LE(sub.bottom, area.bottom - area.top);
}

// A sub-area dragged moves in the paint of its area, which draws a one-pixel black band where it
// goes; once the drag has ended no band is drawn.
TEST_F(AreaEditingTest, ADraggedSubAreaIsDrawnWithABandWhereItGoes) {
    constexpr int SHIFT = 10;
    const RECT subArea{200, 200, 700, 900};  // relative to its area
    SetArea(1, 0, kArea);
    SetArea(1, 1, subArea);
    Select(1);
    ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW_COUNT, 0, 2), 0);
    ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW, 0, 1), 0);
    // Starts as a value that is no colour, so a pixel that was not read cannot pass for the black
    // band.
    COLORREF during = CLR_INVALID, after = CLR_INVALID;
    ASSERT_EQ(Edit([&](const Preview& p) {
                  const RECT area = p.Frame(kArea);
                  RECT frame = p.Frame(subArea);
                  // The sub-area's frame is relative to its area, so it has to be shifted by the
                  // area's window position before it can be pressed.
                  OffsetRect(&frame, area.left, area.top);
                  const POINT grab = Inside(frame);
                  // Where the band's left edge lies, clear of the handles.
                  const POINT edge{frame.left + SHIFT, frame.top + SHIFT + (frame.bottom - frame.top) / 4};
                  // Sent and not posted: the move has been handled when the call returns, so the
                  // pixel read next shows its effect.
                  const auto send = [&](WPARAM keys, POINT at) {
                      SendMessageA(p.image, WM_MOUSEMOVE, keys, MAKELPARAM(at.x, at.y));
                  };
                  send(MK_LBUTTON, grab);  // the drag starts over the current sub-area
                  // The first move set the starting point; only this one shifts the sub-area, by
                  // ten window pixels each way.
                  send(MK_LBUTTON, {grab.x + SHIFT, grab.y + SHIFT});
                  during = PixelOf(p.image, edge.x, edge.y);
                  send(0, {grab.x + SHIFT, grab.y + SHIFT});  // the button is up: the drag ends
                  // Asks for a new paint after the drag, or the pixel read could still be the band
                  // from before.
                  InvalidateRect(p.image, nullptr, FALSE);
                  after = PixelOf(p.image, edge.x, edge.y);
              }),
              0);
    EXPECT_EQ(during, RGB(0, 0, 0)) << "the band";
    EXPECT_NE(after, RGB(0, 0, 0)) << "no band once the drag is over";
    // The dialog may have changed the selection, so area and sub-area are chosen anew before
    // reading.
    Select(1);
    ASSERT_EQ(driver.SetLong(test_tags::SUB_WINDOW, 0, 1), 0);
    const RECT moved = AreaPixels(1, 1);
    EXPECT_GT(moved.left, subArea.left) << "the sub-area went with the pointer";
    EXPECT_GT(moved.top, subArea.top);
}

TEST_F(AreaEditingTest, InSingleAreaModeTheKeysDoNothingAndADragMovesTheSelection) {
    ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, 0), 0);
    SetArea(1, 0, kArea);
    int32_t left = 0;
    ASSERT_EQ(Edit(
                  [&](const Preview& p) {
                      // Insert would make a second area and Right would step away from area 1 in
                      // the other template. Here both must be ignored, which the count and the
                      // selection show afterwards.
                      p.Key(VK_INSERT);
                      p.Key(VK_RIGHT);
                      const RECT frame = p.Frame(kArea);
                      const POINT grab = Inside(frame);
                      p.Press(grab);
                      p.DragTo({grab.x + 10, grab.y});
                      p.Release({grab.x + 10, grab.y});
                      left = p.ScanX(frame.left + 10);
                  },
                  TEST_SELECTED_AREA_DIALOG, TEST_SELECTED_AREA_CAPTION),
              0);
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 1);
    EXPECT_EQ(Long(test_tags::WINDOW), 1);
    EXPECT_EQ(AreaPixels(1).left, left);
}

TEST_F(AreaEditingTest, WithTheImageAloneTheMouseChangesNothing) {
    SetArea(1, 0, kArea);
    ASSERT_EQ(Edit(
                  [](const Preview& p) {
                      const POINT grab = Inside(p.Frame(kArea));
                      // A shift press would start a band and a plain press a move; both are tried,
                      // and neither may have an effect while the image alone is shown.
                      p.Press(grab, MK_SHIFT);
                      p.Press(grab);
                      p.DragTo({grab.x + 30, grab.y + 30});
                      p.Release({grab.x + 30, grab.y + 30});
                  },
                  TEST_AREAS_DIALOG, TEST_AREAS_CAPTION, DIALOG_FLAG_PREVIEW_IMAGE | DIALOG_FLAG_IMAGE_ONLY),
              0);
    const RECT same = AreaPixels(1);
    EXPECT_TRUE(EqualRect(&same, &kArea));
    EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), 1);
}

// Random presses, drags, releases and keys, seeded: whatever the user does, every area stays on
// the page and every count and selector within its choices.
TEST_F(AreaEditingTest, RandomInputKeepsEveryAreaOnThePage) {
    // The fixed seed gives the same input in each run, so a failure can be repeated.
    std::mt19937 random(7950);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Snapping is off in rounds 0 and 2 and on in rounds 1 and 3. The areas are not reset in
        // between, so each round starts from what the one before left.
        ASSERT_EQ(driver.SetLong(test_tags::SNAP_COORDS, 0, round % 2), 0);
        ASSERT_EQ(Edit([&](const Preview& p) {
                      std::uniform_int_distribution<int> action(0, 9);
                      // Points reach 20 pixels beyond the window on each side, so presses and
                      // drags outside it are covered too.
                      std::uniform_int_distribution<int> x(-20, p.cw + 20), y(-20, p.ch + 20);
                      const UINT keys[] = {VK_INSERT, VK_DELETE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
                      for (int i = 0; i < 150; ++i) {
                          const POINT at{x(random), y(random)};
                          // Shift comes with one input in four; of the rest one in six has Ctrl,
                          // which makes one in eight of the whole.
                          const WPARAM modifiers =
                              (random() % 4 == 0) ? MK_SHIFT : (random() % 6 == 0 ? MK_CONTROL : 0);
                          // Of ten equally likely actions two press, three drag, one releases, one
                          // hovers, one inserts a sub-area and two send a plain key. They are not
                          // paired, so drags without a press and repeated presses occur.
                          switch (action(random)) {
                              case 0:
                              case 1:
                                  p.Press(at, modifiers);
                                  break;
                              case 2:
                              case 3:
                              case 4:
                                  p.DragTo(at, modifiers);
                                  break;
                              case 5:
                                  p.Release(at);
                                  break;
                              case 6:
                                  p.Hover(at);
                                  break;
                              case 7:
                                  p.ShiftKey(VK_INSERT);
                                  break;
                              default:
                                  p.Key(keys[random() % 6]);
                          }
                      }
                      // Ends a drag that the last random action may have left open before OK is
                      // clicked.
                      p.Release({0, 0});
                  }),
                  0);
        const int32_t fronts = Long(test_tags::WINDOW_COUNT_FRONT);
        const int32_t backs = Long(test_tags::WINDOW_COUNT_BACK);
        ASSERT_GE(fronts, 1);
        ASSERT_LE(fronts, test_tags::AREA_DRIVER_AREAS_A_SIDE);
        ASSERT_GE(backs, 1);
        ASSERT_LE(backs, test_tags::AREA_DRIVER_AREAS_A_SIDE);
        // Read before the loop below, since AreaPixels changes the selection.
        const int32_t window = Long(test_tags::WINDOW);
        EXPECT_TRUE(window == 0 || (window > 0 && window <= fronts) || (window < 0 && -window <= backs))
            << window;
        for (int32_t a = -backs; a <= fronts; ++a) {
            if (a == 0) continue;
            const RECT r = AreaPixels(a);
            EXPECT_GE(r.left, 0) << a;
            EXPECT_GE(r.top, 0) << a;
            EXPECT_LE(r.right, PAGE_WIDTH) << a;
            EXPECT_LE(r.bottom, PAGE_LENGTH) << a;
            // Equal edges are accepted: an area may be empty but not inverted.
            EXPECT_LE(r.left, r.right) << a;
            EXPECT_LE(r.top, r.bottom) << a;
            driver.SetLong(test_tags::WINDOW, 0, a);
            const int32_t subCount = Long(test_tags::SUB_WINDOW_COUNT);
            EXPECT_GE(subCount, 0) << a;
            // The extra one is there because the count is one above the number of sub-areas.
            EXPECT_LE(subCount, test_tags::AREA_DRIVER_SUB_AREAS + 1) << a;
        }
    }
}

}  // namespace

// The update control's keys, sent to it as the dialog would: the zoom view's current area steps
// as the preview's does, Tab steps and answers 0, Delete takes the last area of a side and answers
// 0; the arrows then still reach the view.
class ZoomKeysTest : public AreaEditingTest {
protected:
    // Takes the paint callback off the driver again, as the scrolling test hands it the recorder's
    // address.
    void TearDown() override { driver.Send(PIX_DRV_SET_PAINT_CALLBACK, 0, 0); }

    // Sends `input` to the update control of the zoom template; the answers in order.
    std::vector<LRESULT> SendKeys(const std::vector<std::pair<UINT, WPARAM>>& input) {
        std::vector<LRESULT> answers;
        Run(TEST_ZOOM_AREAS_DIALOG, TEST_ZOOM_AREAS_CAPTION, DIALOG_FLAG_PREVIEW_IMAGE, [&](HWND dialog) {
            const HWND control = GetDlgItem(dialog, IDC_TEST_ZOOM_AREAS);
            ASSERT_NE(control, nullptr);
            // Sending waits for the control's answer, so the answers line up with the inputs. The
            // last argument is the repeat count of one key press.
            for (const auto& [message, key] : input)
                answers.push_back(SendMessageA(control, message, key, 1));
            PostClick(dialog, IDOK);
        });
        return answers;
    }
};

TEST_F(ZoomKeysTest, TheUpdateControlsKeysStepAndDeleteTheAreas) {
    const std::pair<UINT, WPARAM> shiftDown{WM_KEYDOWN, VK_SHIFT}, shiftUp{WM_KEYUP, VK_SHIFT};
    // Tab arrives as a character, Delete and the arrows as key presses, which is how the control
    // has to tell them apart.
    const std::pair<UINT, WPARAM> tab{WM_CHAR, '\t'}, del{WM_KEYDOWN, VK_DELETE};
    const struct {
        const char* name;
        int32_t from;
        std::vector<std::pair<UINT, WPARAM>> input;
        int32_t window;
        int32_t fronts;
    } cases[] = {
        {"Right: the next front area", 1, {{WM_KEYDOWN, VK_RIGHT}}, 2, 2},
        {"Down from the last front area: the back", 2, {{WM_KEYDOWN, VK_DOWN}}, -1, 2},
        {"Left from the first: the last back area", 1, {{WM_KEYDOWN, VK_LEFT}}, -1, 2},
        {"Tab: the next area", 1, {tab}, 2, 2},
        {"Shift and Tab: the previous", 2, {shiftDown, tab, shiftUp}, 1, 2},
        {"Delete on the last front area", 2, {del}, 1, 1},
        {"Delete on the first of two: a beep", 1, {del}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Delete row leaves one front area, so the count is set again for each row. The back
        // keeps the one area from SetUp, which makes the ring 1, 2, -1.
        ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 2), 0);
        Select(c.from);
        const std::vector<LRESULT> answers = SendKeys(c.input);
        // Guards the indexing below: had the control not been found, there would be no answers to
        // match with the inputs.
        ASSERT_EQ(answers.size(), c.input.size());
        for (size_t i = 0; i < answers.size(); ++i) {
            // An answer of 0 is required for Tab and Delete alone; arrows are left out because
            // they go on to the view after the step.
            if (c.input[i] == tab || c.input[i] == del) {
                EXPECT_EQ(answers[i], 0) << "input " << i;
            }
        }
        EXPECT_EQ(Long(test_tags::WINDOW), c.window);
        EXPECT_EQ(Long(test_tags::WINDOW_COUNT_FRONT), c.fronts);
    }
}

// After the step the key goes on to the view: zoomed in, Right moves the view a page across.
TEST_F(ZoomKeysTest, AnArrowStepsTheAreaAndThenScrollsTheZoomedView) {
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW_COUNT_FRONT, 0, 2), 0);
    Select(1);
    // The recorder is shared, so views from an earlier test are dropped before this one asks for
    // the last view.
    paint_test::PaintRecorder::Instance().Reset();
    ASSERT_EQ(driver.Send(PIX_DRV_SET_PAINT_CALLBACK, paint_test::PaintRecorder::Address(), 1), 0);
    int32_t originBefore = -1, originAfter = -1;
    Run(TEST_ZOOM_AREAS_DIALOG, TEST_ZOOM_AREAS_CAPTION, DIALOG_FLAG_PREVIEW_IMAGE, [&](HWND dialog) {
        const HWND control = GetDlgItem(dialog, IDC_TEST_ZOOM_AREAS);
        const HWND view = FindWindowExA(control, nullptr, "SDKUpdateImg", nullptr);
        ASSERT_NE(view, nullptr);
        // A quarter of the width dragged: four times the zoom.
        const int quarter = ClientSizeOf(view).cx / 4;
        SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
        SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(quarter, quarter));
        SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(quarter, quarter));
        SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(quarter, quarter));
        originBefore = paint_test::PaintRecorder::Instance().LastView(PaintTag::XOrigin, -1);
        // The view is zoomed in by now; at full size there would be nothing to scroll to, and the
        // origin could not grow.
        SendMessageA(control, WM_KEYDOWN, VK_RIGHT, 1);
        originAfter = paint_test::PaintRecorder::Instance().LastView(PaintTag::XOrigin, -1);
        PostClick(dialog, IDOK);
    });
    EXPECT_EQ(Long(test_tags::WINDOW), 2);
    // -1 is the value for no recorded view. Without this check a first paint after the key could
    // pass for a move across.
    EXPECT_GE(originBefore, 0);
    EXPECT_GT(originAfter, originBefore) << "the view moved across";
}
