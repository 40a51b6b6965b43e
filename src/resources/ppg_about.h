#pragma once
// PPG_ABOUT, the About page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.
