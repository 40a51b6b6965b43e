#pragma once
// AREADIALOG (area_dialog.rc): the scan area, on the preview and in numbers. Included by the
// resource script and by the code, so that plain defines only.

#define AREA_DIALOG "AREADIALOG"
#define AREA_DIALOG_CAPTION "Scan Area"

#define IDC_AREA_SIDE 1000
#define IDC_AREA_PAGE_SIZE 1001
#define IDC_AREA_PORTRAIT 1002
#define IDC_AREA_LANDSCAPE 1003
#define IDC_AREA_FEED_TEXT 1004  // the feed orientation in words
#define IDC_AREA_FEED_TOP 1005
#define IDC_AREA_FEED_RIGHT 1006
#define IDC_AREA_FEED_BOTTOM 1007
#define IDC_AREA_FEED_LEFT 1008
#define IDC_AREA_FEED_ICON 1009
#define IDC_AREA_X 1010
#define IDC_AREA_Y 1012
#define IDC_AREA_WIDTH 1013
#define IDC_AREA_HEIGHT 1014
#define IDC_AREA_PIXELS 1015
#define IDC_AREA_INCHES 1016
#define IDC_AREA_CENTIMETERS 1017
#define IDC_AREA_SNAP 1018
#define IDC_AREA_PREVIEW 1019
