#include "settings/tags/rotation_tags.h"

#include "settings/sdk_driver.h"

RotationTags::RotationTags(SDK_DRIVERC* /*owner*/) {}
