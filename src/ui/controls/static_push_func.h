#pragma once
// "SDKStaticPushFunc": a text that acts as a push-function button (push_func.h) does: a click
// calls an exported function of the module by name, with the driver and the control's window,
// then refreshes every control.
//
//   "TestPushDecorated,&Run the check,GatedSetting"   shown while GatedSetting is available
//
// The fields are Function[,Label[,Tag]]; the text shows the label (or the function's name) in
// the user's language. A control without a function's name is disabled.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <string>

#include "ui/controls/custom_control.h"

class SDKStaticPushFuncC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;
    bool IsPushButton() const override { return true; }

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    std::string m_function;
    std::string m_label;
};
