#pragma once
// PPG_SCANLOCAL (ppg_scan_local.rc): the network set-up sheet's page that shares this
// computer's scanners. Included by the resource script and by the code, so that plain defines
// only.

#define PPG_SCAN_LOCAL "PPG_SCANLOCAL"
#define PPG_SCAN_LOCAL_CAPTION "Local"

#define IDI_LOCAL_SCANNERS 1122  // the picture of the page's heading

#define IDC_LOCAL_LIST 1000           // the scanners of this computer (NetworkLocalConfig)
#define IDC_LOCAL_SHARE 1001          // opens DLG_SHARESCANNER for the selected one
#define IDC_SHARED_LIST 1002          // the shared ones (NetworkSharedConfig)
#define IDC_SHARED_STOP_SHARING 1003  // stops sharing the selected one
