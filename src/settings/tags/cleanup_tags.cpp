#include "settings/tags/cleanup_tags.h"

#include "settings/sdk_driver.h"

CleanupTags::CleanupTags(SDK_DRIVERC* /*owner*/) {}
