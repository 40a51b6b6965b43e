// The driver's list of live controls, newest first, and the refresh of every control after a
// change: all controls of all open dialogs show the tags as they are now.

#include "core/driver_base.h"
#include "core/scoped.h"
#include "core/tags/toolkit/profile_name_select.h"
#include "ui/controls/custom_control.h"

void SDKDriverBaseC::AddControl(SDKCustCtrlC* control) {
    control->previous = nullptr;
    control->next = m_dialog.controls;
    if (m_dialog.controls) m_dialog.controls->previous = control;
    m_dialog.controls = control;
}

void SDKDriverBaseC::RemoveControl(SDKCustCtrlC* control) {
    if (control->previous)
        control->previous->next = control->next;
    else if (m_dialog.controls == control)
        m_dialog.controls = control->next;
    if (control->next) control->next->previous = control->previous;
    control->next = control->previous = nullptr;
}

void SDKDriverBaseC::UpdateControls(bool flag) {
    // The preset selection shows whether the settings still match the selected preset.
    if (auto* selection = dynamic_cast<SDKTagProfileNameSelectC*>(m_tags.profileNameSelect)) {
        selection->CheckModified();
    }
    ScopedValue<bool> refreshing(m_dialog.refreshing, flag);
    for (SDKCustCtrlC* control = m_dialog.controls; control;) {
        // A refresh may close a window, and with it its control: step on first.
        SDKCustCtrlC* const following = control->next;
        control->Refresh();
        control = following;
    }
}
