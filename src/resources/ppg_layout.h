#pragma once
// PPG_LAYOUT, the Layout page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_LAYOUT_PAGE_SIZE_LABEL 2003  // "Page &Size:"
#define IDC_LAYOUT_PREVIEW 2011          // the preview, which the sheet is fitted to

// The page's own controls.
#define IDC_LAYOUT_SIDE 2400
#define IDC_LAYOUT_PAGE_SIZE 2401
#define IDC_LAYOUT_PORTRAIT 2402
#define IDC_LAYOUT_LANDSCAPE 2403
#define IDC_LAYOUT_FEED 2404
#define IDC_LAYOUT_FEED_ICON 2405
#define IDC_LAYOUT_X 2406
#define IDC_LAYOUT_Y 2407
#define IDC_LAYOUT_WIDTH 2408
#define IDC_LAYOUT_HEIGHT 2409
#define IDC_LAYOUT_PIXELS 2410
#define IDC_LAYOUT_INCHES 2411
#define IDC_LAYOUT_CENTIMETERS 2412
#define IDC_LAYOUT_SNAP 2413
