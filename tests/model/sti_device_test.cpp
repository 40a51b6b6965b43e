// The model on a still-image scanner: offered as a scanner choice and started on it.

#include "aspi_bus.h"
#include "model_fixture.h"

#include "sti/sti_standin.h"
#include "virtual_scanner.h"

namespace {

constexpr uint16_t TAG_SCANNER_CHOICE = 1537;  // Config_1
constexpr const wchar_t* SCANNER_0007 = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0007";
constexpr const char* STI_CHOICE = "KM772ZTP on STI - 0007";
constexpr uint32_t MODE_STATUS_AND_DATA = 3;
constexpr uint32_t LOCK_TIMEOUT_MS = 1000;

class ModelOnStillImage : public ModelDriverTest {};

std::vector<std::string> ScannerChoices(isishost::DriverInstance& driver) {
    std::vector<std::string> choices;
    uint16_t count = 0;
    EXPECT_EQ(driver.GetChoiceCount(TAG_SCANNER_CHOICE, count), 0);
    for (uint16_t i = 0; i < count; ++i) {
        std::string text;
        EXPECT_EQ(driver.GetChoiceAscii(TAG_SCANNER_CHOICE, i, text), 0);
        choices.push_back(text);
    }
    return choices;
}

}  // namespace

TEST_F(ModelOnStillImage, AStillImageScannerOfTheModelIsOfferedAndTheDriverStartsOnIt) {
    StiStandinScript sti;
    ASSERT_TRUE(sti.IsLoaded());
    const int32_t scanner = sti.AddDevice(SCANNER_0007, L"KM772ZTP");
    sti.AddDevice(L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0012", L"Another Scanner");
    // The same scanner answers on the SCSI bus too.
    AspiBus aspi;
    ASSERT_TRUE(aspi.IsLoaded());
    aspi.AddAdapter();
    aspi.AddDevice(0, 3, ModelInquiry());
    VirtualScanner virtualScanner;
    isishost::DriverInstance driver(module);
    ASSERT_EQ(driver.Load(), 0);

    const std::vector<std::string> choices = ScannerChoices(driver);
    EXPECT_EQ(choices, std::vector<std::string>{STI_CHOICE})
        << "the other scanner and the SCSI bus are not offered";
    EXPECT_TRUE(sti.Calls(StiEntry::CREATE_DEVICE).empty()) << "listing opens no device";

    ASSERT_EQ(driver.SetAscii(TAG_SCANNER_CHOICE, STI_CHOICE), 0);
    sti.ResetCalls();
    ASSERT_EQ(driver.Start(), 0) << virtualScanner.JournalText();
    std::string chosen;
    ASSERT_EQ(driver.GetAscii(TAG_SCANNER_CHOICE, chosen), 0);
    EXPECT_EQ(chosen, STI_CHOICE);

    // The start opened the device for status and data and held its lock for the start message.
    const std::vector<StiCall> created = sti.Calls(StiEntry::CREATE_DEVICE);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].device, scanner);
    EXPECT_EQ(created[0].argument, MODE_STATUS_AND_DATA);
    const std::vector<StiCall> locks = sti.Calls(StiEntry::LOCK_DEVICE);
    ASSERT_FALSE(locks.empty());
    EXPECT_EQ(locks[0].argument, LOCK_TIMEOUT_MS);
    EXPECT_EQ(sti.Calls(StiEntry::UNLOCK_DEVICE).size(), 1u) << "released when the start message returned";
    EXPECT_EQ(sti.Calls().size(), 3u) << "no command ran";

    // Ending the driver gives the device and the still-image object back.
    EXPECT_EQ(driver.Unload(), 0);
    EXPECT_EQ(sti.Calls(StiEntry::RELEASE_DEVICE).size(), 1u);
    EXPECT_EQ(sti.Calls(StiEntry::RELEASE_STILL_IMAGE).size(), 1u);
}
