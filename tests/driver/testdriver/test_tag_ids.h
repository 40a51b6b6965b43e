#pragma once
// The ISIS ids of the test driver's tags, shared with the tests that talk to it.

#include <cstdint>

namespace test_tags {
constexpr uint16_t WINDOW = 1690;
constexpr uint16_t BRIGHTNESS = 1282;
constexpr uint16_t STEPPED = 5000;
constexpr uint16_t COMPRESSION = 259;
constexpr uint16_t PRIVATE_FIRST = 0x700;
constexpr uint16_t USE_OLD_AFFECTS = 5374;
constexpr uint16_t XRESOLUTION = 282;
constexpr uint16_t PAGE_SIZE = 1294;
constexpr uint16_t SCANNER_ID = 1290;
constexpr uint16_t MISSING = 4711;  // no tag of the driver has this id
// The published tags, in the order of the table.
constexpr uint16_t kPublished[] = {WINDOW, BRIGHTNESS, STEPPED, COMPRESSION, PRIVATE_FIRST, USE_OLD_AFFECTS,
                                   XRESOLUTION, PAGE_SIZE, SCANNER_ID};
}  // namespace test_tags
