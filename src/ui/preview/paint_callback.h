#pragma once
// The paint callback's protocol: how the preview windows ask the host (or the driver's own
// preview-page callback) about the image it shows, tell it how to show it, and have it draw.
//
//   callback(opword, param, userValue)    opword = (tag << 16) | operation
//
// Records that cross to the callback have their layout fixed.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace PaintOperation {
constexpr int32_t Open = 1;         // the image window was created; negative: forget the callback
constexpr int32_t Close = 2;        // the image window is gone
constexpr int32_t GetImageTag = 3;  // param: the answer's address
constexpr int32_t SetViewTag = 4;   // param: the value
constexpr int32_t Paint = 5;        // param: a PaintRequest; 0 painted
constexpr int32_t PickColor = 6;    // param: a ColorPickRequest; 0 picked
}  // namespace PaintOperation

// The tags of the image (GetImageTag) and of the view (SetViewTag).
namespace PaintTag {
constexpr int32_t ImageWidth = 256;  // image pixels, one word
constexpr int32_t ImageLength = 257;
constexpr int32_t XResolution = 282;  // two words: numerator, denominator
constexpr int32_t YResolution = 283;
constexpr int32_t XOrigin = 286;  // window pixels
constexpr int32_t YOrigin = 287;
constexpr int32_t ViewScale = 4096;  // display pixels per image pixel, as PackRational packs it
constexpr int32_t ViewMode = 4098;
constexpr int32_t ViewQuality = 4099;
}  // namespace PaintTag

// The values the preview gives the two view tags whose meaning lies with the callback.
constexpr int32_t VIEW_MODE_VALUE = 4;
constexpr int32_t VIEW_QUALITY_VALUE = 1;

constexpr int32_t PaintOpword(int32_t tag, int32_t operation) {
    return static_cast<int32_t>((static_cast<uint32_t>(tag) << 16) | static_cast<uint32_t>(operation));
}

struct PaintRequest {
    uint32_t size;  // sizeof(PaintRequest)
    HDC dc;
    RECT client;   // the image window's client rectangle
    RECT clipBox;  // the clip box of dc
};
static_assert(sizeof(PaintRequest) == 40 && offsetof(PaintRequest, client) == 8 &&
              offsetof(PaintRequest, clipBox) == 24);

struct ColorPickRequest {
    uint32_t size;  // sizeof(ColorPickRequest)
    int32_t x;      // image pixels
    int32_t y;
    COLORREF color;  // filled by the callee: red in the low byte
};
static_assert(sizeof(ColorPickRequest) == 16 && offsetof(ColorPickRequest, color) == 12);
