#pragma once
// "SDKPreviewButton": a button that takes a preview scan for the dialog's preview: through the
// host's preview function when the host set one (the PreviewCallback tag holds its address),
// else through the driver's own preview scan. It is offered while the dialog shows a preview.
//
//   "1,&Preview,"    hands the number 1 to the host's preview function
//
// The fields are Value,Label,Tag.
//
// Threads and ownership: those of the control base (custom_control.h).

#include <string>

#include "ui/controls/custom_control.h"

class SDKPreviewButtonC : public SDKCustCtrlC {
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
    int32_t TakePreview();

    std::string m_value;
    std::string m_label;
};
