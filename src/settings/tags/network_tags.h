#pragma once
// Network and connection.

#include "settings/model_tag.h"

struct NetworkTags {
    explicit NetworkTags(SDK_DRIVERC* owner);
};
