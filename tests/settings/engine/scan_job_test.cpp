// The device scan job over the virtual scanner: what the pipeline is handed, sheet by sheet, and
// what happens when the paper, the scanner or the user does something else.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/dialog_watcher.h"
#include "engine/imprinter.h"
#include "engine/kelui_loc.h"
#include "engine/maker_libraries.h"
#include "engine/scan_parameters.h"
#include "engine/scanner_device.h"
#include "maker/virtual_scanner.h"
#include "resources/show_image_dialog.h"

namespace {

constexpr uint16_t RESOLUTION = 100;
// A letter page at 100 dpi; the scanner takes widths in multiples of 16 pixels.
constexpr ImageFrame LETTER = {0, 0, 850, 1100, ImageType::COLOUR, RESOLUTION};
constexpr uint32_t SCANNED_WIDTH = 848;
constexpr uint32_t SCANNED_LENGTH = 1100;
// The scanner's whole feeder, 2550 x 4200 at 300 dpi, which automatic crop scans.
constexpr uint32_t FEEDER_LENGTH = 1400;

constexpr int32_t COLOUR_MODE = 4;
constexpr int32_t COLOUR_TONE_NORMAL = 2;
constexpr int32_t PAPER_SOURCE_FEEDER = 1;
constexpr int32_t PAPER_SOURCE_FLATBED = 2;
constexpr int32_t PAPER_SOURCE_MERGE = 4;
constexpr int32_t PAPER_JAM = -2013;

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

// The page steps give every page its tone, so a scanned side is the drawn one with each sample
// value of a channel replaced by another, the same everywhere, and paper still told from ink.
// Anything else (another side, a shifted or missing row) breaks that.
testing::AssertionResult SamePicture(const std::vector<uint8_t>& actual,
                                     const std::vector<uint8_t>& expected) {
    if (actual.size() != expected.size()) {
        return testing::AssertionFailure() << actual.size() << " bytes, not " << expected.size();
    }
    constexpr int CHANNELS = 3;
    constexpr uint8_t PAPER = 255, INK = 20;
    int toneOf[CHANNELS][256];
    for (auto& channel : toneOf) std::fill(std::begin(channel), std::end(channel), -1);
    for (size_t i = 0; i < actual.size(); ++i) {
        int& tone = toneOf[i % CHANNELS][expected[i]];
        if (tone < 0) tone = actual[i];
        if (tone != actual[i]) {
            return testing::AssertionFailure() << "differs at byte " << i << ": drawn " << int{expected[i]}
                                               << " is " << int{actual[i]} << ", elsewhere " << tone;
        }
    }
    for (const auto& channel : toneOf) {
        if (channel[PAPER] >= 0 && channel[PAPER] == channel[INK]) {
            return testing::AssertionFailure() << "paper and ink both became " << channel[PAPER];
        }
    }
    return testing::AssertionSuccess();
}

struct Page {
    int32_t result = 0;
    ImageFrame frame{};
    std::vector<uint8_t> bytes;
};

class ScanJobTest : public testing::Test {
protected:
    // The virtual scanner as `settings` describe it, opened.
    void Open(const std::string& settings = "") {
        std::ofstream(m_ini, std::ios::binary | std::ios::trunc)
            << "[Record]\r\nJournal=" << m_journal << "\r\n"
            << settings;
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_ini.c_str());
        ASSERT_EQ(Device().LoadDriver(), 0);
        ASSERT_EQ(Device().InitializeDevice(), 0) << JournalText();
        Device().SetModuleInstance(GetModuleHandleA(nullptr));
        Device().SetSimulated(false);
        Device().SetPageLimit(0);
        Device().SetScanCancel(false);
    }
    void SetUp() override { DeleteFileA(m_journal.c_str()); }
    void TearDown() override {
        {
            dialogs::DialogWatcher summary({"Multi-Feed Detection", true}, dialogs::Press(IDOK));
            Device().EndScanJob();
        }
        Device().SetSimulated(false);
        Device().UnloadDriver();
        DeleteFileA(m_ini.c_str());
        DeleteFileA(m_journal.c_str());
    }

    // Both sides of every sheet in colour, scanned ahead.
    static ScanJobSettings Duplex() {
        ScanJobSettings settings{};
        settings.Mode = 2;
        settings.XResolution = RESOLUTION;
        settings.FrontImageMode = settings.BackImageMode = COLOUR_MODE;
        settings.FrontColor = settings.BackColor = COLOUR_TONE_NORMAL;
        settings.FrontCount = settings.BackCount = 1;
        settings.PaperSource = PAPER_SOURCE_FEEDER;
        settings.ScanAhead = 1;
        settings.PageSize = -1;
        return settings;
    }
    static ScanJobSettings Simplex() {
        ScanJobSettings settings = Duplex();
        settings.BackImageMode = 0;
        settings.BackCount = 0;
        return settings;
    }

    Page Take(int32_t page) {
        Page taken;
        uint8_t* image = nullptr;
        taken.result = Device().GetXferImage(&image, &taken.frame, page);
        if (taken.result == 0 && image) taken.bytes.assign(image, image + ImageByteCount(taken.frame));
        return taken;
    }

    // Side `side` as the scanner draws it for a colour window of that size.
    static std::vector<uint8_t> Side(int32_t side, uint32_t width = SCANNED_WIDTH,
                                     uint32_t length = SCANNED_LENGTH) {
        DeviceScanParams params{};
        params.Size = sizeof params;
        params.PixelNum = width;
        params.LineNum = length;
        params.BitsPerPixel = 24;
        params.BytesPerLine = width * 3;
        params.XRes = params.YRes = RESOLUTION;
        std::vector<uint8_t> image(static_cast<size_t>(params.BytesPerLine) * length);
        const auto draw = reinterpret_cast<VirtualScannerDrawSideProc>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("is772ztp.dll"), VIRTUAL_SCANNER_DRAW_SIDE)));
        EXPECT_NE(draw, nullptr);
        if (draw) {
            EXPECT_EQ(draw(&params, side, image.data(), static_cast<uint32_t>(image.size())), 0);
        }
        return image;
    }

    std::vector<std::string> Journal() const {
        std::ifstream in(m_journal, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> JournalLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : Journal()) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    std::string JournalText() const {
        std::string text = "journal:\n";
        for (const std::string& line : Journal()) text += line + "\n";
        return text;
    }
    // Ends the job and frees the libraries: their journal lines then say what was never given back.
    void ExpectNothingOutstanding() {
        Device().EndScanJob();
        Device().UnloadDriver();
        for (const char* library : {"is772ztp", "xoprant"}) {
            EXPECT_EQ(JournalLines(std::string(library) + " Detach outstanding="),
                      std::vector<std::string>{std::string(library) + " Detach outstanding=0"})
                << JournalText();
        }
    }

    std::string m_ini = DriverFolder() + VIRTUAL_SCANNER_INI;
    std::string m_journal = TempFile("km772ztp-scan-journal.txt");
};

TEST_F(ScanJobTest, DuplexJobHandsOutBothSidesOfEverySheetInOrder) {
    Open();
    ASSERT_EQ(Device().StartScanJob(LETTER, Duplex()), 0) << JournalText();
    for (int32_t page = 1; page <= 6; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const Page taken = Take(page);
        ASSERT_EQ(taken.result, 0);
        EXPECT_EQ(taken.frame.Width, SCANNED_WIDTH);
        EXPECT_EQ(taken.frame.Length, SCANNED_LENGTH);
        EXPECT_EQ(taken.frame.Resolution, RESOLUTION);
        EXPECT_TRUE(SamePicture(taken.bytes, Side(page)));
    }
    EXPECT_TRUE(Device().NoMorePages());
    // Nothing more comes, and asking does not wait for it.
    EXPECT_EQ(Take(7).result, DeviceCode::NO_PAPER);
    EXPECT_EQ(
        JournalLines("is772ztp TMStartScan"),
        (std::vector<std::string>{
            "is772ztp TMStartScan sheet=1 side=1 part=0 0", "is772ztp TMStartScan sheet=1 side=2 part=0 0",
            "is772ztp TMStartScan sheet=2 side=3 part=0 0", "is772ztp TMStartScan sheet=2 side=4 part=0 0",
            "is772ztp TMStartScan sheet=3 side=5 part=0 0", "is772ztp TMStartScan sheet=3 side=6 part=0 0"}));
    ExpectNothingOutstanding();
}

TEST_F(ScanJobTest, FlatbedEndsAfterEachImage) {
    Open("[Device]\r\nFlatbedMaxWidth=2550\r\nFlatbedMaxLength=3508\r\n");
    ScanJobSettings settings = Simplex();
    settings.PaperSource = PAPER_SOURCE_FLATBED;
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    const Page taken = Take(1);
    ASSERT_EQ(taken.result, 0);
    EXPECT_TRUE(Device().NoMorePages());
    EXPECT_EQ(JournalLines("is772ztp TMStartScan").size(), 1u) << JournalText();
}

TEST_F(ScanJobTest, JamEndsTheJobWithTheDevicesCodeAndTheNextJobScansTheNextSheet) {
    Open("[Feeder]\r\nSheets=4\r\n[Fault]\r\nJamAt=3\r\n");
    ASSERT_EQ(Device().StartScanJob(LETTER, Duplex()), 0) << JournalText();
    for (int32_t page = 1; page <= 4; ++page) ASSERT_EQ(Take(page).result, 0) << "page " << page;
    EXPECT_EQ(Take(5).result, PAPER_JAM);
    EXPECT_TRUE(Device().NoMorePages());
    Device().EndScanJob();

    // The jammed sheet was pulled out: the next job goes on with the last one, and then the
    // feeder is empty.
    ASSERT_EQ(Device().StartScanJob(LETTER, Duplex()), 0) << JournalText();
    for (const int32_t side : {7, 8}) {
        const Page again = Take(side - 6);
        ASSERT_EQ(again.result, 0) << "side " << side;
        EXPECT_TRUE(SamePicture(again.bytes, Side(side))) << "side " << side;
    }
    EXPECT_EQ(Take(3).result, DeviceCode::NO_PAPER);
    EXPECT_EQ(JournalLines("is772ztp TMStartScan sheet=3").size(), 1u) << JournalText();
}

// Without scan-ahead every sheet is a job of its own: the stack empties over the jobs, and only
// freshly loaded libraries find it full again.
TEST_F(ScanJobTest, JobsOfOneSheetEachEmptyTheStackOnce) {
    Open();
    ScanJobSettings settings = Duplex();
    settings.ScanAhead = 0;
    for (int32_t sheet = 1; sheet <= 3; ++sheet) {
        SCOPED_TRACE(testing::Message() << "sheet " << sheet);
        ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
        for (int32_t page = 1; page <= 2; ++page) {
            const Page taken = Take(page);
            ASSERT_EQ(taken.result, 0) << JournalText();
            EXPECT_TRUE(SamePicture(taken.bytes, Side(2 * sheet - 2 + page))) << "page " << page;
        }
        EXPECT_TRUE(Device().NoMorePages());
        Device().EndScanJob();
    }
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    EXPECT_EQ(Take(1).result, DeviceCode::NO_PAPER);
    EXPECT_TRUE(Device().NoMorePages());
    Device().EndScanJob();

    Open();
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    const Page first = Take(1);
    ASSERT_EQ(first.result, 0);
    EXPECT_TRUE(SamePicture(first.bytes, Side(1)));
}

TEST_F(ScanJobTest, PageDeliveredInAnyPiecesIsWholeAndUnchanged) {
    struct PiecesCase {
        const char* name;
        const char* settings;
        bool autoCrop;
    };
    const PiecesCase cases[] = {
        {"a line a piece", "[Feeder]\r\nPieceLines=1\r\n", false},
        {"three parts through the crop step", "[Feeder]\r\nParts=3\r\nPieceLines=100\r\n", true},
        {"compressed", "[Device]\r\nImageType=0x11000\r\n", false},
        {"compressed in two parts", "[Device]\r\nImageType=0x11000\r\n[Feeder]\r\nParts=2\r\n", false},
    };
    for (const PiecesCase& test : cases) {
        SCOPED_TRACE(test.name);
        Open(std::string("[Feeder]\r\nSheets=1\r\n") + test.settings);
        ScanJobSettings settings = Simplex();
        settings.AutoCrop = test.autoCrop;
        ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
        const Page taken = Take(1);
        ASSERT_EQ(taken.result, 0) << JournalText();
        const uint32_t length = test.autoCrop ? FEEDER_LENGTH : SCANNED_LENGTH;
        EXPECT_EQ(taken.frame.Width, SCANNED_WIDTH);
        EXPECT_EQ(taken.frame.Length, length);
        EXPECT_TRUE(SamePicture(taken.bytes, Side(1, SCANNED_WIDTH, length)));
        ExpectNothingOutstanding();
        DeleteFileA(m_journal.c_str());
    }
}

TEST_F(ScanJobTest, DataBeyondTheWindowFailsThePageWithoutOverrunningIt) {
    Open("[Fault]\r\nSurplusAt=1\r\n");
    ASSERT_EQ(Device().StartScanJob(LETTER, Simplex()), 0) << JournalText();
    EXPECT_EQ(Take(1).result, DeviceCode::NO_IMAGE);
}

TEST_F(ScanJobTest, ShortDataGivesThePageTheLinesThatCame) {
    Open("[Fault]\r\nShortAt=1\r\n");
    ASSERT_EQ(Device().StartScanJob(LETTER, Simplex()), 0) << JournalText();
    const Page taken = Take(1);
    ASSERT_EQ(taken.result, 0);
    EXPECT_EQ(taken.frame.Length, SCANNED_LENGTH / 2);
    const std::vector<uint8_t> side = Side(1);
    EXPECT_TRUE(
        SamePicture(taken.bytes, std::vector<uint8_t>(side.begin(), side.begin() + taken.bytes.size())));
}

TEST_F(ScanJobTest, BlankSidesAreDropped) {
    Open("[Fault]\r\nBlank=2,3\r\n");
    ScanJobSettings settings = Duplex();
    settings.BlankPageRemoval = 1;
    settings.BlankPageThreshold = 128;
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    int32_t page = 1;
    for (const int32_t side : {1, 4, 5, 6}) {
        const Page taken = Take(page++);
        ASSERT_EQ(taken.result, 0) << "side " << side;
        EXPECT_TRUE(SamePicture(taken.bytes, Side(side))) << "side " << side;
    }
    EXPECT_TRUE(Device().NoMorePages());
}

TEST_F(ScanJobTest, JoinedSidesMakeOneImageAndABlankSheetNone) {
    Open("[Fault]\r\nBlank=3,4\r\n");
    ScanJobSettings settings = Duplex();
    settings.PaperSource = PAPER_SOURCE_MERGE;
    settings.BlankPageRemoval = 1;
    settings.BlankPageThreshold = 128;
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    for (const int32_t sheet : {1, 3}) {
        SCOPED_TRACE(testing::Message() << "sheet " << sheet);
        const Page taken = Take(sheet == 1 ? 1 : 2);
        ASSERT_EQ(taken.result, 0) << JournalText();
        // Side by side: every row is the front's row, then the back's.
        ASSERT_EQ(taken.frame.Width, 2 * SCANNED_WIDTH);
        ASSERT_EQ(taken.frame.Length, FEEDER_LENGTH);
        const std::vector<uint8_t> front = Side(2 * sheet - 1, SCANNED_WIDTH, FEEDER_LENGTH);
        const std::vector<uint8_t> back = Side(2 * sheet, SCANNED_WIDTH, FEEDER_LENGTH);
        const size_t row = SCANNED_WIDTH * 3;
        std::vector<uint8_t> joined;
        for (size_t y = 0; y < FEEDER_LENGTH; ++y) {
            joined.insert(joined.end(), front.begin() + y * row, front.begin() + (y + 1) * row);
            joined.insert(joined.end(), back.begin() + y * row, back.begin() + (y + 1) * row);
        }
        EXPECT_TRUE(SamePicture(taken.bytes, joined));
    }
    EXPECT_TRUE(Device().NoMorePages());
    ExpectNothingOutstanding();
}

struct MultifeedCase {
    const char* name;
    int command;
    std::vector<int32_t> sides;  // handed out, in order
    int32_t endResult;           // of the page after them
};

class ScanJobMultifeedTest : public ScanJobTest, public testing::WithParamInterface<MultifeedCase> {};

TEST_P(ScanJobMultifeedTest, TheUsersAnswerDecidesTheSheet) {
    const MultifeedCase& test = GetParam();
    Open("[Fault]\r\nMultifeedAt=2\r\n");
    ScanJobSettings settings = Simplex();
    settings.MultifeedReaction = 1;
    settings.UltrasonicDetection = 1;
    dialogs::DialogWatcher answerer({"Page Number: 2", true}, dialogs::Press(test.command));
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    int32_t page = 1;
    for (const int32_t side : test.sides) {
        const Page taken = Take(page++);
        ASSERT_EQ(taken.result, 0) << "side " << side;
        EXPECT_TRUE(SamePicture(taken.bytes, Side(side))) << "side " << side;
    }
    EXPECT_EQ(Take(page).result, test.endResult);
    const std::vector<std::string> dialogs = answerer.Seen();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], "Page Number: 2|Multifeed detected!");
    // The multifeed is counted; the end of the job reports it once.
    dialogs::DialogWatcher summary({"Multi-Feed Detection", true}, dialogs::Press(IDOK));
    Device().EndScanJob();
    Device().EndScanJob();
    EXPECT_EQ(summary.Seen(),
              std::vector<std::string>{"Multi-Feed Detection|Multi-Feed Count: 1 \n Page Number: 2"});
    EXPECT_EQ(JournalLines("is772ztp TMStopJob").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScanJobMultifeedTest,
    testing::Values(MultifeedCase{"Continue", IDC_SHOWIMAGE_CONTINUE, {1, 3, 5}, DeviceCode::NO_PAPER},
                    MultifeedCase{"Discard", IDC_SHOWIMAGE_DISCARD, {1, 5}, DeviceCode::NO_PAPER},
                    MultifeedCase{"Stop", IDC_SHOWIMAGE_STOP, {1}, DeviceCode::USER_STOPPED}),
    [](const testing::TestParamInfo<MultifeedCase>& info) { return info.param.name; });

// A scanner that holds the sheet shows both its sides and takes the answer from its panel too.
class ScanJobHeldSheetTest : public ScanJobTest, public testing::WithParamInterface<MultifeedCase> {};

TEST_P(ScanJobHeldSheetTest, ThePanelsAnswerDecidesBothSides) {
    const MultifeedCase& test = GetParam();
    Open("[Device]\r\nScannerCapability3=0x8000\r\n[Fault]\r\nMultifeedAt=2\r\n[Feeder]\r\nPanelChoice=" +
         std::to_string(test.command) + "\r\n");
    ScanJobSettings settings = Duplex();
    settings.MultifeedReaction = 1;
    dialogs::DialogWatcher watcher({"Page Number: 2", true}, dialogs::LeaveOpen);
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0);
    int32_t page = 1;
    for (const int32_t side : test.sides) {
        const Page taken = Take(page++);
        ASSERT_EQ(taken.result, 0) << "side " << side;
        EXPECT_TRUE(SamePicture(taken.bytes, Side(side))) << "side " << side;
    }
    EXPECT_EQ(Take(page).result, test.endResult);
    EXPECT_EQ(watcher.Seen(), std::vector<std::string>{"Page Number: 2|Multifeed detected!"});
    EXPECT_EQ(JournalLines("is772ztp TMGeneralOperation direction=2 item=0x4014"),
              std::vector<std::string>{"is772ztp TMGeneralOperation direction=2 item=0x4014 count=8 0"});
}

// The panel's answers: 1 continue, 2 discard, 3 stop.
INSTANTIATE_TEST_SUITE_P(
    Panel, ScanJobHeldSheetTest,
    testing::Values(MultifeedCase{"Continue", 1, {1, 2, 3, 4, 5, 6}, DeviceCode::NO_PAPER},
                    MultifeedCase{"Discard", 2, {1, 2, 5, 6}, DeviceCode::NO_PAPER},
                    MultifeedCase{"Stop", 3, {1, 2}, DeviceCode::USER_STOPPED}),
    [](const testing::TestParamInfo<MultifeedCase>& info) { return info.param.name; });

TEST_F(ScanJobTest, MultifeedsReportedWithTheDataAreListedAtTheEndOnceASheet) {
    Open("[Fault]\r\nMultifeedStatusAt=1,3\r\n");
    ASSERT_EQ(Device().StartScanJob(LETTER, Duplex()), 0) << JournalText();
    for (int32_t page = 1; page <= 6; ++page) ASSERT_EQ(Take(page).result, 0) << "page " << page;
    dialogs::DialogWatcher summary({"Multi-Feed Detection", true}, dialogs::Press(IDOK));
    Device().EndScanJob();
    EXPECT_EQ(summary.Seen(),
              std::vector<std::string>{"Multi-Feed Detection|Multi-Feed Count: 2 \n Page Number: 1, 3"});
}

TEST_F(ScanJobTest, AFullMultifeedListStopsGrowingAndTheCountGoesOn) {
    Open("[Feeder]\r\nSheets=120\r\nFill=200\r\n[Fault]\r\nMultifeedStatusAt=1-120\r\n");
    ASSERT_EQ(Device().StartScanJob({0, 0, 200, 200, ImageType::COLOUR, RESOLUTION}, Simplex()), 0);
    for (int32_t page = 1; page <= 120; ++page) ASSERT_EQ(Take(page).result, 0) << "page " << page;
    dialogs::DialogWatcher summary({"Multi-Feed Detection", true}, dialogs::Press(IDOK));
    Device().EndScanJob();
    const std::vector<std::string> texts = summary.Seen();
    ASSERT_EQ(texts.size(), 1u);
    const std::string prefix = "Multi-Feed Detection|Multi-Feed Count: 120 \n Page Number: 1, 2, 3, ";
    EXPECT_EQ(texts[0].rfind(prefix, 0), 0u) << texts[0];
    const std::string list = texts[0].substr(texts[0].find("Page Number: ") + 13);
    EXPECT_LT(list.size(), 256u);
    EXPECT_EQ(list.substr(list.size() - 4), ", 66") << list;
}

TEST_F(ScanJobTest, EndingTheJobStopsTheThreadWhereverItWaits) {
    // Waiting for the scanner's data, which stalls; then waiting for its go between sheets.
    for (const char* settings : {"[Fault]\r\nStallAt=1\r\nStallMs=600000\r\n", ""}) {
        SCOPED_TRACE(settings);
        Open(settings);
        ASSERT_EQ(Device().StartScanJob(LETTER, Duplex()), 0) << JournalText();
        if (*settings) {
            // The scanner has started on the front and sends nothing.
            for (int poll = 0; poll < 200 && JournalLines("is772ztp TMStartScan").empty(); ++poll) Sleep(50);
        } else {
            ASSERT_EQ(Take(1).result, 0);
            // Give the back time to be handed over: an end after that handover still leaves
            // the job drained, the untaken back going with it.
            for (int poll = 0; poll < 200 && JournalLines("is772ztp TMStartScan").size() < 2; ++poll) Sleep(50);
            Sleep(300);
        }
        Device().EndScanJob();
        EXPECT_TRUE(Device().NoMorePages());
        // No sheet was fed after the end: the front and, once it was taken, its back.
        EXPECT_EQ(JournalLines("is772ztp TMStartScan").size(), *settings ? 1u : 2u) << JournalText();
        ExpectNothingOutstanding();
        DeleteFileA(m_journal.c_str());
    }
}

TEST_F(ScanJobTest, PaperWaitHoldsTheThreadUntilAnswered) {
    Open("[Feeder]\r\nSheets=1\r\n");
    ScanJobSettings settings = Duplex();
    settings.TransportTimeout = 1;
    ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
    ASSERT_EQ(Take(1).result, 0);
    ASSERT_EQ(Take(2).result, 0);
    // The question is open as soon as the last image is handed over.
    EXPECT_TRUE(Device().IsPaperWaitPending());
    EXPECT_FALSE(Device().NoMorePages());
    Device().AnswerPaperWait(0);
    EXPECT_TRUE(Device().NoMorePages());
    EXPECT_FALSE(Device().IsPaperWaitPending());
}

struct ImprinterCase {
    const char* name;
    const char* settings;
    bool attached;
    uint32_t extraBytes;
};

// The external imprinter gets its record and glyphs before the job starts, and only a scanner
// that has one gets them.
TEST_F(ScanJobTest, ExternalImprinterIsSentItsParametersBeforeTheJobStarts) {
    const ImprinterCase cases[] = {
        {"with an extra block",
         "[Device]\r\nScannerCapability2=0x2000\r\n[Imprinter]\r\nExtraBlockSize=16\r\n", true, 16},
        {"without an extra block", "[Device]\r\nScannerCapability2=0x2000\r\n", true, 0},
        {"no imprinter", "", false, 0},
    };
    ScanJobSettings settings = Simplex();
    settings.ExternalImprinter = 1;
    settings.ExternalImprinterPosition = 10;  // 472 dots at 1200 dpi
    settings.ImprinterOrientation = 0;        // printed at 90 degrees: counter, then text
    strcpy(settings.ImprinterText, "AB");
    strcpy(settings.ImprinterCounter, "0042");
    for (const ImprinterCase& test : cases) {
        SCOPED_TRACE(test.name);
        DeleteFileA(m_journal.c_str());
        Open(std::string("[Feeder]\r\nSheets=1\r\n") + test.settings);
        ASSERT_EQ(Device().StartScanJob(LETTER, settings), 0) << JournalText();
        ASSERT_EQ(Take(1).result, 0) << JournalText();

        const auto read = reinterpret_cast<VirtualScannerReadImprintProc>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("is772ztp.dll"), VIRTUAL_SCANNER_READ_IMPRINT)));
        ASSERT_NE(read, nullptr);
        VirtualImprint imprint{};
        ASSERT_EQ(read(&imprint), 0);
        std::vector<std::string> calls;
        for (const std::string& line : Journal()) {
            if (line.rfind("is772ztp TMSetImprinterParameter", 0) == 0 ||
                line.rfind("is772ztp TMStartJob", 0) == 0)
                calls.push_back(line);
        }
        if (!test.attached) {
            EXPECT_EQ(imprint.Calls, 0u);
            EXPECT_EQ(calls, std::vector<std::string>{"is772ztp TMStartJob 0"});
            ExpectNothingOutstanding();
            continue;
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"is772ztp TMSetImprinterParameter bytes=96 extra=" +
                                                       std::to_string(test.extraBytes) + " 0",
                                                   "is772ztp TMStartJob 0"}));
        ASSERT_EQ(imprint.Calls, 1u);
        ImprinterParams record;
        static_assert(sizeof record == sizeof imprint.Record);
        memcpy(&record, imprint.Record, sizeof record);
        EXPECT_EQ(record.Version, 200);
        EXPECT_EQ(record.HasCounter, 1);
        EXPECT_EQ(record.HasText, 1);
        EXPECT_EQ(record.CounterWidth, 4);
        EXPECT_EQ(record.Direction, ImprinterDirection::DEGREES_90);
        EXPECT_EQ(record.CounterFirstValue, 42u);
        // The digits were rendered, all of one width, and the text follows the four of them.
        const uint8_t digitWidth = record.DigitWidths[0];
        EXPECT_GT(digitWidth, 0);
        EXPECT_EQ(std::set<uint8_t>(std::begin(record.DigitWidths), std::end(record.DigitWidths)).size(), 1u);
        EXPECT_EQ(record.CounterPosition, 472u);
        EXPECT_EQ(record.TextPosition, 472u + 4 * digitWidth * 12);
        EXPECT_GT(record.TextLength, 0u);
        EXPECT_GT(imprint.DigitInkBytes, 0u);
        EXPECT_GT(imprint.TextInkBytes, 0u);
        EXPECT_EQ(record.Marker, 128);
        EXPECT_EQ(imprint.ExtraBytes, test.extraBytes);
        EXPECT_EQ(record.HasExtraBlock, test.extraBytes ? 1 : 0);
        // Text (bit 0) and counter (bits 1 and 2); printed on the first page only.
        EXPECT_EQ(imprint.ExtraFirstByte, test.extraBytes ? 0x07 : 0);
        EXPECT_EQ(record.PrintPages, test.extraBytes ? 2u : 0u);
        ExpectNothingOutstanding();
    }
}

TEST_F(ScanJobTest, SimulatedDeviceHandsOutItsPagesWithoutAScanner) {
    Device().SetSimulated(true);
    const ImageFrame window = {0, 0, 200, 300, ImageType::COLOUR, RESOLUTION};
    ASSERT_EQ(Device().StartScanJob(window, Simplex()), 0);
    Page first;
    for (int32_t page = 1; page <= 10; ++page) {
        const Page taken = Take(page);
        ASSERT_EQ(taken.result, 0) << "page " << page;
        EXPECT_EQ(taken.frame.Width, 200u);
        EXPECT_EQ(taken.frame.Length, 300u);
        if (page == 1) {
            first = taken;
        } else {
            EXPECT_TRUE(taken.bytes == first.bytes) << "page " << page;
        }
    }
}

}  // namespace

namespace {

TEST(MultifeedBitmap, ColourRowsGoBottomUpInTheFilesOrderAndPaddedToFourBytes) {
    // Two rows of three pixels: red, green, blue; then white, black, grey.
    const uint8_t image[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    const ImageDescription description = BuildImageDescription({0, 0, 3, 2, ImageType::COLOUR, 200});
    const std::string path = TempFile("km772ztp-bitmap-test.bmp");
    ASSERT_TRUE(WriteBitmapFile(path.c_str(), image, description));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(path.c_str());
    constexpr size_t HEADERS = 14 + 40, ROW = 12;  // 9 bytes of pixels, padded
    ASSERT_EQ(file.size(), HEADERS + 2 * ROW);
    BITMAPINFOHEADER info;
    memcpy(&info, file.data() + 14, sizeof info);
    EXPECT_EQ(info.biWidth, 3);
    EXPECT_EQ(info.biHeight, 2);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biXPelsPerMeter, 7874);  // 200 dpi
    const std::vector<uint8_t> rows(file.begin() + HEADERS, file.end());
    EXPECT_EQ(rows,
              (std::vector<uint8_t>{255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  // the last row first
                                    0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0}));
}

TEST(MultifeedBitmap, BitonalRowsKeepTheirBitsUnderABlackThenWhitePalette) {
    // Two rows of 12 pixels; a set bit is white paper, a clear bit black ink.
    const uint8_t image[] = {0xF0, 0x30, 0x0F, 0xC0};
    const ImageDescription description = BuildImageDescription({0, 0, 12, 2, ImageType::BLACK_AND_WHITE, 200});
    const std::string path = TempFile("km772ztp-bitonal-bitmap-test.bmp");
    ASSERT_TRUE(WriteBitmapFile(path.c_str(), image, description));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(path.c_str());
    constexpr size_t HEADERS = 14 + 40, PALETTE = 2 * 4, ROW = 4;  // 2 bytes of pixels, padded
    ASSERT_EQ(file.size(), HEADERS + PALETTE + 2 * ROW);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + HEADERS, file.begin() + HEADERS + PALETTE),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + HEADERS + PALETTE, file.end()),
              (std::vector<uint8_t>{0x0F, 0xC0, 0, 0, 0xF0, 0x30, 0, 0}));  // the last row first
}

TEST(KeluiTexts, TheUsersLanguageSectionWinsAndAMissingKeyIsEnglish) {
    const std::string path = DriverFolder() + "kelui.loc";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "[" << GetSystemDefaultLangID()
        << "]\r\nSTOPSCAN=Arreter\r\n[1]\r\nCONTINUESCAN=Other language\r\n";
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    EXPECT_EQ(KeluiText("STOPSCAN", "Stop Scan"), "Arreter");
    EXPECT_EQ(KeluiText("CONTINUESCAN", "Continue Scan"), "Continue Scan");
    DeleteFileA(path.c_str());
    EXPECT_EQ(KeluiText("STOPSCAN", "Stop Scan"), "Stop Scan");
}

}  // namespace
