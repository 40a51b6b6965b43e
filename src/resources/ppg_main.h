#pragma once
// PPG_MAIN, the main settings page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.

#define IDC_MAIN_MODE_LABEL 2008  // "&Mode:"
