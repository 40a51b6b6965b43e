// Which numeric choices a combo box lists, by the numbers of its window text.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/controls/combo_box.h"

namespace {

// Passes each value's index and the count along with it, because the first and last are kept by
// position; accepted values stay in order, so a case compares the whole list.
std::vector<int32_t> Listed(const std::vector<int32_t>& values, int32_t leading, int32_t trailing) {
    std::vector<int32_t> listed;
    const auto count = static_cast<int32_t>(values.size());
    for (int32_t i = 0; i < count; ++i) {
        if (IsComboValueListed(i, count, leading, trailing, values[i])) listed.push_back(values[i]);
    }
    return listed;
}

const std::vector<int32_t> kResolutions = {75, 100, 150, 200, 240, 300, 400, 600};
// The zero stands inside the list, since at an end it would be listed whatever the numbers are.
const std::vector<int32_t> kWithZero = {10, 0, 3, 20, 40};

}  // namespace

// With leading 150 and trailing 200, 75 passes as a divisor of 150 and 400 as a multiple of 200,
// while 100, 240 and 300 fail both tests.
TEST(ComboFilter, TheEndsAlwaysAndTheValuesTheNumbersKeep) {
    const struct {
        const char* name;
        // The braced {{7}} makes a temporary that lives as long as the array.
        const std::vector<int32_t>& values;
        int32_t leading, trailing;
        std::vector<int32_t> expected;
    } cases[] = {
        {"no numbers: every value", kResolutions, -1, -1, kResolutions},
        {"trailing 100: the multiples", kResolutions, -1, 100, {75, 100, 200, 300, 400, 600}},
        {"leading 600: the divisors", kResolutions, 600, -1, {75, 100, 150, 200, 300, 600}},
        {"both: either test", kResolutions, 150, 200, {75, 150, 200, 400, 600}},
        {"a zero value divides nothing", kWithZero, 40, -1, {10, 20, 40}},
        {"a trailing zero has no multiples", kWithZero, -1, 0, {10, 40}},
        {"a zero value is a multiple", kWithZero, -1, 5, {10, 0, 20, 40}},
        {"one value", {{7}}, -1, 100, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Listed(c.values, c.leading, c.trailing), c.expected);
    }
}
