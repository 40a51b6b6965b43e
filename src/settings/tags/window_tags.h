#pragma once
// The scan window and position tags, with the side selector Window.

#include "settings/model_tag.h"

struct WindowTags {
    explicit WindowTags(SDK_DRIVERC* owner);
};
