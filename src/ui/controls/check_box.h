#pragma once
// "SDKCheckBox": a check box that is checked while its tag holds the control's Value. Checking it
// writes the Value; unchecking writes the first choice that is not the Value. The box is not
// automatic: the check mark always comes from the tag, on the refresh after the write.
//
//   "SnapCoords,1,S&nap"    checked while SnapCoords is 1, labelled "Snap"
//
// Threads and ownership: those of the control base (custom_control.h).

#include "ui/controls/custom_control.h"

class SDKCheckBoxC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void Update() override;

private:
    // The tag offers a second value and the Value among its choices: the box can be used.
    bool IsUsable();
};
