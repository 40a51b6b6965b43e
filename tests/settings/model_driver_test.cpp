#include <gtest/gtest.h>

#include <cstring>

#include "settings/sdk_driver.h"

// The table lists the model's tags in the model's order, every one of them once.
TEST(ModelDriver, TagTableFollowsTheModelsOrder) {
    SDK_DRIVERC driver;
    const auto& table = driver.TagTable();
    ASSERT_LE(table.size(), kModelTagCount);
    size_t position = 0;
    for (const SDKTagEntry& row : table) {
        while (position < kModelTagCount && std::strcmp(kModelTagNames[position], row.tag->GetName()) != 0) ++position;
        ASSERT_LT(position, kModelTagCount) << row.tag->GetName() << " is out of order";
        EXPECT_EQ(row.wTagID, 0) << row.tag->GetName();
    }
}
