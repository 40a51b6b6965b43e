#pragma once
// What the network set-up operations (adding and deleting connections, sharing) share: the tags
// of the setup dialogs, and the messages an interactive call shows its user.

#include <cstdint>

class SDKDriverBaseC;
class SDKTagBaseC;

// Bit 0 of the operations' flags: the call comes from a dialog, which stays open when the user
// is told what is wrong.
constexpr int32_t NETWORK_SETUP_INTERACTIVE = 0x1;

// The tag the driver cached when it loaded, or the one of that name; PIX_ERR_NOTAG when the
// driver has none.
SDKTagBaseC& NetworkSetupTag(SDKDriverBaseC& driver, SDKTagBaseC* cached, const char* name);

// The localised text in a box captioned "Network Scanner", owned by no window.
void ShowNetworkMessage(SDKDriverBaseC& driver, const char* text);
