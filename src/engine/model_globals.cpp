/*
 * Builds the shared state on the first call and turns stale page handles into null.
 */
#include "engine/model_globals.h"

ModelGlobalsC& ModelGlobals() {
    static ModelGlobalsC globals;
    return globals;
}

HWND OpenPage(ModelPage page) {
    HWND window = ModelGlobals().pages[static_cast<size_t>(page)];
    return window && IsWindow(window) ? window : nullptr;
}
