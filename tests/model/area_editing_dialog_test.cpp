// The model's scan-area dialog as a user edits the area in it: the unit buttons reformat the
// area's fields, a drag on the preview moves the area (to whole eighths of an inch while Snap is
// on), Cancel puts it back, and the keys add and take away an area. The page is letter at 200
// dpi, 1700 x 2200 scan pixels, shown 425 x 550 (4 scan pixels a window pixel); the area is 4 x 5
// inches at (1, 1), its frame at window pixel (50, 50).

#include <windows.h>

#include <functional>
#include <random>
#include <string>

#include "../ui/control_input.h"
#include "dialog_host.h"
#include "dialog_watcher.h"
#include "model_fixture.h"
#include "paint_recorder.h"
#include "resources/area_dialog.h"

namespace {

using namespace dialogs;

// The position and size tags act on the area that TAG_WINDOW selects, so a read or write of them
// follows a write of TAG_WINDOW.
constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_Y_RESOLUTION = 283;
constexpr uint16_t TAG_X_POSITION = 286;
constexpr uint16_t TAG_Y_POSITION = 287;
constexpr uint16_t TAG_UNITS = 296;
constexpr uint16_t TAG_PAGE_SIZE = 1294;
constexpr uint16_t TAG_WINDOW = 1690;
constexpr uint16_t TAG_WINDOW_COUNT_FRONT = 1708;
constexpr uint16_t TAG_WINDOW_COUNT_BACK = 1707;
// The most areas the random test accepts on either side; the fewest is one.
constexpr int32_t AREAS_A_SIDE = 2;
constexpr int32_t DIALOG_FLAG_PREVIEW_IMAGE = 0x08;
constexpr int32_t DPI = 200;
constexpr int32_t PAGE_WIDTH = 1700;
constexpr int32_t PAGE_LENGTH = 2200;
constexpr const char* LETTER = "Letter - 8.5 x 11 in";
constexpr const char* FRONT = "Front";
constexpr int32_t UNITS_INCHES = 1;
constexpr int32_t UNITS_CENTIMETRES = 2;
constexpr int32_t AREA_POSITION = 200;  // 1 inch
constexpr int32_t AREA_WIDTH = 800;
constexpr int32_t AREA_LENGTH = 1000;
constexpr int32_t PAINT_USER_VALUE = 0x7950;
constexpr int RULER = 24;
constexpr int DIALOG_EDGE = 8;
// A quarter of PAGE_LENGTH, so that one window pixel is exactly 4 scan pixels. The drag distances
// and the results expected of them depend on this scale.
constexpr int IMAGE_HEIGHT = 550;  // and so 425 wide

// Reads the text of the control's first child when it has one, otherwise the control's own. A
// missing control gives an empty string, which then fails the comparison in the test.
std::string ShownText(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return {};
    const HWND inner = GetWindow(control, GW_CHILD);
    char text[256] = "";
    GetWindowTextA(inner ? inner : control, text, sizeof text);
    return text;
}

// The image window of the dialog's preview, and the page's place on it.
struct Preview {
    HWND control = nullptr;
    HWND image = nullptr;
    int32_t cw = 0;
    int32_t ch = 0;

    // Takes the image's client size once, so it has to be built after FitImageTo550; a later
    // resize would leave cw and ch stale. Without an image window both stay 0 and Usable() is
    // false.
    explicit Preview(HWND dialog) {
        control = GetDlgItem(dialog, IDC_AREA_PREVIEW);
        image = FindWindowExA(control, nullptr, "SDKPrevImg", nullptr);
        RECT client{};
        GetClientRect(image, &client);
        cw = client.right;
        ch = client.bottom;
    }
    bool Usable() const { return image && cw > 0 && ch > 0; }
    // Half the page size is added before the division to round to the nearest window pixel: scan
    // 200 gives (425 x 200 + 850) / 1700 = 50.
    int32_t WindowX(int32_t scan) const { return (cw * scan + PAGE_WIDTH / 2) / PAGE_WIDTH; }
    int32_t WindowY(int32_t scan) const { return (ch * scan + PAGE_LENGTH / 2) / PAGE_LENGTH; }
    // The WORD casts keep the low 16 bits of a negative coordinate, which the random test produces
    // when it points left of or above the image.
    void Post(UINT message, WPARAM keys, POINT p) const {
        PostMessageA(image, message, keys, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    // Keys go to the preview control, while the mouse messages go to the image window inside it.
    void Key(UINT key) const {
        PostMessageA(control, WM_KEYDOWN, key, 0);
        PostMessageA(control, WM_KEYUP, key, 0);
    }
};

class AreaEditingDialogTest : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(
            driver.Send(PIX_DRV_SET_PAINT_CALLBACK, paint_test::PaintRecorder::Address(), PAINT_USER_VALUE),
            0);
        PlaceArea();
    }

    // Puts back the whole starting state, units and resolution included, so a test can call it
    // again after an edit has moved the area.
    void PlaceArea() {
        ASSERT_EQ(driver.SetAscii(TAG_PAGE_SIZE, LETTER), 0);
        ASSERT_EQ(driver.SetRational(TAG_X_RESOLUTION, 0, {DPI, 1}), 0);
        ASSERT_EQ(driver.SetRational(TAG_Y_RESOLUTION, 0, {DPI, 1}), 0);
        ASSERT_EQ(driver.SetLong(TAG_UNITS, 0, UNITS_INCHES), 0);
        ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, 0), 0);
        ASSERT_EQ(driver.SetLong(TAG_X_POSITION, 0, AREA_POSITION), 0);
        ASSERT_EQ(driver.SetLong(TAG_Y_POSITION, 0, AREA_POSITION), 0);
        ASSERT_EQ(driver.SetLong(TAG_IMAGE_WIDTH, 0, AREA_WIDTH), 0);
        ASSERT_EQ(driver.SetLong(TAG_IMAGE_LENGTH, 0, AREA_LENGTH), 0);
    }

    // A failed read comes back as kFailed, which matches none of the values the tests compare for
    // equality.
    int32_t Long(uint16_t tag) {
        int32_t value = kFailed;
        return driver.GetLong(tag, 0, value) == 0 ? value : kFailed;
    }

    // Opens the dialog with its preview, drives it, then presses `button`.
    void Edit(const std::function<void(HWND, const Preview&)>& act, int button = IDOK) {
        // Set up before the call, so that an error box raised while the dialog opens is also
        // answered and recorded. Any box seen fails the test at the end.
        DialogWatcher dialogError({"Dialog Error"}, Press(IDOK), MessageText);
        int32_t answer = kFailed;
        // The send returns only once the dialog has closed, so it runs in a HostCall while the
        // test drives the dialog. Its answer may be read only after Wait().
        HostCall host([&] { answer = driver.Send(PIX_DRV_AREA_DIALOG, 0, DIALOG_FLAG_PREVIEW_IMAGE); });
        const HWND dialog = WaitForWindow({AREA_DIALOG_CAPTION});
        ASSERT_TRUE(dialog) << "the dialog did not open";
        FitImageTo550(dialog);
        const Preview preview(dialog);
        EXPECT_TRUE(preview.Usable()) << "no image window";
        // When the image is unusable the actions are skipped, but the button is still pressed;
        // otherwise the dialog would stay open and Wait() would have nothing to wait for.
        if (preview.Usable()) act(dialog, preview);
        // Has to come after the input that act posted, or the dialog would close before the drag
        // or key was handled.
        PostClick(dialog, button);
        ASSERT_TRUE(host.Wait());
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(dialogError.Seen().empty());
    }

    // Makes the dialog as tall as an image 550 pixels high needs; the next refresh (a scroll
    // request makes one) fits the image to 425 x 550.
    static void FitImageTo550(HWND dialog) {
        const HWND control = GetDlgItem(dialog, IDC_AREA_PREVIEW);
        RECT outer{}, place{};
        GetWindowRect(dialog, &outer);
        GetWindowRect(control, &place);
        // The height is the distance from the dialog's top to the preview, plus 24 for the ruler,
        // 550 for the image and 8 for the edge. The width is kept.
        SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left,
                     place.top - outer.top + RULER + IMAGE_HEIGHT + DIALOG_EDGE,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const HWND image = FindWindowExA(control, nullptr, "SDKPrevImg", nullptr);
        // Sent rather than posted, so the image has its new size before the caller measures it.
        SendMessageA(image, WM_HSCROLL, SB_TOP, 0);
        UpdateWindow(image);
    }

    // Presses inside the area and drags it by (dx, dy).
    static void DragArea(const Preview& p, int32_t dx, int32_t dy) {
        // The grab point lies 20 window pixels inside the frame's corner, at (70, 70), well within
        // the 200 x 250 area. The release repeats the move's point, so it adds no distance of its
        // own.
        const POINT frame{p.WindowX(AREA_POSITION), p.WindowY(AREA_POSITION)};
        const POINT grab{frame.x + 20, frame.y + 20};
        const POINT to{grab.x + dx, grab.y + dy};
        p.Post(WM_LBUTTONDOWN, MK_LBUTTON, grab);
        p.Post(WM_MOUSEMOVE, MK_LBUTTON, to);
        p.Post(WM_LBUTTONUP, 0, to);
    }

    static constexpr int32_t kFailed = -0x7ABCDEF;
    VirtualScanner scanner;
    isishost::DriverInstance driver{module};
};

// The fields are read while the dialog is still open, the unit after OK has closed it. At 200 dpi,
// 800 pixels are 4 inches or 10.16 cm, and 1000 are 5 inches or 12.7 cm, shown without a trailing
// zero.
TEST_F(AreaEditingDialogTest, TheCentimetreButtonSetsTheUnitAndReformatsTheFourFields) {
    std::string texts[4];
    Edit([&](HWND dialog, const Preview&) {
        ClickButton(dialog, IDC_AREA_CENTIMETERS);
        const int fields[] = {IDC_AREA_X, IDC_AREA_Y, IDC_AREA_WIDTH, IDC_AREA_HEIGHT};
        for (int i = 0; i < 4; ++i) texts[i] = ShownText(dialog, fields[i]);
    });
    EXPECT_EQ(Long(TAG_UNITS), UNITS_CENTIMETRES);
    EXPECT_EQ(texts[0], "2.54cm");
    EXPECT_EQ(texts[1], "2.54cm");
    EXPECT_EQ(texts[2], "10.16cm");
    EXPECT_EQ(texts[3], "12.7cm");
}

TEST_F(AreaEditingDialogTest, ADragMovesTheAreaToWholeEighthsWhileSnapIsOn) {
    // Dragged by (10, 13) window pixels: the frame's top left goes from (50, 50) to (60, 63),
    // which is (1700 x 60 + 212) / 425 = 240 and (2200 x 63 + 275) / 550 = 252 scan pixels; with
    // Snap both round to 10 eighths of an inch ((100 + 240 x 8) / 200 = 10, (100 + 252 x 8) / 200
    // = 10), 250 pixels.
    const struct {
        bool snap;
        int32_t x, y;
    } cases[] = {{true, 250, 250}, {false, 240, 252}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snap ? "snap" : "exact");
        // The case before has left the area where it was dragged.
        PlaceArea();
        POINT frame{};
        Edit([&](HWND dialog, const Preview& p) {
            // A failed assertion here leaves only the lambda: Edit still closes the dialog, and
            // frame stays at (0, 0), so the checks below fail too.
            ASSERT_EQ(p.cw, 425);
            ASSERT_EQ(p.ch, 550);
            // A click toggles the box, so it is made only when the state differs from the one
            // wanted.
            if (IsChecked(dialog, IDC_AREA_SNAP) != c.snap) ClickButton(dialog, IDC_AREA_SNAP);
            frame = {p.WindowX(AREA_POSITION), p.WindowY(AREA_POSITION)};
            DragArea(p, 10, 13);
        });
        EXPECT_EQ(frame.x, 50);
        EXPECT_EQ(frame.y, 50);
        ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, 1), 0);
        EXPECT_EQ(Long(TAG_X_POSITION), c.x);
        EXPECT_EQ(Long(TAG_Y_POSITION), c.y);
    }
}

// The drag would end at 250 with Snap on and at 240 and 252 with it off, so a move that was kept
// shows in either state.
TEST_F(AreaEditingDialogTest, CancelPutsTheDraggedAreaBack) {
    Edit([&](HWND, const Preview& p) { DragArea(p, 10, 13); }, IDCANCEL);
    ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, 1), 0);
    EXPECT_EQ(Long(TAG_X_POSITION), AREA_POSITION);
    EXPECT_EQ(Long(TAG_Y_POSITION), AREA_POSITION);
}

// The second Edit relies on the first having closed with OK, which keeps the added area for the
// selector to offer.
TEST_F(AreaEditingDialogTest, InsertAddsASecondFrontAreaAndDeleteTakesItAway) {
    int32_t afterInsert = kFailed;
    Edit([&](HWND dialog, const Preview& p) {
        ASSERT_TRUE(Pick(dialog, IDC_AREA_SIDE, FRONT));
        p.Key(VK_INSERT);
    });
    afterInsert = Long(TAG_WINDOW_COUNT_FRONT);
    EXPECT_EQ(afterInsert, 2);
    Edit([&](HWND dialog, const Preview& p) {
        ASSERT_TRUE(Pick(dialog, IDC_AREA_SIDE, "Front Window 2"));
        p.Key(VK_DELETE);
    });
    EXPECT_EQ(Long(TAG_WINDOW_COUNT_FRONT), 1);
}

// Random presses, drags, releases and keys, seeded, through the side selector's rules: the areas
// stay on the page and the counts and the side within their choices.
TEST_F(AreaEditingDialogTest, RandomInputKeepsEveryAreaOnThePage) {
    // A fixed seed, so that a failing run can be repeated. Adding or removing a draw changes all
    // the input after it.
    std::mt19937 random(7951);
    Edit([&](HWND dialog, const Preview& p) {
        ASSERT_TRUE(Pick(dialog, IDC_AREA_SIDE, FRONT));
        // Points reach 20 pixels past each edge, -20 to 445 across and -20 to 570 down, so drags
        // also leave the image.
        std::uniform_int_distribution<int> x(-20, p.cw + 20), y(-20, p.ch + 20), action(0, 9);
        const UINT keys[] = {VK_INSERT, VK_DELETE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        for (int i = 0; i < 200; ++i) {
            const POINT at{x(random), y(random)};
            const WPARAM modifiers = random() % 5 == 0 ? MK_SHIFT : (random() % 7 == 0 ? MK_CONTROL : 0);
            // Of ten equally likely actions, two press, three drag, one releases, one moves
            // without a button, one sends a tab and two send a key.
            switch (action(random)) {
                case 0:
                case 1:
                    p.Post(WM_LBUTTONDOWN, MK_LBUTTON | modifiers, at);
                    break;
                case 2:
                case 3:
                case 4:
                    p.Post(WM_MOUSEMOVE, MK_LBUTTON | modifiers, at);
                    break;
                case 5:
                    p.Post(WM_LBUTTONUP, 0, at);
                    break;
                case 6:
                    p.Post(WM_MOUSEMOVE, 0, at);
                    break;
                case 7:
                    PostMessageA(p.control, WM_CHAR, '\t', 0);
                    break;
                default:
                    p.Key(keys[random() % 6]);
            }
        }
        // Ends a drag that the last random step may have left under way, before OK is pressed.
        p.Post(WM_LBUTTONUP, 0, {0, 0});
    });
    const int32_t fronts = Long(TAG_WINDOW_COUNT_FRONT);
    const int32_t backs = Long(TAG_WINDOW_COUNT_BACK);
    // These stop the test before the loop: a count that could not be read is a large negative
    // number and would make the range below meaningless.
    ASSERT_GE(fronts, 1);
    ASSERT_LE(fronts, AREAS_A_SIDE);
    ASSERT_GE(backs, 1);
    ASSERT_LE(backs, AREAS_A_SIDE);
    // Back areas are numbered below zero and front areas above, so two on each side give -2, -1, 1
    // and 2.
    for (int32_t area = -backs; area <= fronts; ++area) {
        if (area == 0) continue;
        SCOPED_TRACE(area);
        ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, area), 0);
        const int32_t left = Long(TAG_X_POSITION), top = Long(TAG_Y_POSITION);
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        // An area may touch the page's edge: one at 0 that is 1700 wide still passes.
        EXPECT_LE(left + Long(TAG_IMAGE_WIDTH), PAGE_WIDTH);
        EXPECT_LE(top + Long(TAG_IMAGE_LENGTH), PAGE_LENGTH);
    }
}

}  // namespace
