// The image-step library's device-side steps: unpacking (and passing on) the data as the
// scanner delivers it, cropping one side and joining both sides of a sheet. Each hands its
// result out in a block of its own, which the driver gives back with FreeMemory.
//
// The crop step does not crop: it hands the page on as it came, or unpacked from the virtual
// scanner's compressed form. Cropping one side cuts the white around what is printed.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/maker_standin.h"
#include "engine/image_param_block.h"
#include "platform/callconv.h"
#include "platform/critical_section.h"
#include "virtual_scanner.h"

namespace {

constexpr const char* LIBRARY = "xoprant";
constexpr int32_t STEP_FAILED = -1;
constexpr int32_t STATUS_MORE_OUTPUT = -1036;
// Lines of one output piece of the crop step.
constexpr uint32_t OUTPUT_PIECE_LINES = 256;
// A sample at least this bright is paper.
constexpr uint8_t PAPER_LEVEL = 250;

// The merge flags of the output-side byte.
namespace MergeFlag {
constexpr uint8_t VERTICAL = 0x80;                // one above the other; else side by side
constexpr uint8_t VERTICAL_BACK_UPRIGHT = 0x40;   // one above the other without turning the back
constexpr uint8_t HORIZONTAL_BACK_TURNED = 0x06;  // side by side with the back turned over
}  // namespace MergeFlag

int32_t Answer(const char* entry, int32_t result) {
    maker::Journal(LIBRARY, "%s %d", entry, result);
    return result;
}

uint32_t ChannelsOf(const ImageParamBlock& block) { return block.Channels ? block.Channels : 1; }

// The crop step's state between its input, output and reset calls.
struct CropState {
    std::vector<uint8_t> input;
    std::vector<uint8_t> image;  // the page as it goes out
    uint32_t width = 0, length = 0, channels = 1;
    uint32_t nextLine = 0;
    bool unpacked = false;
    void* output = nullptr;  // the driver's once handed out
};
CriticalSection g_cropLock;
CropState g_crop;

bool Unpack(const std::vector<uint8_t>& packed, CropState& state) {
    CompressedPageHeader header{};
    if (packed.size() < sizeof header) return false;
    memcpy(&header, packed.data(), sizeof header);
    if (header.Magic != COMPRESSED_PAGE_MAGIC || !header.Width || !header.Length || !header.Channels ||
        header.Channels > 3)
        return false;
    const size_t total = static_cast<size_t>(header.Width) * header.Length * header.Channels;
    state.image.assign(total, 0);
    size_t at = sizeof header, out = 0;
    while (out < total && at + 1 + header.Channels <= packed.size()) {
        const uint32_t run = packed[at];
        const uint8_t* pixel = &packed[at + 1];
        for (uint32_t i = 0; i < run && out + header.Channels <= total; ++i, out += header.Channels)
            memcpy(&state.image[out], pixel, header.Channels);
        at += 1 + header.Channels;
    }
    if (out != total) return false;
    state.width = header.Width;
    state.length = header.Length;
    state.channels = header.Channels;
    return true;
}

// The page as the crop step hands it out, made at its first output call.
bool PreparePage(const ImageParamBlock& block, CropState& state) {
    if (block.PixelFormat & PixelFormat::COMPRESSED_INPUT) return Unpack(state.input, state);
    const uint32_t row = block.BytesPerLine;
    if (!row) return false;
    state.channels = ChannelsOf(block);
    state.width = row / state.channels;
    state.length = static_cast<uint32_t>(state.input.size() / row);
    state.image = std::move(state.input);
    state.image.resize(static_cast<size_t>(state.length) * row);
    return state.length != 0;
}

// `image` turned by 180 degrees, rows of `width` pixels of `channels` samples.
std::vector<uint8_t> Turned(const uint8_t* image, uint32_t width, uint32_t length, uint32_t channels) {
    std::vector<uint8_t> turned(static_cast<size_t>(width) * length * channels);
    const size_t pixels = static_cast<size_t>(width) * length;
    for (size_t i = 0; i < pixels; ++i)
        memcpy(&turned[(pixels - 1 - i) * channels], image + i * channels, channels);
    return turned;
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI
    JpegCrop(const void* input, void** output, ImageParamBlock* block, int32_t* /*work*/, int32_t* status,
             uint32_t inputBytes, uint32_t* lines) {
    if (auto failure = maker::FailureOf("JpegCrop")) return Answer("JpegCrop", *failure);
    std::lock_guard guard(g_cropLock);
    if (!input && !output && !block) {
        g_crop = CropState{};
        return Answer("JpegCrop reset", 0);
    }
    if (!block || !status) return Answer("JpegCrop", STEP_FAILED);
    *status = 0;
    if (input) {
        const auto* bytes = static_cast<const uint8_t*>(input);
        g_crop.input.insert(g_crop.input.end(), bytes, bytes + inputBytes);
        return Answer("JpegCrop input", 0);
    }
    if (!output || !lines) return Answer("JpegCrop", STEP_FAILED);
    if (!g_crop.unpacked) {
        if (!PreparePage(*block, g_crop)) return Answer("JpegCrop output", STEP_FAILED);
        g_crop.unpacked = true;
        g_crop.nextLine = 0;
        g_crop.output =
            maker::AllocateBlock(static_cast<size_t>(OUTPUT_PIECE_LINES) * g_crop.width * g_crop.channels);
        if (!g_crop.output) return Answer("JpegCrop output", STEP_FAILED);
    }
    block->OutputWidth = g_crop.width;
    block->OutputLength = g_crop.length;
    const uint32_t count = std::min(OUTPUT_PIECE_LINES, g_crop.length - g_crop.nextLine);
    const size_t row = static_cast<size_t>(g_crop.width) * g_crop.channels;
    memcpy(g_crop.output, g_crop.image.data() + g_crop.nextLine * row, count * row);
    g_crop.nextLine += count;
    *output = g_crop.output;
    *lines = count;
    *status = g_crop.nextLine < g_crop.length ? STATUS_MORE_OUTPUT : 0;
    return Answer("JpegCrop output", 0);
}

// Cuts the white around what is printed on the side.
__declspec(dllexport) int32_t ISISAPI
    DeskewCrop(void* image, void* output, ImageParamBlock* block, void* /*work*/, int32_t* status) {
    if (auto failure = maker::FailureOf("DeskewCrop")) return Answer("DeskewCrop", *failure);
    if (!image || !output || !block || !status) return Answer("DeskewCrop", STEP_FAILED);
    const auto* pixels = static_cast<const uint8_t*>(image);
    const uint32_t channels = ChannelsOf(*block), width = block->Width, length = block->Length;
    const size_t row = static_cast<size_t>(width) * channels;
    uint32_t left = width, right = 0, top = length, bottom = 0;
    for (uint32_t y = 0; y < length; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = pixels + y * row + x * channels;
            if (*std::min_element(pixel, pixel + channels) >= PAPER_LEVEL) continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    if (left >= right) left = 0, right = width, top = 0, bottom = length;
    const uint32_t outWidth = right - left, outLength = bottom - top;
    auto* cropped =
        static_cast<uint8_t*>(maker::AllocateBlock(static_cast<size_t>(outWidth) * outLength * channels));
    if (!cropped) return Answer("DeskewCrop", STEP_FAILED);
    for (uint32_t y = 0; y < outLength; ++y)
        memcpy(cropped + static_cast<size_t>(y) * outWidth * channels,
               pixels + (top + y) * row + left * channels, static_cast<size_t>(outWidth) * channels);
    *static_cast<void**>(output) = cropped;
    block->OutputWidth = outWidth;
    block->OutputLength = outLength;
    *status = 0;
    return Answer("DeskewCrop", 0);
}

// Front and back side by side (front on the left) or one above the other (front on top), the
// back turned over where the flags say so.
__declspec(dllexport) int32_t ISISAPI
    Merge2Side(void* front, void* output, ImageParamBlock* block, void* back, int32_t* status) {
    if (auto failure = maker::FailureOf("Merge2Side")) return Answer("Merge2Side", *failure);
    if (!front || !back || !output || !block || !status) return Answer("Merge2Side", STEP_FAILED);
    const uint32_t channels = ChannelsOf(*block), width = block->Width, length = block->Length;
    const uint8_t flags = block->OutputSideFlags;
    const bool vertical = flags & MergeFlag::VERTICAL;
    const bool turnBack = vertical ? !(flags & MergeFlag::VERTICAL_BACK_UPRIGHT)
                                   : (flags & MergeFlag::HORIZONTAL_BACK_TURNED) != 0;
    std::vector<uint8_t> turned;
    const auto* backPixels = static_cast<const uint8_t*>(back);
    if (turnBack) {
        turned = Turned(backPixels, width, length, channels);
        backPixels = turned.data();
    }
    const auto* frontPixels = static_cast<const uint8_t*>(front);
    const size_t row = static_cast<size_t>(width) * channels;
    const size_t side = row * length;
    auto* joined = static_cast<uint8_t*>(maker::AllocateBlock(2 * side));
    if (!joined) return Answer("Merge2Side", STEP_FAILED);
    if (vertical) {
        memcpy(joined, frontPixels, side);
        memcpy(joined + side, backPixels, side);
        block->OutputWidth = width;
        block->OutputLength = 2 * length;
    } else {
        for (uint32_t y = 0; y < length; ++y) {
            memcpy(joined + 2 * y * row, frontPixels + y * row, row);
            memcpy(joined + (2 * y + 1) * row, backPixels + y * row, row);
        }
        block->OutputWidth = 2 * width;
        block->OutputLength = length;
    }
    *static_cast<void**>(output) = joined;
    *status = 0;
    return Answer("Merge2Side", 0);
}

}  // extern "C"
