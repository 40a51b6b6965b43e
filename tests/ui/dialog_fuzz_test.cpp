// Every dialog template of the test driver, opened and handed a seeded storm of what users and
// other programs send a window: clicks and drags anywhere, keys, typed texts with focus changes, picks,
// scroll codes and stray notifications, into every control. No storm may crash the process or
// leave a dialog open; afterwards no control is left in the driver's list and every published
// tag still holds a value among its choices.
//
// DIALOG_FUZZ_STEPS (default 150) and DIALOG_FUZZ_SEED (default 1) in the environment set the
// length of each storm and the first seed, for example:
//   DIALOG_FUZZ_STEPS=2000 ./dev wine build/tests/ui_tests.exe --gtest_filter='DialogFuzz*'

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "environment.h"
#include "isis_host.h"

namespace {

using namespace dialogs;

constexpr const char* TEST_DRIVER_MODULE = "TESTDRV.pxn";
// A message that a window's thread has not answered by then is left to it: a nested modal
// dialog keeps the handler that opened it from returning until the watcher below closes it.
constexpr UINT SEND_LIMIT_MS = 1000;
constexpr uint32_t CHOICE_LIST = 0x40000, CHOICE_RANGE = 0x20000;
constexpr uint16_t CHOICE_FIRST = 0xFFFF, CHOICE_LAST = 0xFFFE, CHOICE_STEP = 0xFFFD;
// The extended template's header begins with its version 1 and the signature 0xFFFF; its style
// follows the help id and the extended style.
constexpr WORD EXTENDED_TEMPLATE_VERSION = 1;
constexpr WORD EXTENDED_TEMPLATE_SIGNATURE = 0xFFFF;
constexpr size_t EXTENDED_STYLE_OFFSET = 12;

BOOL CALLBACK CollectDialogName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(names)->push_back(name);
    return TRUE;
}

DWORD TemplateStyle(HMODULE module, const std::string& name) {
    const HRSRC resource = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(5));  // RT_DIALOG
    const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const auto* words = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (!words) return 0;
    const bool extended = words[0] == EXTENDED_TEMPLATE_VERSION && words[1] == EXTENDED_TEMPLATE_SIGNATURE;
    DWORD style = 0;
    memcpy(&style, reinterpret_cast<const BYTE*>(words) + (extended ? EXTENDED_STYLE_OFFSET : 0),
           sizeof style);
    return style;
}

// The templates that open as dialogs of their own (pages and panels are children of a sheet).
std::vector<std::string> PopupTemplates() {
    const HMODULE module = GetModuleHandleA(TEST_DRIVER_MODULE);
    std::vector<std::string> names;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(5), CollectDialogName, reinterpret_cast<LONG_PTR>(&names));
    std::erase_if(names, [module](const std::string& name) {
        const DWORD style = TemplateStyle(module, name);
        return (style & WS_CHILD) || !(style & WS_POPUP);
    });
    return names;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// OK and Cancel close the dialog: the storm leaves them to the end.
bool IsClosingButton(HWND dialog, HWND window) {
    for (HWND w = window; w && w != dialog; w = GetParent(w)) {
        const int id = GetDlgCtrlID(w);
        if (GetParent(w) == dialog && (id == IDOK || id == IDCANCEL)) return true;
    }
    return false;
}

class Storm {
public:
    Storm(HWND dialog, uint32_t seed) : m_dialog(dialog), m_random(seed) {}

    void Step() {
        std::vector<HWND> windows;
        EnumChildWindows(m_dialog, CollectChild, reinterpret_cast<LPARAM>(&windows));
        std::erase_if(windows, [this](HWND w) { return IsClosingButton(m_dialog, w); });
        if (windows.empty()) return;
        const HWND target = windows[Pick(windows.size())];
        const HWND parent = GetParent(target);
        const auto id = static_cast<WORD>(GetDlgCtrlID(target));
        RECT area{};
        GetClientRect(target, &area);
        const LPARAM point = MAKELPARAM(Pick(area.right + 1), Pick(area.bottom + 1));
        switch (Pick(9)) {
            case 0:
                // A press may start a loop of its own that waits for the release from the
                // queue (a scroll bar's tracking): the release is queued before the press.
                // The pointer comes over the window, presses, drags to the opposite point (a
                // drawn view follows it) and lets go; sent messages come before the queued release.
                PostMessageA(target, WM_LBUTTONUP, 0, point);
                Send(target, WM_MOUSEMOVE, 0, point);
                Send(target, WM_LBUTTONDOWN, MK_LBUTTON, point);
                Send(target, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(area.right - GET_X_LPARAM(point), area.bottom - GET_Y_LPARAM(point)));
                break;
            case 1: {
                static constexpr WPARAM kKeys[] = {VK_UP,    VK_DOWN, VK_LEFT,   VK_RIGHT,
                                                   VK_HOME,  VK_END,  VK_PRIOR,  VK_NEXT,
                                                   VK_SPACE, VK_BACK, VK_DELETE, VK_RETURN};
                const WPARAM key = kKeys[Pick(std::size(kKeys))];
                Send(target, WM_KEYDOWN, key, 1);
                Send(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
                break;
            }
            case 2:
                Send(target, WM_CHAR, static_cast<WPARAM>(' ' + Pick(95)), 1);
                break;
            case 3: {
                const std::string text = RandomText();
                SendMessageTimeoutA(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                    SMTO_ABORTIFHUNG, SEND_LIMIT_MS, nullptr);
                Send(target, WM_KILLFOCUS, 0, 0);
                Send(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(target));
                break;
            }
            case 4: {
                const auto count = static_cast<int>(SendTimed(target, CB_GETCOUNT, 0, 0));
                const int pick =
                    count > 0 ? static_cast<int>(Pick(count + 1)) - 1 : static_cast<int>(Pick(3)) - 1;
                Send(target, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
                Send(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(target));
                Send(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(target));
                break;
            }
            case 5: {
                const WPARAM code = MAKEWPARAM(Pick(SB_ENDSCROLL + 1), Pick(1000));
                Send(parent, Pick(2) ? WM_HSCROLL : WM_VSCROLL, code, reinterpret_cast<LPARAM>(target));
                break;
            }
            case 6:
                Send(parent, WM_COMMAND, MAKEWPARAM(id, Pick(2) ? BN_CLICKED : Pick(0x400)),
                     reinterpret_cast<LPARAM>(target));
                break;
            case 7:
                Send(target, WM_SETFOCUS, 0, 0);
                Send(target, WM_KILLFOCUS, 0, 0);
                break;
            default: {
                const int size = static_cast<int>(Pick(400));
                SetWindowPos(m_dialog, nullptr, 0, 0, size + 50, size + 40,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                break;
            }
        }
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    std::string RandomText() {
        static const char* const kTexts[] = {
            "",       "0",     "-1", "1/0", "2147483647", "99999999999", "3.5", "abc", "A4 - 210 x 297 mm",
            "%s%n%d", "\t\r\n"};
        if (Pick(3)) return kTexts[Pick(std::size(kTexts))];
        std::string text(Pick(300), ' ');
        for (char& c : text) c = static_cast<char>(1 + Pick(255));
        return text;
    }

    LRESULT SendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, SEND_LIMIT_MS, &answer);
        return static_cast<LRESULT>(answer);
    }
    void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        SendTimed(window, message, wParam, lParam);
    }

    HWND m_dialog;
    std::mt19937 m_random;
};

class DialogFuzz : public DialogTest {
protected:
    // Every published tag with a list or range choice holds one of its values.
    void ExpectTagsWithinChoices(const std::string& dialog) {
        for (uint16_t tag : test_tags::kPublished) {
            if (test_tags::IsProbe(tag)) continue;
            // Long tags only: a rational's value and choices are fractions, a text's are texts.
            uint16_t type = 0;
            if (driver.Send(PIX_TAG_GET_TYPE, tag, ValueOf(&type)) != 0 || type != TAG_TYPE_LONG) continue;
            uint32_t flags = 0;
            int32_t value = 0;
            if (driver.GetChoiceFlags(tag, flags) != 0 || driver.GetLong(tag, 0, value) != 0) continue;
            if (flags & CHOICE_RANGE) {
                int32_t first = 0, last = 0, step = 0;
                if (driver.GetChoiceLong(tag, CHOICE_FIRST, first) ||
                    driver.GetChoiceLong(tag, CHOICE_LAST, last) ||
                    driver.GetChoiceLong(tag, CHOICE_STEP, step))
                    continue;
                EXPECT_TRUE(value >= first && value <= last && (step <= 0 || (value - first) % step == 0))
                    << dialog << ": tag " << tag << " holds " << value << " outside " << first << ".."
                    << last;
            } else if (flags & CHOICE_LIST) {
                uint16_t count = 0;
                if (driver.GetChoiceCount(tag, count) != 0) continue;
                bool found = false;
                for (uint16_t i = 0; i < count && !found; ++i) {
                    int32_t choice = 0;
                    found = driver.GetChoiceLong(tag, i, choice) == 0 && choice == value;
                }
                EXPECT_TRUE(found) << dialog << ": tag " << tag << " holds " << value << ", no choice of it";
            }
        }
    }
};

// A dialog that is not the one under the storm (a box, a dialog a push control opened) is
// answered as a user who wants it gone answers it.
bool IsMessageBox(HWND window) { return GetDlgItem(window, MESSAGE_TEXT_ID) != nullptr; }

TEST_F(DialogFuzz, EveryDialogSurvivesAStormOfInputAndLeavesEveryTagWithinItsChoices) {
    const uint32_t steps = EnvironmentNumber("DIALOG_FUZZ_STEPS", 150);
    const uint32_t seed = EnvironmentNumber("DIALOG_FUZZ_SEED", 1);
    const std::vector<std::string> templates = PopupTemplates();
    ASSERT_FALSE(templates.empty());
    uint32_t run = 0;
    for (const std::string& name : templates) {
        SCOPED_TRACE(name + ", seed " + std::to_string(seed + run));
        printf("%s: %u steps from seed %u\n", name.c_str(), steps, seed + run);
        fflush(stdout);
        std::atomic<HWND> stormed{nullptr};
        DialogWatcher others({"", true}, [&stormed](HWND window, size_t) {
            if (window != stormed.load()) PostClick(window, IDCANCEL);
        });
        if (driver.SetLong(test_tags::DIALOG_FLAGS, 0, static_cast<int32_t>(run % 2 ? 0 : 0x0A)) != 0) FAIL();
        {
            HostCall host([&] { Open(name.c_str()); });
            // The dialog is the first window that comes which is no message box; a template
            // that cannot be made brings only boxes, which the watcher closes.
            const DWORD start = GetTickCount();
            HWND dialog = nullptr;
            while (!dialog && GetTickCount() - start < WAIT_MS) {
                for (HWND window : FindWindows({"", true}))
                    if (!IsMessageBox(window)) dialog = window;
                if (!dialog) Sleep(POLL_MS);
            }
            stormed = dialog;
            if (dialog) {
                Storm storm(dialog, seed + run);
                for (uint32_t i = 0; i < steps && IsWindow(dialog); ++i) storm.Step();
                PostClick(dialog, run % 3 ? IDCANCEL : IDOK);
            }
            EXPECT_TRUE(host.Wait()) << "the dialog did not close";
        }
        EXPECT_EQ(Long(test_tags::LIVE_CONTROLS), 0);
        ExpectTagsWithinChoices(name);
        ++run;
    }
}

}  // namespace
