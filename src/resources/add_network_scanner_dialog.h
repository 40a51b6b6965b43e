#pragma once
// DLG_ADDNETWORKSCANNER (add_network_scanner_dialog.rc): a connection to a scanner that another
// computer shares, found by the computer's name or by its address and port. Included by the
// resource script and by the code, so that plain defines only.

#define DLG_ADD_NETWORK_SCANNER "DLG_ADDNETWORKSCANNER"
#define DLG_ADD_NETWORK_SCANNER_CAPTION "Network Scanner Setup"

#define IDC_ADD_SERVER_NAME 1000
#define IDC_ADD_BY_ADDRESS 1001  // server type 1: by address and port
#define IDC_ADD_IP_LABEL 1002
#define IDC_ADD_SERVER_IP 1003
#define IDC_ADD_PORT_LABEL 1004
#define IDC_ADD_SERVER_PORT 1005
#define IDC_ADD_SHARE_NAME 1006
#define IDC_ADD_USER_NAME 1007
#define IDC_ADD_BY_NAME 1008  // server type 0: by computer name
