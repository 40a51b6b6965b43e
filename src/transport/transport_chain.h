#pragma once
// The device transports of the driver object, one level each: SCSI over ASPI, still-image
// pass-through (with the simulated device "None"), and the network. Each shares the driver's
// one SDKDevC part, a virtual base; a device command reaches the final overrider of the
// driver object, and a level hands every name it does not know to the level below.

#include "transport/network_device.h"
#include "transport/scsi.h"
#include "transport/sti_passthrough.h"
