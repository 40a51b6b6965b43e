#pragma once
// The framework's driver class: the driver base joined with the transport chain, so that the
// driver object is its own device. A model's class derives from it.

#include "core/driver_base.h"
#include "transport/transport_chain.h"

class SDKBaseC : public SDKDriverBaseC, public SDKNetworkDevC {
public:
    SDKBaseC() = default;
    ~SDKBaseC() override = default;
};
