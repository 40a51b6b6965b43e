#pragma once
// The keyboard's operations on the scan areas, shared by the preview's image window and the zoom
// view: stepping through the areas and sub-areas, deleting the last one of a side, and the
// selection both leave behind. Each works on the area and sub-area that its window holds as
// current, writes Window and SubWindow at once and refreshes every control.
//
//   Tab          next area or sub-area (previous with Shift): sub-areas 1 .. f first, then the
//                areas
//   Left, Right  previous, next sub-area round 1 .. f; the area step where there are none
//   Up, Down     previous, next area: front 1 .. n, back -1 .. -m, and round again
//   Delete       a current sub-area when it is the last one (a beep for another); without one,
//                the current area when it is the last of its side (the only one is reset to the
//                whole page), and a beep for any other
//
// Nothing steps while both sides are current (area 0).
//
// Threads: the host's dialog thread. The window and the driver's tags are their owners'.

#include <windows.h>

#include <cstdint>
#include <optional>

class SDKDriverBaseC;

namespace AreaKeyboard {

// The character of Tab (WM_CHAR), which steps the areas.
constexpr WPARAM TAB_CHARACTER = 9;

enum class StepLevel : int32_t { Tab = 0, Across = 1, Down = 2 };

// The area and sub-area a window holds as current, and the window repainted when they change.
struct Selection {
    SDKDriverBaseC& driver;
    HWND window;
    int32_t& area;
    int32_t& subArea;
};

// The step an arrow key makes; nothing for any other key.
struct ArrowStep {
    bool next;
    StepLevel level;
};
std::optional<ArrowStep> StepOfArrow(WPARAM key);

void Step(const Selection& selection, bool next, StepLevel level);
void DeleteCurrent(const Selection& selection);
// Makes `area` current with sub-area 0.
void SelectArea(const Selection& selection, int32_t area);
// Gives (area, subArea) the whole page.
void ResetArea(const Selection& selection, int32_t area, int32_t subArea);

}  // namespace AreaKeyboard
