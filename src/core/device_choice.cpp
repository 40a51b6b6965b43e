// The driver base's part in the choice of a device and in the host's control of a scan: the
// dialog templates it names by default, the stop request and the host's yield procedure.

#include "core/driver_base.h"
#include "core/log/log.h"

void SDKDriverBaseC::GetDialogTemplate(int32_t kind, std::string& text, bool& isSheet, int32_t& /*flags*/) {
    switch (kind) {
        case DIALOG_KIND_SETTINGS:
            text = "SETDIALOG";
            break;
        case DIALOG_KIND_MORE_SETTINGS:
            text = "MOREDIALOG";
            break;
        default:
            text = "EXTENDEDDIALOG";
            break;
    }
    isSheet = false;
}

void SDKDriverBaseC::SetScanStop() {
    // A request made between batches does not reach the next one: every scan start clears it.
    SDKPrintMask(LogMask::SCAN_APP, "SetScanStop called with current state == %d", m_scan.state.load());
    m_bScanStop = true;
}
