#pragma once
// A user's input to the radio buttons, combo boxes and edit fields of a dialog, sent from the
// test's thread as window messages, the way the system delivers them: a pick in a combo box
// arrives at the control as the notifications of the list, typed text as characters, and
// leaving a field as the focus change. What a control shows is read from its windows.
//
// Threads: the test's thread sends; the dialog's thread handles each message before the send
// returns.

#include <windows.h>

#include <string>
#include <vector>

namespace dialogs {

inline HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }
inline HWND ComboOf(HWND dialog, int id) {
    return FindWindowExA(Control(dialog, id), nullptr, "ComboBox", nullptr);
}
inline HWND EditOf(HWND dialog, int id) {
    return FindWindowExA(Control(dialog, id), nullptr, "Edit", nullptr);
}
// The edit field inside an editable combo box.
inline HWND ComboEditOf(HWND dialog, int id) {
    return FindWindowExA(ComboOf(dialog, id), nullptr, "Edit", nullptr);
}

inline std::string TextOf(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::vector<std::string> ItemsOf(HWND box) {
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// The text of the selected item, or empty.
inline std::string SelectedOf(HWND box) {
    const LRESULT selected = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return {};
    char text[256] = "";
    SendMessageA(box, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
}

// What the combo box tells its parent, the control window.
inline void Notify(HWND dialog, int id, WORD code) {
    SendMessageA(Control(dialog, id), WM_COMMAND, MAKEWPARAM(0, code),
                 reinterpret_cast<LPARAM>(ComboOf(dialog, id)));
}

// The user opens the list.
inline void DropDown(HWND dialog, int id) { Notify(dialog, id, CBN_DROPDOWN); }

// The user picks the item with this text in the open list; the list closes. False when the
// list has no such item.
inline bool Pick(HWND dialog, int id, const std::string& text, bool close = true) {
    const HWND box = ComboOf(dialog, id);
    const LRESULT item = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(text.c_str()));
    if (item == CB_ERR) return false;
    SendMessageA(box, CB_SETCURSEL, item, 0);
    Notify(dialog, id, CBN_SELCHANGE);
    if (close) {
        Notify(dialog, id, CBN_SELENDOK);
        Notify(dialog, id, CBN_CLOSEUP);
    }
    return true;
}

// Typing into a field: each character as the keyboard delivers it.
inline void TypeInto(HWND field, const std::string& text) {
    for (char c : text) SendMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 0);
}
inline void SelectAll(HWND field) { SendMessageA(field, EM_SETSEL, 0, -1); }

// The dialog moves the keyboard focus to a control, as a click on it does.
inline void FocusControl(HWND dialog, HWND control) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}
// The window that has the keyboard focus on the dialog's thread.
inline HWND FocusOf(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

// A field's text replaced by the user: a click into the control, all selected, the text typed,
// then a click on the control `leaveTo`.
inline void TypeAndLeave(HWND dialog, int id, HWND field, const std::string& text, int leaveTo) {
    FocusControl(dialog, Control(dialog, id));
    SelectAll(field);
    TypeInto(field, text);
    FocusControl(dialog, Control(dialog, leaveTo));
}

// A key pressed and released in a field.
inline void PressKey(HWND field, WPARAM key) {
    SendMessageA(field, WM_KEYDOWN, key, 1);
    SendMessageA(field, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

inline bool IsEnabledWindow(HWND window) { return IsWindowEnabled(window) != FALSE; }
inline bool IsShown(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

}  // namespace dialogs
