#pragma once
// The test driver's templates of help, tooltips and translation (help.rc), opened by name through
// the OpenDialog command. Included by the resource script and by the code, so that plain defines only.

// A label, the check box of Deskew after it and a plain check box, each with a tooltip string.
#define TEST_HELP_DIALOG "TESTHELP"
#define TEST_HELP_CAPTION "Test Help"
// A label, a check box and the buttons, all with texts that the tests' dictionary translates.
#define TEST_TRANSLATED_DIALOG "TESTTRANSLATED"
#define TEST_TRANSLATED_CAPTION "Test Translated"

#define IDC_HELP_LABEL 7450
#define IDC_HELP_DESKEW 7451
#define IDC_HELP_PLAIN 7452
#define IDC_HELP_UNTIPPED 7453
#define IDC_TRANSLATED_LABEL 7460
#define IDC_TRANSLATED_DESKEW 7461

// The tooltip strings, by control id.
#define TIP_HELP_DESKEW "Straightens pages that were fed askew."
#define TIP_HELP_PLAIN "A plain check box."
