#pragma once
// The test driver's gamma editor (gamma_editor.rc): the editable curve, a curve for display only
// and the histogram in "SDKOwnerDraw" windows, the channel and the editor's switches, its push
// functions, and the load and save dialogs that the functions open. Included by the resource
// script and by the tests, so that plain defines only.

#define TEST_GAMMA_DIALOG "TESTGAMMA"
#define TEST_GAMMA_CAPTION "Tone Curves"
// The editor's own dialogs, opened by its Load and Save buttons.
#define GAMMA_LOAD_CAPTION "Load Tone Curve"
#define GAMMA_SAVE_CAPTION "Save Tone Curve"
// An "SDKOwnerDraw" window naming no export, and one naming an export that is not one.
#define TEST_PLAIN_OWNER_DRAW_DIALOG "TESTPLAINOWNERDRAW"
#define TEST_PLAIN_OWNER_DRAW_CAPTION "Test Plain Owner Draw"

#define IDC_G_CURVE 7700
#define IDC_G_DISPLAY_CURVE 7701
#define IDC_G_HISTOGRAM 7702
#define IDC_G_CHANNEL_GROUP 7703
#define IDC_G_GRAY 7704
#define IDC_G_RED 7705
#define IDC_G_GREEN 7706
#define IDC_G_BLUE 7707
#define IDC_G_CUSTOM 7708
#define IDC_G_LINK 7709
#define IDC_G_LOAD 7710
#define IDC_G_SAVE 7711
#define IDC_G_DELETE 7712
#define IDC_G_RESET 7713
#define IDC_G_PREVIEW_LABEL 7714
#define IDC_G_HISTOGRAM_LABEL 7715
#define IDC_G_LIST_LABEL 7720
#define IDC_G_LIST 7721
#define IDC_G_NAME_LABEL 7722
#define IDC_G_NAME 7723
#define IDC_G_PLAIN 7730
#define IDC_G_UNKNOWN_EXPORT 7731
