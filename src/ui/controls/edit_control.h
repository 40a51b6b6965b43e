#pragma once
// "SDKEdit": a text field that shows a tag's display text and writes what the user typed back
// into the tag when the field loses the focus. Options after the text's fields, or as properties:
//
//   "XPositionInch"                   a plain field
//   "ProfileNewName,1"                writes on every keystroke
//   "DropoutRedSpin,<spin><limit:3>"  an up-down steps through the choices; at most 3 characters
//   "BlankPageSize,<limit>"           at most as many characters as the largest value has
//   "Level,<combo:12>"                an arrow button that opens a slider under the field
//                                     (thumb 12 pixels)
//   "Level<?xml version='1.0'?><properties spin='1' limit='4' combo='' />"
//
// A refresh leaves the text alone while the user types in the field, except after a spin step.
// A multi-line field passes Tab on to the dialog: it moves to the next control.
//
// Threads and ownership: those of the control base (custom_control.h). The up-down and the
// arrow button are children of the control window; the control owns the common-controls
// library the up-down needs, and its procedure in front of the field's.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "platform/kernel_handles.h"
#include "platform/window_subclass.h"
#include "ui/controls/custom_control.h"

class SDKChoiceBaseC;

class SDKEditC : public SDKCustCtrlC {
public:
    SDKEditC(HWND window, SDKDriverBaseC& driver);
    ~SDKEditC() override;

    bool ParseProperties(std::string_view windowText) override;
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Applies the length limit the options ask for, or the one the tag's largest value needs.
    void SetLimitText();

protected:
    void Update() override;

private:
    static LRESULT CALLBACK FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldMessage(UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT OnNotification(WORD code);
    void WriteText();
    // The index of the tag's value among its choices; 0 when it is none of them.
    int32_t CurrentChoiceIndex();
    void SpinStep(const NMUPDOWN& step);
    // Writes a value by the tag's type, as it stands (not as a display text).
    void WriteRaw(const std::string& text);
    void WriteChoice(const SDKChoiceBaseC& choice, int32_t index);
    void EnableField(bool enable);
    void LayOutSpin(int width, int height);
    void Subclass();
    std::string DisplayText();

    OwnedLibrary m_commonControls;  // first: it goes after the up-down window
    bool m_limitWanted = false;
    bool m_spin = false;
    bool m_dropDown = false;
    int32_t m_limit = -1;  // -1: derived from the tag
    HWND m_upDown = nullptr;
    HWND m_arrow = nullptr;
    bool m_spinMoved = false;
    int m_lastWidth = 0;
    bool m_multiLine = false;
    bool m_altDown = false;
    int m_reducedWidth = 0;
    std::string m_createText;
    WindowSubclass m_fieldProc;
};
