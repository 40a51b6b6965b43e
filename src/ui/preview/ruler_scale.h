#pragma once
// The ruler's graduation: how many ruler pixels one unit takes, which scale of the unit's table
// fits that (room for the numbers, finest ticks at least 2 pixels apart), and where its ticks and
// numbers go between two ruler positions. Pure; the ruler window (ruler.h) draws what it answers.
//
// A scale counts positions in 1/d of the unit and has steps s1 > s2 > ... > sk, each with a tick
// height: a position divisible by s1 gets the tallest tick and a number, any other the height
// of the first step that divides it.

#include <cstdint>
#include <span>
#include <vector>

// The values of the Units tag.
namespace RulerUnit {
constexpr int32_t Pixels = 0;
constexpr int32_t Inches = 1;
constexpr int32_t Centimetres = 2;
constexpr int32_t Points = 3;
}  // namespace RulerUnit

struct RulerStep {
    int32_t step;
    int32_t height;  // of its tick, in pixels
};

struct RulerScale {
    int32_t denominator;
    std::span<const RulerStep> steps;  // coarse to fine
};

// The unit's scales, coarse to fine; any value that names no unit counts as pixels.
std::span<const RulerScale> RulerScales(int32_t units);

// Ruler pixels per unit: `clientWidth` image-window pixels show `pageWidth` scan pixels at
// `resolution` scan pixels per inch. 0 when the page has no width.
double PixelsPerUnit(int32_t units, int32_t clientWidth, double resolution, uint32_t pageWidth);

// The scale of the unit that fits `pixelsPerUnit` up to the ruler position `end`.
const RulerScale& ChooseRulerScale(int32_t units, double pixelsPerUnit, int32_t end);

struct RulerTick {
    int32_t position;  // in ruler pixels, from the ruler's start
    int32_t height;    // 0: no tick (the one at the start itself)
    bool numbered;
    int32_t number;  // the unit count shown, when numbered
};

// The ticks between the ruler positions `start` (inclusive) and `end` (exclusive); none when
// `pixelsPerUnit` is not above 0.
std::vector<RulerTick> RulerTicks(int32_t units, double pixelsPerUnit, int32_t start, int32_t end);
