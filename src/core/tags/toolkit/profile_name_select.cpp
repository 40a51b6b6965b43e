/*
 * Sets the modified flag but never clears it; once set, or before the driver starts, the
 * comparison is skipped.
 */
#include "core/tags/toolkit/profile_name_select.h"

#include "core/driver_base.h"

void SDKTagProfileNameSelectC::CheckModified() {
    if (m_bModified || !Driver()->IsDriverStarted()) return;
    if (Driver()->SettingsDifferFromPreset(Driver()->SelectedPresetName())) m_bModified = true;
}
