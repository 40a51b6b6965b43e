#pragma once
// "SDKCustomColor": a button filled with the colour its long tag holds (a COLORREF); a click
// opens the system's colour dialog on that colour and writes the colour chosen into the tag.
// The dialog's sixteen custom colours belong to the module: white when it loads, then as the
// user left them in the last colour dialog of any control.
//
// A tag may take part in the choice by offering IChooseColor: it sees the dialog's record before
// the dialog opens, after the user accepted a colour and after the user cancelled.
//
// Threads and ownership: those of the control base (custom_control.h); the custom colours are
// the host's dialog thread's, unguarded.

#include <windows.h>
#include <commdlg.h>

#include "ui/controls/custom_control.h"

constexpr int CUSTOM_COLOUR_COUNT = 16;
constexpr COLORREF FIRST_CUSTOM_COLOUR = RGB(255, 255, 255);

class IChooseColor {
public:
    virtual ~IChooseColor() = default;
    virtual void OnBegin(CHOOSECOLORA& dialog) = 0;
    virtual void OnAccept(CHOOSECOLORA& dialog) = 0;
    virtual void OnCancel(CHOOSECOLORA& dialog) = 0;
};

class SDKCustomColorC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    // The properties element is not read.
    bool ParseProperties(std::string_view) override { return false; }
    void CreateInner(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Update() override;

private:
    void Draw(const DRAWITEMSTRUCT& item);
    void ChooseColour();
};
