#include "settings/tags/tone_tags.h"

#include "settings/sdk_driver.h"

ToneTags::ToneTags(SDK_DRIVERC* /*owner*/) {}
