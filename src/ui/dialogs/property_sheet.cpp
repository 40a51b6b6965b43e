// Property sheets: this build of the dialog engine has no sheet engine yet, and says so.

#include "ui/dialogs/property_sheet.h"

#include "core/isis.h"

int32_t ShowPropertySheet(SDKDriverBaseC&, HWND, const char*, const char*, int32_t, bool,
                          ModelessDialogRequest*) {
    Raise(PIX_ERR_NOT_AVAILABLE);
}
