#include <gtest/gtest.h>

#include <cstring>

#include "settings/sdk_driver.h"

// The table holds every one of the model's 307 tags once, in the model's order, all with id 0
// until the driver is loaded; each is found by its name in any letter case.
TEST(ModelDriver, TagTableHoldsEveryTagInTheModelsOrder) {
    SDK_DRIVERC driver;
    const auto& table = driver.TagTable();
    ASSERT_EQ(table.size(), kModelTagCount);
    for (size_t i = 0; i < kModelTagCount; ++i) {
        EXPECT_STREQ(table[i].tag->GetName(), kModelTagNames[i]) << "position " << i + 1;
        EXPECT_EQ(table[i].wTagID, 0) << kModelTagNames[i];
        EXPECT_EQ(&driver.Tag(static_cast<ModelTag>(i)), table[i].tag);
    }
    std::string lower = "pagesize";
    EXPECT_EQ(driver.FindTagByName(lower.c_str()), &driver.Tag(ModelTag::PageSize));
}

// Destroying a driver that was never loaded touches no value set.
TEST(ModelDriver, AFreshDriverIsDestroyedWithoutValues) {
    auto driver = std::make_unique<SDK_DRIVERC>();
    for (const SDKTagEntry& row : driver->TagTable()) EXPECT_FALSE(row.tag->IsInitialized()) << row.tag->GetName();
    driver.reset();
}
