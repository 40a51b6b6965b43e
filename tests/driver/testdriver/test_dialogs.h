#pragma once
// The test driver's dialog templates (test_dialogs.rc), which the dialog tests open by name through
// the OpenDialog command. Included by the resource script and by the code, so that plain defines only.

// Two check boxes bound to Deskew, so that one follows a click on the other.
#define TEST_CHECK_BOX_DIALOG "TESTCHECKBOX"
#define TEST_CHECK_BOX_CAPTION "Test Check Boxes"
// A check box bound to a tag the driver does not have.
#define TEST_MISSING_TAG_DIALOG "TESTMISSINGTAG"
#define TEST_MISSING_TAG_CAPTION "Test Missing Tag"

#define IDC_TEST_DESKEW 101
#define IDC_TEST_DESKEW_TWIN 102
#define IDC_TEST_MISSING 103
