#pragma once
// Property sheets: a list of the module's page templates shown as one sheet, modal or modeless.
//
// Threads: the host's thread that runs the dialogs.

#include <windows.h>

#include <cstdint>

class SDKDriverBaseC;
struct ModelessDialogRequest;

// Shows the pages of `pages` under `caption` with the DialogFlags `flags`. Modal: 0 after OK,
// after Cancel PIX_ERR_CANCEL with DialogFlag::ReportCancel, else 0. Modeless: 0, the sheet's
// window in the request.
int32_t ShowPropertySheet(SDKDriverBaseC& driver, HWND parent, const char* caption, const char* pages,
                          int32_t flags, bool modeless, ModelessDialogRequest* request);
