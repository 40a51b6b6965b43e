#pragma once
// Image clean-up: blank pages, background, noise, lines, punch holes, filters.

#include "settings/model_tag.h"

struct CleanupTags {
    explicit CleanupTags(SDK_DRIVERC* owner);
};
