// Hosts that send the shipped driver messages in an order or with values no well-behaved host
// would: each sequence here once crashed the process, hung it, or handed out a false answer. Every
// call runs under a watchdog, and every test ends with a clean duplex batch in the same process,
// which must deliver every side of its stack whole and in order.

#include <fstream>
#include <vector>

#include "model_scan.h"
#include "watchdog.h"

namespace {

using isishost::ImageFormat;
using modelscan::Batch;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr uint16_t TAG_DATA_ORIENTATION = 276;
constexpr uint16_t TAG_WINDOW = 1690;
constexpr int32_t LANDSCAPE = 2;  // the host asks for turned pages: the filter thread runs
constexpr int32_t ASK_ABOUT_FEEDER = 1;
constexpr uint16_t DATA_REQUEST = 8192;
// Letter at 200 dpi, bitonal: 1696 pixels (212 bytes) by 2200 lines.
constexpr size_t LETTER_BITONAL_200_BYTES = 212 * 2200;
constexpr DWORD CALL_LIMIT_MS = 60000;

int32_t Code(int32_t result) { return result < 0 ? ResultErrorNumber(result) : result; }

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

class HostileHost : public ModelDriverTest {
protected:
    // Sends one message under the watchdog; the plain ISIS code of an error, else the result.
    int32_t Send(ScanSession& session, const char* name, uint32_t message, int32_t lParam1 = 0,
                 int32_t lParam2 = 0) {
        return Code(watchdog(name, [&] { return session.Driver().Send(message, lParam1, lParam2); }));
    }

    // Data requests until the page ends; the bytes handed out, or the error that ended it.
    int32_t ReadPageData(ScanSession& session, size_t& bytes) {
        std::vector<uint8_t> buffer(DATA_REQUEST);
        for (;;) {
            const int32_t result = Send(session, "PIX_DRV_DATA", PIX_DRV_DATA, DATA_REQUEST, ValueOf(buffer.data()));
            if (result == PIX_ERR_ENDZONE) return 0;
            if (result < 0) return result;
            EXPECT_LE(result, DATA_REQUEST);
            bytes += static_cast<size_t>(result);
        }
    }

    // A new instance scans three duplex sheets: all six sides, whole and in order.
    void ExpectCleanDuplexBatch() {
        SCOPED_TRACE("the clean batch after it");
        auto session = watchdog("the clean batch's load and start",
                                [&] { return std::make_unique<ScanSession>(module, ""); });
        ASSERT_TRUE(session->Loaded());
        BatchSetup setup;
        setup.duplex = true;
        ASSERT_EQ(session->Configure(setup), 0);
        const Batch batch = watchdog("the clean batch", [&] { return session->ReadBatch(); });
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(modelscan::SidesOf(batch.pages, 6), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(watchdog("the clean batch's unload", [&] { return session->Unload(); }), 0);
    }

    CallWatchdog watchdog{CALL_LIMIT_MS};
};

// A start while a batch is open would replace what the batch's threads use: it is refused, and
// the batch goes on to its end.
TEST_F(HostileHost, AStartDuringAnOpenBatchIsRefusedAndTheBatchGoesOn) {
    {
        ScanSession session(module, "[Feeder]\r\nSheets=2\r\n");
        ASSERT_TRUE(session.Loaded());
        ASSERT_EQ(session.Driver().SetLong(TAG_DATA_ORIENTATION, 0, LANDSCAPE), 0);
        ASSERT_EQ(Send(session, "PIX_DRV_SPAGE", PIX_DRV_SPAGE), 0);
        EXPECT_EQ(Send(session, "PIX_DRV_SDRIVER", PIX_DRV_SDRIVER), PIX_ERR_BUSY);
        // The page that was open, and the one after it, come out whole.
        ASSERT_EQ(Send(session, "PIX_DRV_FORWARD", PIX_DRV_FORWARD), 0);
        size_t bytes = 0;
        EXPECT_EQ(ReadPageData(session, bytes), 0);
        EXPECT_GT(bytes, 0u);
        for (uint32_t end : {PIX_DRV_EZONE, PIX_DRV_EPAGE, PIX_DRV_ESTACK})
            EXPECT_EQ(Send(session, "end of the page", end), 0);
        const Batch rest = watchdog("the rest of the batch", [&] { return session.ReadBatch(); });
        EXPECT_EQ(rest.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(rest.pages.size(), 1u);
        // Once the batch is over, the driver starts again.
        EXPECT_EQ(Send(session, "PIX_DRV_SDRIVER after the batch", PIX_DRV_SDRIVER), 0);
        EXPECT_EQ(watchdog("PIX_DRV_EDRIVER", [&] { return session.Unload(); }), 0);
    }
    ExpectCleanDuplexBatch();
}

// The Window tag left without values makes putting the side selector back fail while a drain
// takes the batch's last message: the batch still ends, and the unload returns.
TEST_F(HostileHost, AWindowTagWithoutValuesLeavesNoBatchOpen) {
    {
        ScanSession session(module, "[Feeder]\r\nSheets=2\r\n");
        ASSERT_TRUE(session.Loaded());
        ASSERT_EQ(Send(session, "PIX_DRV_SPAGE", PIX_DRV_SPAGE), 0);
        Send(session, "PIX_TAG_SET_LENGTH", PIX_TAG_SET_LENGTH, TAG_WINDOW, 0);
        EXPECT_EQ(Send(session, "PIX_DRV_ESTACK", PIX_DRV_ESTACK), 0);
        // No batch is open any more: with its side selector back, the driver starts again.
        EXPECT_EQ(Send(session, "PIX_TAG_SET_DEFAULT", PIX_TAG_SET_DEFAULT, TAG_WINDOW), 0);
        EXPECT_EQ(Send(session, "PIX_DRV_SDRIVER", PIX_DRV_SDRIVER), 0);
        EXPECT_EQ(watchdog("PIX_DRV_EDRIVER", [&] { return session.Unload(); }), 0);
    }
    ExpectCleanDuplexBatch();
}

// The next module may answer a tag message with any number that is no error: the page's bytes
// still come out, counted as bytes.
TEST_F(HostileHost, APositiveAnswerOfTheNextModuleIsNeitherAnErrorNorAByteCount) {
    {
        ScanSession session(module, "[Feeder]\r\nSheets=1\r\n");
        ASSERT_TRUE(session.Loaded());
        BatchSetup setup;
        setup.format = ImageFormat::Bitonal;
        setup.resolution = 200;
        setup.pageSize = modelscan::LETTER;
        ASSERT_EQ(session.Configure(setup), 0);
        session.Pipe().AnswerTagsWith(12345);
        ASSERT_EQ(Send(session, "PIX_DRV_SPAGE", PIX_DRV_SPAGE), 0);
        EXPECT_EQ(Send(session, "PIX_DRV_FORWARD", PIX_DRV_FORWARD), 0);
        size_t bytes = 0;
        EXPECT_EQ(ReadPageData(session, bytes), 0);
        EXPECT_EQ(bytes, LETTER_BITONAL_200_BYTES);
        for (uint32_t end : {PIX_DRV_EZONE, PIX_DRV_EPAGE, PIX_DRV_ESTACK})
            EXPECT_EQ(Send(session, "end of the page", end), 0);
        EXPECT_EQ(Send(session, "PIX_DRV_SPAGE after the last sheet", PIX_DRV_SPAGE), PIX_ERR_NOPAGE);
    }
    ExpectCleanDuplexBatch();
}

// A paper question between a page's last data and its end may look at the next page, but the
// data requests of the page the host has open end with that page.
TEST_F(HostileHost, APaperQuestionAfterThePagesDataDoesNotRunIntoTheNextPage) {
    {
        ScanSession session(module, "[Feeder]\r\nSheets=2\r\n");
        ASSERT_TRUE(session.Loaded());
        BatchSetup setup;
        setup.format = ImageFormat::Bitonal;
        setup.resolution = 200;
        setup.pageSize = modelscan::LETTER;
        ASSERT_EQ(session.Configure(setup), 0);
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            ASSERT_EQ(Send(session, "PIX_DRV_SPAGE", PIX_DRV_SPAGE), 0);
            ASSERT_EQ(Send(session, "PIX_DRV_FORWARD", PIX_DRV_FORWARD), 0);
            size_t bytes = 0;
            EXPECT_EQ(ReadPageData(session, bytes), 0);
            int32_t answer = -1;
            EXPECT_EQ(Send(session, "PIX_DRV_STACK", PIX_DRV_STACK, ASK_ABOUT_FEEDER, ValueOf(&answer)), 0);
            EXPECT_EQ(answer, page == 1 ? PIX_DRV_STACKPAGE : PIX_DRV_STACKNOPAGE);
            EXPECT_EQ(ReadPageData(session, bytes), 0);
            EXPECT_EQ(bytes, LETTER_BITONAL_200_BYTES);
            EXPECT_EQ(Send(session, "PIX_DRV_EZONE", PIX_DRV_EZONE), 0);
            EXPECT_EQ(Send(session, "PIX_DRV_EPAGE", PIX_DRV_EPAGE), 0);
        }
        EXPECT_EQ(Send(session, "PIX_DRV_SPAGE after the last sheet", PIX_DRV_SPAGE), PIX_ERR_NOPAGE);
    }
    ExpectCleanDuplexBatch();
}

// A tag file may hold values no choice of their tag offers: the scan still runs within the
// choices, and a resolution far beyond the scanner's scans at its highest, 600 dpi.
TEST_F(HostileHost, ATagFileWithValuesBeyondTheChoicesScansWithinThem) {
    const std::string file = TempFile("km772ztp-hostile-tags.ini");
    {
        ScanSession session(module, "[Feeder]\r\nSheets=1\r\n");
        ASSERT_TRUE(session.Loaded());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "[Hostile]\r\nBinaryResolution=2147483647\r\nNoiseNumber=1/0\r\nXResolution=1/0\r\n";
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        BatchSetup setup;
        setup.format = ImageFormat::Bitonal;
        ASSERT_EQ(session.Configure(setup), 0);
        EXPECT_EQ(Send(session, "PIX_TAG_RESTORE_FILE", PIX_TAG_RESTORE_FILE, ValueOf("Hostile"),
                       ValueOf(file.c_str())),
                  0);
        const Batch batch = watchdog("the batch after the restore", [&] { return session.ReadBatch(); });
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        ASSERT_EQ(batch.pages.size(), 1u);
        EXPECT_EQ(batch.pages[0].format.xResolution.num, 600 * batch.pages[0].format.xResolution.den);
    }
    DeleteFileA(file.c_str());
    ExpectCleanDuplexBatch();
}

// A second instance that loads, starts and ends while the first scans neither reloads nor
// unloads the libraries and the device under that scan; its own batch is refused while the
// first one's has the device, and the first batch delivers every side.
TEST_F(HostileHost, TwoInstancesShareTheScannerWithoutPullingItFromUnderABatch) {
    {
        // More sheets than the scanner runs ahead of the host: the first batch holds the device
        // while the second instance tries.
        ScanSession first(module, "[Feeder]\r\nSheets=8\r\n");
        ASSERT_TRUE(first.Loaded());
        ASSERT_EQ(first.Configure(BatchSetup{}), 0);
        isishost::ScannedPage page;
        isishost::BatchReader reader(first.Driver(), first.Pipe());
        ASSERT_EQ(watchdog("the first instance's first page", [&] { return reader.NextPage(page); }), 0);
        std::vector<isishost::ScannedPage> pages{page};
        {
            isishost::DriverInstance second(module);
            ASSERT_EQ(watchdog("the second instance's load", [&] { return second.Load(); }), 0);
            ASSERT_EQ(watchdog("the second instance's start", [&] { return second.Start(); }), 0);
            EXPECT_EQ(Code(watchdog("the second instance's page", [&] { return second.Send(PIX_DRV_SPAGE, 0, 0); })),
                      PIX_ERR_BUSY);
            EXPECT_EQ(watchdog("the second instance's end", [&] { return second.Unload(); }), 0);
        }
        int32_t end = 0;
        while ((end = watchdog("the first instance's pages", [&] { return reader.NextPage(page); })) == 0)
            pages.push_back(page);
        EXPECT_EQ(end, PIX_ERR_NOPAGE);
        EXPECT_EQ(modelscan::SidesOf(pages, 16), (std::vector<int32_t>{1, 3, 5, 7, 9, 11, 13, 15}));
        // The device went back once, when the last instance ended.
        EXPECT_TRUE(first.Scanner().JournalLines("is772ztp TMTerminateDevice").empty());
        EXPECT_EQ(watchdog("the first instance's end", [&] { return first.Unload(); }), 0);
        EXPECT_EQ(first.Scanner().JournalLines("is772ztp TMTerminateDevice").size(), 1u);
    }
    ExpectCleanDuplexBatch();
}

// An instance ended with its batch open gives the device and the library back as one ended
// without a batch does.
TEST_F(HostileHost, EndingAnInstanceWithItsBatchOpenClosesTheDevice) {
    {
        ScanSession session(module, "[Feeder]\r\nSheets=2\r\n");
        ASSERT_TRUE(session.Loaded());
        ASSERT_EQ(Send(session, "PIX_DRV_SPAGE", PIX_DRV_SPAGE), 0);
        EXPECT_EQ(watchdog("PIX_DRV_EDRIVER", [&] { return session.Unload(); }), 0);
        EXPECT_TRUE(session.Scanner().Journalled("is772ztp TMTerminateDevice 0")) << session.Scanner().JournalText();
        EXPECT_TRUE(session.Scanner().Journalled("is772ztp TMTerminateDriver 0"));
    }
    ExpectCleanDuplexBatch();
}

// A text that no choice of ImageLength shows is looked for among every one of its choice texts,
// each of which depends on the pixel class: the search works the class out once, so the debug
// log shows the format's samples read a few dozen times, not once for every value of the range.
TEST(HostileHostLog, ATextWriteWorksOutThePixelClassOnce) {
    ModelSetscan setscan;
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    const std::string logPath = std::string(folder) + "km772ztp-hostile.log";
    DeleteFileA(logPath.c_str());
    WritePrivateProfileStringA("Scanner", "SDKDebug", "8", setscan.CommonPath().c_str());
    WritePrivateProfileStringA("Scanner", "SDKDebugFile", logPath.c_str(), setscan.CommonPath().c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, setscan.CommonPath().c_str());
    {
        // The log reads its settings when the module loads.
        isishost::DriverModule module(kModelDriver);
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        VirtualScanner scanner;
        isishost::DriverInstance driver(module);
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        uint16_t lengths = 0;
        ASSERT_EQ(driver.GetChoiceCount(257, lengths), 0);
        ASSERT_GT(lengths, 100);
        const size_t before = ReadWholeFile(logPath).size();
        driver.SetAscii(257, "no such length");
        const std::string log = ReadWholeFile(logPath).substr(before);
        size_t reads = 0;
        for (size_t at = log.find("TagGetLongNE(SamplesPerPixel"); at != std::string::npos;
             at = log.find("TagGetLongNE(SamplesPerPixel", at + 1))
            ++reads;
        // The write and its checks ask a few dozen times; the search would ask once per choice.
        EXPECT_LT(reads, lengths / 10u) << reads << " reads for " << lengths << " choices";
    }
    DeleteFileA(logPath.c_str());
}

}  // namespace
