#pragma once
// The bridge that every read of Window runs: it brings the model's per-side image tags into
// line with the standard per-window tags that the host set for the side the read answers, in
// the way of the host program that runs the driver. Its state is the module's, shared by every
// driver of the process (ModelGlobals().windowRule); the host's thread runs it.

#include <cstdint>

class SDK_DRIVERC;

// `side` is the value the read answers: WINDOW_BOTH, a side or a side's second window.
void RunSideBridge(SDK_DRIVERC& driver, int32_t side);
