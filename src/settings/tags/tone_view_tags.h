#pragma once
// The brightness, contrast and threshold views of the settings pages.

#include "settings/model_tag.h"

struct ToneViewTags {
    explicit ToneViewTags(SDK_DRIVERC* owner);
};
