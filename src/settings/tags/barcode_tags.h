#pragma once
// Barcode and patch code reading.

#include "settings/model_tag.h"

struct BarcodeTags {
    explicit BarcodeTags(SDK_DRIVERC* owner);
};
