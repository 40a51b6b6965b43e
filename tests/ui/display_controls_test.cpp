// The controls that show rather than edit, in real dialogs of the test driver: statics that
// follow their tags and show the driver's strings, an icon stepped by clicks, a timer that polls
// and refreshes, an animation window, and the certification logo of a signed copy of the module.

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../common/certificate_trailer.h"
#include "dialog_test.h"
#include "testdriver/controls_e.h"
#include "ui/controls/animate.h"
#include "ui/controls/certified.h"
#include "ui/controls/static_text.h"

namespace {

using namespace dialogs;

// Each test sets tags of the driver, opens a template through `Run`, and in a lambda on the test's
// thread works the controls and collects what they show into local variables. The windows exist
// only while that lambda runs, so it ends by clicking a button, and the collected values and the
// tags are mostly checked after `Run` has returned. Pictures are compared as 0xRRGGBB pixels, read
// by drawing a window into a bitmap or from the bitmap a static holds, and animations as the
// sequence of frames seen by sampling. Tests that need another module or language load an instance
// of their own and open the dialog through `RunOn`.
class DisplayControlsTest : public DialogTest {};

// The inner window of a control: its child with its id.
HWND Inner(HWND dialog, int id) { return InnerButton(dialog, id); }

// The font a control's inner window draws with.
LOGFONTA FontOf(HWND dialog, int id) {
    // Stays all zero when the window answers no font handle, so a check for a weight or for
    // italics then fails instead of reading garbage.
    LOGFONTA font{};
    const auto handle = reinterpret_cast<HGDIOBJ>(SendMessageA(Inner(dialog, id), WM_GETFONT, 0, 0));
    if (handle) GetObjectA(handle, sizeof font, &font);
    return font;
}

// The window drawn into a bitmap of its own (as a screenshot takes it), read at (x, y) as 0xRRGGBB.
uint32_t CapturedPixel(HWND window, int x, int y) {
    RECT client{};
    GetClientRect(window, &client);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row 0 is the top row. At 32 bits a pixel
    // the rows need no padding, and the pixel at (39, 7) of a client area 100 wide is element 7 *
    // 100 + 39 = 739.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    // Sent, not posted: the call returns only once the window's own thread has drawn into the DC,
    // so the bits can be read afterwards.
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    // Neither coordinate is checked, so (x, y) must lie inside the client area. The mask drops the
    // fourth byte, which BI_RGB does not use. A new DIB section starts zeroed, so a window that
    // draws nothing reads as 0.
    const uint32_t pixel = static_cast<const uint32_t*>(bits)[y * client.right + x] & 0xFFFFFF;
    // The bitmap has to be out of the DC before it is deleted, so the previous one goes back in
    // first.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return pixel;
}

// The first pixel of the bitmap a static shows, as 0xRRGGBB; nothing shown answers 0xFFFFFFFF.
uint32_t ShownBitmapPixel(HWND dialog, int id) {
    const auto bitmap =
        reinterpret_cast<HBITMAP>(SendMessageA(Inner(dialog, id), STM_GETIMAGE, IMAGE_BITMAP, 0));
    // A real pixel is masked to 24 bits below, so this value cannot be mistaken for a colour, not
    // even white.
    if (!bitmap) return 0xFFFFFFFF;
    BITMAPINFO info{};
    // The header asks for a single 32-bit pixel, which is why one `uint32_t` is enough of a
    // buffer. The bitmap still belongs to the control and is not deleted here.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    uint32_t pixel = 0;
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, 1, &pixel, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixel & 0xFFFFFF;
}

// Watches a frame indicator over `milliseconds` and answers the frames seen, each once per spell.
template <class Frame>
std::vector<int> FrameSpells(DWORD milliseconds, Frame frameNow) {
    std::vector<int> spells;
    // The unsigned difference stays right when the tick count wraps to 0. A frame shown for less
    // than the polling pause can be missed, so the frames watched must last clearly longer than
    // POLL_MS.
    for (const DWORD start = GetTickCount(); GetTickCount() - start < milliseconds; Sleep(POLL_MS)) {
        const int frame = frameNow();
        // Only a change from the last sample is kept: samples 0, 0, 1, 1, 0 give {0, 1, 0}. A
        // frame that comes back is therefore listed again, which lets a test see the animation
        // start over.
        if (spells.empty() || spells.back() != frame) spells.push_back(frame);
    }
    return spells;
}

TEST_F(DisplayControlsTest, StaticsShowStringsAndVersionAndFollowTheirTags) {
    // Both tags get a known start, because the expected sequences below begin with the value "0"
    // and a visible label.
    ASSERT_EQ(driver.SetLong(test_tags::DESKEW, 0, 0), 0);
    ASSERT_EQ(driver.SetLong(test_tags::LABEL_GATE, 0, 1), 0);
    const std::string longLine =
        "A notice longer than one hundred and twenty-eight characters, which the about page shows whole: it "
        "goes "
        "on and on, line after line, until it ends here.";
    std::vector<std::string> values;
    std::vector<bool> labelShown;
    LOGFONTA bold{}, italic{}, dialogFont{};
    const int32_t answer = Run(TEST_STATICS_DIALOG, TEST_STATICS_CAPTION, 0, [&](HWND dialog) {
        // These are EXPECT and not ASSERT: a failed ASSERT would return from the lambda before the
        // click on OK, and the dialog would stay open.
        EXPECT_EQ(ItemText(dialog, IDC_E_STRING), "Model TESTDRV");
        EXPECT_EQ(ItemText(dialog, IDC_E_NEGATIVE_STRING), "Made for the tests");
        EXPECT_EQ(ItemText(dialog, IDC_E_LONG_STRING), longLine);
        EXPECT_EQ(ItemText(dialog, IDC_E_VERSION), "BelCraft Version 2.0.12011.12001");
        EXPECT_EQ(ItemText(dialog, IDC_E_MISSING_STRING), "");
        EXPECT_EQ(ItemText(dialog, IDC_E_GATED_LABEL), "&Gated setting:");
        // The fonts are copied out as LOGFONTA while the dialog is open, since its windows are
        // gone by the time they are compared.
        bold = FontOf(dialog, IDC_E_BOLD);
        italic = FontOf(dialog, IDC_E_ITALIC);
        GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof dialogFont,
                   &dialogFont);
        // The value follows each click of the check box; the label follows its tag's availability.
        values.push_back(ItemText(dialog, IDC_E_DESKEW_VALUE));
        labelShown.push_back(IsWindowVisible(GetDlgItem(dialog, IDC_E_GATED_LABEL)));
        // Two clicks take each check box there and back, so both directions are seen: the value
        // goes 0, 1, 0 and the label shown, hidden, shown.
        for (int click = 0; click < 2; ++click) {
            ClickButton(dialog, IDC_E_DESKEW);
            values.push_back(ItemText(dialog, IDC_E_DESKEW_VALUE));
            ClickButton(dialog, IDC_E_GATE);
            labelShown.push_back(IsWindowVisible(GetDlgItem(dialog, IDC_E_GATED_LABEL)));
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(values, (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_EQ(labelShown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    EXPECT_FALSE(bold.lfItalic);
    EXPECT_TRUE(italic.lfItalic);
    EXPECT_EQ(italic.lfWeight, dialogFont.lfWeight);  // only the trait asked for changes
    // Read after the dialog has closed, so a count above 0 would mean that a control outlived its
    // window.
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
}

TEST_F(DisplayControlsTest, ClicksDoubleClicksAndSpaceStepTheIconThroughItsChoices) {
    constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, NO_PICTURE = 0xFFFFFFFF;
    enum Action { PRESS, PRESS_TWICE, SPACE_KEY };
    // The steps run in order on one open dialog, each starting from the value the last one left: 1
    // to 2, 2 to 3, 3 round to 1, and 1 to 2. The double click advances by one only, as its
    // message stands for a single press.
    const struct {
        Action action;
        int32_t value;   // IconStep afterwards
        uint32_t shown;  // the picture: FEED1 red, FEED2 blue, none for 3
    } steps[] = {{PRESS, 2, BLUE}, {PRESS_TWICE, 3, NO_PICTURE}, {SPACE_KEY, 1, RED}, {PRESS, 2, BLUE}};
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        // Set again for each button, because the round that ends with OK leaves 2 in the tag.
        ASSERT_EQ(driver.SetLong(test_tags::ICON_STEP, 0, 1), 0);
        std::vector<uint32_t> shown;
        const int32_t answer = Run(TEST_ICON_DIALOG, TEST_ICON_CAPTION, 0, [&](HWND dialog) {
            shown.push_back(ShownBitmapPixel(dialog, IDC_E_ICON));
            const HWND inner = Inner(dialog, IDC_E_ICON);
            for (const auto& step : steps) {
                switch (step.action) {
                    case PRESS:
                        SendMessageA(inner, WM_LBUTTONDOWN, MK_LBUTTON, 0);
                        SendMessageA(inner, WM_LBUTTONUP, 0, 0);
                        break;
                    case PRESS_TWICE:
                        // Windows sends this message in place of the second button-down of a quick
                        // pair, so a control that handled only WM_LBUTTONDOWN would lose every
                        // other fast click.
                        SendMessageA(inner, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
                        SendMessageA(inner, WM_LBUTTONUP, 0, 0);
                        break;
                    case SPACE_KEY:
                        // The key goes to the control itself, while the mouse messages above go to
                        // its inner window.
                        SendMessageA(GetDlgItem(dialog, IDC_E_ICON), WM_KEYDOWN, VK_SPACE, 0);
                        break;
                }
                shown.push_back(ShownBitmapPixel(dialog, IDC_E_ICON));
            }
            Click(dialog, button);
        });
        EXPECT_EQ(answer, 0);
        // One picture is taken before the first step, so five are expected for four steps: red,
        // blue, none, red, blue.
        std::vector<uint32_t> expected = {RED};
        for (const auto& step : steps) expected.push_back(step.shown);
        EXPECT_EQ(shown, expected);
        // OK stores the last step's value, 2; Cancel leaves the tag at the 1 it had before the
        // dialog opened, although the icon was stepped just the same.
        EXPECT_EQ(Long(test_tags::ICON_STEP), button == IDOK ? std::end(steps)[-1].value : 1);
    }
}

TEST_F(DisplayControlsTest, TheTimerPollsAndRefreshesUnlessBusyOrUnchanged) {
    const struct {
        const char* name;
        int32_t busy;
        int32_t unchanged;
        bool polled;
        bool refreshed;
    } cases[] = {
        {"Polls", 0, 0, true, true},
        {"NothingChanged", 0, 1, true, false},
        {"BusyBacksOff", 1, 0, false, false},
        {"PollsAgainAfterTheBusySpell", 0, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(driver.SetLong(test_tags::BUSY_INDICATOR, 0, c.busy), 0);
        ASSERT_EQ(driver.SetLong(test_tags::POLL_UNCHANGED, 0, c.unchanged), 0);
        // The counter is not reset between cases, so each case counts from where it stood before
        // its dialog opened.
        const int32_t pollsBefore = Long(test_tags::STATUS_POLLS);
        std::string first, last;
        const int32_t answer = Run(TEST_TIMER_DIALOG, TEST_TIMER_CAPTION, 0, [&](HWND dialog) {
            // Both texts are read in the same dialog, ten intervals apart, so a difference can
            // only come from a refresh while it was open.
            first = ItemText(dialog, IDC_E_REFRESH_READS);
            Sleep(10 * TEST_TIMER_INTERVAL_MS);
            last = ItemText(dialog, IDC_E_REFRESH_READS);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        // Ten intervals: a few polls at least, whatever the machine's load; none while busy.
        const int32_t polls = Long(test_tags::STATUS_POLLS) - pollsBefore;
        if (c.polled) {
            EXPECT_GE(polls, 3);
        } else {
            // The zero is exact because load can delay polls but cannot add any.
            EXPECT_EQ(polls, 0);
        }
        // With "NothingChanged" the polls are counted but the text stays the same, which tells
        // polling and refreshing apart.
        EXPECT_EQ(first != last, c.refreshed) << first << " -> " << last;
    }
    // Puts the tag back to 0, which the second case had set to 1.
    ASSERT_EQ(driver.SetLong(test_tags::POLL_UNCHANGED, 0, 0), 0);
}

TEST_F(DisplayControlsTest, APollsErrorIsShownOnceWhileTheTimerWaits) {
    // Set before the dialog opens, so that its polls meet the error from the start.
    ASSERT_EQ(driver.SetLong(test_tags::POLL_FAULT, 0, PIX_ERR_PARAM), 0);
    DialogWatcher errors({"Scanner Error"}, LeaveOpen);
    // Starts at -1 so that the check for 0 at the end fails if the lambda never got as far as
    // measuring.
    int32_t pollsWhileShown = -1;
    const int32_t answer = Run(TEST_TIMER_DIALOG, TEST_TIMER_CAPTION, 0, [&](HWND dialog) {
        const HWND box = WaitForWindow({"Scanner Error"});
        ASSERT_NE(box, nullptr);
        // The count is taken only once the box is up, as the poll that raised it has already been
        // counted. Six intervals without another poll show that the timer waits for the user.
        const int32_t atBox = Long(test_tags::STATUS_POLLS);
        Sleep(6 * TEST_TIMER_INTERVAL_MS);
        pollsWhileShown = Long(test_tags::STATUS_POLLS) - atBox;
        PostClick(box, IDOK);
        const int32_t closed = Long(test_tags::STATUS_POLLS);
        // Ends at the first new poll, or after WAIT_MS if none comes, so the test neither hangs
        // nor depends on the exact moment of the next tick.
        for (const DWORD start = GetTickCount();
             Long(test_tags::STATUS_POLLS) == closed && GetTickCount() - start < WAIT_MS;)
            Sleep(POLL_MS);
        EXPECT_GT(Long(test_tags::STATUS_POLLS), closed) << "polls resume once the box is closed";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(pollsWhileShown, 0);
    // Counted over the whole run, including the polls made after the box was closed.
    EXPECT_EQ(errors.Seen().size(), 1u);
}

// A frame of 2 x 2 pixels of one colour, as a module's bitmap resource holds it.
struct SolidFrame {
    // The order of the three members is the format: a frame is passed as a pointer to its header
    // alone, with the 256 colours expected right behind it and the pixels after them, at byte 40 +
    // 256 * 4 = 1064. The image size of 8 is two rows of four bytes.
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 8, 0, 0, 256, 0};
    RGBQUAD colors[256]{};
    uint8_t pixels[8]{};  // two rows of two pixels, padded to four bytes: all colour 0
    explicit SolidFrame(uint32_t rgb) {
        // RGBQUAD holds blue, green, red, so the low byte goes first: 0xFF0000 becomes {0, 0,
        // 0xFF, 0}, which is red.
        colors[0] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
    }
};

TEST_F(DisplayControlsTest, TheAnimationWindowShowsOneFrameStillAndFourInTurn) {
    const std::array<uint32_t, 4> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    // Each frame is allocated on its own, so the header addresses in `pointers` stay valid while
    // the vector grows. Both containers outlive `Run`, during which the window draws from them.
    std::vector<std::unique_ptr<SolidFrame>> frames;
    std::array<AnimationFrame, 4> pointers{};
    for (size_t i = 0; i < colours.size(); ++i) {
        frames.push_back(std::make_unique<SolidFrame>(colours[i]));
        pointers[i] = &frames.back()->header;
    }
    std::vector<int> still, turning;
    bool hostedWindowEmpty = false;
    const int32_t answer = Run(TEST_ANIMATION_DIALOG, TEST_ANIMATION_CAPTION, 0, [&](HWND dialog) {
        const HWND animation = GetDlgItem(dialog, IDC_E_ANIMATION);
        const auto frameNow = [&] {
            // The frames are a single colour throughout, so one pixel tells which is shown; -1
            // stands for a picture that is none of them.
            const uint32_t pixel = CapturedPixel(animation, 1, 1);
            for (size_t i = 0; i < colours.size(); ++i)
                if (colours[i] == pixel) return static_cast<int>(i);
            return -1;
        };
        // The first parameter is the number of frames and the second the array of pointers, so the
        // same array serves for one frame and for four.
        SendMessageA(animation, ANIMATION_SET_FRAMES, 1, reinterpret_cast<LPARAM>(pointers.data()));
        // One and a half frame times are long enough for a second frame to show up if the window
        // went on turning.
        still = FrameSpells(3 * ANIMATION_FRAME_MS / 2, frameNow);
        SendMessageA(animation, ANIMATION_SET_FRAMES, 4, reinterpret_cast<LPARAM>(pointers.data()));
        turning = FrameSpells(9 * ANIMATION_FRAME_MS / 2, frameNow);
        SendMessageA(animation, ANIMATION_SET_FRAMES, 0, 0);
        // The hosting control gives its animation window no frames: it draws nothing of its own.
        const HWND hosted = Inner(dialog, IDC_E_ANIMATE);
        char name[64] = "";
        GetClassNameA(hosted, name, sizeof name);
        // The class name proves that the right window was found; a captured 0 is then the
        // untouched bitmap, as nothing was drawn over it.
        hostedWindowEmpty = std::string(name) == ANIMATION_WINDOW_CLASS && CapturedPixel(hosted, 1, 1) == 0;
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(still, std::vector<int>{0});
    // Four and a half frame times: the four frames in order, then the first again.
    EXPECT_EQ(turning, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_TRUE(hostedWindowEmpty);
}

// A copy of the test driver, in a folder of its own, with a certificate trailer or none.
class ModuleCopy {
public:
    ModuleCopy(const char* folderName, const std::vector<uint8_t>* data) {
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        // The path from GetTempPathA ends in a backslash, so the folder name is appended directly.
        m_folder = std::string(temp) + folderName;
        // The result is not checked: a folder left from an earlier run serves as well, and the
        // file in it is overwritten.
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_path = m_folder + "\\TESTDRV.pxn";
        std::ifstream in(kTestDriver, std::ios::binary);
        std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<uint8_t> file = data ? WithCertificate(module, *data) : module;
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the constructor returns and the copy can be loaded.
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ~ModuleCopy() {
        // The file goes first, because only an empty folder can be removed. Windows does not
        // delete a module that is still loaded, so a ModuleCopy must outlive whatever loaded its
        // file.
        DeleteFileA(m_path.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// What one look at the certified control found. The defaults mean nothing seen, so a dialog that
// never opened reports neither the notice nor the logo.
struct LogoSeen {
    bool notice = false;
    bool animated = false;
    std::vector<int> frames;  // spells of the glint's positions
};

// Opens a template through another instance than the fixture's, and drives it.
void RunOn(isishost::DriverInstance& instance, const char* templateName, const char* caption,
           const std::function<void(HWND)>& drive) {
    int32_t written = -1;
    // The message does not return until the dialog closes, so it is sent from a host thread while
    // this one drives the window. `written` is read only after that thread has been waited for.
    HostCall host([&] { written = instance.SetAscii(test_tags::OPEN_DIALOG, templateName); });
    const HWND dialog = WaitForWindow({caption});
    // A missing dialog is recorded without leaving the function, so the host thread, which refers
    // to local variables here, is still waited for.
    EXPECT_NE(dialog, nullptr);
    if (dialog) drive(dialog);
    EXPECT_TRUE(host.Wait());
    EXPECT_EQ(written, 0);
}

// A plain TEST without the fixture, so that the localization is in place before the only instance
// used here is loaded. The list has one entry, text and translation joined by an equals sign; a
// text it does not name, such as "Model TESTDRV", appears unchanged.
TEST(DisplayControlsLocalized, TheDriversStringsAreShownInTheUsersLanguage) {
    isishost::DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    DriverLocalization localization("Made for the tests=Fuer die Tests gemacht\r\n");
    isishost::DriverInstance instance(module);
    ASSERT_GE(instance.Load(), 0);
    ASSERT_EQ(instance.Start(), 0);
    std::string shown, untranslated;
    RunOn(instance, TEST_STATICS_DIALOG, TEST_STATICS_CAPTION, [&](HWND dialog) {
        shown = ItemText(dialog, IDC_E_NEGATIVE_STRING);
        untranslated = ItemText(dialog, IDC_E_STRING);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(shown, "Fuer die Tests gemacht");
    EXPECT_EQ(untranslated, "Model TESTDRV");
}

// The certified control of the template, looked at for a while.
LogoSeen LookAtCertified(isishost::DriverInstance& instance) {
    LogoSeen seen;
    RunOn(instance, TEST_CERTIFIED_DIALOG, TEST_CERTIFIED_CAPTION, [&](HWND dialog) {
        const HWND control = GetDlgItem(dialog, IDC_E_CERTIFIED);
        // The search covers the control's direct children and needs both the class and the exact
        // text to match.
        seen.notice = FindWindowExA(control, nullptr, "Static", NOT_CERTIFIED_NOTICE) != nullptr;
        if (const HWND logo = FindWindowExA(control, nullptr, ANIMATION_WINDOW_CLASS, nullptr)) {
            seen.animated = true;
            // The glint on the rosette's rim, a quarter turn a frame from the top (the drawing's
            // centre is (39, 33), the glint 26 pixels out).
            const POINT glints[] = {{39, 7}, {65, 33}, {39, 59}, {13, 33}};
            // Three and a half frame times show four positions and stop before the first returns.
            // The glint is white at just one of the four points at a time: the top one is (39, 33
            // - 26) = (39, 7), the right one (39 + 26, 33) = (65, 33).
            seen.frames = FrameSpells(7 * ANIMATION_FRAME_MS / 2, [&] {
                for (int i = 0; i < 4; ++i)
                    if (CapturedPixel(logo, glints[i].x, glints[i].y) == 0xFFFFFF) return i;
                return -1;
            });
        }
        Click(dialog, IDOK);
    });
    return seen;
}

TEST_F(DisplayControlsTest, OnlyAModuleSignedAsCertifiedShowsTheAnimatedLogo) {
    {
        SCOPED_TRACE("the module as built");
        const LogoSeen seen = LookAtCertified(driver);
        EXPECT_TRUE(seen.notice);
        EXPECT_FALSE(seen.animated);
    }
    // Both copies carry a trailer and differ only in its one data byte, the character 1 or 0, so
    // the test shows that the content decides and not the mere presence of a trailer.
    const struct {
        const char* folder;
        std::vector<uint8_t> data;
        bool animated;
    } copies[] = {{"testdrv-certified", {'1'}, true}, {"testdrv-not-certified", {'0'}, false}};
    for (const auto& c : copies) {
        SCOPED_TRACE(c.folder);
        // Declared before the module and the instance, and so destroyed after them: the file is
        // deleted last.
        const ModuleCopy copy(c.folder, &c.data);
        isishost::DriverModule signedModule(copy.Path());
        ASSERT_TRUE(signedModule.IsLoaded()) << signedModule.LoadError();
        isishost::DriverInstance instance(signedModule);
        ASSERT_GE(instance.Load(), 0);
        ASSERT_EQ(instance.Start(), 0);
        const LogoSeen seen = LookAtCertified(instance);
        // The notice and the logo exclude each other: each copy must show exactly one of them.
        EXPECT_EQ(seen.notice, !c.animated);
        EXPECT_EQ(seen.animated, c.animated);
        if (c.animated) {
            EXPECT_EQ(seen.frames, (std::vector<int>{0, 1, 2, 3}));
        }
    }
}

TEST_F(DisplayControlsTest, OpeningAndClosingTwoHundredTimesKeepsTheProcessCountsFlat) {
    const auto openAndClose = [this](int button) {
        return Run(TEST_DISPLAYS_DIALOG, TEST_DISPLAYS_CAPTION, 0, [button](HWND dialog) {
            // Steps the icon once, so each round also loads and releases a second picture.
            SendMessageA(Inner(dialog, IDC_E_ICON), WM_LBUTTONDOWN, MK_LBUTTON, 0);
            Click(dialog, button);
        });
    };
    // What the first dialogs load once and keep is already counted in `before`, so only growth
    // from run to run shows up later.
    for (int i = 0; i < CACHE_WARM_UP_RUNS; ++i) ASSERT_EQ(openAndClose(IDOK), 0);
    const ProcessCounts before = CountsNow();
    // Even runs cancel and odd runs confirm, 100 of each, so a leak on either way out adds up.
    // ASSERT stops at the first run that fails and names it.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(openAndClose(i % 2 ? IDOK : IDCANCEL), 0) << "run " << i;
    const ProcessCounts after = CountsNow();
    // GDI objects and handles have a fixed allowance for what the system itself may add, while
    // user objects and windows must match exactly. A single object leaked per run would add 200.
    EXPECT_LE(after.gdi, before.gdi + SYSTEM_GDI_OBJECTS);
    EXPECT_EQ(after.user, before.user);
    EXPECT_LE(after.handles, before.handles + SYSTEM_HANDLES);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
    WNDCLASSA registered{};
    // With the last dialog closed, the animation's window class must no longer be registered for
    // the module; the lookup is expected to fail.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA("TESTDRV.pxn"), ANIMATION_WINDOW_CLASS, &registered));
}

}  // namespace
