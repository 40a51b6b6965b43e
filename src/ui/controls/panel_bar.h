#pragma once
// "SDKPanelBar": the 18-pixel strip beside a docked panel (dialog_panel.h) whose arrow shows on
// which side the panel sits and whether it is open; a click or Space opens or closes it. The
// arrows are the image library's bitmap "QD_IDC_IMG_PANELBTN", four images 18 pixels wide:
// pointing right, left, down and up, the colour of the top-left pixel transparent.
//
// The sheet layout makes the bar as a child of the sheet, with the panel window as its creation
// parameter and the panel's id ORed with PANEL_BAR_FLAG. The bar reads no text and binds no tag.
//
// Threads and ownership: those of the control base (custom_control.h); the bar owns its image
// list. The panel is found through its window, which may go first when the sheet closes.

#include <windows.h>
#include <commctrl.h>

#include "ui/controls/common_controls.h"
#include "ui/controls/custom_control.h"

class SDKDialogPanelC;

// The bar's arrow images and the width of each.
constexpr const char* PANEL_BAR_IMAGES = "QD_IDC_IMG_PANELBTN";
constexpr int PANEL_BAR_IMAGE_SIZE = 18;
enum PanelBarImage : int { ARROW_RIGHT = 0, ARROW_LEFT = 1, ARROW_DOWN = 2, ARROW_UP = 3 };

class SDKDialogPanelBarC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;
    ~SDKDialogPanelBarC() override;

    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The arrow the bar shows now.
    int32_t ImageIndex() const;

protected:
    void Update() override {}

private:
    SDKDialogPanelC* Panel() const;
    void Paint(HDC dc);
    void InvertFocusFrame();
    void TogglePanel();

    HWND m_panelWindow = nullptr;
    HIMAGELIST m_images = nullptr;
    CommonControlsLibrary m_library;
    bool m_hasFocus = false;
};
