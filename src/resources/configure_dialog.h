#pragma once
// CONFIGUREDIALOG (configure_dialog.rc): the choice of the device the driver works with.
// Included by the resource script and by the code, so that plain defines only.

#define CONFIGURE_DIALOG "CONFIGUREDIALOG"
#define CONFIGURE_DIALOG_CAPTION "Configure Device Settings"

#define IDC_CONFIGURE_DEVICE 1000     // the scanner choice (Config_1)
#define IDC_CONFIGURE_RESCAN 1001     // looks for devices again
#define IDC_CONFIGURE_PAGE_SIZE 1002  // the default page size
#define IDC_CONFIGURE_ABOUT 1003      // opens ABOUTDIALOG
