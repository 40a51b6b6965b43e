// The start of a driver that lacks a tag the framework cannot work without.

#include <gtest/gtest.h>

#include "tag_fixture.h"

namespace {

// A driver with a Window tag and nothing else a start needs; any device will do.
class BareDriver : public tagtest::TagTestDriver {
public:
    void CheckConfiguration() override {}
};

}  // namespace

TEST(StartDriver, AMissingRequiredTagFailsTheStartBeforeTheDeviceIsLocked) {
    BareDriver driver;
    tagtest::RangeTag window{&driver, "Window", -1, 1, 1, 0, {}, TagId::Window};
    EXPECT_EQ(tagtest::RaisedBy([&] { driver.StartDriver(); }), PIX_ERR_NOTAG)
        << "SamplesPerPixel is missing";
    EXPECT_FALSE(driver.IsDriverStarted());
    EXPECT_EQ(driver.LockCount(), 0);
    EXPECT_FALSE(driver.TakeDeviceLockRelease()) << "nothing for PixMain to release";
}
