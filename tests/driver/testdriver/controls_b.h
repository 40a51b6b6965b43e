#pragma once
// The test driver's templates of push controls, scroll bars and the slider (controls_b.rc),
// which the dialog tests open by name through the OpenDialog command. Included by the resource
// script and by the code, so that plain defines only.

// A push dialog button over a check box of Deskew (and an optional one), push buttons, a
// push-properties button and a preview button.
#define TEST_PUSH_HOST_DIALOG "TESTPUSHHOST"
#define TEST_PUSH_HOST_CAPTION "Test Push Controls"
// The dialog the push dialog button opens: one more check box of Deskew.
#define TEST_PUSH_INNER_DIALOG "TESTPUSHINNER"
#define TEST_PUSH_INNER_CAPTION "Test Push Inner"
// Push-function buttons: the test driver's own functions, a missing one, the defaults.
#define TEST_PUSH_FUNCS_DIALOG "TESTPUSHFUNCS"
#define TEST_PUSH_FUNCS_CAPTION "Test Push Functions"
// Two scroll bars and a slider over Contrast, and a scroll bar over a single choice.
#define TEST_BARS_DIALOG "TESTBARS"
#define TEST_BARS_CAPTION "Test Bars"

// The test driver's exported push functions: the first under its plain name, the second only
// under its decorated one.
#define TEST_PUSH_PLAIN_FUNCTION "TestPushPlain"
#define TEST_PUSH_DECORATED_FUNCTION "TestPushDecorated"

#define IDC_TEST_PUSH_DIALOG 201
#define IDC_TEST_PUSH_DESKEW 202
#define IDC_TEST_PUSH_A4 203
#define IDC_TEST_PUSH_TABLOID 204
#define IDC_TEST_PUSH_SHEET 205
#define IDC_TEST_PUSH_PREVIEW 206
#define IDC_TEST_PUSH_OPTIONAL 207
#define IDC_TEST_INNER_DESKEW 211
#define IDC_TEST_FUNC_PLAIN 221
#define IDC_TEST_FUNC_DECORATED 222
#define IDC_TEST_FUNC_MISSING 223
#define IDC_TEST_FUNC_DEFAULTS 224
#define IDC_TEST_FUNC_PROFILE 225
#define IDC_TEST_HSCROLL 231
#define IDC_TEST_VSCROLL 232
#define IDC_TEST_SINGLE_SCROLL 233
#define IDC_TEST_SLIDER 234
#define IDC_TEST_BARS_LABEL 235
