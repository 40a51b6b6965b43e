#pragma once
// Presets.

#include "settings/model_tag.h"

struct PresetTags {
    explicit PresetTags(SDK_DRIVERC* owner);
};
