#pragma once
// The image mode tags: the model's modes per side and the framework's Mode.

#include "settings/model_tag.h"

struct ImageModeTags {
    explicit ImageModeTags(SDK_DRIVERC* owner);
};
