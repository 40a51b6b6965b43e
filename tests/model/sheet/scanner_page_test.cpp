// The Scanner page: the device's own settings that it shows when it starts, and the controls of
// its settings.

#include <windows.h>

#include <fstream>
#include <string>

#include "../../ui/control_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr const char* SCANNER_SETTINGS_FILE = "virtual-scanner.ini";

// A scanner with power saving and power-off timers in its memory and a tray of three
// positions, whose library reports them when it is loaded.
class ScannerPageTest : public SettingsSheetTest {
protected:
    explicit ScannerPageTest(std::string powerOff = "100") : m_powerOff(std::move(powerOff)) {}

    void SetUp() override {
        const std::string file = DriverFolder() + SCANNER_SETTINGS_FILE;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "[Device]\r\nScannerCapability1=0x60\r\nScannerCapability2=0x10000\r\n"
            << "[NVM]\r\nPowerSaving=20\r\nPowerOff=" << m_powerOff << "\r\n"
            << "[Tray]\r\nPositions=100,200,300\r\nCurrent=200\r\n";
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        SettingsSheetTest::SetUp();
    }

    std::string Shown(HWND page, const char* tag) const {
        return ItemText(page, GetDlgCtrlID(Bound(page, tag)));
    }
    bool Checked(HWND page, const char* tag) const {
        return SendMessageA(Inner(Bound(page, tag)), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

private:
    std::string m_powerOff;
};

class ScannerWithoutPowerOffTest : public ScannerPageTest {
protected:
    ScannerWithoutPowerOffTest() : ScannerPageTest("0") {}
};

// Off until the Scanner page's start reads the device's values into the settings.
TEST_F(ScannerPageTest, ShowsTheTimesAndTheTrayTheScannerHolds) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Scanner);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page, "PowerSavingValue"), "20 minutes");
    EXPECT_EQ(Shown(page, "PowerOffValue"), "100 minutes");
    EXPECT_TRUE(Checked(page, "PowerOffCheck"));
    EXPECT_EQ(TextOf(Inner(Bound(page, "TrayPosition"))), "200");
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

// A power-off time of 0 is the timer switched off. Off until the Scanner page's start reads the
// device's values into the settings.
TEST_F(ScannerWithoutPowerOffTest, ShowsThePowerOffTimerSwitchedOff) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Scanner);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Checked(page, "PowerOffCheck"));
    EXPECT_FALSE(IsWindowEnabled(Inner(Bound(page, "PowerOff"))));
    EXPECT_EQ(Shown(page, "PowerSavingValue"), "20 minutes");
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

TEST_F(ScannerPageTest, EverySettingOfThePageHasItsControl) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Scanner);
    for (const char* tag :
         {"UltrasonicSensorLeft", "UltrasonicSensorMiddle", "UltrasonicSensorRight", "PowerSavingCheck",
          "PowerSaving", "PowerSavingValue", "PowerOff", "PowerOffValue", "TransportTimeout",
          "TransportTimeoutValue", "TrayPosition", "UltrasonicSensitivity", "LengthDetection",
          "UltrasonicDetection", "MultifeedStopScan", "MultifeedReaction", "PowerOffCheck", "StapleDetection",
          "ThinPaper"}) {
        EXPECT_NE(Bound(page, tag), nullptr) << tag;
    }
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
