#pragma once
// The test driver's radio button, combo box and edit field templates (controls_a.rc). Included
// by the resource script and by the code, so that plain defines only.

// Radio buttons over Shade and Gate, with a combo box on Shade beside them.
#define TEST_RADIO_DIALOG "TESTRADIOS"
#define TEST_RADIO_CAPTION "Test Radio Buttons"
// Combo boxes: filtered lists over Dpi and Steps, Paper whose choices follow Gate, page sizes.
#define TEST_COMBO_DIALOG "TESTCOMBOS"
#define TEST_COMBO_CAPTION "Test Combo Boxes"
// Edit fields: spins and limits over Level and Dpi, notes, Shade, and the arrow button.
#define TEST_EDIT_DIALOG "TESTEDITS"
#define TEST_EDIT_CAPTION "Test Edit Fields"

#define IDC_RADIO_LIGHT 7101
#define IDC_RADIO_MEDIUM 7102
#define IDC_RADIO_DARK 7103
#define IDC_RADIO_BLACK 7104
#define IDC_RADIO_OPEN 7105
#define IDC_RADIO_CLOSED 7106
#define IDC_RADIO_HIDDEN 7107
#define IDC_RADIO_SHADE_BOX 7108

#define IDC_COMBO_DPI_STEP 7121
#define IDC_COMBO_DPI_DIVISORS 7122
#define IDC_COMBO_STEPS_DIVISORS 7123
#define IDC_COMBO_STEPS_ZERO 7124
#define IDC_COMBO_PAPER 7125
#define IDC_COMBO_PAGE 7126
#define IDC_COMBO_PAGE_SHOWN 7127
#define IDC_COMBO_GATE 7128

#define IDC_EDIT_LEVEL_SPIN 7141
#define IDC_EDIT_LEVEL 7142
#define IDC_EDIT_DPI 7143
#define IDC_EDIT_NOTE_EVERY_KEY 7144
#define IDC_EDIT_NOTE_LINES 7145
#define IDC_EDIT_SHADE 7146
#define IDC_EDIT_LEVEL_ARROW 7147
#define IDC_EDIT_LEVEL_PROPERTIES 7148
#define IDC_EDIT_GATE 7149
