#pragma once
// The test driver's templates of the dialog engine's own behaviour (dialog_engine.rc): controls
// that follow what other controls change, a sheet on a copy of the presets folder, a panel whose
// text is translated. Included by the resource script and by the code, so that plain defines only.

// Gate and Shade with a check box and a box on Shade, a radio button on a rational range whose
// step is below one, and a check box that asks Shade for the value it refuses.
#define TEST_FOLLOW_DIALOG "TESTFOLLOW"
#define TEST_FOLLOW_CAPTION "Test Following Controls"
// The sheet the settings and extended dialogs answer while PRESET_SHEETS is 1.
#define TEST_PRESET_SHEET_CAPTION "Preset Sheet"
// A small bottom panel with a label of its own.
#define TEST_NOTES_PANEL "TESTPANELNOTES"
#define TEST_NOTES_PANEL_LABEL "Notes"

#define IDC_FOLLOW_GATE 8400
#define IDC_FOLLOW_SHADE 8401
#define IDC_FOLLOW_SHADE_BOX 8402
#define IDC_FOLLOW_HALF 8403
#define IDC_FOLLOW_DARKEST 8404
#define IDC_NOTES_LABEL 8405
