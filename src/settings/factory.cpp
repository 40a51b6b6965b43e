// The driver module's factory: PixMain makes the model's driver object through it.

#include "settings/sdk_driver.h"

SDKDriverBaseC* CreateDriverObject() { return new SDK_DRIVERC; }
