#pragma once
// "SDKPushButton": a button that writes its Value into its tag when pressed.
//
//   "Rescan,1,&Rescan Bus"    writes 1 into Rescan
//
// The button can be pressed while the tag's choice allows the Value.
//
// Threads and ownership: those of the control base (custom_control.h).

#include "ui/controls/custom_control.h"

class SDKPushButtonC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;
    bool IsPushButton() const override { return true; }

protected:
    void Update() override;
};
