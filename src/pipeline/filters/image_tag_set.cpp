#include "pipeline/filters/image_tag_set.h"

namespace {

constexpr int32_t DEFAULTS[ImageTagSet::WordCount] = {
    1,        // samples per pixel
    1,        // bits per sample
    0,        // photometric interpretation: white is zero
    1,        // planar configuration: interleaved
    1,        // compression: none
    0,        // X position
    0,        // Y position
    1000,     // image width
    1000,     // image length
    1,        // orientation: upright
    1,    1,  // X scale
    1,    1,  // Y scale
    1,    1,  // X resolution
};

}  // namespace

void ImageTagSet::ApplyDefaults() {
    for (size_t word = 0; word < WordCount; ++word) {
        if (m_words[word] == UNSET) m_words[word] = DEFAULTS[word];
    }
}

std::optional<ImageTagSet::Word> ImageTagSet::WordOfLongTag(uint16_t tag) {
    // A filter records the pixel format and the extents of a page as they pass.
    for (const ImageFormatTag& format : PIXEL_FORMAT_TAGS) {
        if (format.tag == tag) return format.word;
    }
    if (tag == TagId::ImageWidth) return ImageWidth;
    if (tag == TagId::ImageLength) return ImageLength;
    return std::nullopt;
}
