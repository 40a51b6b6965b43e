#pragma once
// "SDKHSlider": a horizontal trackbar over the tag's choices, the thumb at the index of the
// current value, with optional labels of its ends and ticks below (or above) the bar.
//
//   "Threshold,0,16"    a tick every 16 values
//   "Threshold<?xml version='1.0'?><properties label='1' labelticks='1' ticks='@8'
//    pagesize='ticks' />"
//
// The text is the tag's name, then up to three numbers: page size, ticks, thumb size (used
// where the properties leave them 0). Properties: "label" ('1': the end labels), "labelticks"
// ('1': a label under every tick) or "labelmiddletick" ('1': under the middle one), "lowtext",
// "hightext", "middletext", "ticks" ("auto", N: a tick every N values, "@N": N ticks),
// "linesize", "pagesize" (N, or "ticks": the tick distance), "thumbsize", "position" ("top").
// Page steps in one direction are taken at most once every 150 ms, for all sliders.
//
// A slider made as a popup (WS_POPUP) holds the mouse and closes on Tab, Enter, Escape, Alt+Up
// or Alt+Down, or a click outside it.
//
// Threads and ownership: those of the control base (custom_control.h). The trackbar and the
// labels are children of the control window and go with it; the fonts are the dialog's.

#include <string>

#include "platform/kernel_handles.h"
#include "ui/controls/custom_control.h"

class SDKHSliderC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;
    ~SDKHSliderC() override;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    void ReadOptions();
    void Move(int code, int32_t position);
    int32_t ChoiceCount();
    void SetTickFrequency(int32_t count);
    // The tick distance in choices: the ticks value, or worked out from a tick count.
    int32_t TickDistance(int32_t count) const;
    void MakeEndLabels();
    void MakeTickLabels();
    HWND MakeLabel(const std::string& text, DWORD style, int x, int width);
    int LabelRowTop() const;
    void PlaceLabels();
    void MeasureTextRow();
    void EnableAll(bool enable);
    void OnPopupMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    static LRESULT CALLBACK PopupTrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int32_t m_lineSize = 1;
    int32_t m_pageSize = 0;  // 0: a tenth of the choices
    int32_t m_ticks = 0;     // a tick every so many choices; TICKS_AUTO; 0: none
    int32_t m_thumbSize = 0;
    bool m_tickCountGiven = false;
    bool m_pageIsTickDistance = false;
    bool m_label = false;
    bool m_labelTicks = false;
    bool m_labelMiddleTick = false;
    bool m_tickLabelsMade = false;
    bool m_atTop = false;
    bool m_popup = false;
    bool m_altDown = false;
    HWND m_low = nullptr;
    HWND m_high = nullptr;
    HWND m_middle = nullptr;
    HINSTANCE m_instance = nullptr;
    int m_id = 0;
    SIZE m_textSize{};
    std::string m_lowText;
    std::string m_highText;
    std::string m_middleText;
    WNDPROC m_trackbarProc = nullptr;
    OwnedLibrary m_commonControls;  // holds the trackbar class
};
