#pragma once
// The user in front of the driver's dialogs and message boxes. The test process has no window
// manager to bring a window to the front or give it the focus, so windows are found by their
// title or class among the visible top-level windows of this process, and driven by the window
// messages that a user's clicks send.
//
// Threads: a DialogWatcher polls on a thread of its own from construction to destruction and
// runs its action there; the test's thread reads what it saw. The free functions run on the
// caller's thread.

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dialogs {

// The class of dialogs and message boxes.
inline constexpr const char* DIALOG_CLASS = "#32770";
// The static control that holds a message box's text.
inline constexpr int MESSAGE_TEXT_ID = 0xFFFF;
inline constexpr DWORD POLL_MS = 20;
inline constexpr DWORD WAIT_MS = 5000;

// The windows to look for: visible top-level windows of this process of the class (any class
// when empty) whose title is `title` or, with `titlePrefix`, begins with it.
struct WindowMatch {
    std::string title;
    bool titlePrefix = false;
    std::string className = DIALOG_CLASS;

    bool Matches(HWND window) const {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return false;
        char name[64] = "", caption[256] = "";
        GetClassNameA(window, name, sizeof name);
        GetWindowTextA(window, caption, sizeof caption);
        if (!className.empty() && className != name) return false;
        return titlePrefix ? std::string(caption).rfind(title, 0) == 0 : title == caption;
    }
};

struct WindowSearch {
    const WindowMatch& match;
    std::vector<HWND> found;
};
inline BOOL CALLBACK CollectMatch(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<WindowSearch*>(search);
    if (s.match.Matches(window)) s.found.push_back(window);
    return TRUE;
}

// Every window that matches now, in the system's order.
inline std::vector<HWND> FindWindows(const WindowMatch& match) {
    WindowSearch search{match, {}};
    EnumWindows(CollectMatch, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first window that matches within `timeoutMs`; null when none came.
inline HWND WaitForWindow(const WindowMatch& match, DWORD timeoutMs = WAIT_MS) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (const std::vector<HWND> found = FindWindows(match); !found.empty()) return found.front();
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(POLL_MS);
    }
}

// A control's text.
inline std::string ItemText(HWND dialog, int item) {
    char text[512] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

inline BOOL CALLBACK AppendStaticText(HWND child, LPARAM texts) {
    char name[32] = "", words[512] = "";
    GetClassNameA(child, name, sizeof name);
    GetWindowTextA(child, words, sizeof words);
    if (_stricmp(name, "Static") == 0 && words[0])
        *reinterpret_cast<std::string*>(texts) += "|" + std::string(words);
    return TRUE;
}

// The window's title, then the text of each of its non-empty static controls after a bar:
// "Error|Filter thread already started".
inline std::string TitleAndTexts(HWND window) {
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    std::string texts = title;
    EnumChildWindows(window, AppendStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// A message box's message.
// A property sheet's tab texts, in their order.
inline std::vector<std::string> TabTexts(HWND sheet) {
    const auto tab = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

inline std::string MessageText(HWND box) { return ItemText(box, MESSAGE_TEXT_ID); }

// The command a click on the button sends, delivered before this returns.
inline void Click(HWND dialog, int button) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}
// The same, queued: for a dialog whose thread may be busy.
inline void PostClick(HWND dialog, int button) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

// Watches for matching windows while it lives. Each new one is described (its text kept for
// Seen) and then handed to the action, with the number of windows acted on before it; the
// action answers it by messages, or does nothing to only watch.
class DialogWatcher {
public:
    using Describe = std::function<std::string(HWND window)>;
    using Action = std::function<void(HWND window, size_t before)>;

    DialogWatcher(WindowMatch match, Action action, Describe describe = TitleAndTexts)
        : m_match(std::move(match)),
          m_action(std::move(action)),
          m_describe(std::move(describe)),
          m_thread([this] { Watch(); }) {}
    ~DialogWatcher() {
        m_stop = true;
        m_thread.join();
    }
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    // The descriptions of the windows met so far, in order.
    std::vector<std::string> Seen() {
        std::lock_guard guard(m_lock);
        return m_seen;
    }

private:
    void Watch() {
        while (!m_stop) {
            // A window that has gone is forgotten; a new one may get its handle.
            std::erase_if(m_handled, [](HWND window) { return !IsWindow(window); });
            for (HWND window : FindWindows(m_match)) {
                if (!m_handled.insert(window).second) continue;
                size_t before = 0;
                {
                    std::lock_guard guard(m_lock);
                    before = m_seen.size();
                    m_seen.push_back(m_describe(window));
                }
                m_action(window, before);
            }
            Sleep(POLL_MS);
        }
    }

    const WindowMatch m_match;
    const Action m_action;
    const Describe m_describe;
    std::set<HWND> m_handled;  // the watcher's thread only
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_seen;
    std::thread m_thread;  // last: it starts once everything above is built
};

// Answers every matching window by clicking `button`.
inline DialogWatcher::Action Press(int button) {
    return [button](HWND window, size_t) { PostClick(window, button); };
}
// Leaves the windows alone: the watcher only keeps their texts.
inline void LeaveOpen(HWND, size_t) {}

}  // namespace dialogs
