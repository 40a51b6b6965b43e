#pragma once
// The image format tags: pixel format, compression, layout, size, resolution, orientation, units.

#include "settings/model_tag.h"

struct FormatTags {
    explicit FormatTags(SDK_DRIVERC* owner);
};
