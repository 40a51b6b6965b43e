#pragma once
// The user in front of the driver's error boxes: while the object lives, it answers every
// "Scanner Error" message box with OK, as the user would, and keeps the text each one showed.

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialog_watcher.h"

class ErrorBoxUser {
public:
    ErrorBoxUser() : ErrorBoxUser(CAPTION, {}) {}
    // Boxes of another caption, answered in turn by the buttons of `answers` (the last one for
    // every box after).
    ErrorBoxUser(std::string caption, std::vector<int> answers)
        : m_answers(std::move(answers)),
          m_watcher(
              {std::move(caption)}, [this](HWND box, size_t before) { Answer(box, before); },
              dialogs::MessageText) {}

    // The texts of the boxes answered so far.
    std::vector<std::string> Texts() { return m_watcher.Seen(); }

private:
    static constexpr const char* CAPTION = "Scanner Error";

    void Answer(HWND box, size_t before) const {
        const int answer = m_answers.empty() ? IDOK : m_answers[std::min(before, m_answers.size() - 1)];
        dialogs::Click(box, answer);
    }

    const std::vector<int> m_answers;  // none: OK
    dialogs::DialogWatcher m_watcher;  // last: its thread may answer at once
};
