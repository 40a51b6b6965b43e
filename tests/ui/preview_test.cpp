// The preview and update controls in dialogs of the test driver (preview_dialogs.rc): the haze
// over what the paint callback drew, the ruler's pointer line, colour picking, the zoom view, the
// driver's own preview-page callback after a preview scan, and a storm of input on both views.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "paint_recorder.h"
#include "qdpixm/qdpixm_standin.h"
#include "screen_pixels.h"
#include "testdriver/preview_dialogs.h"

namespace {

using namespace dialogs;
using paint_test::PaintCall;
using paint_test::PaintRecorder;
using paint_test::PaintScript;

constexpr int32_t SHOW_IMAGE = 0x08;
constexpr int32_t PAINT_USER_VALUE = 0x77;
constexpr int32_t COLOR_PICK_IDLE = 654321;
constexpr uint32_t PAGE_WIDTH = 1700;  // Letter at the test driver's 200 dpi
// The haze: 0xC0 blended at 128 of 255 over what lies below.
constexpr int HAZE = 0xC0;
constexpr int OUTER_ALPHA = 128;
constexpr int FULL_ALPHA = 255;

// The view scale a/b packed, b high and a low, for parts that fit 15 bits as they are.
uint32_t Packed(uint32_t a, uint32_t b) {
    EXPECT_LE(a, 0x7FFFu);
    EXPECT_LE(b, 0x7FFFu);
    return (b << 16) | a;
}

int Hazed(int below) { return (HAZE * OUTER_ALPHA + below * (FULL_ALPHA - OUTER_ALPHA)) / FULL_ALPHA; }

HWND ChildOfClass(HWND parent, const char* className, int index = 0) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) == className && index-- == 0) return child;
    }
    return nullptr;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

template <class Call>
std::vector<Call> StandinCalls(const char* library) {
    using CountProc = int32_t(__stdcall*)();
    using GetProc = int32_t(__stdcall*)(int32_t, Call*);
    const HMODULE module = GetModuleHandleA(library);
    const auto count =
        reinterpret_cast<CountProc>(reinterpret_cast<void*>(GetProcAddress(module, "StandinCallCount")));
    const auto get =
        reinterpret_cast<GetProc>(reinterpret_cast<void*>(GetProcAddress(module, "StandinGetCall")));
    std::vector<Call> calls;
    if (!count || !get) return calls;
    calls.resize(static_cast<size_t>(count()));
    for (size_t i = 0; i < calls.size(); ++i) get(static_cast<int32_t>(i), &calls[i]);
    return calls;
}

void ResetStandin(const char* library) {
    using ResetProc = void(__stdcall*)();
    if (const auto reset = reinterpret_cast<ResetProc>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(library), "StandinReset"))))
        reset();
}

class PreviewTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        PaintRecorder::Instance().Reset();
    }
    void TearDown() override { driver.Send(PIX_DRV_SET_PAINT_CALLBACK, 0, 0); }

    void SetPaintCallback(const PaintScript& script = {}) {
        PaintRecorder::Instance().Reset(script);
        ASSERT_EQ(driver.Send(PIX_DRV_SET_PAINT_CALLBACK, PaintRecorder::Address(), PAINT_USER_VALUE), 0);
    }
};

// What lies outside every area is veiled once: over a black page, a gray page of a callback that
// could not paint, and the work-space colour without a callback.
TEST_F(PreviewTest, TheHazeVeilsThePageWhatEverPaintedIt) {
    const COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
    const struct {
        const char* name;
        bool callback;
        int32_t paintAnswer;
        COLORREF below;
    } cases[] = {
        {"black page", true, 0, RGB(0, 0, 0)},
        {"failed paint: gray", true, 1, RGB(0x80, 0x80, 0x80)},
        {"no callback: work space", false, 0, workspace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.callback) {
            PaintScript script;
            script.paintAnswer = c.paintAnswer;
            SetPaintCallback(script);
        } else {
            driver.Send(PIX_DRV_SET_PAINT_CALLBACK, 0, 0);
        }
        // The current area is a small one in the top left corner.
        for (const auto& [tag, value] : {std::pair{test_tags::XPOSITION, 0},
                                         {test_tags::YPOSITION, 0},
                                         {test_tags::IMAGE_WIDTH, 100},
                                         {test_tags::IMAGE_LENGTH, 100}})
            ASSERT_EQ(driver.SetLong(tag, 0, value), 0);
        COLORREF seen = CLR_INVALID;
        const int32_t answer = Run(TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, SHOW_IMAGE, [&](HWND dialog) {
            const HWND image = ChildOfClass(GetDlgItem(dialog, IDC_TEST_PREVIEW), "SDKPrevImg");
            ASSERT_NE(image, nullptr);
            const SIZE client = ClientSizeOf(image);
            seen = PixelOf(image, client.cx - 5, client.cy - 5);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(answer, 0);
        EXPECT_NEAR(GetRValue(seen), Hazed(GetRValue(c.below)), 1);
        EXPECT_NEAR(GetGValue(seen), Hazed(GetGValue(c.below)), 1);
        EXPECT_NEAR(GetBValue(seen), Hazed(GetBValue(c.below)), 1);
    }
}

TEST_F(PreviewTest, TheRulersPointerLineFollowsThePointerAndLeavesNoTrace) {
    SetPaintCallback();
    Run(TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, SHOW_IMAGE, [&](HWND dialog) {
        const HWND preview = GetDlgItem(dialog, IDC_TEST_PREVIEW);
        const HWND image = ChildOfClass(preview, "SDKPrevImg");
        HWND horizontal = nullptr;
        for (int i = 0; i < 2; ++i) {
            const HWND ruler = ChildOfClass(preview, "SDKRuler", i);
            const SIZE size = ClientSizeOf(ruler);
            if (size.cx > size.cy) horizontal = ruler;
        }
        ASSERT_NE(image, nullptr);
        ASSERT_NE(horizontal, nullptr);
        // The line stands one pixel left of the pointer, in the ruler's upper half, between ticks.
        const int x = 101, row = 4;
        const COLORREF before = PixelOf(horizontal, x - 1, row);
        SendMessageA(image, WM_MOUSEMOVE, 0, At(x, 50));
        const COLORREF shown = PixelOf(horizontal, x - 1, row);
        SendMessageA(image, WM_MOUSEMOVE, 0, At(x, 60));  // the same column again
        const COLORREF again = PixelOf(horizontal, x - 1, row);
        SendMessageA(image, WM_KILLFOCUS, 0, 0);
        const COLORREF after = PixelOf(horizontal, x - 1, row);
        EXPECT_NE(shown, before) << "the pointer line is drawn";
        EXPECT_EQ(again, shown) << "drawn once where it stands";
        EXPECT_EQ(after, before) << "and taken away without a trace";
        Click(dialog, IDCANCEL);
    });
}

TEST_F(PreviewTest, PickingAColourWritesThePickTagsAndTheRightButtonPutsThemBack) {
    PaintScript script;
    script.picked = RGB(0x12, 0x34, 0x56);
    const struct {
        const char* name;
        UINT release;
        int32_t red, green, blue, mode;  // after the release
    } cases[] = {
        {"left button keeps", WM_LBUTTONUP, 0x12, 0x34, 0x56, 1},
        {"right button restores", WM_RBUTTONUP, 3, 4, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPaintCallback(script);
        for (const auto& [tag, value] : {std::pair{test_tags::PICK_RED, 3},
                                         {test_tags::PICK_GREEN, 4},
                                         {test_tags::PICK_BLUE, 5},
                                         {test_tags::PICK_MODE, 0}})
            ASSERT_EQ(driver.SetLong(tag, 0, value), 0);
        int32_t wordWhilePicking = 0, modeWhilePicking = 0, redWhilePicking = 0;
        std::vector<PaintCall> picks;
        SIZE client{};
        Run(TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, SHOW_IMAGE, [&](HWND dialog) {
            const HWND image = ChildOfClass(GetDlgItem(dialog, IDC_TEST_PREVIEW), "SDKPrevImg");
            ASSERT_NE(image, nullptr);
            PostMessageA(InnerButton(dialog, IDC_TEST_PICK_COLOUR), BM_CLICK, 0, 0);
            const DWORD start = GetTickCount();
            while (Long(test_tags::COLOR_PICK_WORD) == COLOR_PICK_IDLE && GetTickCount() - start < WAIT_MS)
                Sleep(POLL_MS);
            // The click's refresh has laid the image window out anew once the window answers.
            SendMessageA(image, WM_NULL, 0, 0);
            wordWhilePicking = Long(test_tags::COLOR_PICK_WORD);
            modeWhilePicking = Long(test_tags::PICK_MODE);
            client = ClientSizeOf(image);
            SendMessageA(image, WM_MOUSEMOVE, 0, At(100, 80));
            redWhilePicking = Long(test_tags::PICK_RED);
            SendMessageA(image, c.release, 0, At(100, 80));
            for (const PaintCall& call : PaintRecorder::Instance().Calls()) {
                if (call.operation == PaintOperation::PickColor) picks.push_back(call);
            }
            Click(dialog, IDOK);
        });
        EXPECT_EQ(wordWhilePicking, test_tags::PICK_WORD_DEFAULT) << "the pick word comes from its tag";
        EXPECT_EQ(modeWhilePicking, 1);
        EXPECT_EQ(redWhilePicking, 0x12);
        EXPECT_EQ(Long(test_tags::COLOR_PICK_WORD), COLOR_PICK_IDLE);
        EXPECT_EQ(Long(test_tags::PICK_RED), c.red);
        EXPECT_EQ(Long(test_tags::PICK_GREEN), c.green);
        EXPECT_EQ(Long(test_tags::PICK_BLUE), c.blue);
        EXPECT_EQ(Long(test_tags::PICK_MODE), c.mode);
        // The window point over the page at the base zoom: the page's 1700 scan pixels over the
        // window's width, 200 dpi against the image's 100.
        // The system's own pointer may pass over the window too: one pick is the test's.
        const uint32_t scale = Packed(static_cast<uint32_t>(2 * client.cx), PAGE_WIDTH);
        const uint32_t shown = scale & 0xFFFF, whole = scale >> 16;
        const int32_t x = static_cast<int32_t>(100 * whole / shown), y = static_cast<int32_t>(80 * whole / shown);
        ASSERT_FALSE(picks.empty());
        EXPECT_TRUE(std::any_of(picks.begin(), picks.end(),
                                [&](const PaintCall& pick) { return pick.value == x && pick.y == y; }))
            << "a pick at image pixel " << x << ", " << y;
        EXPECT_EQ(picks.front().userValue, 0) << "the driver has no pick context to pass";
    }
}

TEST_F(PreviewTest, TheZoomViewZoomsToTheDraggedRectangle) {
    SetPaintCallback();
    ASSERT_EQ(driver.SetLong(test_tags::ZOOM_LEVEL, 0, 0), 0);
    const struct {
        const char* name;
        POINT from, to;
        bool rightClickOnly;
    } cases[] = {
        {"a drag of 100 pixels", {10, 10}, {110, 60}, false},
        {"past the edge: held at the edge", {40, 10}, {-500, 60}, false},
        {"a right click alone does nothing", {0, 0}, {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPaintCallback();
        ASSERT_EQ(driver.SetLong(test_tags::ZOOM_LEVEL, 0, 0), 0);
        int32_t before = 0, after = 0, level = 0;
        LONG width = 0;
        Run(TEST_ZOOM_DIALOG, TEST_ZOOM_CAPTION, SHOW_IMAGE, [&](HWND dialog) {
            const HWND view = ChildOfClass(GetDlgItem(dialog, IDC_TEST_ZOOM), "SDKUpdateImg");
            ASSERT_NE(view, nullptr);
            width = ClientSizeOf(view).cx;
            before = PaintRecorder::Instance().LastView(PaintTag::ViewScale, 0);
            if (!c.rightClickOnly) {
                SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(c.from.x, c.from.y));
                SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(c.to.x, c.to.y));
                SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(c.to.x, c.to.y));
            }
            SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, At(c.to.x, c.to.y));
            after = PaintRecorder::Instance().LastView(PaintTag::ViewScale, 0);
            level = Long(test_tags::ZOOM_LEVEL);
            Click(dialog, IDCANCEL);
        });
        // The base zoom fills the width with the page: 200 dpi against 100, twice the width.
        const uint32_t base = static_cast<uint32_t>(2 * width);
        EXPECT_EQ(static_cast<uint32_t>(before), Packed(base, PAGE_WIDTH));
        if (c.rightClickOnly) {
            EXPECT_EQ(after, before);
            continue;
        }
        const LONG dragged = std::abs(c.from.x - std::max<LONG>(c.to.x, 0));
        const uint32_t zoom = base * static_cast<uint32_t>(width) / static_cast<uint32_t>(dragged);
        EXPECT_EQ(static_cast<uint32_t>(after), Packed(zoom, PAGE_WIDTH));
        EXPECT_EQ(level, static_cast<int32_t>((zoom - base) * 2 / base)) << "each level adds half the base";
    }
}

TEST_F(PreviewTest, TheControlsAskForTheKeysTheyUse) {
    const struct {
        const char* dialog;
        const char* caption;
        int control;
        LRESULT code;
    } cases[] = {
        {TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, IDC_TEST_PREVIEW, DLGC_WANTARROWS | DLGC_WANTCHARS},
        {TEST_ZOOM_DIALOG, TEST_ZOOM_CAPTION, IDC_TEST_ZOOM,
         DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Run(c.dialog, c.caption, SHOW_IMAGE, [&](HWND dialog) {
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, c.control), WM_GETDLGCODE, 0, 0) & c.code, c.code);
            if (c.control == IDC_TEST_PREVIEW) {
                EXPECT_FALSE(SendMessageA(GetDlgItem(dialog, c.control), WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB)
                    << "Tab moves on through the dialog";
            }
            Click(dialog, IDCANCEL);
        });
    }
}

// Random mouse, key and scroll input on the image window, the preview control and the zoom view,
// colour picking among it. Nothing may crash, the dialog must close, and no control stays.
TEST_F(PreviewTest, AStormOfInputOnThePreviewAndTheZoomView) {
    const unsigned seeds = 3, steps = 300;
    for (const auto& [dialogName, caption] : {std::pair{TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION},
                                              {TEST_SINGLE_AREA_DIALOG, TEST_SINGLE_AREA_CAPTION},
                                              {TEST_ZOOM_DIALOG, TEST_ZOOM_CAPTION}}) {
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << caption << " seed " << seed);
            SetPaintCallback();
            std::mt19937 random(seed);
            const auto pick = [&random](int n) {
                return static_cast<int>(random() % static_cast<unsigned>(n));
            };
            const int32_t answer = Run(dialogName, caption, SHOW_IMAGE, [&](HWND dialog) {
                std::vector<HWND> targets;
                for (HWND control :
                     {GetDlgItem(dialog, IDC_TEST_PREVIEW), GetDlgItem(dialog, IDC_TEST_ZOOM)}) {
                    if (!control) continue;
                    targets.push_back(control);
                    for (HWND child = GetWindow(control, GW_CHILD); child;
                         child = GetWindow(child, GW_HWNDNEXT))
                        targets.push_back(child);
                }
                ASSERT_FALSE(targets.empty());
                static constexpr WPARAM kKeys[] = {VK_LEFT,   VK_RIGHT,  VK_UP,    VK_DOWN,
                                                   VK_INSERT, VK_DELETE, VK_SHIFT, VK_CONTROL,
                                                   VK_SPACE,  VK_PRIOR,  VK_NEXT};
                static constexpr UINT kMouse[] = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                  WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_LBUTTONDBLCLK};
                for (unsigned step = 0; step < steps; ++step) {
                    const HWND target = targets[static_cast<size_t>(pick(static_cast<int>(targets.size())))];
                    const SIZE size = ClientSizeOf(target);
                    const LPARAM point = At(pick(size.cx + 40) - 20, pick(size.cy + 40) - 20);
                    switch (pick(6)) {
                        case 0:
                        case 1:
                            SendMessageTimeout(target, kMouse[pick(std::size(kMouse))], MK_LBUTTON, point,
                                               SMTO_NORMAL, 1000, nullptr);
                            break;
                        case 2: {
                            const WPARAM key = kKeys[pick(std::size(kKeys))];
                            SendMessageTimeout(target, WM_KEYDOWN, key, 1, SMTO_NORMAL, 1000, nullptr);
                            SendMessageTimeout(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001),
                                               SMTO_NORMAL, 1000, nullptr);
                            break;
                        }
                        case 3:
                            SendMessageTimeout(target, WM_CHAR, pick(3) == 0 ? '\t' : 'a', 1, SMTO_NORMAL,
                                               1000, nullptr);
                            break;
                        case 4:
                            SendMessageTimeout(target, pick(2) ? WM_HSCROLL : WM_VSCROLL,
                                               MAKEWPARAM(pick(9), pick(120)), 0, SMTO_NORMAL, 1000, nullptr);
                            break;
                        default:
                            if (pick(20) == 0 && GetDlgItem(dialog, IDC_TEST_PICK_COLOUR))
                                PostMessageA(InnerButton(dialog, IDC_TEST_PICK_COLOUR), BM_CLICK, 0, 0);
                            else
                                SendMessageTimeout(target, WM_KILLFOCUS, 0, 0, SMTO_NORMAL, 1000, nullptr);
                            break;
                    }
                }
                ReleaseCapture();
                Click(dialog, IDCANCEL);
            });
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
            EXPECT_EQ(Long(test_tags::COLOR_PICK_WORD), COLOR_PICK_IDLE) << "a closed preview picks no more";
        }
    }
}

TEST_F(PreviewTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    SetPaintCallback();
    const auto openAndClose = [this] {
        return Run(TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, SHOW_IMAGE, [](HWND dialog) {
            const HWND image = ChildOfClass(GetDlgItem(dialog, IDC_TEST_PREVIEW), "SDKPrevImg");
            if (image) UpdateWindow(image);
            Click(dialog, IDCANCEL);
        });
    };
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(), 0);
    const ProcessCounts before = CountsNow();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
}

// After the driver's own preview scan its preview-page callback shows the scanned page through a
// view of the page-image library.
class PreviewPageTest : public DialogTest {};

TEST_F(PreviewPageTest, AfterAPreviewScanThePageIsDrawnThroughAView) {
    driver.Unload();
    const ChainEntry pipe{module.Entry(), 0, nullptr, 0};
    ASSERT_GE(driver.Load(&pipe), 0);
    ASSERT_EQ(driver.Start(), 0);
    for (const auto& [tag, value] : {std::pair{test_tags::SCRIPT_SHEETS, 2},
                                     {test_tags::SCRIPT_PAGE_BYTES, 3000},
                                     {test_tags::SCAN_TYPE, 3},
                                     {test_tags::WINDOW_COUNT_FRONT, 1},
                                     {test_tags::WINDOW, 0}})
        ASSERT_EQ(driver.SetLong(tag, 0, value), 0);
    ASSERT_EQ(driver.SetLong(test_tags::PREVIEW_SCAN, 0, 1), 0);
    ASSERT_EQ(Long(test_tags::PREVIEW_SCAN), 0);
    ASSERT_EQ(Long(test_tags::PREVIEW_PAINT_PAGE), 1) << "the driver's callback shows page 1";
    ResetStandin("qdpixm.dll");
    Run(TEST_PREVIEW_DIALOG, TEST_PREVIEW_CAPTION, SHOW_IMAGE, [&](HWND dialog) {
        const HWND image = ChildOfClass(GetDlgItem(dialog, IDC_TEST_PREVIEW), "SDKPrevImg");
        ASSERT_NE(image, nullptr);
        UpdateWindow(image);
        Click(dialog, IDCANCEL);
    });
    bool viewMade = false, scaleSet = false, drawn = false;
    for (const QdpixmCall& call : StandinCalls<QdpixmCall>("qdpixm.dll")) {
        viewMade = viewMade || (call.ordinal == QdpixmOrdinal::NEW_VIEW && call.result == 0);
        scaleSet =
            scaleSet || (call.ordinal == QdpixmOrdinal::SET_VIEW_PROPERTY && call.tag == PaintTag::ViewScale);
        if (call.ordinal == QdpixmOrdinal::DRAW_PAGE) {
            drawn = true;
            EXPECT_NE(call.page, 0u) << "the page of the preview";
            EXPECT_EQ(call.value, 0x8000) << "drawn for a preview";
            EXPECT_EQ(call.bytes, 2);
        }
    }
    EXPECT_TRUE(viewMade);
    EXPECT_TRUE(scaleSet);
    EXPECT_TRUE(drawn);
    driver.Send(PIX_DRV_SET_PAINT_CALLBACK, 0, 0);
    using LiveViewsProc = int32_t(__stdcall*)();
    const auto liveViews = reinterpret_cast<LiveViewsProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("qdpixm.dll"), STANDIN_LIVE_VIEWS)));
    ASSERT_NE(liveViews, nullptr);
    EXPECT_EQ(liveViews(), 0) << "the callback's view goes when the callback is replaced";
}

}  // namespace
