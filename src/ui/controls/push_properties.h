#pragma once
// "SDKPushProperties": a button that opens a list of property pages as a modal sheet over the
// dialog, under the running dialog's flags.
//
//   "PPG_MAIN|PPG_PAPER,&Settings...,,Settings of %s"
//
// The fields are Pages,Label,Tag,Caption; the caption is the rest of the text from the fourth
// field on, and "Properties for %s" without one.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <string>

#include "ui/controls/custom_control.h"

class SDKPushPropertiesC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    std::string m_pages;
    std::string m_label;
    std::string m_caption;
};
