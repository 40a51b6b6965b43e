#include "settings/tags/image_mode_tags.h"

#include "settings/sdk_driver.h"

ImageModeTags::ImageModeTags(SDK_DRIVERC* /*owner*/) {}
