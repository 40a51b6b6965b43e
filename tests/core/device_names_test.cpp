// The grammar of device names and scanner choices, without a driver.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/device_names.h"

TEST(DeviceNameScheme, ScsiNamesParseAsTheirAddresses) {
    const struct {
        const char* name;
        bool valid;
        // The number before the dash, the one after it and the one after the colon, in that order.
        // A part left out is 0, so "SCSI 4:1" gives {0, 4, 1}, and 259 keeps only its low byte,
        // 259 - 256 = 3.
        ScsiAddress address;
    } cases[] = {
        {"SCSI 3", true, {0, 3, 0}},
        {"SCSI 1-2:3", true, {1, 2, 3}},
        {"SCSI 4:1", true, {0, 4, 1}},
        {"SCSI ", true, {0, 0, 0}},
        {"SCSI -:", true, {0, 0, 0}},
        {"SCSI 259", true, {0, 3, 0}},  // one byte each
        {"scsi 3", false, {}},
        {"SCSI 3a", false, {}},
        {"SCSI 1-2-3", false, {}},
        {"SCSI3", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        const std::optional<ScsiAddress> parsed = ParseScsiDeviceName(c.name);
        // This assertion ends the test on a mismatch, so an empty result is not dereferenced
        // below.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(*parsed, c.address) << c.name;
        }
    }
}

TEST(DeviceNameScheme, AScannerChoiceSplitsAtItsLastSeparatorWithADeviceAfterIt) {
    const struct {
        const char* choice;
        bool splits;
        const char* model;
        // For a choice that does not split, model and device stay empty and are not compared.
        const char* device;
    } cases[] = {
        {"KM772ZTP on None", true, "KM772ZTP", "None"},
        {"KM772ZTP on Network - \\\\SERVER on FLOOR2\\SCAN1", true, "KM772ZTP on Network - \\\\SERVER",
         "FLOOR2\\SCAN1"},
        {" on None", true, "", "None"},
        {"KM772ZTP on ", false, "", ""},
        {"KM772ZTP", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // The text before the last " on " goes to the model whole, earlier separators included;
        // with nothing behind the last one there is no result.
        const std::optional<ScannerChoiceParts> parts = SplitScannerChoice(c.choice);
        ASSERT_EQ(parts.has_value(), c.splits) << c.choice;
        if (!c.splits) continue;
        EXPECT_EQ(parts->model, c.model) << c.choice;
        EXPECT_EQ(parts->device, c.device) << c.choice;
    }
    // 25 characters and 300 more, 325 in all, have to come back complete.
    const std::string longConnection = "Network - 10.0.0.5:57262\\" + std::string(300, 'S');
    EXPECT_EQ(SplitScannerChoice("KM772ZTP on " + longConnection)->device, longConnection) << "not cut short";
}
