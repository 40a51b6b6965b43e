// The model's scanners on the ASPI layer: the scanner choice lists the SCSI devices that answer
// with the model's INQUIRY data, and the driver starts on either of them.

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aspi_bus.h"
#include "model_fixture.h"

namespace {

constexpr uint16_t TAG_SCANNER_CHOICE = 1537;
constexpr uint8_t INQUIRY = 0x12;

// Two adapters with the model's scanner at 0-3 and 1-5, and another device at 0-4.
class ModelOnScsi : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        ASSERT_TRUE(aspi.IsLoaded());
        Script();
    }

    // The adapters and devices, and no calls yet.
    void Script() {
        aspi.Reset();
        aspi.AddAdapter();
        aspi.AddAdapter();
        aspi.AddDevice(0, 3, ModelInquiry());
        aspi.AddDevice(1, 5, ModelInquiry());
        std::vector<uint8_t> other = ModelInquiry();
        std::memcpy(&other[8], "OTHERCO ", 8);
        aspi.AddDevice(0, 4, other);
    }

    // The INQUIRY commands the layer received from call `first` on, as "adapter-target".
    std::vector<std::string> InquiredAddresses(int32_t first) {
        std::vector<std::string> addresses;
        for (const AspiCall& call : aspi.CallsFrom(first)) {
            if (call.command == AspiCommand::ExecScsiCommand && call.cdb[0] == INQUIRY)
                addresses.push_back(std::to_string(call.adapter) + "-" + std::to_string(call.target));
        }
        return addresses;
    }

    AspiBus aspi;
};

}  // namespace

TEST_F(ModelOnScsi, TheScannerChoiceOffersTheModelsAspiDevicesAndTheDriverStartsOnEach) {
    VirtualScanner scanner;
    {
        isishost::DriverInstance driver(module);
        ASSERT_EQ(driver.Load(), 0);
        std::string current;
        ASSERT_EQ(driver.GetAscii(TAG_SCANNER_CHOICE, current), 0);
        uint16_t count = 0;
        ASSERT_EQ(driver.GetChoiceCount(TAG_SCANNER_CHOICE, count), 0);
        std::vector<std::string> choices(count);
        for (uint16_t i = 0; i < count; ++i)
            ASSERT_EQ(driver.GetChoiceAscii(TAG_SCANNER_CHOICE, i, choices[i]), 0);
        const std::vector<std::string> expected = {"KM772ZTP on SCSI 3", "KM772ZTP on SCSI 1-5"};
        EXPECT_EQ(choices, expected) << "the device at 0-4 is another maker's";
        EXPECT_EQ(driver.Unload(), 0);
    }

    for (const char* connection : {"SCSI 3", "SCSI 1-5"}) {
        SCOPED_TRACE(connection);
        Script();
        isishost::DriverInstance driver(module);
        ASSERT_EQ(driver.Load(), 0);
        // Set by the host, the choice is checked against a fresh list of the devices.
        ASSERT_EQ(driver.SetAscii(TAG_SCANNER_CHOICE, (std::string("KM772ZTP on ") + connection).c_str()), 0);
        const int32_t callsBeforeStart = aspi.CallCount();
        EXPECT_EQ(driver.Start(), 0) << scanner.JournalText();
        // The start asked the chosen device, and only it, who it is.
        const std::string address = std::strcmp(connection, "SCSI 3") == 0 ? "0-3" : "1-5";
        const std::vector<std::string> asked = InquiredAddresses(callsBeforeStart);
        EXPECT_FALSE(asked.empty());
        EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [&](const std::string& a) {
            return a == address;
        })) << testing::PrintToString(asked);
        EXPECT_EQ(driver.Unload(), 0);
    }
}
