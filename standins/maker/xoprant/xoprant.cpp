// The maker's image-step library. The steps that decide a page's pixels do real work here:
// thresholding, colour drop-out, and telling blank from printed and colour from grey. The
// others refuse, which the driver treats as "nothing done".
//
// Pixels as the driver hands them over: grey 0 is black; a bitonal bit set is black, the first
// pixel of a row in the high bit of its first byte. Every in-place step leaves its result at
// the start of the image's own buffer and writes the output size into the block.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/maker_standin.h"
#include "engine/image_param_block.h"
#include "platform/module_unload.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "xoprant";
constexpr int32_t STEP_REFUSED = -1;

bool g_initialised = false;

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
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
                    visit((row[x / 8] & (0x80 >> (x % 8))) ? 0 : 255, nullptr);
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

// Replaces the image by `grey` (one byte a pixel), or by its threshold when `bitonal`.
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
        for (uint32_t x = 0; x < width; ++x) {
            if (in[x] < threshold) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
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

__declspec(dllexport) int32_t ISISAPI GrayQuality(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("GrayQuality");
}
__declspec(dllexport) int32_t ISISAPI
    AdvColorDrop2(void* image, void*, ImageParamBlock* block, void* colourTable, int32_t* status) {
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
}
__declspec(dllexport) int32_t ISISAPI EdgeCleanup(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("EdgeCleanup");
}
__declspec(dllexport) int32_t ISISAPI
    AutoColorDetection(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
    if (auto failure = maker::FailureOf("AutoColorDetection")) return Answer("AutoColorDetection", *failure);
    uint32_t coloured = 0;
    ForEachPixel(static_cast<uint8_t*>(image), *block, [&](uint8_t, const uint8_t* rgb) {
        if (rgb && std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) > COLOUR_SPREAD)
            ++coloured;
    });
    const uint32_t pixels = block->Width * block->Length;
    *status = coloured <= pixels / NOISE_SHARE ? STATUS_NO_COLOUR : 0;
    return Answer("AutoColorDetection", 0);
}
// A pixel darker than the block's threshold is ink. The page is blank when it has no more ink
// pixels than the block's size, or without a size than one pixel in NOISE_SHARE.
__declspec(dllexport) int32_t ISISAPI
    BlankPageDetection(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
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
}
__declspec(dllexport) int32_t ISISAPI AutoOrientation(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("AutoOrientation");
}
__declspec(dllexport) int32_t ISISAPI PunchHoleRemoval(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("PunchHoleRemoval");
}
__declspec(dllexport) int32_t ISISAPI DoDespeckle(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("DoDespeckle");
}
__declspec(dllexport) int32_t ISISAPI BackgroundProcess(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("BackgroundProcess");
}
__declspec(dllexport) int32_t ISISAPI SwitchBackground(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("SwitchBackground");
}
__declspec(dllexport) int32_t ISISAPI
    lThreshold(void* image, void*, ImageParamBlock* block, void*, int32_t* status) {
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
}
__declspec(dllexport) int32_t ISISAPI FormLinesRemoval(void*, void*, ImageParamBlock*, void*, int32_t*) {
    return Refuse("FormLinesRemoval");
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    ModuleUnload::Notice(module, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        maker::Journal(LIBRARY, "Detach outstanding=%d", maker::OutstandingBlocks());
    }
    return TRUE;
}

}  // extern "C"
