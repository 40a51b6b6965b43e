#pragma once
// DLG_SHARESCANNER (share_scanner_dialog.rc): shares the local scanner selected on
// PPG_SCANLOCAL under a name, with the time the server waits for a client. Included by the
// resource script and by the code, so that plain defines only.

#define DLG_SHARE_SCANNER "DLG_SHARESCANNER"
#define DLG_SHARE_SCANNER_CAPTION "Share Local Scanner"

#define IDC_SHARE_SCANNER 1000  // the scanner to share (NetworkLocalConfig)
#define IDC_SHARE_NAME 1001
#define IDC_SHARE_TIMEOUT 1002
