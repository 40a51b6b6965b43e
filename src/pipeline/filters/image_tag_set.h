#pragma once
// A filter's record of a page's image format: sixteen words, each unset until a tag of the page
// (or the filter itself) gives it a value.

#include <array>
#include <cstdint>
#include <optional>

#include "core/isis_tag_ids.h"
#include "pipeline/scan/scan_messages.h"

class ImageTagSet {
public:
    enum Word : size_t {
        SamplesPerPixel = 0,
        BitsPerSample = 1,
        Photometric = 2,
        PlanarConfiguration = 3,
        Compression = 4,
        XPosition = 5,
        YPosition = 6,
        ImageWidth = 7,
        ImageLength = 8,
        Orientation = 9,
        XScaleNumerator = 10,
        XScaleDenominator = 11,
        YScaleNumerator = 12,
        YScaleDenominator = 13,
        XResolutionNumerator = 14,  // also reported as the Y resolution
        XResolutionDenominator = 15,
        WordCount = 16,
    };

    // Marks a word that holds no value.
    static constexpr int32_t UNSET = 0xBCDABCD;

    ImageTagSet() { Clear(); }

    void Clear() { m_words.fill(UNSET); }
    // Every word still unset takes its default: one sample of one bit, white is zero,
    // uncompressed, 1000 x 1000 pixels at the origin, upright, scale and resolution 1/1.
    void ApplyDefaults();

    int32_t& operator[](Word word) { return m_words[word]; }
    int32_t operator[](Word word) const { return m_words[word]; }
    bool IsSet(Word word) const { return m_words[word] != UNSET; }

    // The word a long tag of the page's format is kept in; none for the other tags.
    static std::optional<Word> WordOfLongTag(uint16_t tag);

private:
    std::array<int32_t, WordCount> m_words;
};

// A format tag and the word of the record it is kept in.
struct ImageFormatTag {
    uint16_t tag;
    ImageTagSet::Word word;
};

// The pixel format, in the order page images and modules are told it.
inline constexpr ImageFormatTag PIXEL_FORMAT_TAGS[] = {
    {TagId::SamplesPerPixel, ImageTagSet::SamplesPerPixel},
    {TagId::BitsPerSample, ImageTagSet::BitsPerSample},
    {TagId::PhotoMetric, ImageTagSet::Photometric},
    {TagId::PlanarConfiguration, ImageTagSet::PlanarConfiguration},
    {TagId::Compression, ImageTagSet::Compression},
};
// Where the page lies and how large it is.
inline constexpr ImageFormatTag PLACEMENT_TAGS[] = {
    {TagId::XPosition, ImageTagSet::XPosition},
    {TagId::YPosition, ImageTagSet::YPosition},
    {TagId::ImageWidth, ImageTagSet::ImageWidth},
    {TagId::ImageLength, ImageTagSet::ImageLength},
};
inline constexpr ImageFormatTag ORIENTATION_TAG = {TagId::Orientation, ImageTagSet::Orientation};
