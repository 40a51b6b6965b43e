#pragma once
// The check boxes of the check list: a strip of 16-pixel images in six states, looked for
// first as "QD_IDC_IMG_CHECKLIST" in the ISIS image library, then as "IDC_IMG_CHECKLIST" in
// qd1.dll (of the driver's folder or the system folder, read as data), and otherwise drawn here.
//
// Threads: the host's thread that runs the dialogs. Ownership: the image list belongs to the
// holder, which destroys it with the same common-controls library.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/common_controls.h"

class SDKDriverBaseC;

// The images of the strip, in order.
enum CheckListImage : int32_t {
    CHECK_IMAGE_CLEAR = 0,
    CHECK_IMAGE_CHECKED = 1,
    CHECK_IMAGE_DISABLED_CLEAR = 2,
    CHECK_IMAGE_DISABLED_CHECKED = 3,
    CHECK_IMAGE_FIXED_CLEAR = 4,  // enabled, but its tag has one value only
    CHECK_IMAGE_FIXED_CHECKED = 5,
    CHECK_IMAGE_COUNT = 6,
};
constexpr int CHECK_IMAGE_SIZE = 16;
// The colour the strips leave transparent: RGB(0, 128, 128).
constexpr COLORREF CHECK_IMAGE_MASK = 0x808000;

// The check boxes drawn here: a 13-pixel square at (1, 1) of each image, a 1-pixel border round
// a filled inside, and for a checked box a tick through (4, 7), (6, 9) and (10, 5), 2 pixels high.
struct CheckBoxLook {
    COLORREF border;
    COLORREF fill;
    COLORREF mark;
};
constexpr int CHECK_BOX_OFFSET = 1;
constexpr int CHECK_BOX_SIZE = 13;
constexpr CheckBoxLook CHECK_LOOK_ENABLED = {RGB(64, 64, 64), RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr CheckBoxLook CHECK_LOOK_DISABLED = {RGB(160, 160, 160), RGB(240, 240, 240), RGB(160, 160, 160)};
constexpr CheckBoxLook CHECK_LOOK_FIXED = {RGB(64, 64, 64), RGB(216, 216, 216), RGB(0, 0, 0)};
// The points of the tick, relative to the image's corner.
struct TickPoint {
    int x, y;
};
constexpr TickPoint CHECK_TICK[] = {{4, 7}, {6, 9}, {10, 5}};

// The folders qd1.dll is read from: the driver module's, then the system's. Never the current
// folder or the search path, where anyone may put a file of that name.
std::vector<std::string> CheckImageLibraryPaths();

// Loads the strip: the image library's, qd1.dll's, or the one drawn here. Null only when the
// common-controls library cannot make image lists.
HIMAGELIST LoadCheckListImages(const CommonControlsLibrary& library, SDKDriverBaseC& driver);
