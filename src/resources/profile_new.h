#pragma once
// PROFILE_NEW, "Save Preset": the name the current settings are saved under. Plain defines only.

#define IDC_PROFILE_NEW_LABEL 2550
#define IDC_PROFILE_NEW_NAME 2551
