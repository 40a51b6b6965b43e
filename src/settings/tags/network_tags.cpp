#include "settings/tags/network_tags.h"

#include "settings/sdk_driver.h"

NetworkTags::NetworkTags(SDK_DRIVERC* /*owner*/) {}
