// The model's scan-area dialog through PixMain: the preview fits the dialog to the page, the
// rulers and the image window sit in it, and the host's paint callback is told how to show the
// page and asked to paint it.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/control_input.h"
#include "dialog_host.h"
#include "dialog_watcher.h"
#include "model_fixture.h"
#include "paint_recorder.h"
#include "process_counts.h"
#include "screen_pixels.h"

namespace {

using namespace dialogs;
using paint_test::PaintCall;
using paint_test::PaintRecorder;

constexpr uint16_t TAG_WINDOW = 1690;
constexpr uint16_t TAG_PAGE_SIZE = 1294;
constexpr uint16_t TAG_XRESOLUTION = 282;
constexpr uint16_t TAG_YRESOLUTION = 283;
constexpr uint16_t TAG_WINDOW_COUNT_FRONT = 1708;
constexpr uint16_t TAG_X_POSITION = 286;
constexpr uint16_t TAG_Y_POSITION = 287;
constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr const char* LETTER = "Letter - 8.5 x 11 in";
constexpr const char* AREA_CAPTION = "Scan Area";
constexpr int IDC_AREA_PREVIEW = 1019;
constexpr int IDC_AREA_SIDE_COMBO = 1000;
constexpr int32_t SHOW_IMAGE = 0x08;
constexpr int32_t FRONT = 1;
constexpr int32_t SECOND_FRONT = 2;
constexpr int32_t PAINT_USER_VALUE = 0x5A5A;
constexpr int RULER = 24;
// Letter at 200 dpi in scan pixels.
constexpr int PAGE_WIDTH = 1700;
constexpr int PAGE_LENGTH = 2200;
// The fit leaves 8 pixels between the image and the dialog's outer bottom edge.
constexpr int DIALOG_EDGE = 8;

struct Child {
    HWND window = nullptr;
    RECT rect{};  // in the preview control's client coordinates
};

// The children of the preview control of the given class, in their order.
std::vector<Child> ChildrenOf(HWND control, const char* className) {
    std::vector<Child> found;
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) != className) continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&rect), 2);
        found.push_back({child, rect});
    }
    return found;
}

class AreaDialogTest : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_EQ(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(driver.SetAscii(TAG_PAGE_SIZE, LETTER), 0);
        ASSERT_EQ(driver.SetRational(TAG_XRESOLUTION, 0, {200, 1}), 0);
        ASSERT_EQ(driver.SetRational(TAG_YRESOLUTION, 0, {200, 1}), 0);
        ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, FRONT), 0);
        PaintRecorder::Instance().Reset();
    }

    // Makes the dialog as tall as an image of 550 pixels needs and has the preview re-fit to it
    // (a scroll request refreshes every control): the image window is then 425 x 550.
    static HWND FitImageTo550(HWND dialog) {
        const HWND preview = GetDlgItem(dialog, IDC_AREA_PREVIEW);
        const HWND image = ChildrenOf(preview, "SDKPrevImg").at(0).window;
        RECT outer{}, control{};
        GetWindowRect(dialog, &outer);
        GetWindowRect(preview, &control);
        SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left,
                     control.top - outer.top + RULER + 550 + DIALOG_EDGE, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(image, WM_HSCROLL, SB_TOP, 0);
        return image;
    }

    void SetArea(int32_t window, int32_t x, int32_t y, int32_t width, int32_t length) {
        ASSERT_EQ(driver.SetLong(TAG_WINDOW, 0, window), 0);
        ASSERT_EQ(driver.SetLong(TAG_X_POSITION, 0, x), 0);
        ASSERT_EQ(driver.SetLong(TAG_Y_POSITION, 0, y), 0);
        ASSERT_EQ(driver.SetLong(TAG_IMAGE_WIDTH, 0, width), 0);
        ASSERT_EQ(driver.SetLong(TAG_IMAGE_LENGTH, 0, length), 0);
    }

    void SetPaintCallback() {
        ASSERT_EQ(driver.Send(PIX_DRV_SET_PAINT_CALLBACK, PaintRecorder::Address(), PAINT_USER_VALUE), 0);
    }

    VirtualScanner scanner;
    isishost::DriverInstance driver{module};
};

TEST_F(AreaDialogTest, ThePreviewFitsTheDialogToThePageAndTellsTheCallbackHowToShowIt) {
    SetPaintCallback();
    int32_t answer = -1;
    HostCall host([&] { answer = driver.Send(PIX_DRV_AREA_DIALOG, 0, SHOW_IMAGE); });
    const HWND dialog = WaitForWindow({AREA_CAPTION});
    ASSERT_NE(dialog, nullptr);
    const HWND preview = GetDlgItem(dialog, IDC_AREA_PREVIEW);
    ASSERT_NE(preview, nullptr);
    const std::vector<Child> images = ChildrenOf(preview, "SDKPrevImg");
    const std::vector<Child> rulers = ChildrenOf(preview, "SDKRuler");
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(rulers.size(), 2u);

    // As made: the rulers across the top and down the left, the image beside them with the
    // page's aspect ratio.
    const RECT image = images[0].rect;
    EXPECT_EQ(image.left, RULER);
    EXPECT_EQ(image.top, RULER);
    const LONG height = image.bottom - image.top;
    EXPECT_EQ(image.right - image.left, PAGE_WIDTH * height / PAGE_LENGTH);
    for (const Child& ruler : rulers) {
        const LONG thickness =
            std::min(ruler.rect.right - ruler.rect.left, ruler.rect.bottom - ruler.rect.top);
        EXPECT_EQ(thickness, RULER);
    }

    // A dialog made taller fits its image to 425 x 550 at the next refresh.
    PaintRecorder::Instance().Reset();
    FitImageTo550(dialog);
    UpdateWindow(images[0].window);
    const SIZE fitted = ClientSizeOf(images[0].window);
    EXPECT_EQ(fitted.cx, 425);
    EXPECT_EQ(fitted.cy, 550);

    // Base zoom: the callback's 100 dpi against the scan's 200 over 425 pixels: 850 display
    // pixels for the page's 1700, packed as 1700 << 16 | 850.
    std::vector<PaintCall> calls = PaintRecorder::Instance().Calls();
    std::vector<std::pair<int32_t, int32_t>> view;
    bool paintsOfForty = false;
    for (const PaintCall& call : calls) {
        if (call.operation == PaintOperation::SetViewTag) view.emplace_back(call.tag, call.value);
        if (call.operation == PaintOperation::Paint) {
            paintsOfForty = true;
            EXPECT_EQ(call.value, 40);
            EXPECT_EQ(call.client.right, 425);
            EXPECT_EQ(call.client.bottom, 550);
        }
        EXPECT_EQ(call.userValue, PAINT_USER_VALUE);
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {4096, 0x06A40352}, {286, 0}, {287, 0}, {4098, 4}, {4099, 1}};
    ASSERT_GE(view.size(), expected.size());
    EXPECT_EQ(std::vector(view.end() - static_cast<ptrdiff_t>(expected.size()), view.end()), expected);
    EXPECT_TRUE(paintsOfForty);

    Click(dialog, IDCANCEL);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(answer, 0);
}

TEST_F(AreaDialogTest, WithoutTheImageFlagTheDialogEndsAtThePreview) {
    int32_t answer = -1;
    HostCall host([&] { answer = driver.Send(PIX_DRV_AREA_DIALOG, 0, 0); });
    const HWND dialog = WaitForWindow({AREA_CAPTION});
    ASSERT_NE(dialog, nullptr);
    const HWND preview = GetDlgItem(dialog, IDC_AREA_PREVIEW);
    ASSERT_NE(preview, nullptr);
    RECT outer{}, control{};
    GetWindowRect(dialog, &outer);
    GetWindowRect(preview, &control);
    EXPECT_EQ(outer.right, control.left);
    EXPECT_EQ(GetWindow(preview, GW_CHILD), nullptr) << "no image window, no rulers";
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(host.Wait());
    EXPECT_EQ(answer, 0);
}

// The page painted black: the current area (the front's top half) shows it as it is, the page
// outside the areas is veiled once (0xC0 at 128 of 255 over 0: 96), the smaller second front area once
// more at 144 before that (0xC0 at 144 over 0 is 108, veiled at 128: 150).
TEST_F(AreaDialogTest, TheHazeVeilsAllButTheCurrentAreaAndOtherAreasOnceMore) {
    ASSERT_EQ(driver.SetLong(TAG_WINDOW_COUNT_FRONT, 0, 2), 0);
    SetArea(SECOND_FRONT, 200, 1400, 800, 600);
    SetArea(FRONT, 0, 0, 1700, 1100);
    SetPaintCallback();
    HostCall host([&] { driver.Send(PIX_DRV_AREA_DIALOG, 0, SHOW_IMAGE); });
    const HWND dialog = WaitForWindow({AREA_CAPTION});
    ASSERT_NE(dialog, nullptr);
    const HWND image = FitImageTo550(dialog);
    // The dialog opens on both sides; the front is chosen as a user picks it.
    EXPECT_TRUE(Pick(dialog, IDC_AREA_SIDE_COMBO, "Front"));
    // A quarter of a scan pixel per window pixel: the front's top half is (0, 0, 425, 275), the
    // second front area (50, 350, 250, 500).
    EXPECT_EQ(GetRValue(PixelOf(image, 200, 100)), 0);
    EXPECT_NEAR(GetRValue(PixelOf(image, 400, 530)), 96, 1);
    EXPECT_NEAR(GetRValue(PixelOf(image, 150, 425)), 150, 2);
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(host.Wait());
}

TEST_F(AreaDialogTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    SetPaintCallback();
    const auto openAndClose = [this] {
        int32_t answer = -1;
        HostCall host([&] { answer = driver.Send(PIX_DRV_AREA_DIALOG, 0, SHOW_IMAGE); });
        const HWND dialog = WaitForWindow({AREA_CAPTION});
        if (!dialog) return false;
        UpdateWindow(dialog);
        Click(dialog, IDCANCEL);
        return host.Wait() && answer == 0;
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_TRUE(openAndClose());
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(openAndClose()) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
}

}  // namespace
