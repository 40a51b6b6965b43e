#pragma once
// The host interface and scan control.

#include "settings/model_tag.h"

struct ScanControlTags {
    explicit ScanControlTags(SDK_DRIVERC* owner);
};
