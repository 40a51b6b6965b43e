#pragma once
// The driver's own paint callback over a page image of its preview scan: the preview window
// calls it to draw the page; its user value is the page image. It shows the page through one
// view (the display image) of the module's, which carries the view tags the preview sets, from
// the first open, set or paint to the next close.
//
// Threads: the host's thread that runs the dialogs; the display image is one per module.

#include <cstdint>

#include "platform/callconv.h"

int32_t ISISAPI PreviewPageCallback(int32_t opword, int32_t param, int32_t page);
