#pragma once
// The test driver's property pages and modeless dialog (sheets.rc). Included by the resource
// script and by the code, so that plain defines only.

// Two pages: the first's caption names its tab and help topic, the second's has no topic.
#define TEST_SHEET_PAGE1 "TESTSHEETPAGE1"
#define TEST_SHEET_PAGE2 "TESTSHEETPAGE2"
#define TEST_SHEET_PAGES TEST_SHEET_PAGE1 "|" TEST_SHEET_PAGE2
#define TEST_SHEET_PAGE1_TAB "First"
#define TEST_SHEET_PAGE2_TAB "Second"
// A dialog opened modeless, with the check box of the check-box dialog.
#define TEST_MODELESS_DIALOG "TESTMODELESS"
#define TEST_MODELESS_CAPTION "Test Modeless"

#define IDC_TEST_SHEET_DESKEW 111
#define IDC_TEST_SHEET_BRIGHT 112
#define IDC_TEST_MODELESS_DESKEW 113
