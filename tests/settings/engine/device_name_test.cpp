// The model accepts as its own only still-image devices with its name, or the names of its OEM
// brands when the device library reports their USB vendor id.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/model_globals.h"
#include "engine/scanner_device.h"
#include "settings/sdk_driver.h"

namespace {

struct NameCase {
    const char* model;  // as the device library reported it
    uint16_t usbVendor;
    const char* stillImageName;
    bool matches;
};

constexpr uint16_t TRELMAR_VENDOR = 0x2B7A;

class DeviceNameTest : public testing::TestWithParam<NameCase> {
protected:
    void SetUp() override { saved = ModelGlobals(); }
    void TearDown() override {
        ModelGlobals().ability = saved.ability;
        ModelGlobals().usbId = saved.usbId;
    }
    ModelGlobalsC saved;
};

TEST_P(DeviceNameTest, MatchesTheModelOrAnOemBrand) {
    const NameCase& test = GetParam();
    ModelGlobals().ability.modelName = test.model;
    ModelGlobals().usbId = uint32_t{test.usbVendor} << 16 | 0x0772;
    StiDeviceNameStruct device{};
    strncpy(device.name, test.stillImageName, sizeof device.name - 1);
    SDK_DRIVERC driver;
    EXPECT_EQ(driver.MatchDeviceName(device), test.matches) << test.stillImageName;
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNameTest,
    testing::Values(NameCase{"KM772ZTP", TRELMAR_VENDOR, "KM772ZTP", true},
                    NameCase{"KM772ZTP", TRELMAR_VENDOR, "KM772ZTP Scanner", false},
                    NameCase{"KM772ZTP", OEM_BRANDS_USB_VENDOR_ID, "Halvo KM772ZTP Scanner", true},
                    NameCase{"KM772ZTP", OEM_BRANDS_USB_VENDOR_ID, "USB Quendrake KM772ZTP Scanner #2", true},
                    NameCase{"KM772ZTP", TRELMAR_VENDOR, "Halvo KM772ZTP Scanner", false},
                    NameCase{"KM772ZTP", OEM_BRANDS_USB_VENDOR_ID, "Halvo KM772ZTP", false},
                    NameCase{"KM772ZTP", OEM_BRANDS_USB_VENDOR_ID, "Quendrake KM772Z Scanner", false},
                    // Before the library reported a name, nothing is the model's.
                    NameCase{"", OEM_BRANDS_USB_VENDOR_ID, "", false},
                    NameCase{"", OEM_BRANDS_USB_VENDOR_ID, "Halvo KM772ZTP Scanner", false}));

}  // namespace
