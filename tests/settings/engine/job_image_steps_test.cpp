// The image steps a scan job runs on the images it hands out, over the virtual scanner: automatic
// rotation turns a page once, by the crop step of the image-step library when that step runs for
// the job, else by the page steps; automatic colour detection judges each page itself.

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/maker_libraries.h"
#include "engine/scanner_device.h"
#include "maker/virtual_scanner.h"

namespace {

constexpr uint16_t RESOLUTION = 100;
constexpr ImageFrame LETTER = {0, 0, 850, 1100, ImageType::COLOUR, RESOLUTION};
// What the scanner delivers of LETTER (widths in multiples of 16), and the length automatic crop
// scans (the whole feeder).
constexpr uint32_t SCANNED_WIDTH = 848;
constexpr uint32_t SCANNED_LENGTH = 1100;
constexpr uint32_t FEEDER_LENGTH = 1400;

constexpr int32_t COLOUR_MODE = 4;
constexpr int32_t AUTO_COLOUR_MODE = 8;
constexpr int32_t COLOUR_TONE_NORMAL = 2;
constexpr int32_t PAPER_SOURCE_FEEDER = 1;
constexpr int32_t ROTATION_AUTOMATIC = 4;
constexpr int32_t ORIENTATION_BY_TEXT = 1;

std::string DriverFolder() {
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\" + MakerLibrary::DRIVER_FOLDER;
}

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

class JobImageStepsTest : public testing::Test {
protected:
    void TearDown() override {
        Device().EndScanJob();
        Device().UnloadDriver();
        DeleteFileA(m_ini.c_str());
        DeleteFileA(m_journal.c_str());
    }

    void Open(const std::string& settings) {
        DeleteFileA(m_journal.c_str());
        std::ofstream(m_ini, std::ios::binary | std::ios::trunc)
            << "[Record]\r\nJournal=" << m_journal << "\r\n"
            << settings;
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_ini.c_str());
        ASSERT_EQ(Device().LoadDriver(), 0);
        ASSERT_EQ(Device().InitializeDevice(), 0);
        Device().SetModuleInstance(GetModuleHandleA(nullptr));
        Device().SetSimulated(false);
        Device().SetPageLimit(0);
        Device().SetScanCancel(false);
    }

    // The front of every sheet in colour, scanned ahead.
    static ScanJobSettings Simplex() {
        ScanJobSettings settings{};
        settings.Mode = 2;
        settings.XResolution = RESOLUTION;
        settings.FrontImageMode = COLOUR_MODE;
        settings.FrontColor = COLOUR_TONE_NORMAL;
        settings.FrontCount = 1;
        settings.PaperSource = PAPER_SOURCE_FEEDER;
        settings.ScanAhead = 1;
        settings.PageSize = -1;
        return settings;
    }

    int32_t OrientationCalls() const {
        std::ifstream in(m_journal, std::ios::binary);
        int32_t calls = 0;
        for (std::string line; std::getline(in, line);)
            calls += line.rfind("xoprant AutoOrientation", 0) == 0;
        return calls;
    }

    std::string m_ini = DriverFolder() + VIRTUAL_SCANNER_INI;
    std::string m_journal = TempFile("km772ztp-image-steps-journal.txt");
};

TEST_F(JobImageStepsTest, ThePageIsTurnedOnceByTheCropStepOrElseByThePageSteps) {
    struct Case {
        const char* name;
        const char* settings;
        int32_t autoCrop;
        bool pageStepsTurn;
        uint32_t width, length;  // of the page handed out
    };
    const Case cases[] = {
        // No crop step: the page steps ask the orientation and turn the page clockwise.
        {"plain transfer", "", 0, true, SCANNED_LENGTH, SCANNED_WIDTH},
        // The crop step orients the page (this library's crop leaves it as it lies).
        {"automatic crop", "", 1, false, SCANNED_WIDTH, FEEDER_LENGTH},
        {"compressed transfer", "[Device]\r\nImageType=0x11000\r\n", 0, false, SCANNED_WIDTH, SCANNED_LENGTH},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // One sheet whose text the library's orientation finds turned a quarter counter-clockwise.
        Open(std::string("[Feeder]\r\nSheets=1\r\n[AutoOrientation]\r\nTurn=90\r\n") + test.settings);
        ScanJobSettings settings = Simplex();
        settings.AutoCrop = test.autoCrop;
        settings.Rotation = ROTATION_AUTOMATIC;
        settings.AutoOrientationMode = ORIENTATION_BY_TEXT;
        ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0);
        uint8_t* image = nullptr;
        ImageFrame frame{};
        ASSERT_EQ(Device().GetXferImage(&image, &frame, 1), 0);
        EXPECT_EQ(frame.Width, test.width);
        EXPECT_EQ(frame.Length, test.length);
        EXPECT_EQ(OrientationCalls(), test.pageStepsTurn ? 1 : 0);
        Device().EndScanJob();
        Device().UnloadDriver();
    }
}

TEST_F(JobImageStepsTest, AutomaticColourKeepsAColouredPageInColourAndMakesAPlainOneBlackAndWhite) {
    // The second sheet is plain paper; the scanner delivers it while the first page is stepped.
    Open("[Feeder]\r\nSheets=2\r\n[Fault]\r\nBlank=3\r\n");
    ScanJobSettings settings = Simplex();
    settings.FrontImageMode = AUTO_COLOUR_MODE;
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0);
    for (const auto& [page, type] :
         {std::pair{1, ImageType::COLOUR}, std::pair{2, ImageType::BLACK_AND_WHITE}}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        uint8_t* image = nullptr;
        ImageFrame frame{};
        ASSERT_EQ(Device().GetXferImage(&image, &frame, page), 0);
        EXPECT_EQ(frame.ImageType, type);
        EXPECT_EQ(frame.Width, SCANNED_WIDTH);
        EXPECT_EQ(frame.Length, SCANNED_LENGTH);
    }
    EXPECT_TRUE(Device().NoMorePages());
}

}  // namespace
