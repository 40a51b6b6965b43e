// Picking a colour on the preview: the preview control begins or ends picking on its image, and
// every control shows the pick's state.

#include "core/driver_base.h"
#include "ui/preview/preview_control.h"

int32_t SDKDriverBaseC::BeginSelectColor() {
    if (auto* preview = dynamic_cast<SDKPreviewC*>(GetPreviewControl())) {
        preview->BeginColorPick();
        SetPreviewRelayout();
        UpdateControls(true);
    }
    return 0;
}

int32_t SDKDriverBaseC::EndSelectColor(int32_t keep) {
    if (auto* preview = dynamic_cast<SDKPreviewC*>(GetPreviewControl())) {
        preview->EndColorPick(keep != 0);
        SetPreviewRelayout();
        UpdateControls(true);
    }
    return 0;
}

int32_t SDKDriverBaseC::GetColorPickContext(int32_t* /*value*/) { return PIX_ERR_NOPAGE; }
