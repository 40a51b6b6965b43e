#pragma once
// PPG_SCANNETWORK (ppg_scan_network.rc): the network set-up sheet's page of connections to
// scanners on other computers. Included by the resource script and by the code, so that plain
// defines only.

#define PPG_SCAN_NETWORK "PPG_SCANNETWORK"
#define PPG_SCAN_NETWORK_CAPTION "Network"

#define IDI_NETWORK_SCANNERS 1121  // the picture of the page's heading

#define IDC_NETWORK_LIST 1000    // the configured connections (NetworkNetworkConfig)
#define IDC_NETWORK_EDIT 1001    // runs DLG_ADDNETWORKSCANNER on the selected connection
#define IDC_NETWORK_REMOVE 1002  // removes the selected connection
#define IDC_NETWORK_VERIFY 1003  // tries to reach the selected connection's server
#define IDC_NETWORK_ADD 1004     // opens DLG_ADDNETWORKSCANNER
