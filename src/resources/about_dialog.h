#pragma once
// ABOUTDIALOG (about_dialog.rc): the driver's version, model and notices. Included by the
// resource script and by the code, so that plain defines only.

#define ABOUT_DIALOG "ABOUTDIALOG"
#define ABOUT_DIALOG_CAPTION "About"

#define IDC_ABOUT_VERSION 1000            // the driver's version text (string 128)
#define IDC_ABOUT_MODEL 1001              // the model name (string 129)
#define IDC_ABOUT_NOTICE 1002             // the maker's notice (string 130)
#define IDC_ABOUT_FRAMEWORK_VERSION 1003  // the framework's version text
#define IDC_ABOUT_CERTIFIED 1004          // whether the driver is certified

#define IDS_ABOUT_VERSION 128
#define IDS_ABOUT_MODEL 129
#define IDS_ABOUT_NOTICE 130
