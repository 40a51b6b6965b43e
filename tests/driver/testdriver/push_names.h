#pragma once
// Static push functions whose names are long (push_names.rc, push_names.def): the exact name is
// looked up at every length, the decorated form "_<name>@8" only up to 124 characters; and one
// without a function name. Included by the resource script and by the code, so that plain
// defines only.

#define TEST_PUSH_NAMES_DIALOG "TESTPUSHNAMES"
#define TEST_PUSH_NAMES_CAPTION "Test Push Names"

// Named by names of 124 and 125 characters exported only in the decorated form, of 130 exported
// as it is, and of 200 not exported at all.
#define IDC_PUSH_DECORATED_124 8510
#define IDC_PUSH_DECORATED_125 8511
#define IDC_PUSH_PLAIN_130 8512
#define IDC_PUSH_NOWHERE_200 8513
#define IDC_PUSH_NAMELESS 8514
