#pragma once
// PPG_ENHANCEMENT, the Enhancement page: the controls that its tags show, hide, enable or fill
// besides their own. Included by the template and by the code, so plain defines only.

#define IDC_ENHANCEMENT_BLANK_PAGE_SIZE_UNIT 2019          // "KB"
#define IDC_ENHANCEMENT_BACKGROUND_PROCESSING_LABEL 2020   // "B&ackground Processing:"
#define IDC_ENHANCEMENT_BACKGROUND_SENSITIVITY_LABEL 2021  // "&Sensitivity:"
#define IDC_ENHANCEMENT_BACKGROUND_SENSITIVITY_TEXT 2022
#define IDC_ENHANCEMENT_NOISE_NUMBER_LABEL 2023  // "&Noise Number:"
#define IDC_ENHANCEMENT_NOISE_NUMBER_UNIT 2024
#define IDC_ENHANCEMENT_NOISE_RADIUS_LABEL 2025  // "Noise &Radius:"
#define IDC_ENHANCEMENT_NOISE_RADIUS_UNIT 2026
#define IDC_ENHANCEMENT_LINE_REMOVAL_LENGTH_UNIT 2027  // "mm"
