#pragma once
// The test driver's list templates (lists.rc). Included by the resource script and by the code,
// so that plain defines only.

// List boxes: paper names twice (a double click calls a function of the module), filtered
// resolutions, the gate that rules the paper names, and a list its tag draws.
#define TEST_LISTS_DIALOG "TESTLISTS"
#define TEST_LISTS_CAPTION "Test List Boxes"
// A settings page's image windows: the check list of windows, the selected one's image mode,
// the paper source, and an edit field whose typed value a change of window must keep.
#define TEST_WINDOW_LIST_DIALOG "TESTWINDOWLIST"
#define TEST_WINDOW_LIST_CAPTION "Test Image Windows"
// Multi-select lists: marks that may not all be cleared, flags that may.
#define TEST_MARKS_DIALOG "TESTMARKS"
#define TEST_MARKS_CAPTION "Test Marks"

#define IDC_LIST_PAPER 8001
#define IDC_LIST_PAPER_TWIN 8002
#define IDC_LIST_DPI_STEP 8003
#define IDC_LIST_DPI_DIVISORS 8004
#define IDC_LIST_GATE 8005
#define IDC_LIST_COLOUR 8006

#define IDC_LIST_WINDOWS 8011
#define IDC_LIST_IMAGE_MODE 8012
#define IDC_LIST_PAPER_SOURCE 8013
#define IDC_LIST_COUNT_EDIT 8014

#define IDC_LIST_MARKS 8021
#define IDC_LIST_FLAGS 8022
