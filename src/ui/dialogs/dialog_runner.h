#pragma once
// The dialog runner: the module's dialog templates run as modal dialogs in a transaction of the
// tags' values, with the control classes registered while any dialog is open, and the model's
// code called at the dialog's events through handlers the driver module exports:
//
//   "<name>_start"       when the dialog has been initialised      (driver, dialog)
//   "<name>_exit"        on OK; PIX_ERR_CANCEL keeps it open        (driver, dialog)
//   "<name>_OnCancel"    on Cancel; non-zero keeps it open          (driver, dialog)
//   "<name>_exitcancel"  after a cancel or a failure                (driver, 0)
//
// each looked up undecorated first, then as the __stdcall name "_<name>_<event>@8".
//
// Threads: everything here runs on the host's thread that sent the dialog message. The creation
// driver and the message record are module-wide and unguarded: one dialog is made at a time.

#include <windows.h>

#include <cstdint>
#include <string>

class SDKDriverBaseC;
class SDKCustCtrlC;
class ModuleActivationContext;

// What a modal dialog keeps between its messages; made by DoDialog, in the window's DWLP_USER
// from WM_INITDIALOG on.
class SDKDlgParamsC {
public:
    SDKDlgParamsC(SDKDriverBaseC& driver, std::string name) : driver(driver), name(std::move(name)) {}
    virtual ~SDKDlgParamsC() = default;
    SDKDlgParamsC(const SDKDlgParamsC&) = delete;
    SDKDlgParamsC& operator=(const SDKDlgParamsC&) = delete;
    virtual bool IsModeless() const { return false; }

    SDKDriverBaseC& driver;
    const std::string name;  // as the caller gave it: the base of every handler name
    int32_t width = 0;       // the dialog's size when it opened, in pixels; the height is the
    int32_t height = 0;      // least a user may make it
    // The side selector (Window, SubWindow) is pushed for the dialog, and set to both sides; a
    // caption ending in ",0" asks for it not to be.
    bool pushSides = true;
    bool sidesPushed = false;
    bool toolTipLevel = false;  // the dialog holds a tooltip level (ui/dialogs/tooltips.h)
    // A property sheet's: 0, or the index of the page whose handler refused to let the sheet
    // close, with SHEET_REFUSED; and the sheet's window once a page heard from it.
    uint32_t keepOpen = 0;
    HWND sheetWindow = nullptr;
};

constexpr uint32_t SHEET_REFUSED = 0x8000;

// The module's manifest, which asks for version 6 of the common controls: active on the host's
// thread while the runner makes a dialog, a sheet or a modeless window, so that their controls
// have the system's visual style. Made at the first dialog, kept until the module unloads.
const ModuleActivationContext& ModuleVisualStyle();

// The driver whose dialog is being made: the controls' window procedure binds them to it.
SDKDriverBaseC* DialogCreationDriver();
void SetDialogCreationDriver(SDKDriverBaseC* driver);

// The exported handler of a dialog event: "<name>_<event>" (or "<name><event>" when not
// joined), then "_<name>_<event>@8"; 0 without one, else its answer.
int32_t CallDialogHandler(const char* name, const char* event, SDKDriverBaseC& driver, HWND window,
                          bool joinWithUnderscore = true);

// The control of the dialog (its child or grandchild) whose window id is `id`; null when none.
SDKCustCtrlC* FindDialogControl(SDKDriverBaseC& driver, int id, HWND dialog);
// Applies the control of the dialog whose id is the whole command word (so only clicks reach it).
void ApplyDialogControl(SDKDriverBaseC& driver, WPARAM command, HWND dialog);

// The module's variant of a template ("NAME_<model index>") when the module has one, else the
// template itself; the dialog system is given the variant first and the plain name after it.
std::string ModelTemplateName(SDKDriverBaseC& driver, const std::string& name);
// Whether the user holds Shift and Ctrl, both pressed since they were last asked about.
bool AreShiftAndCtrlPressed();
// The system's text for `error` in a box titled "Dialog Error".
void ShowDialogError(SDKDriverBaseC& driver, DWORD error);
// Sets up a dialog or page's window as the modal and modeless dialogs share: its control
// texts localised, and a caption naming a tag showing that tag's value.
void ShowTagCaption(HWND dialog, SDKDriverBaseC& driver);

// The messages that modal and modeless dialogs answer alike: a new size refreshes the controls,
// the dialog is never made lower than `height`, and help goes to the control asked about. True
// when `message` is one of them, with its answer in `answer`.
bool AnswerCommonDialogMessage(SDKDriverBaseC& driver, HWND dialog, int32_t height, const char* templateName,
                               UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer);

// The dialog procedure of every modal dialog, exported undecorated.
extern "C" INT_PTR CALLBACK SDKDialogFunc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
