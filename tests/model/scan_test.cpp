// Scanning with the shipped driver through PixMain, on the virtual scanner: page sizes and
// samples in each mode, read sizes, duplex order with and without scan-ahead, how far the scanner
// runs ahead of an idle host, a jam, blank-page removal, the multifeed decision and barcodes.

#include <shlobj.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "dialog_watcher.h"
#include "model_scan.h"
#include "virtual_scanner.h"

namespace {

using isishost::ImageFormat;
using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr int16_t PIX_ERR_JAM = -4426;

// Sheet k has the sides 2k - 1 (front) and 2k (back).
std::vector<int32_t> BothSides(int32_t fromSheet, int32_t toSheet) {
    std::vector<int32_t> sides;
    for (int32_t sheet = fromSheet; sheet <= toSheet; ++sheet)
        sides.insert(sides.end(), {2 * sheet - 1, 2 * sheet});
    return sides;
}
std::vector<int32_t> Fronts(int32_t fromSheet, int32_t toSheet) {
    std::vector<int32_t> sides;
    for (int32_t sheet = fromSheet; sheet <= toSheet; ++sheet) sides.push_back(2 * sheet - 1);
    return sides;
}

bool AllBytesAre(const std::vector<uint8_t>& bytes, uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](uint8_t b) { return b == value; });
}

class ModelScan : public ModelDriverTest {
protected:
    std::unique_ptr<ScanSession> Open(const std::string& scannerSettings) {
        return std::make_unique<ScanSession>(module, scannerSettings);
    }
};

// Letter at 200 dpi: 8.5 x 200 = 1700 pixels, on the scanner's grid of 16 pixels 1696; 11 x 200
// = 2200 lines. A line is 212 bytes bitonal, 1696 grey, 5088 colour.
TEST_F(ModelScan, LetterAt200DpiHasTheSizeOfEachMode) {
    struct Row {
        ImageFormat format;
        int32_t samples, bits;
        size_t bytes;
    };
    const Row rows[] = {
        {ImageFormat::Bitonal, 1, 1, 466400},
        {ImageFormat::Grey, 1, 8, 3731200},
        {ImageFormat::Colour, 3, 8, 11193600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.format));
        auto session = Open("[Feeder]\r\nSheets=1\r\nFill=200\r\n");
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.format = row.format;
        setup.resolution = 200;
        setup.pageSize = modelscan::LETTER;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = session->ReadBatch();
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        ASSERT_EQ(batch.pages.size(), 1u) << session->Scanner().JournalText();
        const isishost::PageFormat& format = batch.pages[0].format;
        EXPECT_EQ(format.width, 1696);
        EXPECT_EQ(format.length, 2200);
        EXPECT_EQ(format.samplesPerPixel, row.samples);
        EXPECT_EQ(format.bitsPerSample, row.bits);
        EXPECT_EQ(format.xResolution.num / std::max(1, format.xResolution.den), 200);
        EXPECT_EQ(batch.pages[0].bytes.size(), row.bytes);
    }
}

// Colour goes through the document tone of the colour mode; grey and bitonal arrive with white
// as zero, so that white paper is all zero bytes.
TEST_F(ModelScan, SamplesArriveInTheModesToneAndWhiteIsZeroBelowColour) {
    struct Row {
        ImageFormat format;
        int32_t fill;
        uint8_t expected;
        int32_t photometric;
    };
    const Row rows[] = {
        {ImageFormat::Colour, 100, 103, modelscan::RGB},
        {ImageFormat::Colour, 128, 172, modelscan::RGB},
        {ImageFormat::Colour, 200, 255, modelscan::RGB},
        {ImageFormat::Grey, 255, 0, modelscan::WHITE_IS_ZERO},
        {ImageFormat::Bitonal, 255, 0, modelscan::WHITE_IS_ZERO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(row.format) << " fill " << row.fill);
        auto session = Open("[Feeder]\r\nSheets=1\r\nFill=" + std::to_string(row.fill) + "\r\n");
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.format = row.format;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = session->ReadBatch();
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        ASSERT_EQ(batch.pages.size(), 1u);
        const isishost::ScannedPage& page = batch.pages[0];
        EXPECT_EQ(page.format.photometric, row.photometric);
        ASSERT_EQ(page.bytes.size(), modelscan::PageBytes(page.format));
        EXPECT_TRUE(AllBytesAre(page.bytes, row.expected))
            << "first byte " << static_cast<int>(page.bytes.empty() ? -1 : page.bytes[0]);
    }
}

TEST_F(ModelScan, TheBytesAreTheSameForAnyReadSize) {
    std::vector<uint8_t> first;
    for (uint16_t readSize : {1000, 8192, 65535, 4097}) {
        SCOPED_TRACE(readSize);
        auto session = Open("[Feeder]\r\nSheets=1\r\n");
        ASSERT_TRUE(session->Loaded());
        ASSERT_EQ(session->Configure(BatchSetup{}), 0);
        const Batch batch = session->ReadBatch(readSize);
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        ASSERT_EQ(batch.pages.size(), 1u);
        EXPECT_EQ(modelscan::SideOf(batch.pages[0], 2), 1);
        if (first.empty()) {
            first = batch.pages[0].bytes;
        } else {
            EXPECT_TRUE(batch.pages[0].bytes == first);
        }
    }
}

TEST_F(ModelScan, DuplexSheetsArriveSideBySideInOrderThenNoPage) {
    for (bool scanAhead : {true, false}) {
        SCOPED_TRACE(scanAhead ? "scan-ahead" : "page by page");
        auto session = Open("[Feeder]\r\nSheets=3\r\n");
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.duplex = true;
        setup.scanAhead = scanAhead;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = session->ReadBatch();
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), BothSides(1, 3)) << session->Scanner().JournalText();
        // Asked again, the empty feeder still has nothing.
        isishost::BatchReader reader(session->Driver(), session->Pipe());
        isishost::ScannedPage page;
        EXPECT_EQ(reader.NextPage(page), PIX_ERR_NOPAGE);
    }
}

// Small bitonal pages, so that five of them stay far below the queue's limit of bytes.
TEST_F(ModelScan, AnIdleHostLetsTheScannerRunFivePagesAhead) {
    auto session = Open("[Feeder]\r\nSheets=12\r\nFill=200\r\n");
    ASSERT_TRUE(session->Loaded());
    BatchSetup setup;
    setup.format = ImageFormat::Bitonal;
    ASSERT_EQ(session->Configure(setup), 0);
    isishost::BatchReader reader(session->Driver(), session->Pipe());
    std::vector<isishost::ScannedPage> pages(1);
    ASSERT_EQ(reader.NextPage(pages[0]), 0);

    // The host does nothing while the scanner goes on: the host has taken one page, five wait
    // in the queue, and the scanner holds the next sheet it fed until the queue takes it.
    constexpr size_t FED = 1 + 5 + 1;
    const auto fed = [&] { return session->Scanner().JournalLines("is772ztp TMStartScan sheet=").size(); };
    int32_t ahead = 0;
    for (int wait = 0; wait < 600 && (ahead < 5 || fed() < FED); ++wait) {
        Sleep(50);
        ahead = session->Long(modelscan::Tag::SCAN_AHEAD_PAGES);
    }
    EXPECT_EQ(ahead, 5);
    EXPECT_EQ(fed(), FED);
    // And there it stays.
    Sleep(1000);
    EXPECT_EQ(session->Long(modelscan::Tag::SCAN_AHEAD_PAGES), 5);
    EXPECT_EQ(fed(), FED) << "the scanner went on past the limit";

    for (int32_t result = 0; result == 0;) {
        isishost::ScannedPage page;
        result = reader.NextPage(page);
        if (result == 0)
            pages.push_back(std::move(page));
        else
            EXPECT_EQ(result, PIX_ERR_NOPAGE);
    }
    EXPECT_EQ(pages.size(), 12u);
}

// The jammed sheet is taken out; the operator goes on with the rest of the stack.
TEST_F(ModelScan, AJamEndsTheBatchInAnErrorAfterTheWholePagesAndTheNextBatchGoesOn) {
    auto session = Open("[Feeder]\r\nSheets=5\r\n[Fault]\r\nJamAt=3\r\n");
    ASSERT_TRUE(session->Loaded());
    ASSERT_EQ(session->Configure(BatchSetup{}), 0);
    const Batch jammed = session->ReadBatch();
    EXPECT_EQ(jammed.end, PIX_ERR_JAM);
    EXPECT_EQ(modelscan::SidesOf(jammed.pages, 10), Fronts(1, 2));

    const Batch next = session->ReadBatch();
    EXPECT_EQ(next.end, PIX_ERR_NOPAGE);
    EXPECT_EQ(modelscan::SidesOf(next.pages, 10), Fronts(4, 5)) << session->Scanner().JournalText();
}

// BlankPageRemoval has no ISIS id: a host sets it through a tag file. Simplex, so the sides are
// the fronts 1, 3 and 5.
TEST_F(ModelScan, BlankPageRemovalDropsTheBlankSide) {
    auto session = Open("[Feeder]\r\nSheets=3\r\n[Fault]\r\nBlank=3\r\n");
    ASSERT_TRUE(session->Loaded());
    BatchSetup setup;
    setup.modelSettings = "BlankPageRemoval=1\r\n";
    ASSERT_EQ(session->Configure(setup), 0);
    const Batch batch = session->ReadBatch();
    EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
    EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), (std::vector<int32_t>{1, 5}));  // sheet 2's front is blank
}

// Without scan-ahead the host asks for a duplex stack a sheet at a time: both sides of every
// sheet come, the blank ones too, and none is lost to the next request.
TEST_F(ModelScan, WithoutScanAheadEverySideOfADuplexStackArrivesBlankOrNot) {
    auto session = Open("[Feeder]\r\nSheets=4\r\n[Fault]\r\nBlank=3,6\r\n");
    ASSERT_TRUE(session->Loaded());
    BatchSetup setup;
    setup.duplex = true;
    setup.scanAhead = false;
    setup.modelSettings = "BlankPageRemoval=1\r\n";
    ASSERT_EQ(session->Configure(setup), 0);
    const Batch batch = session->ReadBatch();
    EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
    // A blank side shows no number: 0.
    EXPECT_EQ(modelscan::SidesOf(batch.pages, 8), (std::vector<int32_t>{1, 2, 0, 4, 5, 0, 7, 8}));
}

// A scanner that detects multifeeds by ultrasound and can ask what to do; the host switches the
// detection on with the stop that asks first. These settings have no ISIS id either.
constexpr const char* kMultifeedScanner = "[Device]\r\nScannerCapability0=0x1\r\nScannerCapability2=0x4\r\n";
constexpr const char* kAskAtMultifeed =
    "UltrasonicDetection=1\r\nMultifeedStopScan=1\r\nMultifeedReaction=1\r\n";

// Sheet 2 is fed with another; the scanner's panel answers the question the driver asks.
TEST_F(ModelScan, TheMultifeedAnswerKeepsDropsTheSheetOrStopsTheBatch) {
    struct Row {
        int32_t panelChoice;
        std::vector<int32_t> sides;
        int32_t end;
    };
    const Row rows[] = {
        {1, {1, 3, 5}, PIX_ERR_NOPAGE},  // continue
        {2, {1, 5}, PIX_ERR_NOPAGE},     // discard
        {3, {1}, PIX_ERR_CANCEL},        // stop
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panelChoice);
        auto session = Open(std::string(kMultifeedScanner) +
                            "ScannerCapability3=0x8000\r\n[Feeder]\r\nSheets=3\r\nPanelChoice=" +
                            std::to_string(row.panelChoice) + "\r\n[Fault]\r\nMultifeedAt=2\r\n");
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.modelSettings = kAskAtMultifeed;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = session->ReadBatch();
        EXPECT_EQ(batch.end, row.end);
        EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), row.sides) << session->Scanner().JournalText();
    }
}

// Without the scanner's panel the user answers in the dialog; here a second thread presses its
// buttons by messages, as no window manager gives it the focus.
TEST_F(ModelScan, TheMultifeedDialogsButtonsDecideToo) {
    struct Row {
        int control;
        std::vector<int32_t> sides;
        int32_t end;
    };
    constexpr int CONTINUE_SCAN = 1, STOP_SCAN = 2, CONTINUE_DISCARD = 11;
    const Row rows[] = {
        {CONTINUE_SCAN, {1, 3, 5}, PIX_ERR_NOPAGE},
        {CONTINUE_DISCARD, {1, 5}, PIX_ERR_NOPAGE},
        {STOP_SCAN, {1}, PIX_ERR_CANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        auto session =
            Open(std::string(kMultifeedScanner) + "[Feeder]\r\nSheets=3\r\n[Fault]\r\nMultifeedAt=2\r\n");
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.modelSettings = kAskAtMultifeed;
        ASSERT_EQ(session->Configure(setup), 0);
        // The dialog's title is its page: "Page Number: 2".
        dialogs::DialogWatcher user({"Page Number: 2"}, dialogs::Press(row.control));
        const Batch batch = session->ReadBatch();
        EXPECT_EQ(user.Seen().size(), 1u);
        EXPECT_EQ(batch.end, row.end);
        EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), row.sides);
    }
}

std::string BarcodeResultsFile() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE);
    return std::string(folder) + "\\KM772ZTP\\TmBarcode.csv";
}

TEST_F(ModelScan, EachBarcodeOfAPageIsARowOfTheResultsFile) {
    // Code 128 and Code 39 boxes, as the library gives their corners.
    auto session = Open(
        "[Feeder]\r\nSheets=1\r\n[Barcode]\r\n"
        "Answer1=16;FIRST-1;10,20 110,20 110,60 10,60|4;SECOND 2;200,300 260,300 260,345 200,345\r\n");
    ASSERT_TRUE(session->Loaded());
    ASSERT_EQ(session->Configure(BatchSetup{}), 0);
    ASSERT_EQ(session->Driver().SetLong(modelscan::Tag::BARCODE_DETECTION, 0, 1), 0);
    const Batch batch = session->ReadBatch();
    EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
    EXPECT_EQ(batch.pages.size(), 1u);

    std::istringstream file(ReadWholeFile(BarcodeResultsFile()));
    std::vector<std::string> rows;
    bool results = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (results) rows.push_back(line);
        results = results || line == "Image,Type,Result,X,Y,Width,Height";
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1,Code128,FIRST-1,10,20,100,40",
                                              "1,Code39,SECOND 2,200,300,60,45"}));
}

}  // namespace
