#include "settings/tags/page_size_tags.h"

#include "settings/sdk_driver.h"

PageSizeTags::PageSizeTags(SDK_DRIVERC* /*owner*/) {}
