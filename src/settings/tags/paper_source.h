#pragma once
// The paper sources of PaperSourceCombo, which the scan job's settings carry as they are.

#include <cstdint>

namespace PaperSource {
constexpr int32_t Automatic = 0;
constexpr int32_t Feeder = 1;
constexpr int32_t Flatbed = 2;
constexpr int32_t FlatbedBook = 3;  // has a word, but no device offers it
constexpr int32_t MergeSides = 4;   // the feeder, both sides merged into one image
}  // namespace PaperSource

// The sources that scan from the glass.
constexpr bool IsFlatbedSource(int32_t source) {
    return source == PaperSource::Flatbed || source == PaperSource::FlatbedBook;
}
