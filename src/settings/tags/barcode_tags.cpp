#include "settings/tags/barcode_tags.h"

#include "settings/sdk_driver.h"

BarcodeTags::BarcodeTags(SDK_DRIVERC* /*owner*/) {}
