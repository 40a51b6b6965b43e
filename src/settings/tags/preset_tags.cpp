#include "settings/tags/preset_tags.h"

#include "settings/sdk_driver.h"

PresetTags::PresetTags(SDK_DRIVERC* /*owner*/) {}
