// The version test of the common-controls library that the edit field's spin asks.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "ui/controls/custom_control.h"

namespace {

constexpr const char* COMMON_CONTROLS = "comctl32.dll";

}  // namespace

TEST(FileVersion, TheLibrarysVersionComparedByMajorThenMinor) {
    int32_t major = 0, minor = 0;
    ASSERT_TRUE(SDKCustCtrlC::GetFileVersion(COMMON_CONTROLS, major, minor));
    ASSERT_GE(major, 4);
    const struct {
        int32_t major, minor;
        bool atLeast;
    } cases[] = {
        {major, minor, true},         {major, minor + 1, false},
        {major - 1, minor + 1, true},                 // a lower major is older whatever its minor
        {major + 1, 0, false},        {4, 71, true},  // the up-down's 32-bit range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(SDKCustCtrlC::IsFileVersionAtLeast(COMMON_CONTROLS, c.major, c.minor), c.atLeast);
    }
}
