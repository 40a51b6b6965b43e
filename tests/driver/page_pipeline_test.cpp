// The page pipeline through PixMain, on the test driver's scripted scanner: pages arrive whole
// and in order in any buffer size, scan-ahead runs ahead no further than its limit, errors,
// cancels and clears end a batch without a hang, and the next batch works.

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "driver_fixture.h"
#include "scan_host.h"

using scanhost::ExpectedSide;
using scanhost::Page;

namespace {

constexpr int32_t SIMPLEX = 3;
constexpr int32_t DUPLEX = 4;
constexpr int32_t AUTOMATIC = 0;
constexpr int32_t FLATBED = 2;
constexpr int32_t DEVICE_ERROR = PIX_ERR_NODEV;

// Waits for a condition the scan thread brings about; false when it never comes.
bool WaitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        Sleep(10);
    }
    return condition();
}

class ScanTest : public StartedDriverTest {
protected:
    void SetUp() override {
        StartedDriverTest::SetUp();
        scanhost::g_cancelRequested = 0;
    }

    // A fresh instance of the driver, whose scanner numbers its sides from 1 again.
    void Reload() {
        ASSERT_EQ(driver.Unload(), 0);
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
    }

    void Load(int32_t sheets, int32_t pageBytes = 10000) {
        ASSERT_EQ(host.Set(test_tags::SCRIPT_SHEETS, sheets), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PAGE_BYTES, pageBytes), 0);
    }
    void ScanAhead(int32_t maxPages = 0) {
        ASSERT_EQ(host.Set(test_tags::SCAN_AHEAD, 1), 0);
        ASSERT_EQ(host.Set(test_tags::SCAN_AHEAD_MAX_PAGES, maxPages), 0);
    }
    void Fault(int32_t side, int32_t step, int32_t code) {
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_SIDE, side), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_STEP, step), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_CODE, code), 0);
    }

    // One page as a host takes it: start page, forward, data, the end messages.
    void ExpectWholePage(int32_t side, int32_t bytes = 10000, uint16_t bufferSize = 4096) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        ASSERT_EQ(host.StartPage(), 0);
        const Page page = host.ReadPage(bufferSize);
        ASSERT_TRUE(page.Whole()) << "ended with " << page.End();
        EXPECT_EQ(page.bytes, ExpectedSide(side, bytes));
        EXPECT_EQ(host.EndPage(), 0);
    }

    // The batch is over: no state, no thread, every start finished. A batch that went on to the
    // flatbed after an empty feeder started once more without a finish between.
    void ExpectNoBatch(int32_t flatbedRetries = 0) {
        EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
        EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
        EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS),
                  host.Get(test_tags::SCAN_BATCH_FINISHES) + flatbedRetries);
        // A page whose start failed is finished too.
        EXPECT_GE(host.Get(test_tags::SCAN_PAGE_FINISHES), host.Get(test_tags::SCAN_PAGE_STARTS));
    }

    scanhost::Host host{driver};
};

}  // namespace

TEST_F(ScanTest, APageArrivesWholeInEveryBufferSizeAndEndsWithEndZone) {
    const uint16_t sizes[] = {4096, 1, 777, 8192, 10000, 65535};
    int32_t side = 0;
    for (uint16_t size : sizes) {
        SCOPED_TRACE(size);
        Load(1);
        ASSERT_EQ(host.StartPage(), 0);
        Page page;
        page.forward = host.Forward();
        ASSERT_EQ(page.forward, 0);
        std::vector<uint8_t> buffer(16);
        EXPECT_EQ(host.Data(buffer, 0), 0) << "a request for no bytes takes none";
        host.ReadData(page, size);
        ASSERT_TRUE(page.Whole()) << page.End();
        EXPECT_EQ(page.bytes, ExpectedSide(++side, 10000));
        if (size == 4096) {
            // The page comes in pieces of 8192 and 1808 bytes; the call that meets the page's
            // end hands out what it has, the next one ends the page.
            EXPECT_EQ(page.reads, (std::vector<int32_t>{4096, 4096, 1808, PIX_ERR_ENDZONE}));
        }
        EXPECT_EQ(host.Data(buffer, 16), PIX_ERR_ENDZONE) << "the page stays ended";
        EXPECT_EQ(host.EndPage(), 0);
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE) << "the feeder is empty";
        ExpectNoBatch();
    }
}

TEST_F(ScanTest, DuplexScanAheadDeliversEverySideInOrderThenNoPage) {
    ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, DUPLEX), 0);
    ScanAhead();
    Load(3, 3000);
    for (int32_t side = 1; side <= 6; ++side) {
        ExpectWholePage(side, 3000, 1000);
        // The host hears which side the next page is: the back, then the front again.
        EXPECT_EQ(host.Get(test_tags::WINDOW), side % 2 == 1 ? -1 : 0);
    }
    EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    ExpectNoBatch();
    EXPECT_EQ(host.Get(test_tags::WINDOW), 0) << "the side selector is back on both sides";
}

TEST_F(ScanTest, ALimitOfPagesScansThatManySheetsRoundedUpForDuplex) {
    ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, DUPLEX), 0);
    ScanAhead(3);
    Load(5, 100);
    for (int32_t side = 1; side <= 4; ++side) ExpectWholePage(side, 100);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 1);
    ExpectNoBatch();
    // The next batch scans the next sheets.
    ExpectWholePage(5, 100);
}

TEST_F(ScanTest, AnIdleHostHoldsTheScannerFivePagesAhead) {
    ScanAhead();
    Load(20, 100);
    ASSERT_EQ(host.StartPage(), 0);
    ASSERT_TRUE(WaitUntil([&] { return host.Get(test_tags::SCAN_AHEAD_PAGES) == 5; }))
        << host.Get(test_tags::SCAN_AHEAD_PAGES);
    Sleep(300);
    EXPECT_EQ(host.Get(test_tags::SCAN_AHEAD_PAGES), 5) << "the sixth page waits for the host";
    EXPECT_EQ(host.Get(test_tags::SCAN_PAGE_STARTS), 5);

    // The clear throws the five pages away: the scanner, held at the fifth, goes no further.
    EXPECT_EQ(host.ScanAheadClear(), 5);
    EXPECT_EQ(host.Get(test_tags::SCAN_AHEAD_PAGES), 0);
    ExpectNoBatch();
    EXPECT_EQ(host.Get(test_tags::SCRIPT_SHEETS), 15);

    ExpectWholePage(6, 100);
    ASSERT_TRUE(WaitUntil([&] { return host.Get(test_tags::SCAN_AHEAD_PAGES) == 5; }));
    EXPECT_EQ(host.ScanAheadClear(), 5) << "pages 7 to 11 were ahead";
    ExpectNoBatch();
}

// A callback's ISIS error reaches the host as it is; anything else it throws is a software
// error. Either way page and batch are finished and the feeder's rest is the next batch's.
TEST_F(ScanTest, AnErrorAtTheThirdSideEndsTheBatchAfterTwoWholePagesAndTheNextBatchWorks) {
    const struct {
        int32_t step;
        const char* name;
    } steps[] = {
        {test_tags::STEP_PAGE_START, "page start"},   {test_tags::STEP_FORWARD_TAGS, "forward tags"},
        {test_tags::STEP_FIRST_DATA, "first data"},   {test_tags::STEP_LATER_DATA, "later data"},
        {test_tags::STEP_PAGE_FINISH, "page finish"},
    };
    const struct {
        int32_t fault, answer;
    } faults[] = {{DEVICE_ERROR, DEVICE_ERROR}, {test_tags::FAULT_FOREIGN_EXCEPTION, PIX_ERR_SOFTWARE}};
    for (const auto& fault : faults) {
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << step.name << ", fault " << fault.fault);
            Reload();
            int32_t side = 0;
            ScanAhead();
            Load(5);
            Fault(side + 3, step.step, fault.fault);
            ExpectWholePage(++side);
            ExpectWholePage(++side);
            ++side;  // the failing side
            int32_t answer = host.StartPage();
            if (answer == 0) {
                const Page page = host.ReadPage(4096);
                answer = page.End();
                EXPECT_LT(page.bytes.size(), 10000u) << "the failing side is not delivered whole";
                EXPECT_EQ(page.bytes, ExpectedSide(side, static_cast<int32_t>(page.bytes.size())));
            }
            EXPECT_EQ(answer, fault.answer);
            EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
            EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
            EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), host.Get(test_tags::SCAN_BATCH_FINISHES));
            // What is left in the feeder is the next batch's.
            ExpectWholePage(++side);
            ASSERT_EQ(host.ScanAheadClear() >= 0, true);
            ExpectNoBatch();
        }
    }
}

TEST_F(ScanTest, EndStackInTheMiddleOfAPageDrainsTheBatchAndTheNextBatchWorks) {
    ScanAhead();
    Load(10);
    ASSERT_EQ(host.StartPage(), 0);
    ASSERT_EQ(host.Forward(), 0);
    std::vector<uint8_t> buffer;
    ASSERT_EQ(host.Data(buffer, 100), 100);
    EXPECT_EQ(host.EndStack(), 0);
    ExpectNoBatch();

    // Whatever the cancel left in the feeder comes next, beginning with a new side.
    const int32_t next = host.Get(test_tags::SCAN_PAGE_STARTS) + 1;
    ExpectWholePage(next);
    EXPECT_GE(host.ScanAheadClear(), 0);
    ExpectNoBatch();
}

TEST_F(ScanTest, AHostThatCancelsWhileWaitingForDataGetsCancelAndNoHang) {
    ASSERT_EQ(host.Set(test_tags::YIELD_PROC, ValueOf(reinterpret_cast<void*>(&scanhost::CancellingYield))),
              0);
    ScanAhead();
    Load(10);
    ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_BYTES, 1000), 0);
    ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_DELAY, 200), 0);  // a slow scanner
    ASSERT_EQ(host.StartPage(), 0);
    ASSERT_EQ(host.Forward(), 0);
    std::vector<uint8_t> buffer;
    ASSERT_EQ(host.Data(buffer, 1000), 1000);
    scanhost::g_cancelRequested = 1;
    EXPECT_EQ(host.Data(buffer, 1000), PIX_ERR_CANCEL);
    ExpectNoBatch();

    scanhost::g_cancelRequested = 0;
    ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_DELAY, 0), 0);
    ExpectWholePage(host.Get(test_tags::SCAN_PAGE_STARTS) + 1);
    EXPECT_GE(host.ScanAheadClear(), 0);
}

TEST_F(ScanTest, AMessageOutOfTurnEndsTheScanWithSoftwareErrorAndTheNextPageStartsOneScan) {
    const struct {
        int32_t stray;
        const char* name;
    } strays[] = {
        {test_tags::STRAY_DATA_BEFORE_PAGE, "data before the window start"},
        {test_tags::STRAY_START_IN_TAGS, "window start among the tags"},
        {test_tags::STRAY_START_IN_DATA, "window start in the data"},
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.name);
        ScanAhead();
        Load(3);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_STRAY, stray.stray), 0);
        int32_t answer = host.StartPage();
        if (answer == 0) answer = host.ReadPage(4096).End();
        EXPECT_EQ(answer, PIX_ERR_SOFTWARE);
        // Drained and ended: no thread of that scan is left to race the next one.
        ExpectNoBatch();
        Load(1);  // the scanner may have scanned every sheet ahead before it was stopped
        const int32_t starts = host.Get(test_tags::SCAN_BATCH_STARTS);
        ExpectWholePage(host.Get(test_tags::SCAN_PAGE_STARTS) + 1);
        EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), starts + 1);
        EXPECT_GE(host.ScanAheadClear(), 0);
        ExpectNoBatch();
    }
}

TEST_F(ScanTest, ANoPageOlderThanTheTimeOutStartsANewScanAndAFreshOneIsTheAnswer) {
    ScanAhead();
    ASSERT_EQ(host.Set(test_tags::NOPAGE_TIMEOUT, 100), 0);
    Load(1, 100);
    ExpectWholePage(1, 100);
    // The scanner found the feeder empty while the host was away; paper is loaded since.
    ASSERT_TRUE(WaitUntil([&] { return host.Get(test_tags::SCAN_BATCH_FINISHES) == 1; }));
    Sleep(300);
    Load(1, 100);
    ExpectWholePage(2, 100);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 2);

    // Within the time-out the no-page stands.
    ASSERT_EQ(host.Set(test_tags::NOPAGE_TIMEOUT, 600000), 0);
    ASSERT_TRUE(WaitUntil([&] { return host.Get(test_tags::SCAN_BATCH_FINISHES) == 2; }));
    Load(1, 100);
    EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 2);
    // ... and the paper question answers "no paper" without asking the scanner.
    EXPECT_EQ(host.PaperQuestion(1), PIX_DRV_STACKNOPAGE);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 2);
}

TEST_F(ScanTest, TheAutomaticSourceFollowsWhatTheScannerHasAndHolds) {
    constexpr int32_t FEEDER = 0x1, BED = 0x2, BY_PAPER = 0x10000, TRY_FEEDER = 0x40000;
    const struct {
        const char* name;
        int32_t feeder;
        int32_t sheets;
        int32_t source;  // the ScanType the page was scanned with
        int32_t flatbedRetries;
    } cases[] = {
        {"feeder only", FEEDER, 1, SIMPLEX, 0},
        {"flatbed only", BED, 0, FLATBED, 0},
        {"both, left to the scanner", FEEDER | BED, 1, AUTOMATIC, 0},
        {"by paper, paper in the feeder", FEEDER | BED | BY_PAPER, 1, SIMPLEX, 0},
        {"by paper, feeder empty", FEEDER | BED | BY_PAPER, 0, FLATBED, 0},
        {"feeder first, paper in it", FEEDER | BED | BY_PAPER | TRY_FEEDER, 1, SIMPLEX, 0},
        {"feeder first, feeder empty", FEEDER | BED | BY_PAPER | TRY_FEEDER, 0, FLATBED, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reload();
        ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, AUTOMATIC), 0);
        ASSERT_EQ(host.Set(test_tags::FEEDER, c.feeder), 0);
        Load(c.sheets, 100);
        ExpectWholePage(1, 100);
        EXPECT_EQ(host.Get(test_tags::SCAN_LAST_SOURCE), c.source);
        EXPECT_EQ(host.Get(test_tags::SCAN_TYPE), AUTOMATIC) << "the host's setting stays automatic";
        // A batch of one page: without scan-ahead, and from the flatbed in any case.
        ExpectNoBatch(c.flatbedRetries);
    }
}

TEST_F(ScanTest, ThePaperQuestionScansWhenOnlyAScanCanTell) {
    constexpr int32_t FEEDER_FIRST = 0x1 | 0x2 | 0x10000 | 0x40000;
    ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, AUTOMATIC), 0);
    ASSERT_EQ(host.Set(test_tags::FEEDER, FEEDER_FIRST), 0);
    Load(0, 100);
    EXPECT_EQ(host.PaperQuestion(0), PIX_DRV_STACKNONE) << "not asked about the feeder";
    // An empty feeder: the question does not fall back to the flatbed.
    EXPECT_EQ(host.PaperQuestion(1), PIX_DRV_STACKNOPAGE);
    EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
    EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);

    ASSERT_EQ(host.Set(test_tags::NOPAGE_TIMEOUT, 0), 0);
    Load(1, 100);
    EXPECT_EQ(host.PaperQuestion(1), PIX_DRV_STACKPAGE);
    // The page the question found is the host's next page.
    ASSERT_EQ(host.StartPage(), 0);
    const Page page = host.ReadPage(4096);
    ASSERT_TRUE(page.Whole());
    EXPECT_EQ(scanhost::SideOf(page.bytes), host.Get(test_tags::SCAN_PAGE_STARTS));
    EXPECT_EQ(host.EndPage(), 0);
}

TEST_F(ScanTest, UnloadingTheDriverInTheMiddleOfAPageEndsTheScan) {
    ScanAhead();
    Load(10);
    ASSERT_EQ(host.StartPage(), 0);
    ASSERT_EQ(host.Forward(), 0);
    std::vector<uint8_t> buffer;
    ASSERT_EQ(host.Data(buffer, 100), 100);
    EXPECT_EQ(driver.Unload(), 0);
    // A new instance scans from the start.
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
    Load(1);
    ExpectWholePage(1);
}

TEST_F(ScanTest, ASeparatorThatWouldEndTheBatchIsASoftwareErrorAndNoHostWaitsForMore) {
    const struct {
        int32_t step;
        const char* name;
    } steps[] = {{test_tags::STEP_FORWARD_TAGS, "forward tags"},
                 {test_tags::STEP_PAGE_FINISH, "page finish"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Reload();
        ScanAhead();
        Load(3);
        Fault(1, step.step, PIX_ERR_BATCHSEP);
        int32_t answer = host.StartPage();
        if (answer == 0) answer = host.ReadPage(4096).End();
        EXPECT_EQ(answer, PIX_ERR_SOFTWARE);
        ExpectNoBatch();
        ExpectWholePage(2);
    }
}

TEST_F(ScanTest, ASeparatorOnTheBackOfTheLastSheetEndsTheBatchThere) {
    ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, DUPLEX), 0);
    Load(3);
    // Without scan-ahead a batch is one sheet; its back ends at a separator.
    Fault(2, test_tags::STEP_LATER_DATA, PIX_ERR_BATCHSEP);
    ExpectWholePage(1);
    ASSERT_EQ(host.StartPage(), 0);
    EXPECT_EQ(host.ReadPage(4096).End(), PIX_ERR_BATCHSEP);
    EXPECT_EQ(host.EndPage(), 0);
    // One sheet was asked for and one was scanned: the batch is over, not without a limit.
    ExpectNoBatch();
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 1);
    EXPECT_EQ(host.Get(test_tags::SCRIPT_SHEETS), 2);
    ExpectWholePage(3);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 2);
}

TEST_F(ScanTest, TheDataBeforeASeparatorReachesTheHostInEveryBufferSizeAndTheBatchGoesOn) {
    const uint16_t sizes[] = {4096, 1000, 700};
    for (uint16_t size : sizes) {
        SCOPED_TRACE(size);
        Reload();
        ScanAhead();
        Load(2);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_BYTES, 1000), 0);
        // The first side's second read is a separator: one piece of data comes before it.
        Fault(1, test_tags::STEP_LATER_DATA, PIX_ERR_BATCHSEP);
        ASSERT_EQ(host.StartPage(), 0);
        const Page page = host.ReadPage(size);
        EXPECT_EQ(page.End(), PIX_ERR_BATCHSEP);
        EXPECT_EQ(page.bytes, ExpectedSide(1, 1000));
        EXPECT_EQ(host.EndPage(), 0);
        ExpectWholePage(2);
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
        EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 1) << "the separator did not end the batch";
        ExpectNoBatch();
    }
}

TEST_F(ScanTest, AStopAskedForBetweenBatchesDoesNotStopTheNextOne) {
    ScanAhead();
    ASSERT_EQ(host.Set(test_tags::SCAN_AHEAD, 0), 0);  // asks to stop, with no scan to stop
    ScanAhead();
    Load(3, 100);
    for (int32_t side = 1; side <= 3; ++side) ExpectWholePage(side, 100);
    EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    EXPECT_EQ(host.Get(test_tags::SCAN_BATCH_STARTS), 1) << "one batch scanned every sheet";
}

TEST_F(ScanTest, ProcessingThatNeedsAFilterStageScansThroughIt) {
    ASSERT_EQ(host.Set(test_tags::DESKEW, 1), 0);
    Load(1);
    ExpectWholePage(1);
    EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    ExpectNoBatch();
    ASSERT_EQ(host.Set(test_tags::DESKEW, 0), 0);
    Load(1);
    ExpectWholePage(2);
}
