#pragma once
// What the dialogs, pages and sheets ask of the context help when the user asks for it.
//
// Threads: the host's thread that runs the dialogs.

#include <windows.h>

class SDKDriverBaseC;

// Answers WM_HELP or WM_CONTEXTMENU sent to `window` (a dialog, a page or a sheet); `topic` is
// the help topic of the dialog or of the sheet's current page.
void ShowDialogHelp(SDKDriverBaseC& driver, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    const char* topic);
