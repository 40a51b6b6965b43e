#include "settings/tags/tone_view_tags.h"

#include "settings/sdk_driver.h"

ToneViewTags::ToneViewTags(SDK_DRIVERC* /*owner*/) {}
