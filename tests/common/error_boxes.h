#pragma once
// The user in front of the driver's error boxes: while the object lives, a thread of its own
// answers every "Scanner Error" message box with OK, as the user would, and keeps the text each
// one showed. The boxes have no window manager to come to the front in, so they are found by
// their caption and closed by a message.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ErrorBoxUser {
public:
    ErrorBoxUser() : m_thread([this] { Watch(); }) {}
    ~ErrorBoxUser() {
        m_stop = true;
        m_thread.join();
    }
    ErrorBoxUser(const ErrorBoxUser&) = delete;
    ErrorBoxUser& operator=(const ErrorBoxUser&) = delete;

    // The texts of the boxes answered so far.
    std::vector<std::string> Texts() {
        std::lock_guard guard(m_lock);
        return m_texts;
    }

private:
    static constexpr const char* DIALOG_CLASS = "#32770";
    static constexpr const char* CAPTION = "Scanner Error";
    static constexpr int MESSAGE_TEXT_ID = 0xFFFF;  // the static control of a message box's text
    static constexpr DWORD POLL_MS = 20;

    void Watch() {
        while (!m_stop) {
            if (HWND box = FindWindowA(DIALOG_CLASS, CAPTION)) {
                char text[512] = "";
                GetDlgItemTextA(box, MESSAGE_TEXT_ID, text, sizeof text);
                {
                    std::lock_guard guard(m_lock);
                    m_texts.emplace_back(text);
                }
                SendMessageA(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(POLL_MS);
        }
    }

    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
