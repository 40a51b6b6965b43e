#pragma once
// "SDKRadio": one radio button per value of a tag. A click writes the button's Value into the
// tag; the button is checked while the tag holds it. Only the checked button of a group is a
// tab stop, so that Tab enters the group at the current value.
//
//   "Units,0,Pix&els"  "Units,1,&Inches"  "Units,2,&Centimeters"   one group over Units
//
// Threads and ownership: those of the control base (custom_control.h).

#include "ui/controls/custom_control.h"

class SDKRadioC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void Update() override;
};
