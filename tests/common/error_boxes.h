#pragma once
// The user in front of the driver's error boxes: while the object lives, a thread of its own
// answers every "Scanner Error" message box with OK, as the user would, and keeps the text each
// one showed. The boxes have no window manager to come to the front in, so they are found by
// their caption and closed by a message.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ErrorBoxUser {
public:
    ErrorBoxUser() : m_thread([this] { Watch(); }) {}
    // Boxes of another caption, answered in turn by the buttons of `answers` (the last one for
    // every box after).
    ErrorBoxUser(std::string caption, std::vector<int> answers)
        : m_caption(std::move(caption)), m_answers(std::move(answers)), m_thread([this] { Watch(); }) {}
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
            if (HWND box = FindWindowA(DIALOG_CLASS, m_caption.c_str())) {
                char text[512] = "";
                GetDlgItemTextA(box, MESSAGE_TEXT_ID, text, sizeof text);
                size_t answered = 0;
                {
                    std::lock_guard guard(m_lock);
                    answered = m_texts.size();
                    m_texts.emplace_back(text);
                }
                const int answer = m_answers.empty() ? IDOK : m_answers[std::min(answered, m_answers.size() - 1)];
                SendMessageA(box, WM_COMMAND, answer, 0);
            }
            Sleep(POLL_MS);
        }
    }

    std::string m_caption = CAPTION;
    std::vector<int> m_answers;  // none: OK
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::thread m_thread;
};
