// The help viewers are not part of this build: a request for help shows nothing.

#include "ui/dialogs/help.h"

void ShowDialogHelp(SDKDriverBaseC&, HWND, UINT, WPARAM, LPARAM, const char*) {}
