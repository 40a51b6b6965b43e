#include "settings/tags/paper_feed_tags.h"

#include "settings/sdk_driver.h"

PaperFeedTags::PaperFeedTags(SDK_DRIVERC* /*owner*/) {}
