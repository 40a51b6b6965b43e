#include "settings/tags/format_tags.h"

#include "settings/sdk_driver.h"

FormatTags::FormatTags(SDK_DRIVERC* /*owner*/) {}
