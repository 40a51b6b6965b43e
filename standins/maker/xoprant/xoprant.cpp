// The maker's image-step library. The steps that decide a page's pixels do real work here:
// thresholding, colour drop-out, grey quality, background, despeckle, line and punch-hole
// removal, and telling blank from printed and colour from grey. Text orientation gives a
// scripted answer. The steps the driver never calls refuse.
//
// Pixels as the driver hands them over: grey 0 is black; a bitonal bit of 1 is white and 0 black,
// the first pixel of a row in the high bit of its first byte. Every in-place step leaves its result at
// the start of the image's own buffer and writes the output size into the block.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/maker_standin.h"
#include "common/page_pixels.h"
#include "engine/image_param_block.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "xoprant";
constexpr int32_t STEP_REFUSED = -1;

bool g_initialised = false;

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

// No exception leaves the library: a step that cannot have the memory it needs fails.
template <class Step>
int32_t Fenced(const char* entry, Step step) {
    try {
        return step();
    } catch (...) {
        return Answer(entry, STEP_REFUSED);
    }
}

int32_t Refuse(const char* entry) {
    if (auto failure = maker::FailureOf(entry)) return Answer(entry, *failure);
    return Answer(entry, STEP_REFUSED);
}

constexpr int32_t STATUS_NO_COLOUR = -1001;
constexpr int32_t STATUS_BLANK_PAGE = -1003;
constexpr uint8_t DEFAULT_THRESHOLD = 128;
// A pixel whose samples lie further apart than this is coloured.
constexpr int COLOUR_SPREAD = 40;
// A page is blank, and without colour, when no more than one pixel in this many says otherwise.
constexpr uint32_t NOISE_SHARE = 1000;

// The drop-out colours the driver names.
constexpr int RED = 1, GREEN = 2, BLUE = 3, CUSTOM = 4;

uint8_t Luminance(const uint8_t* rgb) {
    return static_cast<uint8_t>((299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000);
}

// The rows of the block's image, one pixel at a time: its grey value (a bitonal pixel is 0 or
// 255) and, for colour, its samples.
template <typename Visit>
void ForEachPixel(const uint8_t* image, const ImageParamBlock& block, Visit visit) {
    for (uint32_t y = 0; y < block.Length; ++y) {
        const uint8_t* row = image + static_cast<size_t>(y) * block.BytesPerLine;
        for (uint32_t x = 0; x < block.Width; ++x) {
            switch (block.PixelFormat & ~PixelFormat::COMPRESSED_INPUT) {
                case PixelFormat::BITONAL:
                    visit(maker::IsBlack(row, x) ? 0 : 255, nullptr);
                    break;
                case PixelFormat::GREY:
                    visit(row[x], nullptr);
                    break;
                default:
                    visit(Luminance(row + 3 * x), row + 3 * x);
                    break;
            }
        }
    }
}

// Replaces the image by `grey` (one byte a pixel), or by its threshold when `bitonal`: a pixel at
// or above the threshold is white.
void WriteResult(uint8_t* image, ImageParamBlock& block, const std::vector<uint8_t>& grey, bool bitonal,
                 uint8_t threshold) {
    const uint32_t width = block.Width;
    const uint32_t outLine = bitonal ? (width + 7) / 8 : width;
    for (uint32_t y = 0; y < block.Length; ++y) {
        uint8_t* out = image + static_cast<size_t>(y) * outLine;
        const uint8_t* in = grey.data() + static_cast<size_t>(y) * width;
        if (!bitonal) {
            std::copy(in, in + width, out);
            continue;
        }
        std::fill(out, out + outLine, 0);
        for (uint32_t x = 0; x < width; ++x) maker::SetBlack(out, x, in[x] < threshold);
    }
    block.OutputWidth = width;
    block.OutputLength = block.Length;
}

// The grey value of a colour pixel with the drop-out colour taken out: a named colour is seen
// through its own channel, where it is as bright as the paper; a custom colour, and whatever
// lies within its tolerance, becomes white.
uint8_t DropOut(const uint8_t* rgb, int colour, const uint8_t* custom, int tolerance) {
    switch (colour) {
        case RED:
            return rgb[0];
        case GREEN:
            return rgb[1];
        case BLUE:
            return rgb[2];
        case CUSTOM:
            if (std::abs(rgb[0] - custom[0]) <= tolerance && std::abs(rgb[1] - custom[1]) <= tolerance &&
                std::abs(rgb[2] - custom[2]) <= tolerance) {
                return 255;
            }
            return Luminance(rgb);
        default:
            return Luminance(rgb);
    }
}

bool IsBitonalOutput(const ImageParamBlock& block) { return block.FormatWord == FormatWord::TO_BITONAL; }

maker::PageShape ShapeOf(const ImageParamBlock& block) {
    switch (block.PixelFormat & ~PixelFormat::COMPRESSED_INPUT) {
        case PixelFormat::BITONAL:
            return {block.Width, block.Length, 1};
        case PixelFormat::GREY:
            return {block.Width, block.Length, 8};
        default:
            return {block.Width, block.Length, 24};
    }
}

// An in-place step keeps the page's size.
void KeepSize(ImageParamBlock& block) {
    block.OutputWidth = block.Width;
    block.OutputLength = block.Length;
}

// A failure [Fail] asks of the entry, or -1 for an image the step does not work on.
std::optional<int32_t> Refusal(const char* entry, bool usable) {
    if (auto failure = maker::FailureOf(entry)) return failure;
    if (!usable) return STEP_REFUSED;
    return std::nullopt;
}

bool HasImage(const void* image, const ImageParamBlock* block) {
    return image && block && block->Width && block->Length;
}

int32_t BitsOf(const ImageParamBlock& block) { return static_cast<int32_t>(ShapeOf(block).bits); }

// Collects 8-connected pixels that `belongs(x, y)` says are part of a blob, one blob at a time,
// and hands each to `visit(pixels, left, top, right, bottom)`.
template <typename Belongs, typename Visit>
void ForEachBlob(uint32_t width, uint32_t length, Belongs belongs, Visit visit) {
    std::vector<uint8_t> seen(static_cast<size_t>(width) * length, 0);
    std::vector<std::pair<uint32_t, uint32_t>> blob, stack;
    for (uint32_t y = 0; y < length; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (seen[static_cast<size_t>(y) * width + x] || !belongs(x, y)) continue;
            blob.clear();
            stack.assign(1, {x, y});
            seen[static_cast<size_t>(y) * width + x] = 1;
            uint32_t left = x, right = x, top = y, bottom = y;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                blob.push_back({px, py});
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int64_t nx = static_cast<int64_t>(px) + dx, ny = static_cast<int64_t>(py) + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= length) continue;
                        const size_t at = static_cast<size_t>(ny) * width + static_cast<size_t>(nx);
                        if (seen[at] || !belongs(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)))
                            continue;
                        seen[at] = 1;
                        stack.push_back({static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)});
                    }
                }
            }
            visit(blob, left, top, right, bottom);
        }
    }
}

// The paper's colour: the brightest luminance that many pixels share, and their average colour.
struct Paper {
    uint8_t level = 255;
    uint8_t rgb[3] = {255, 255, 255};
};

Paper PaperOf(const uint8_t* image, const maker::PageShape& shape) {
    uint32_t histogram[256] = {};
    for (uint32_t y = 0; y < shape.length; ++y)
        for (uint32_t x = 0; x < shape.width; ++x) ++histogram[maker::GreyAt(image, shape, x, y)];
    // The most common level in the lighter half of the page's levels.
    Paper paper;
    uint32_t best = 0;
    for (int level = 128; level < 256; ++level) {
        if (histogram[level] > best) best = histogram[level], paper.level = static_cast<uint8_t>(level);
    }
    if (shape.bits != 24) {
        std::fill(std::begin(paper.rgb), std::end(paper.rgb), paper.level);
        return paper;
    }
    uint64_t sums[3] = {}, count = 0;
    for (uint32_t y = 0; y < shape.length; ++y) {
        const uint8_t* row = image + static_cast<size_t>(y) * shape.BytesPerLine();
        for (uint32_t x = 0; x < shape.width; ++x) {
            if (maker::GreyAt(image, shape, x, y) != paper.level) continue;
            for (int c = 0; c < 3; ++c) sums[c] += row[3 * x + c];
            ++count;
        }
    }
    for (int c = 0; c < 3 && count; ++c) paper.rgb[c] = static_cast<uint8_t>(sums[c] / count);
    return paper;
}

void SetPixel(uint8_t* image, const maker::PageShape& shape, uint32_t x, uint32_t y,
              const uint8_t (&rgb)[3]) {
    uint8_t* row = image + static_cast<size_t>(y) * shape.BytesPerLine();
    if (shape.bits == 8) {
        row[x] = rgb[0];
    } else {
        memcpy(row + 3 * x, rgb, 3);
    }
}

// Background steps.
namespace Background {
constexpr uint8_t REMOVE_FILL_WHITE = 0xF1;
constexpr uint8_t SMOOTH_MOIRE = 0x31;
constexpr int DEFAULT_TOLERANCE = 24;  // how far from the paper a background pixel may lie
}  // namespace Background

namespace LineKind {
constexpr uint8_t FORM = 1, HORIZONTAL = 2, VERTICAL = 3;
}
constexpr uint32_t FORM_LINE_DOTS = 300;  // a form's lines are at least an inch long (at 300 dpi)
constexpr uint32_t LINE_DOTS_RESOLUTION = 300;

// Punch holes lie in a strip along the edges and are 4 to 10 mm across.
constexpr double HOLE_STRIP_INCHES = 0.6;
constexpr double HOLE_MIN_INCHES = 4 / 25.4, HOLE_MAX_INCHES = 10 / 25.4;
constexpr uint8_t HOLE_DARKNESS = 64;  // the scanner's backing shows through dark

constexpr uint8_t DOCUMENT_WHITE_POINT = 224;  // grey quality "document": lighter is paper

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI InitializeLib(void* /*context*/) {
    if (auto failure = maker::FailureOf("InitializeLib")) return Answer("InitializeLib", *failure);
    g_initialised = true;
    return Answer("InitializeLib", 0);
}

__declspec(dllexport) int32_t ISISAPI TerminateLib() {
    if (auto failure = maker::FailureOf("TerminateLib")) return Answer("TerminateLib", *failure);
    // A terminate without an initialise is the driver's fault; the journal shows it.
    const int32_t result = g_initialised ? 0 : -1;
    g_initialised = false;
    return Answer("TerminateLib", result);
}

__declspec(dllexport) int32_t ISISAPI FreeMemory(void* block) {
    return Answer("FreeMemory", maker::ReleaseBlock(block) ? 0 : -1);
}

__declspec(dllexport) int32_t ISISAPI
    AdvColorDrop2(void* image, void*, ImageParamBlock* block, void* colourTable, int32_t* status) {
    return Fenced("AdvColorDrop2", [&]() -> int32_t {
        if (auto failure = maker::FailureOf("AdvColorDrop2")) return Answer("AdvColorDrop2", *failure);
        if ((block->PixelFormat & ~PixelFormat::COMPRESSED_INPUT) != PixelFormat::COLOUR)
            return Answer("AdvColorDrop2", -1);
        const bool bitonal = IsBitonalOutput(*block);
        const int colour = bitonal ? block->BitonalDropoutColour : block->GreyDropoutColour;
        const uint8_t* custom = static_cast<const uint8_t*>(colourTable);
        const int tolerance = bitonal ? block->BitonalDropoutCustomColour[3] : block->GreyDropoutCustomColour[3];
        std::vector<uint8_t> grey;
        grey.reserve(static_cast<size_t>(block->Width) * block->Length);
        ForEachPixel(static_cast<uint8_t*>(image), *block, [&](uint8_t, const uint8_t* rgb) {
            grey.push_back(DropOut(rgb, colour, custom, tolerance));
        });
        WriteResult(static_cast<uint8_t*>(image), *block, grey, bitonal, DEFAULT_THRESHOLD);
        *status = 0;
        return Answer("AdvColorDrop2", 0);
    });
}
__declspec(dllexport) int32_t ISISAPI EdgeCleanup(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("EdgeCleanup");
}
__declspec(dllexport) int32_t ISISAPI
    AutoColorDetection(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("AutoColorDetection", [&]() -> int32_t {
        if (auto failure = maker::FailureOf("AutoColorDetection")) return Answer("AutoColorDetection", *failure);
        uint32_t coloured = 0;
        ForEachPixel(static_cast<uint8_t*>(image), *block, [&](uint8_t, const uint8_t* rgb) {
            if (rgb && std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) > COLOUR_SPREAD)
                ++coloured;
        });
        const uint32_t pixels = block->Width * block->Length;
        *status = coloured <= pixels / NOISE_SHARE ? STATUS_NO_COLOUR : 0;
        return Answer("AutoColorDetection", 0);
    });
}
// A pixel darker than the block's threshold is ink. The page is blank when it has no more ink
// pixels than the block's size, or without a size than one pixel in NOISE_SHARE.
__declspec(dllexport) int32_t ISISAPI
    BlankPageDetection(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("BlankPageDetection", [&]() -> int32_t {
        if (auto failure = maker::FailureOf("BlankPageDetection")) return Answer("BlankPageDetection", *failure);
        const uint8_t threshold = block->BlankPageThreshold ? block->BlankPageThreshold : DEFAULT_THRESHOLD;
        uint32_t ink = 0;
        ForEachPixel(static_cast<uint8_t*>(image), *block, [&](uint8_t grey, const uint8_t*) {
            if (grey < threshold) ++ink;
        });
        const uint32_t allowed =
            block->BlankPageSize ? block->BlankPageSize : block->Width * block->Length / NOISE_SHARE;
        *status = ink <= allowed ? STATUS_BLANK_PAGE : 0;
        return Answer("BlankPageDetection", 0);
    });
}
__declspec(dllexport) int32_t ISISAPI SwitchBackground(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("SwitchBackground");
}
__declspec(dllexport) int32_t ISISAPI
    lThreshold(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("lThreshold", [&]() -> int32_t {
        if (auto failure = maker::FailureOf("lThreshold")) return Answer("lThreshold", *failure);
        if ((block->PixelFormat & ~PixelFormat::COMPRESSED_INPUT) == PixelFormat::BITONAL)
            return Answer("lThreshold", -1);
        std::vector<uint8_t> grey;
        grey.reserve(static_cast<size_t>(block->Width) * block->Length);
        ForEachPixel(static_cast<uint8_t*>(image), *block,
                     [&](uint8_t value, const uint8_t*) { grey.push_back(value); });
        const uint8_t threshold = block->ThresholdCentre ? block->ThresholdCentre : DEFAULT_THRESHOLD;
        WriteResult(static_cast<uint8_t*>(image), *block, grey, true, threshold);
        *status = 0;
        return Answer("lThreshold", 0);
    });
}

// Grey quality: a document's paper is made white (the lighter the sensitivity, the more of the
// light greys count as paper); a photo keeps its greys.
__declspec(dllexport) int32_t ISISAPI
    GrayQuality(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("GrayQuality", [&]() -> int32_t {
        if (auto refusal = Refusal("GrayQuality", HasImage(image, block) && BitsOf(*block) == 8))
            return Answer("GrayQuality", *refusal);
        if (block->GreyMode == 0) {
            const int whitePoint = std::clamp(DOCUMENT_WHITE_POINT - block->GreySensitivity / 4, 128, 255);
            const maker::PageShape shape = ShapeOf(*block);
            auto* pixels = static_cast<uint8_t*>(image);
            for (uint32_t y = 0; y < shape.length; ++y) {
                uint8_t* row = pixels + static_cast<size_t>(y) * block->BytesPerLine;
                for (uint32_t x = 0; x < shape.width; ++x) {
                    if (row[x] >= whitePoint) row[x] = 255;
                }
            }
        }
        KeepSize(*block);
        if (status) *status = 0;
        return Answer("GrayQuality", 0);
    });
}

// Background: pixels near the paper's colour are removed (made white, or the paper's own
// average colour), or smoothed to that colour; against moire the whole page is softened.
__declspec(dllexport) int32_t ISISAPI
    BackgroundProcess(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("BackgroundProcess", [&]() -> int32_t {
        if (auto refusal = Refusal("BackgroundProcess", HasImage(image, block) && BitsOf(*block) != 1))
            return Answer("BackgroundProcess", *refusal);
        const maker::PageShape shape = ShapeOf(*block);
        auto* pixels = static_cast<uint8_t*>(image);
        if (block->BackgroundMode == Background::SMOOTH_MOIRE) {
            const std::vector<uint8_t> copy(pixels, pixels + shape.Bytes());
            const uint32_t samples = shape.BytesPerPixel();
            for (uint32_t y = 0; y < shape.length; ++y) {
                for (uint32_t x = 0; x < shape.width; ++x) {
                    for (uint32_t c = 0; c < samples; ++c) {
                        uint32_t sum = 0, count = 0;
                        for (int dy = -1; dy <= 1; ++dy) {
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int64_t nx = static_cast<int64_t>(x) + dx,
                                              ny = static_cast<int64_t>(y) + dy;
                                if (nx < 0 || ny < 0 || nx >= shape.width || ny >= shape.length) continue;
                                sum += copy[static_cast<size_t>(ny) * shape.BytesPerLine() + nx * samples + c];
                                ++count;
                            }
                        }
                        pixels[static_cast<size_t>(y) * shape.BytesPerLine() + x * samples + c] =
                            static_cast<uint8_t>(sum / count);
                    }
                }
            }
        } else {
            const Paper paper = PaperOf(pixels, shape);
            const int tolerance = Background::DEFAULT_TOLERANCE + block->BackgroundSensitivity / 8;
            uint8_t fill[3] = {paper.rgb[0], paper.rgb[1], paper.rgb[2]};
            // Removal fills with white or (0xF3) the paper's colour; smoothing with the paper's colour.
            if (block->BackgroundMode == Background::REMOVE_FILL_WHITE) fill[0] = fill[1] = fill[2] = 255;
            if (shape.bits == 8) fill[1] = fill[2] = fill[0];
            for (uint32_t y = 0; y < shape.length; ++y) {
                for (uint32_t x = 0; x < shape.width; ++x) {
                    if (std::abs(maker::GreyAt(pixels, shape, x, y) - paper.level) <= tolerance)
                        SetPixel(pixels, shape, x, y, fill);
                }
            }
        }
        KeepSize(*block);
        if (status) *status = 0;
        return Answer("BackgroundProcess", 0);
    });
}

// Despeckle: black specks no wider or taller than the radius and of no more pixels than the
// count become white.
__declspec(dllexport) int32_t ISISAPI
    DoDespeckle(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("DoDespeckle", [&]() -> int32_t {
        if (auto refusal = Refusal("DoDespeckle", HasImage(image, block) && BitsOf(*block) == 1))
            return Answer("DoDespeckle", *refusal);
        auto* pixels = static_cast<uint8_t*>(image);
        const uint32_t stride = block->BytesPerLine;
        const uint32_t radius = std::max<uint32_t>(block->DespeckleRadius, 1);
        const uint32_t count = block->DespeckleCount;
        ForEachBlob(
            block->Width, block->Length,
            [&](uint32_t x, uint32_t y) { return maker::IsBlack(pixels + static_cast<size_t>(y) * stride, x); },
            [&](const std::vector<std::pair<uint32_t, uint32_t>>& blob, uint32_t left, uint32_t top,
                uint32_t right, uint32_t bottom) {
                if (right - left + 1 > radius || bottom - top + 1 > radius || blob.size() > count) return;
                for (const auto& [x, y] : blob)
                    maker::SetBlack(pixels + static_cast<size_t>(y) * stride, x, false);
            });
        KeepSize(*block);
        if (status) *status = 0;
        return Answer("DoDespeckle", 0);
    });
}

// Line removal: black runs at least the length long (in 300-dpi dots; a form's lines an inch)
// become white, across for horizontal lines, down for vertical ones, both for a form.
__declspec(dllexport) int32_t ISISAPI
    FormLinesRemoval(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("FormLinesRemoval", [&]() -> int32_t {
        if (auto refusal = Refusal("FormLinesRemoval", HasImage(image, block) && BitsOf(*block) == 1))
            return Answer("FormLinesRemoval", *refusal);
        auto* pixels = static_cast<uint8_t*>(image);
        const uint32_t stride = block->BytesPerLine;
        const uint32_t dots = block->LineRemoval == LineKind::FORM ? FORM_LINE_DOTS : block->LineRemovalLength;
        const uint32_t resolution = block->XResolution ? block->XResolution : LINE_DOTS_RESOLUTION;
        const uint32_t minimum = std::max<uint32_t>(1, dots * resolution / LINE_DOTS_RESOLUTION);
        const bool across = block->LineRemoval == LineKind::FORM || block->LineRemoval == LineKind::HORIZONTAL;
        const bool down = block->LineRemoval == LineKind::FORM || block->LineRemoval == LineKind::VERTICAL;
        const std::vector<uint8_t> original(pixels, pixels + static_cast<size_t>(stride) * block->Length);
        const auto black = [&](uint32_t x, uint32_t y) {
            return maker::IsBlack(original.data() + static_cast<size_t>(y) * stride, x);
        };
        const auto clear = [&](uint32_t x, uint32_t y) {
            maker::SetBlack(pixels + static_cast<size_t>(y) * stride, x, false);
        };
        if (across) {
            for (uint32_t y = 0; y < block->Length; ++y) {
                for (uint32_t x = 0; x < block->Width;) {
                    uint32_t end = x;
                    while (end < block->Width && black(end, y)) ++end;
                    if (end - x >= minimum)
                        for (uint32_t i = x; i < end; ++i) clear(i, y);
                    x = end > x ? end : x + 1;
                }
            }
        }
        if (down) {
            for (uint32_t x = 0; x < block->Width; ++x) {
                for (uint32_t y = 0; y < block->Length;) {
                    uint32_t end = y;
                    while (end < block->Length && black(x, end)) ++end;
                    if (end - y >= minimum)
                        for (uint32_t i = y; i < end; ++i) clear(x, i);
                    y = end > y ? end : y + 1;
                }
            }
        }
        KeepSize(*block);
        if (status) *status = 0;
        return Answer("FormLinesRemoval", 0);
    });
}

// Punch holes: dark round blobs of a hole's size in the strips along the edges take the paper's
// colour.
__declspec(dllexport) int32_t ISISAPI
    PunchHoleRemoval(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("PunchHoleRemoval", [&]() -> int32_t {
        if (auto refusal = Refusal("PunchHoleRemoval", HasImage(image, block) && BitsOf(*block) != 1))
            return Answer("PunchHoleRemoval", *refusal);
        const maker::PageShape shape = ShapeOf(*block);
        auto* pixels = static_cast<uint8_t*>(image);
        const double resolution = block->XResolution ? block->XResolution : LINE_DOTS_RESOLUTION;
        const uint32_t strip = static_cast<uint32_t>(HOLE_STRIP_INCHES * resolution);
        const uint32_t smallest = static_cast<uint32_t>(HOLE_MIN_INCHES * resolution);
        const uint32_t largest = static_cast<uint32_t>(HOLE_MAX_INCHES * resolution);
        const Paper paper = PaperOf(pixels, shape);
        const auto inStrip = [&](uint32_t x, uint32_t y) {
            return x < strip || y < strip || x + strip >= shape.width || y + strip >= shape.length;
        };
        ForEachBlob(
            shape.width, shape.length,
            [&](uint32_t x, uint32_t y) {
                return inStrip(x, y) && maker::GreyAt(pixels, shape, x, y) < HOLE_DARKNESS;
            },
            [&](const std::vector<std::pair<uint32_t, uint32_t>>& blob, uint32_t left, uint32_t top,
                uint32_t right, uint32_t bottom) {
                const uint32_t across = right - left + 1, down = bottom - top + 1;
                if (across < smallest || across > largest || down < smallest || down > largest) return;
                // A hole is round: it fills most of its box, a letter does not.
                if (blob.size() * 2 < static_cast<size_t>(across) * down) return;
                for (const auto& [x, y] : blob) SetPixel(pixels, shape, x, y, paper.rgb);
            });
        KeepSize(*block);
        if (status) *status = 0;
        return Answer("PunchHoleRemoval", 0);
    });
}

// Text orientation is a product in itself: the page is left as it lies unless
// [AutoOrientation] Turn (90 clockwise, 180, 270) in the settings file asks for a turn, which
// comes out in a buffer of the library's own.
__declspec(dllexport) int32_t ISISAPI
    AutoOrientation(void* image, void* output, ImageParamBlock* block, void*, int32_t* status) {
    return Fenced("AutoOrientation", [&]() -> int32_t {
        if (auto refusal = Refusal("AutoOrientation", HasImage(image, block) && output))
            return Answer("AutoOrientation", *refusal);
        const int32_t turn = maker::ReadNumber("AutoOrientation", "Turn", 0);
        *static_cast<void**>(output) = nullptr;
        KeepSize(*block);
        if (status) *status = 0;
        if (turn != 90 && turn != 180 && turn != 270) return Answer("AutoOrientation", 0);
        maker::PageShape shape = ShapeOf(*block);
        const std::vector<uint8_t> turned = maker::Turned(static_cast<const uint8_t*>(image), shape,
                                                          turn == 90    ? maker::Turn::Clockwise
                                                          : turn == 180 ? maker::Turn::HalfTurn
                                                                        : maker::Turn::CounterClockwise);
        void* result = maker::AllocateBlock(turned.size());
        if (!result) return Answer("AutoOrientation", STEP_REFUSED);
        memcpy(result, turned.data(), turned.size());
        *static_cast<void**>(output) = result;
        block->OutputWidth = shape.width;
        block->OutputLength = shape.length;
        return Answer("AutoOrientation", 0);
    });
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
