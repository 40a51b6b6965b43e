#pragma once
// Colour dropout.

#include "settings/model_tag.h"

struct DropoutTags {
    explicit DropoutTags(SDK_DRIVERC* owner);
};
