#pragma once
// The driver's own paint callback over a page image of its preview scan: the preview window
// calls it to draw the page; its user value is the page image.

#include <cstdint>

#include "platform/callconv.h"

int32_t ISISAPI PreviewPageCallback(int32_t event, int32_t reserved, int32_t page);
