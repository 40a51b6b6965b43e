// Picking a colour on the preview: while the pick runs, the preview drops (or, at the end,
// keeps) its image and every control shows the pick's state.

#include "core/driver_base.h"

int32_t SDKDriverBaseC::BeginSelectColor() {
    m_dialog.colorPick = true;
    UpdateControls(true);
    return 0;
}

int32_t SDKDriverBaseC::EndSelectColor(int32_t /*argument*/) {
    m_dialog.colorPick = true;
    UpdateControls(true);
    return 0;
}
