#pragma once
// What the runtime's page players send for a page image: its tags with the opener's overrides,
// and its data, turned by the page's orientation where the data allows it.

#include <cstdint>
#include <map>
#include <vector>

#include "qddflt/page_images.h"

namespace page_playout {

constexpr int32_t TAG_IMAGE_WIDTH = 256;
constexpr int32_t TAG_IMAGE_LENGTH = 257;
constexpr int32_t TAG_BITS_PER_SAMPLE = 258;
constexpr int32_t TAG_COMPRESSION = 259;
constexpr int32_t TAG_PHOTOMETRIC = 262;
constexpr int32_t TAG_ORIENTATION = 274;
constexpr int32_t TAG_SAMPLES_PER_PIXEL = 277;
constexpr int32_t TAG_X_RESOLUTION = 282;
constexpr int32_t TAG_Y_RESOLUTION = 283;
constexpr int32_t TAG_PLANAR_CONFIGURATION = 284;

// The tags an opener may set to replace the page's values.
constexpr int32_t OVERRIDABLE_TAGS[] = {TAG_SAMPLES_PER_PIXEL, TAG_BITS_PER_SAMPLE, TAG_PHOTOMETRIC,
                                        TAG_PLANAR_CONFIGURATION, TAG_COMPRESSION};
bool IsOverridable(int32_t tag);
// Tags whose values are packed fractions, sent as rationals.
bool IsRational(int32_t tag);

using TagValues = std::map<int32_t, int32_t>;

struct PlayedPage {
    TagValues tags;  // in the order they are sent
    std::vector<uint8_t> data;
};

// The page as a player sends it; its tags alone unless `withData` (`page` then holds its data).
PlayedPage PlayOut(const page_images::PageContent& page, const TagValues& overrides, bool withData);

}  // namespace page_playout
