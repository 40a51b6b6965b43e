#pragma once
// What the push controls and the slider share: texts that are plain comma-separated fields
// ("Function,Label,Tag"), and the way a control shows a code its tag raised.
//
// Threads: the host's thread that runs the dialogs.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/isis.h"
#include "platform/callconv.h"

class SDKDriverBaseC;

// The fields of `head` between its commas, empty ones included: "a,,b" is {"a", "", "b"}.
std::vector<std::string> SplitControlFields(std::string_view head);
// The field at `index`, empty when the text has fewer.
const std::string& ControlField(const std::vector<std::string>& fields, size_t index);

// Shows a code raised while a control wrote its tag. A code of 16 bits is shown as the
// dispatcher returns it: the code in the upper half, the host's last error word in the lower.
void ShowControlError(SDKDriverBaseC& driver, IsisError code);

class SDKTagBaseC;
// The developer's view of a button bound to a tag (TagDebugMode): "Tag#<id>", or "tag[<name>]"
// for a tag that hosts do not see.
std::string TagIdText(SDKTagBaseC& tag);

// The inner push button of a push control: at (0, 0) with the control's size and id, taking the
// control window's visible, group and tab-stop bits, plus `extraStyle`.
HWND CreateInnerButton(HWND control, const CREATESTRUCTA& create, DWORD extraStyle);
// The control sits on a docked panel, where its buttons act as soon as they are pressed.
bool IsOnDockedPanel(HWND control);

// Moves the keyboard focus off `control` (when it is there or on `inner`) to the next of its
// siblings that is visible, enabled and a tab stop, else to the nearest such one before it.
// 0, or PIX_ERR_UNKNOWN when there is no other tab stop.
int32_t FocusNextTabStop(HWND control, HWND inner);

// An exported function of the module that a push control names: found by the name itself, then,
// for a name of up to 124 characters, by "_<name>@8"; null when the module has neither.
using PushFunction = int32_t(ISISAPI*)(SDKDriverBaseC* driver, HWND window);
PushFunction FindPushFunction(const std::string& name);
