#pragma once
// The test driver's settings and more-settings dialogs (settings_dialogs.rc), the templates the
// framework names for its dialog messages when a driver names none of its own. Included by the
// resource script and by the code, so that plain defines only.

#define TEST_SETTINGS_DIALOG "SETDIALOG"
#define TEST_SETTINGS_CAPTION "Test Settings"
#define TEST_MORE_SETTINGS_DIALOG "MOREDIALOG"
#define TEST_MORE_SETTINGS_CAPTION "Test More Settings"

#define IDC_TEST_SETTINGS_DESKEW 201
#define IDC_TEST_MORE_SETTINGS_DESKEW 202
