#pragma once
// The digital and external imprinter.

#include "settings/model_tag.h"

struct ImprinterTags {
    explicit ImprinterTags(SDK_DRIVERC* owner);
};
