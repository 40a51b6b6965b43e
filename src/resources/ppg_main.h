#pragma once
// PPG_MAIN, the main settings page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_MAIN_PRESET_LABEL 2000     // "&Preset:"; with the next two, the preset row
#define IDC_MAIN_PRESET 2001           // the preset combo box
#define IDC_MAIN_PRESET_SETTINGS 2002  // opens the presets dialog
#define IDC_MAIN_MODE_LABEL 2008       // "&Mode:"

// The page's own controls.
#define IDC_MAIN_WINDOWS 2200
#define IDC_MAIN_IMAGE_MODE 2201
#define IDC_MAIN_BINARY_LABEL 2202
#define IDC_MAIN_BINARY 2203
#define IDC_MAIN_INVERT 2204
#define IDC_MAIN_AUTO_COLOR 2205
#define IDC_MAIN_THRESHOLD_LABEL 2206
#define IDC_MAIN_THRESHOLD 2207
#define IDC_MAIN_THRESHOLD_VALUE 2208
#define IDC_MAIN_BRIGHTNESS_LABEL 2209
#define IDC_MAIN_BRIGHTNESS 2210
#define IDC_MAIN_BRIGHTNESS_VALUE 2211
#define IDC_MAIN_CONTRAST_LABEL 2212
#define IDC_MAIN_CONTRAST 2213
#define IDC_MAIN_CONTRAST_VALUE 2214
#define IDC_MAIN_RESOLUTION 2215
#define IDC_MAIN_BOTH_SIDES 2216
#define IDC_MAIN_PAPER_SOURCE_LABEL 2217
#define IDC_MAIN_PAPER_SOURCE 2218
#define IDC_MAIN_MERGE_LABEL 2219
#define IDC_MAIN_MERGE 2220
