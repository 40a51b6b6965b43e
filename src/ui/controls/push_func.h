#pragma once
// "SDKPushFunc": a button that calls an exported function of the module by name, with the
// driver and the button's own window, and then refreshes every control.
//
//   "SDKProfileNewFunc,Save &As...,ProfileSave"              enabled by ProfileSave
//   "SDKStopSharingNetDevice,Sto&p Sharing...,NetworkSharedSelected,1"   with the shield
//
// The fields are Function,Label,Tag[,Shield]. The function is exported under its name or as
// "_<name>@8"; a button whose function the module does not export stays disabled. With BS_BITMAP
// the Label names a bitmap of the resource modules (shown in grey while disabled), with BS_ICON
// an icon of the module.
//
// Threads: those of the control base (custom_control.h). Ownership: the object owns the bitmap
// and its grey copy; an icon is the system's shared copy.

#include <string>

#include "platform/gdi_objects.h"
#include "ui/controls/custom_control.h"

class SDKPushFuncC : public SDKCustCtrlC {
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
    void LoadBitmapImage();
    void EnableButton(bool enable);

    std::string m_function;
    std::string m_label;
    bool m_shield = false;
    bool m_found = false;  // the module exports the function
    OwnedBitmap m_bitmap;
    OwnedBitmap m_disabledBitmap;
};
