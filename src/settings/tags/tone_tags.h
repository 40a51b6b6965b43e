#pragma once
// Brightness, contrast and threshold.

#include "settings/model_tag.h"

struct ToneTags {
    explicit ToneTags(SDK_DRIVERC* owner);
};
