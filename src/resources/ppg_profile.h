#pragma once
// PPG_PROFILE, the presets dialog opened from the Main page. Plain defines only.

#define IDC_PROFILE_LIST 2500
#define IDC_PROFILE_SAVE_AS 2501
#define IDC_PROFILE_IMPORT 2502
#define IDC_PROFILE_DELETE 2503
#define IDC_PROFILE_DESCRIPTION 2504
