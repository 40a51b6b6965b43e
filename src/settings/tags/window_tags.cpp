#include "settings/tags/window_tags.h"

#include "settings/sdk_driver.h"

WindowTags::WindowTags(SDK_DRIVERC* /*owner*/) {}
