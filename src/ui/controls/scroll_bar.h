#pragma once
// "SDKHScroll" and "SDKVScroll": a scroll bar over the tag's choices, the thumb at the index of
// the current value. Moving it writes the choice there; a page is a tenth of the choices.
//
//   "ThresholdScroll"                                               the threshold, 0 .. 255
//   "BrightnessScroll<?xml version='1.0'?><properties scrollcolor='teal' />"
//
// A tag with a single choice leaves the bar visible but disabled.
//
// Threads and ownership: those of the control base (custom_control.h).

#include "ui/controls/custom_control.h"

class SDKScrollBarC : public SDKCustCtrlC {
public:
    SDKScrollBarC(HWND window, SDKDriverBaseC& driver, bool vertical);

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    void Move(int code, int32_t position);
    bool Usable();

    const bool m_vertical;
    COLORREF m_scrollColor;  // the bar's background; none while its top byte is set
};

class SDKHScrollC : public SDKScrollBarC {
public:
    SDKHScrollC(HWND window, SDKDriverBaseC& driver) : SDKScrollBarC(window, driver, false) {}
};

class SDKVScrollC : public SDKScrollBarC {
public:
    SDKVScrollC(HWND window, SDKDriverBaseC& driver) : SDKScrollBarC(window, driver, true) {}
};
