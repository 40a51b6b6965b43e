#pragma once
// What the scroll bars and the slider share: a bar whose position is the index of the tag's
// current value among its choices, and the index that a scroll code moves it to.
//
// Threads: the host's thread that runs the dialogs.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

class SDKTagBaseC;

// The index of the tag's current value among its `count` choices, compared as display texts
// under `mask`; nothing when the value is not among them.
std::optional<int32_t> CurrentChoiceIndex(SDKTagBaseC& tag, int32_t mask, int32_t count);

struct BarSteps {
    int32_t line;
    int32_t page;
    int32_t first;  // the bar's ends, for the scroll codes SB_TOP and SB_BOTTOM
    int32_t last;
};
// The page of a bar over `count` choices: a tenth of them, at least one.
int32_t TenthPage(int32_t count);

// The index a scroll code (SB_LINEUP ... SB_ENDSCROLL) moves the bar to from `current`, before
// it is held to the choices; `position` is the thumb's for SB_THUMBPOSITION and SB_THUMBTRACK.
int32_t MovedIndex(int code, int32_t position, int32_t current, const BarSteps& steps);

// The bar moved to `index`: the tag takes the choice text there under `mask` (a code it raises
// is shown, and the refresh puts the bar back), then every control is refreshed.
void WriteChoiceAt(SDKTagBaseC& tag, int32_t mask, int32_t index);
