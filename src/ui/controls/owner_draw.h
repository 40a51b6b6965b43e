#pragma once
// "SDKOwnerDraw": a window whose whole life is handled by an exported function of the module
// that its text names; it binds no tag.
//
//   "0,_GammaControlProc@24"     the function, handed the number 0 with every call
//
// The text is decimal digits (the number, 0 without digits), then optionally a comma and the
// function's exported name. The function is called as
//   int32_t ISISAPI (driver, number, window, message, wParam, lParam)
// with the window's creation (WM_CREATE), every message the window receives, a refresh of the
// controls (OWNER_DRAW_REFRESH, wParam and lParam 0) and its destruction (WM_DESTROY); what it
// answers is the window's answer. Without a function the window is a plain window.
//
// Threads and ownership: those of the control base (custom_control.h); the window owns the
// object, the function is the module's.

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/callconv.h"
#include "ui/controls/custom_control.h"

// Tells the function that the controls are being refreshed.
constexpr UINT OWNER_DRAW_REFRESH = WM_USER + 100;

using SDKImageDrawFunction = int32_t(ISISAPI*)(SDKDriverBaseC* driver, int32_t number, HWND window,
                                               UINT message, WPARAM wParam, LPARAM lParam);

class SDKImageC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    int32_t Number() const { return m_number; }
    const std::string& FunctionName() const { return m_functionName; }

protected:
    void ParseText(std::string_view head) override;
    void Update() override;

private:
    LRESULT Call(UINT message, WPARAM wParam, LPARAM lParam);

    std::string m_functionName;
    SDKImageDrawFunction m_function = nullptr;
    int32_t m_number = 0;
};
