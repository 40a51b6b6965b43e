#pragma once
// "SDKIcon": a picture chosen by its tag's value, which a click, a double click or Space steps
// to the tag's next choice (after the last, the first). The picture is the bitmap named by the
// control's Value followed by the tag's value text, in capitals and without blanks:
//
//   "TotalOrientation,FEED"   TotalOrientation 3 shows the bitmap FEED3
//
// looked for in the driver's resource modules in order, each under its name prefix. A value
// without a bitmap shows no picture. The extended style bit ICON_TRANSPARENT_STYLE asks for the
// bitmaps to be loaded with transparency; the control takes the bit off its window.
//
// Threads and ownership: those of the control base (custom_control.h); the control owns the
// bitmap it shows, which its inner window only borrows.

#include <windows.h>

#include <string>

#include "platform/gdi_objects.h"
#include "ui/controls/custom_control.h"

constexpr DWORD ICON_TRANSPARENT_STYLE = 0x2;
// The longest bitmap name that is looked for.
constexpr size_t ICON_BITMAP_NAME_LIMIT = 31;

// What a click on the icon or the image list does: moves the tag from the choice its value text
// names to the next one (after the last, the first), then refreshes the controls. A value that
// is no choice's text stays.
void StepToNextChoice(SDKTagBaseC& tag, SDKDriverBaseC& driver, int32_t mask);

class SDKIconC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Apply() override;

protected:
    void Update() override;

private:
    // The bitmap of that name from the first resource module that has it; null when none has.
    HBITMAP LoadBitmapNamed(const std::string& name) const;
    // Shows the bitmap of that name (none for an empty name) and lets the one shown before go.
    void ShowBitmap(const std::string& name);

    std::string m_bitmapName;
    OwnedBitmap m_bitmap;
    bool m_transparent = false;
};
