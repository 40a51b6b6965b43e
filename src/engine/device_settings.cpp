// A holding body until the Main property page exists: no Main page is ever open without the
// dialogs. GetSetTrayPosition belongs to the device (engine/scanner_device.cpp).

#include "engine/device_settings.h"

void LayoutMainPage(bool /*movedDown*/) {}
