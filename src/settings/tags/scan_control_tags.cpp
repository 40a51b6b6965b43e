#include "settings/tags/scan_control_tags.h"

#include "settings/sdk_driver.h"

ScanControlTags::ScanControlTags(SDK_DRIVERC* /*owner*/) {}
