#pragma once
// The base of every control that a dialog template places with an "SDK..." window class: one
// object per control window, bound by the window's text (control_text.h) to the tag it shows and
// edits. The object lives from its window's WM_CREATE to its WM_NCDESTROY, and for that time it is
// in its driver's list of live controls, so that SDKDriverBaseC::UpdateControls refreshes it after
// every change, in whichever open dialog the change was made.
//
// A control window usually holds one standard Windows control as its only child (the inner
// window), at (0, 0) with the control window's size: what the user sees and clicks. The common
// window procedure (OnMessage) passes the font, the focus, the enabled state and the size on to it.
//
// Threads: the host's thread that runs the dialogs creates, refreshes and destroys every control.
// Ownership: the window procedure of window_classes.cpp owns the object through the window's user
// data; the inner window is a child of the control window and goes with it; the tag and the
// driver belong to the driver.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/controls/control_text.h"

class SDKDriverBaseC;
class SDKTagBaseC;

class SDKCustCtrlC {
public:
    SDKCustCtrlC(HWND window, SDKDriverBaseC& driver);
    virtual ~SDKCustCtrlC();
    SDKCustCtrlC(const SDKCustCtrlC&) = delete;
    SDKCustCtrlC& operator=(const SDKCustCtrlC&) = delete;

    // Creation, in this order, by the window procedure: the properties of the creation text,
    // the class's inner window, then OnCreate (the common part, then the class's own finish).
    // Each may raise; a raised code fails the creation.
    virtual bool ParseProperties(std::string_view windowText);
    virtual void CreateInner(const CREATESTRUCTA& /*create*/) {}
    virtual LRESULT OnCreate(const CREATESTRUCTA& create);

    // A message of the control window; a class handles its own and passes the rest to the base
    // (the common window procedure).
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Refreshes the control from its tag; a code raised on the way is shown and the control
    // stays as far as it got.
    void Refresh();
    // Writes the control's state into its tag.
    virtual void Apply() {}
    // The control acts when pressed: Enter on it in a dialog applies it instead of closing.
    virtual bool IsPushButton() const { return false; }
    virtual bool IsPreview() const { return false; }
    // The preview control follows the tags while its page is the active one.
    virtual void SetFollowsTags(bool /*follows*/) {}
    // Whether the tag's current choice allows the value text (under the control's mask).
    virtual bool IsValueAvailable(const std::string& text);

    // The major and minor numbers of a file's version resource. The answer for the first file
    // asked about is kept for the process and given for every later question: the controls ask
    // only about the common-controls library. False when neither number is known.
    static bool GetFileVersion(const char* file, int32_t& major, int32_t& minor);
    static bool IsFileVersionAtLeast(const char* file, int32_t major, int32_t minor);

    // Enables the dialog items that the tag lists as linked to it with the inner window, and
    // shows or hides them.
    void ShowLinkedControls(bool show);
    // The tag's colours where it has its own, else the control's.
    COLORREF GetTextColor();
    COLORREF GetBackColor();
    // Repaints the inner window when the colours changed since the last time.
    void RefreshColors();
    // The value of the first property whose name begins with `name`, in any case.
    std::optional<std::string> GetProperty(std::string_view name) const { return m_properties.Find(name); }

    HWND Window() const { return m_window; }
    HWND Inner() const { return m_inner; }
    SDKTagBaseC* Tag() const { return m_tag; }
    SDKDriverBaseC& Driver() const { return m_driver; }
    const std::string& TagName() const { return m_text.name; }

    // The driver's list of live controls (ui/controls/control_list.cpp) runs through these.
    SDKCustCtrlC* next = nullptr;
    SDKCustCtrlC* previous = nullptr;

protected:
    // Splits the head of the window text into the fields below; a class whose text has
    // another form overrides it.
    virtual void ParseText(std::string_view head) { m_text = ParseControlText(head); }
    // Refreshes from the tag (Refresh fences it).
    virtual void Update() = 0;

    // The value and label texts in the user's language; empty when the text has none.
    std::string LocalizedValue() const;
    std::string LocalizedLabel() const;
    // The developer's view of the control (TagDebugMode): the tag's id, or its name, and the value.
    std::string TagDebugText() const;
    // The answer to a WM_CTLCOLOR... message in the control's colours: the base's brush, and our
    // text and background colours set after it, since the default answer sets the system's.
    LRESULT ColoredAnswer(UINT message, WPARAM wParam, LPARAM lParam);
    // Enables or shows the control window and its inner window alike.
    // A control drawn as a picture shows the focus as a dotted frame one pixel outside it, on
    // the dialog; a second call takes it away.
    void ToggleFocusFrame();
    // At creation: both windows show `text`, the tag's value; a tag that is not available leaves
    // the control disabled and hidden.
    void ShowCreatedValue(const std::string& text);
    void EnableBoth(bool enable);
    void ShowBoth(bool show);

    const HWND m_window;
    SDKDriverBaseC& m_driver;
    HWND m_inner = nullptr;
    HFONT m_font = nullptr;  // the dialog's, not ours
    ControlText m_text;
    ControlProperties m_properties;
    SDKTagBaseC* m_tag = nullptr;
    COLORREF m_textColor;
    COLORREF m_backColor;
    COLORREF m_lastTextColor;
    COLORREF m_lastBackColor;

private:
    bool m_listed = false;
};
