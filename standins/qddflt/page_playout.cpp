#include "qddflt/page_playout.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "maker/common/page_pixels.h"

namespace page_playout {

namespace {

constexpr int32_t ORIENTATION_UPRIGHT = 1;
constexpr int32_t ORIENTATION_QUARTER_CLOCKWISE = 2;
constexpr int32_t ORIENTATION_HALF_TURN = 3;
constexpr int32_t ORIENTATION_THREE_QUARTERS = 4;
constexpr int32_t UNCOMPRESSED = 1;
constexpr int32_t SEPARATE_PLANES = 2;  // planar configuration: one plane a sample
constexpr int32_t DEFAULT_SAMPLES = 1;
constexpr int32_t DEFAULT_BITS = 1;
constexpr uint32_t BITS_PER_BYTE = 8;

int32_t ValueOr(const TagValues& tags, int32_t tag, int32_t otherwise) {
    const auto found = tags.find(tag);
    return found == tags.end() ? otherwise : found->second;
}

std::optional<maker::Turn> TurnOf(int32_t orientation) {
    switch (orientation) {
        case ORIENTATION_QUARTER_CLOCKWISE:
            return maker::Turn::Clockwise;
        case ORIENTATION_HALF_TURN:
            return maker::Turn::HalfTurn;
        case ORIENTATION_THREE_QUARTERS:
            return maker::Turn::CounterClockwise;
        default:
            return std::nullopt;
    }
}

// The page's geometry when its data can be turned pixel by pixel: uncompressed rows of one bit
// or whole bytes a pixel, the samples of a pixel together.
std::optional<maker::PageShape> TurnableShape(const TagValues& tags, uint32_t byteCount) {
    const int32_t samples = ValueOr(tags, TAG_SAMPLES_PER_PIXEL, DEFAULT_SAMPLES);
    const int32_t bits = ValueOr(tags, TAG_BITS_PER_SAMPLE, DEFAULT_BITS);
    const int32_t width = ValueOr(tags, TAG_IMAGE_WIDTH, 0);
    if (ValueOr(tags, TAG_COMPRESSION, UNCOMPRESSED) != UNCOMPRESSED) return std::nullopt;
    if (samples > 1 && ValueOr(tags, TAG_PLANAR_CONFIGURATION, 0) == SEPARATE_PLANES) return std::nullopt;
    if (samples < 1 || bits < 1 || width < 1) return std::nullopt;
    const uint32_t pixelBits = static_cast<uint32_t>(samples) * static_cast<uint32_t>(bits);
    if (pixelBits != 1 && pixelBits % BITS_PER_BYTE != 0) return std::nullopt;

    maker::PageShape shape;
    shape.width = static_cast<uint32_t>(width);
    shape.bits = pixelBits;
    // A page without its length has as many rows as its data holds.
    const int32_t length = ValueOr(tags, TAG_IMAGE_LENGTH, -1);
    shape.length = length >= 0 ? static_cast<uint32_t>(length) : byteCount / shape.BytesPerLine();
    return shape;
}

void SwapResolutions(TagValues& tags) {
    const auto x = tags.find(TAG_X_RESOLUTION);
    const auto y = tags.find(TAG_Y_RESOLUTION);
    const std::optional<int32_t> xValue = x == tags.end() ? std::nullopt : std::optional(x->second);
    const std::optional<int32_t> yValue = y == tags.end() ? std::nullopt : std::optional(y->second);
    tags.erase(TAG_X_RESOLUTION);
    tags.erase(TAG_Y_RESOLUTION);
    if (yValue) tags[TAG_X_RESOLUTION] = *yValue;
    if (xValue) tags[TAG_Y_RESOLUTION] = *xValue;
}

}  // namespace

bool IsOverridable(int32_t tag) {
    return std::find(std::begin(OVERRIDABLE_TAGS), std::end(OVERRIDABLE_TAGS), tag) !=
           std::end(OVERRIDABLE_TAGS);
}

bool IsRational(int32_t tag) { return tag == TAG_X_RESOLUTION || tag == TAG_Y_RESOLUTION; }

PlayedPage PlayOut(const page_images::PageContent& page, const TagValues& overrides, bool withData) {
    PlayedPage played{page.tags, page.data};
    for (const auto& [tag, value] : overrides) played.tags[tag] = value;

    const int32_t orientation = ValueOr(played.tags, TAG_ORIENTATION, ORIENTATION_UPRIGHT);
    const std::optional<maker::Turn> turn = TurnOf(orientation);
    const std::optional<maker::PageShape> shape = TurnableShape(played.tags, page.byteCount);
    // What cannot be turned keeps its orientation, so that a reader can still turn it.
    if (orientation != ORIENTATION_UPRIGHT && !(turn && shape)) return played;
    played.tags.erase(TAG_ORIENTATION);
    if (!turn) return played;

    maker::PageShape turned = *shape;
    if (withData) {
        // Rows the data lacks are blank; bytes past the last row are not part of the image.
        std::vector<uint8_t> source(shape->Bytes(), 0);
        std::copy_n(page.data.begin(), std::min(source.size(), page.data.size()), source.begin());
        played.data = maker::Turned(source.data(), turned, *turn);
    } else if (*turn != maker::Turn::HalfTurn) {
        std::swap(turned.width, turned.length);
    }
    played.tags[TAG_IMAGE_WIDTH] = static_cast<int32_t>(turned.width);
    played.tags[TAG_IMAGE_LENGTH] = static_cast<int32_t>(turned.length);
    if (*turn != maker::Turn::HalfTurn) SwapResolutions(played.tags);
    return played;
}

}  // namespace page_playout
