#pragma once
// The multifeed dialog of the device scan thread (show_image_dialog.rc): the sheet the scanner
// took more than one page with, and what the user wants done with it. Included by the resource
// script and by the code, so that plain defines only.

#define SHOW_IMAGE_DIALOG "SHOWIMAGEDLG"

#define IDC_SHOWIMAGE_CONTINUE 1  // keep the image and scan on
#define IDC_SHOWIMAGE_STOP 2      // end the batch
#define IDC_SHOWIMAGE_SWITCH 4    // the other side of a held sheet
#define IDC_SHOWIMAGE_MESSAGE 5
#define IDC_SHOWIMAGE_PICTURE 10  // owner-drawn: the sheet's image, stretched
#define IDC_SHOWIMAGE_DISCARD 11  // drop the image and scan on

// While the scanner holds the sheet, its panel may answer instead of the user.
#define IDT_SHOWIMAGE_PANEL_POLL 11006
