#pragma once
// Modeless dialogs: a template of the module opened for a host that keeps running its own
// message loop. The host's request record tells the driver what to call on OK and Cancel and
// receives the window; OK applies the values and leaves the window open, Cancel puts the
// values back and closes it.
//
// Threads: the host's thread that sent the dialog message, and that runs the window's messages.
// The driver keeps one parameter object for its modeless dialog (ModelessParams()).

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/callconv.h"
#include "ui/dialogs/dialog_runner.h"

// The host's record of a modeless dialog or sheet, read and written in place.
struct ModelessDialogRequest;
using ModelessDialogCall = int32_t(ISISAPI*)(ModelessDialogRequest* request);

struct ModelessDialogRequest {
    HWND window;                // written once the window exists; 0 once it is gone
    int32_t closeOnOk;          // a modeless sheet closes itself after OK
    int32_t flags;              // DialogFlags of the dialog
    ModelessDialogCall ok;      // after OK; negative: the dialog ends as cancelled
    ModelessDialogCall cancel;  // on Cancel: 0 closes, PIX_ERR_CANCEL keeps it open silently,
                                // any other code keeps it open and is shown
};
static_assert(sizeof(ModelessDialogRequest) == 20 && offsetof(ModelessDialogRequest, flags) == 8 &&
              offsetof(ModelessDialogRequest, cancel) == 16);

class SDKModelessDlgParamsC : public SDKDlgParamsC {
public:
    using SDKDlgParamsC::SDKDlgParamsC;
    bool IsModeless() const override { return true; }

    ModelessDialogRequest* request = nullptr;
    DLGPROC dialogProc = nullptr;
    int32_t savedValues = 0;  // open tag transactions of the dialog (0 or 1)
    int32_t pushedSides = 0;  // pushes of the side selector (0 or 1)
    // The dialog has been initialised, and has ended; a window destroyed in between ends it.
    bool started = false;
    bool ended = false;
    // The dialog holds its place among the driver's open dialogs (EnterDialog) until its window
    // is gone, however it goes.
    bool open = false;
    // The template name, without the model's suffix: the base of its handlers' names.
    std::string templateName;
};

// The dialog procedure of every modeless dialog.
INT_PTR CALLBACK ModelessDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
