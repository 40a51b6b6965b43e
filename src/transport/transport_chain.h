#pragma once
// The device transports of the driver object, one level each: SCSI over ASPI, still-image
// pass-through (with the simulated device "None"), and the network. Each shares the driver's
// one SDKDevC part, a virtual base; a device command reaches the final overrider of the
// driver object.

#include "core/device.h"

class SDKScsiC : public virtual SDKDevC {
public:
    SDKScsiC() = default;
    ~SDKScsiC() override = default;
};

class SDKSTIPassthroughC : public SDKScsiC {
public:
    SDKSTIPassthroughC() = default;
    ~SDKSTIPassthroughC() override = default;
};

class SDKNetworkDevC : public SDKSTIPassthroughC {
public:
    SDKNetworkDevC() = default;
    ~SDKNetworkDevC() override = default;
};
