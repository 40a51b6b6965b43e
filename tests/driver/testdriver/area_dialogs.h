#pragma once
// The scan-area driver's templates (area_dialogs.rc): a preview that edits every area of both
// sides and their sub-areas, and one that works on the single area the tags select. Included by
// the resource script and by the code, so that plain defines only.

// The captions as the templates have them leave the side selector as the test set it (",0").
#define TEST_AREAS_DIALOG "TESTAREAS"
#define TEST_AREAS_TEMPLATE_CAPTION "Test Scan Areas,0"
#define TEST_AREAS_CAPTION "Test Scan Areas"
#define TEST_SELECTED_AREA_DIALOG "TESTSELECTEDAREA"
#define TEST_SELECTED_AREA_TEMPLATE_CAPTION "Test Selected Area,0"
#define TEST_SELECTED_AREA_CAPTION "Test Selected Area"

#define IDC_TEST_AREA_PREVIEW 301
#define IDC_TEST_AREA_PAGE_SIZE 302
