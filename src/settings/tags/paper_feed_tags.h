#pragma once
// Paper feed and detection.

#include "settings/model_tag.h"

struct PaperFeedTags {
    explicit PaperFeedTags(SDK_DRIVERC* owner);
};
