#pragma once
// "PixAnimateCtrlNew": a window that shows device-independent bitmaps one after another, each
// for ANIMATION_FRAME_MS, drawn at its top-left corner; with one frame it only shows it, with
// none it draws nothing. The certification logo runs in one (certified.h).
//
// "SDKAnimate": the control that hosts such a window. Its text is not read, so it binds no tag
// and hands its window no frames.
//
// The frames: ANIMATION_SET_FRAMES with the count in wParam and an array of frame pointers in
// lParam, each frame a BITMAPINFOHEADER followed by its colour table (2, 4, 16 or 256 entries
// for 1, 2, 4 or 8 bits per pixel, none otherwise) and its rows. The window only borrows them:
// the sender keeps the array and the frames alive while the window shows them.
//
// Threads: the host's thread that runs the dialogs. Ownership: the animation window owns its
// state (in GWLP_USERDATA, from WM_CREATE to WM_DESTROY) and its timer; the dialog runner's
// class registrar registers the window class while any dialog is open.

#include <windows.h>

#include "ui/controls/custom_control.h"

constexpr const char* ANIMATION_WINDOW_CLASS = "PixAnimateCtrlNew";
constexpr UINT ANIMATION_SET_FRAMES = WM_USER + 60;
constexpr UINT ANIMATION_FRAME_MS = 500;

using AnimationFrame = const BITMAPINFOHEADER*;

// Registers the animation window class for the driver module; false when the module has it
// registered already (the registration that made it then also ends it).
bool RegisterAnimationClass();
void UnregisterAnimationClass();

class SDKAnimateC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;

protected:
    void ParseText(std::string_view /*head*/) override {}
    void Update() override;
};

// Creates an animation window as the inner window of `control`: at (0, 0) with the control's
// size and id, and of the control's style its child, visible and group bits.
HWND CreateAnimationWindow(HWND control, const CREATESTRUCTA& create);
