#pragma once
// The test driver's preview templates (preview_dialogs.rc): the preview and update controls,
// which the model places only in its scan-area dialog, in dialogs of their own. Included by the
// resource script and by the code, so that plain defines only.

// The preview against the dialog's top, right and bottom margins, with a button that starts
// picking a colour on it.
#define TEST_PREVIEW_DIALOG "TESTPREVIEW"
#define TEST_PREVIEW_CAPTION "Test Preview"
// The preview in single-area mode.
#define TEST_SINGLE_AREA_DIALOG "TESTSINGLEAREA"
#define TEST_SINGLE_AREA_CAPTION "Test Single Area"
// The update control with its zoom view.
#define TEST_ZOOM_DIALOG "TESTZOOM"
#define TEST_ZOOM_CAPTION "Test Zoom View"

#define IDC_TEST_PREVIEW 7910
#define IDC_TEST_PICK_COLOUR 7911
#define IDC_TEST_ZOOM 7912
