#pragma once
// Engine operations that the paper-feed tags call: the device's tray position and the layout
// of the Main property page.

#include <cstdint>

// With 0, reads the device's tray positions and its current one into ModelGlobals; with a
// position, asks the device to move the tray there and, when it does, records it as current.
// Always answers 0: a failure leaves the recorded values as they were.
int32_t GetSetTrayPosition(uint16_t value);

// While the Main page is open, moves its preset row (the profile label, combo box and button)
// below the merge settings (`movedDown`) or back to where the page placed it.
void LayoutMainPage(bool movedDown);
