#pragma once
// The page images of qdpixm.dll as the runtime's own modules use them: they read a page whole
// through the library's named entries and write one through its ordinals.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace page_images {

struct PageContent {
    std::map<int32_t, int32_t> tags;
    uint32_t byteCount = 0;
    std::vector<uint8_t> data;  // empty when read without the data
};

bool Exists(uint32_t page);
// Nothing when there is no such page.
std::optional<PageContent> Read(uint32_t page, bool withData);

// Each answers 0, or the library's error code.
int32_t SetTag(uint32_t page, int32_t tag, int32_t value);
int32_t SetRational(uint32_t page, int32_t tag, int32_t numerator, int32_t denominator);
int32_t Append(uint32_t page, const void* data, int32_t bytes);
int32_t End(uint32_t page);

// The parts of a value that SetRational stored.
int32_t NumeratorOf(int32_t packed);
int32_t DenominatorOf(int32_t packed);

}  // namespace page_images
