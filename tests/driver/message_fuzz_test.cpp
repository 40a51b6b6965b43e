// Seeded runs of random tag and choice messages (any id but a probe's, index, length and value,
// with valid buffers) must never crash the driver nor leave the side selector off its values.

#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "message_fuzzer.h"

namespace {

// The side selector holds one of its values; a host that emptied it with PIX_TAG_SET_LENGTH 0
// is told so, and nothing reads past it.
void ExpectWindowOnItsValues(isishost::DriverInstance& driver) {
    int32_t window = 99;
    const int32_t result = driver.GetLong(test_tags::WINDOW, 0, window);
    if (result != 0) {
        ASSERT_EQ(ResultErrorNumber(result), PIX_ERR_PARAM);
        return;
    }
    ASSERT_TRUE(window >= -1 && window <= 1) << window;
}

}  // namespace

TEST(MessageFuzz, RandomMessagesBeforeAndAfterTheStart) {
    isishost::DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        isishost::DriverInstance driver(module);
        ASSERT_GE(driver.Load(), 0);
        // Probes change how the test driver behaves, so they stay out.
        fuzz::MessageFuzzer fuzzer(seed, {std::begin(test_tags::kPublished), std::end(test_tags::kPublished)},
                                   test_tags::IsProbe);
        for (int i = 0; i < 300; ++i) fuzzer.SendOne(driver);
        ASSERT_EQ(driver.Start(), 0);
        for (int i = 0; i < 3000; ++i) {
            fuzzer.SendOne(driver);
            if (i % 100 == 0) ExpectWindowOnItsValues(driver);
        }
        ExpectWindowOnItsValues(driver);
        EXPECT_EQ(driver.Unload(), 0);
    }
}
