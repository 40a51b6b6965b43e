#pragma once
// "SDKPushDlg": a button that opens another dialog template of the module on top of the running
// dialog, in a transaction of its own: the opened dialog's OK keeps its changes, its Cancel puts
// them back.
//
//   "ABOUTDIALOG,Abo&ut..."                                   opens ABOUTDIALOG
//   "DLG_SHARESCANNER,&Share...,0,NetworkLocalSelected,1"     enabled by the tag, with the shield
//
// The fields are Template[,Label[,Optional[,Tag[,Shield]]]]. An optional button ("1") is shown
// only when the running dialog's flags ask for optional buttons; without them it stays hidden.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <string>

#include "ui/controls/custom_control.h"

class SDKPushDlgC : public SDKCustCtrlC {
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
    bool IsOfferedByDialog() const;

    std::string m_template;
    std::string m_label;
    bool m_optional = false;
    bool m_hidden = false;
    bool m_shield = false;
};
