#pragma once
// "SDKEditSlider": the arrow button at the right of an edit field with the drop-down option. It
// binds the field's tag (it is given the field's whole window text) and, when clicked, opens a
// horizontal slider ("SDKHSlider") under the field, which closes itself when the user is done.
// Its thumb size comes from the property "thumb", or the value of the option "combo".
//
// Threads and ownership: those of the control base (custom_control.h). The popup slider is owned
// by the button's window and goes with it at the latest.

#include <string>

#include "ui/controls/custom_control.h"

class SDKEditSliderC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    bool ParseProperties(std::string_view windowText) override;
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void Update() override;

private:
    void Draw(const DRAWITEMSTRUCT& item);

    HINSTANCE m_instance = nullptr;
    HWND m_popup = nullptr;
    HWND m_edit = nullptr;  // the field's control window
    int m_thumb = 16;
    std::string m_createText;  // at most CREATE_TEXT_LIMIT characters
};
