#pragma once
// The page size and orientation tags.

#include "settings/model_tag.h"

struct PageSizeTags {
    explicit PageSizeTags(SDK_DRIVERC* owner);
};
