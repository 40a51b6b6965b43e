#pragma once
// PPG_LAYOUT, the Layout page: the controls that its tags show, hide, enable or fill besides
// their own. Included by the template and by the code, so plain defines only.
