#include "settings/tags/imprinter_tags.h"

#include "settings/sdk_driver.h"

ImprinterTags::ImprinterTags(SDK_DRIVERC* /*owner*/) {}
