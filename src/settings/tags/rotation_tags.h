#pragma once
// Rotation, orientation and merging of sides.

#include "settings/model_tag.h"

struct RotationTags {
    explicit RotationTags(SDK_DRIVERC* owner);
};
