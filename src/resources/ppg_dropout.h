#pragma once
// PPG_DROPOUT, the colour dropout page: the controls that its tags show, hide, enable or fill
// besides their own. Included by the template and by the code, so plain defines only.

#define IDC_DROPOUT_RED_LABEL 2005               // "&Red:"
#define IDC_DROPOUT_GREEN_LABEL 2006             // "&Green:"
#define IDC_DROPOUT_BLUE_LABEL 2007              // "&Blue:"
#define IDC_DROPOUT_MODE_LABEL 2009              // "&Mode:"
#define IDC_DROPOUT_FILTER_THRESHOLD_LABEL 2010  // "&Filter Threshold:"

// The page's own controls.
#define IDC_DROPOUT_SET 2300
#define IDC_DROPOUT_COLOR 2301
#define IDC_DROPOUT_MODE 2302
#define IDC_DROPOUT_THRESHOLD 2303
#define IDC_DROPOUT_THRESHOLD_VALUE 2304
#define IDC_DROPOUT_RED 2305
#define IDC_DROPOUT_GREEN 2306
#define IDC_DROPOUT_BLUE 2307
