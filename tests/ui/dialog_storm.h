#pragma once
// A seeded storm of what users and other programs send a window: clicks and drags anywhere,
// keys, typed texts with focus changes, picks, scroll codes and stray notifications, into every
// control of a dialog or page but its OK and Cancel; and the check that a driver's long tags
// still hold values among their choices afterwards.
//
// Threads: the test's thread sends; a message the window's thread has not answered within
// SEND_LIMIT_MS is left to it (a nested modal dialog keeps its opener busy until it is closed).

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "dialog_watcher.h"
#include "isis_host.h"

namespace dialogs {

inline constexpr UINT SEND_LIMIT_MS = 1000;
inline constexpr uint32_t STORM_CHOICE_LIST = 0x40000, STORM_CHOICE_RANGE = 0x20000;
inline constexpr uint16_t STORM_CHOICE_FIRST = 0xFFFF, STORM_CHOICE_LAST = 0xFFFE, STORM_CHOICE_STEP = 0xFFFD;

inline BOOL CALLBACK CollectChild(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// OK and Cancel close the dialog: the storm leaves them to the end.
inline bool IsClosingButton(HWND dialog, HWND window) {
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

// Every long tag of `tags` with a list or range choice holds one of its values: a rational's
// value and choices are fractions, a text's are texts, so those are left out.
inline void ExpectLongTagsWithinChoices(isishost::DriverInstance& driver, std::span<const uint16_t> tags,
                                        const std::string& dialog) {
    for (uint16_t tag : tags) {
        uint16_t type = 0;
        if (driver.Send(PIX_TAG_GET_TYPE, tag, ValueOf(&type)) != 0 || type != TAG_TYPE_LONG) continue;
        uint32_t flags = 0;
        int32_t value = 0;
        if (driver.GetChoiceFlags(tag, flags) != 0 || driver.GetLong(tag, 0, value) != 0) continue;
        if (flags & STORM_CHOICE_RANGE) {
            int32_t first = 0, last = 0, step = 0;
            if (driver.GetChoiceLong(tag, STORM_CHOICE_FIRST, first) ||
                driver.GetChoiceLong(tag, STORM_CHOICE_LAST, last) ||
                driver.GetChoiceLong(tag, STORM_CHOICE_STEP, step))
                continue;
            EXPECT_TRUE(value >= first && value <= last && (step <= 0 || (value - first) % step == 0))
                << dialog << ": tag " << tag << " holds " << value << " outside " << first << ".." << last;
        } else if (flags & STORM_CHOICE_LIST) {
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

// A window that is not the one under the storm (a box, a dialog a push control opened) is
// answered as a user who wants it gone answers it.
inline bool IsMessageBox(HWND window) { return GetDlgItem(window, MESSAGE_TEXT_ID) != nullptr; }

}  // namespace dialogs
