#pragma once
// "SDKStatic": a text that shows a tag's value, a label that follows a tag's availability, one
// of the driver's strings, or the framework's version:
//
//   "BrightnessValue"                the value text of BrightnessValue, following every change
//   "ProfileNewName?P&reset Name:"   the label, shown while ProfileNewName is available
//   "#129"                           the driver's string 129, in the user's language (no tag)
//   "#0"                             the framework's version text
//
// A properties element may ask for emphasis: bold='1', italic='1', underline='1'; the control
// then draws with a font of its own, made from the dialog's.
//
// Threads and ownership: those of the control base (custom_control.h); the control owns the
// font it made, which its inner window only borrows.

#include "platform/gdi_objects.h"
#include "ui/controls/custom_control.h"

// The framework's version text, which "#0" shows.
constexpr const char* FRAMEWORK_VERSION_TEXT = "BelCraft Version 2.0.12011.12001";

class SDKStaticC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    // The font with the emphasis the properties ask for; none when they ask for none.
    void MakeEmphasisFont(HWND dialog);
    // Shows `text` in both windows, unless the inner window shows it already.
    void ShowText(const std::string& text);

    OwnedGdiObject m_ownFont;
};
