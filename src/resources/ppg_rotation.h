#pragma once
// PPG_ROTATION, the Rotation page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_ROTATION_AUTO_ORIENTATION_MODE_LABEL 2018  // "&Mode:"
#define IDC_ROTATION_SPLIT_IMAGE_LABEL 2042            // "&Split Image:"

// The page's own controls.
#define IDC_ROTATION_ROTATION 2130
#define IDC_ROTATION_AUTO_ORIENTATION_MODE 2131
#define IDC_ROTATION_BOOK 2132
#define IDC_ROTATION_FANFOLD 2133
#define IDC_ROTATION_MIRROR 2134
#define IDC_ROTATION_SPLIT_IMAGE 2135
