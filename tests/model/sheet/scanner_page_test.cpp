// The Scanner page: the device's own settings that it shows when it starts, and the controls of
// its settings.

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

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

// What a page shows, as a user sees it: its shown group boxes and its other shown controls, in the
// page's client coordinates.
struct ShownLayout {
    std::vector<RECT> boxes;  // from the top down
    std::vector<RECT> controls;
};

ShownLayout LayoutOf(HWND page) {
    ShownLayout layout;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
        char name[16] = "";
        GetClassNameA(child, name, sizeof name);
        const bool box = std::string(name) == "Button" && (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        (box ? layout.boxes : layout.controls).push_back(place);
    }
    std::sort(layout.boxes.begin(), layout.boxes.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    return layout;
}

int DialogUnitsDown(HWND page, int units) {
    RECT r{0, 0, 0, units};
    MapDialogRect(page, &r);
    return r.bottom;
}

// What the template leaves: group boxes 6 units apart from the page's top margin of 7, at most 11
// units from a box's last row to its bottom edge.
constexpr int TOP_MARGIN_DLU = 7;
constexpr int BOX_GAP_DLU = 6;
constexpr int BOX_BOTTOM_MARGIN_MOST_DLU = 11;
constexpr int ROUNDING = 1;

// Whatever the scanner lacks, the page shows no empty box and no empty band: a box holds a shown
// control, ends a margin below its last one, and the next box follows at the template's gap.
void ExpectNoEmptyRoom(HWND page) {
    const ShownLayout layout = LayoutOf(page);
    ASSERT_FALSE(layout.boxes.empty());
    EXPECT_NEAR(layout.boxes.front().top, DialogUnitsDown(page, TOP_MARGIN_DLU), ROUNDING);
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        const RECT& box = layout.boxes[i];
        int lowest = -1;
        for (const RECT& control : layout.controls) {
            const int middle = (control.top + control.bottom) / 2;
            if (middle > box.top && middle < box.bottom) lowest = std::max(lowest, static_cast<int>(control.bottom));

        }
        EXPECT_GE(lowest, 0) << "box " << i << " shows no control";
        EXPECT_LE(box.bottom - lowest, DialogUnitsDown(page, BOX_BOTTOM_MARGIN_MOST_DLU) + ROUNDING) << "box " << i;
        if (i > 0) {
            EXPECT_NEAR(box.top - layout.boxes[i - 1].bottom, DialogUnitsDown(page, BOX_GAP_DLU), ROUNDING)
                << "box " << i;
        }
    }
}

// The plain virtual scanner has no power timers, tray, staple or thin-paper handling and no
// ultrasonic sensitivity: the Power Management box goes, the others close up around what is left.
using ScannerPageLayoutTest = SettingsSheetTest;

TEST_F(ScannerPageLayoutTest, TheScannerPageShowsNoEmptyRoomForWhatTheScannerLacks) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Scanner);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LayoutOf(page).boxes.size(), 2u);
    ExpectNoEmptyRoom(page);
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

TEST_F(ScannerPageTest, WithPowerTimersAndATrayThePageKeepsItsBoxesWithoutEmptyRoom) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const HWND page = Show(Page::Scanner);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LayoutOf(page).boxes.size(), 3u);
    ExpectNoEmptyRoom(page);
    EXPECT_EQ(Close(IDCANCEL), static_cast<int32_t>(CANCEL_ANSWER));
}

}  // namespace
}  // namespace sheet
