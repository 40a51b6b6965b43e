#include "settings/tags/dropout_tags.h"

#include "settings/sdk_driver.h"

DropoutTags::DropoutTags(SDK_DRIVERC* /*owner*/) {}
