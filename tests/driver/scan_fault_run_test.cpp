// Seeded fault runs of whole batches through PixMain: random sheets, sides, scan-ahead, page
// and piece sizes, a slow scanner, a scanner that fails at any step of any side, a host that
// cancels, clears, ends the stack or unloads the driver at any point, and a filter stage (pages
// played out as scanned, cleaned by the engine, or read for codes) whose runtime parts may fail.
// In every run the pages delivered are whole and in order, a batch cut short ends in an error,
// no call hangs (the test program's time limit ends one that does), and the next batch works.
//
// SCAN_FAULT_RUNS (default 12) and SCAN_FAULT_SEED (default 1) in the environment set how many
// runs and from which seed (run n uses seed + n); for a long run by hand, where Wine runs
// natively (the emulated guest is handed only the test filter):
//   SCAN_FAULT_RUNS=1000 SCAN_FAULT_SEED=1 ./dev wine build/tests/driver_tests.exe
//   --gtest_filter='ScanFaultRun.*'

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "driver_fixture.h"
#include "environment.h"
#include "error_boxes.h"
#include "image_engine/image_engine_standin.h"
#include "pixmdln/pixmdln_standin.h"
#include "platform/image_engine.h"
#include "scan_host.h"

namespace {

constexpr int32_t SIMPLEX = 3;
constexpr int32_t DUPLEX = 4;

enum class Interruption { None, Cancel, Clear, EndStack, Unload };

// The filter stage a batch runs: none, pages played out as scanned (grey with the filters on),
// pages cleaned by the engine (deskew), or pages read for barcodes and patch codes.
enum class FilterStage { None, AsScanned, Engine, Recognition };

// A part of the runtime that fails once, in the first page's processing of a filter stage, and
// the code the batch then ends in.
struct RuntimeFault {
    const char* library;  // null: the engine's chain run
    int32_t ordinal;
    int32_t code;
    bool engineStage;  // it can come in a stage that cleans pages with the engine
    bool playedStage;  // ... in a stage that plays pages out itself
};
constexpr RuntimeFault RUNTIME_FAULTS[] = {
    {"qddflt.dll", QddfltOrdinal::OPEN_MODULE, PIX_ERR_NOMEM, true, true},     // the sink
    {"qddflt.dll", QddfltOrdinal::START_MODULE, PIX_ERR_PARAM, true, true},    // the sink
    {"qddflt.dll", QddfltOrdinal::RUN_MODULE, PIX_ERR_TIMEOUT, false, true},   // "FROMPIXM"
    {"PIXMDLN.DLL", PixmdlnEntry::PAGE_NEW, PIX_ERR_NOMEM, true, true},
    {"PIXMDLN.DLL", PixmdlnEntry::PAGE_STORE_HUGE, PIX_ERR_PARAM, true, true},
    {"PIXMDLN.DLL", PixmdlnEntry::PAGE_END, PIX_ERR_TIMEOUT, true, true},
    {nullptr, EnginePlace::CHAIN_RUN, PIX_ERR_SOFTWARE, true, false},
};
constexpr const char* PAGE_IMAGE_LIBRARY = "PIXMDLN.DLL";

struct Plan {
    int32_t sheets = 1;
    bool duplex = false;
    bool scanAhead = false;
    int32_t pageBytes = 100;
    int32_t pieceBytes = 8192;
    int32_t pieceDelay = 0;
    uint16_t bufferSize = 4096;
    int32_t faultSide = 0;  // 0: none
    int32_t faultStep = 0;
    int32_t faultCode = 0;
    Interruption interruption = Interruption::None;
    int32_t interruptPage = 0;  // before this page's read of this index
    int32_t interruptRead = 0;
    FilterStage filter = FilterStage::None;
    const RuntimeFault* runtimeFault = nullptr;

    int32_t Sides() const { return sheets * (duplex ? 2 : 1); }
    // The scripted fault comes: at a side the batch reaches, and a batch start only at a side
    // that begins a batch: the first, or without scan-ahead every sheet's first.
    bool FaultComes() const {
        if (faultSide < 1 || faultSide > Sides()) return false;
        if (faultStep != test_tags::STEP_BATCH_START) return true;
        return faultSide == 1 || (!scanAhead && (!duplex || faultSide % 2 == 1));
    }
    std::string Describe() const {
        std::ostringstream text;
        text << "sheets " << sheets << (duplex ? " duplex" : " simplex") << (scanAhead ? " scan-ahead" : "")
             << ", page " << pageBytes << " in " << pieceBytes << " (delay " << pieceDelay << "), buffer "
             << bufferSize << ", fault side " << faultSide << " step " << faultStep << " code " << faultCode
             << ", interruption " << static_cast<int>(interruption) << " at page " << interruptPage
             << " read " << interruptRead << ", filter " << static_cast<int>(filter) << " runtime fault "
             << (runtimeFault ? runtimeFault - RUNTIME_FAULTS + 1 : 0);
        return text.str();
    }
};

Plan MakePlan(std::mt19937& random) {
    auto pick = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    Plan plan;
    plan.sheets = pick(1, 4);
    plan.duplex = pick(0, 1) == 1;
    plan.scanAhead = pick(0, 2) != 0;
    const int32_t pageSizes[] = {4, 100, 5000, 10000, 20000, 70000};
    plan.pageBytes = pageSizes[pick(0, 5)];
    const int32_t pieceSizes[] = {512, 3000, 8192};
    plan.pieceBytes = pieceSizes[pick(0, 2)];
    plan.pieceDelay = pick(0, 3) == 0 ? 2 : 0;
    const uint16_t bufferSizes[] = {1, 512, 4096, 8192, 65535};
    plan.bufferSize = bufferSizes[pick(plan.pageBytes <= 100 ? 0 : 1, 4)];
    if (pick(0, 1) == 1) {
        plan.faultStep = pick(test_tags::STEP_BATCH_START, test_tags::STEP_PAGE_FINISH);
        // One side past the last may be asked for, though not of a batch start: the host's
        // next start page, after a no-page that may have gone stale, can start a batch there.
        plan.faultSide = pick(1, plan.Sides() + (plan.faultStep == test_tags::STEP_BATCH_START ? 0 : 1));
        const int32_t codes[] = {PIX_ERR_NODEV, PIX_ERR_TIMEOUT, PIX_ERR_PARAM};
        plan.faultCode = codes[pick(0, 2)];
    }
    if (pick(0, 2) != 0) {
        plan.interruption = static_cast<Interruption>(pick(1, 4));
        plan.interruptPage = pick(0, plan.Sides() - 1);
        plan.interruptRead = pick(0, 3);
    }
    plan.filter = static_cast<FilterStage>(pick(0, 3));
    if (plan.filter != FilterStage::None && pick(0, 2) == 0) {
        const bool engine = plan.filter != FilterStage::AsScanned;
        const bool played = plan.filter != FilterStage::Engine;
        std::vector<const RuntimeFault*> possible;
        for (const RuntimeFault& fault : RUNTIME_FAULTS) {
            if ((engine && fault.engineStage) || (played && fault.playedStage)) possible.push_back(&fault);
        }
        plan.runtimeFault = possible[static_cast<size_t>(pick(0, static_cast<int32_t>(possible.size()) - 1))];
        // The runtime's failure is the batch's only one, so that the batch's end is known.
        plan.faultSide = plan.faultStep = plan.faultCode = 0;
        plan.interruption = Interruption::None;
    }
    return plan;
}

class ScanFaultRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        scanhost::g_cancelRequested = 0;
        // Held here, the page-image library keeps the failures asked of it between the batches
        // that load it, and the engine's records stay readable.
        m_pageLibrary = LoadLibraryA(PAGE_IMAGE_LIBRARY);
        m_engine = LoadLibraryA(IMAGE_ENGINE_FILE);
        ASSERT_NE(m_pageLibrary, nullptr);
        ASSERT_NE(m_engine, nullptr);
    }
    void TearDown() override {
        FreeLibrary(m_engine);
        FreeLibrary(m_pageLibrary);
    }

    void StartInstance() {
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(
            host.Set(test_tags::YIELD_PROC, ValueOf(reinterpret_cast<void*>(&scanhost::CancellingYield))), 0);
    }

    void Configure(const Plan& plan) {
        ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, plan.duplex ? DUPLEX : SIMPLEX), 0);
        ASSERT_EQ(host.Set(test_tags::SCAN_AHEAD, plan.scanAhead ? 1 : 0), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PAGE_BYTES, plan.pageBytes), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_BYTES, plan.pieceBytes), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_DELAY, plan.pieceDelay), 0);
        // The scanner numbers its sides over the driver's life.
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_SIDE, plan.faultSide + host.Get(test_tags::SCRIPT_SIDE)),
                  0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_STEP, plan.faultStep), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_CODE, plan.faultCode), 0);
        ASSERT_EQ(host.Set(test_tags::BITS_PER_SAMPLE, plan.filter == FilterStage::AsScanned ? 8 : 1), 0);
        ASSERT_EQ(host.Set(test_tags::FILTER_ENABLED, plan.filter == FilterStage::AsScanned ? 1 : 0), 0);
        ASSERT_EQ(host.Set(test_tags::DESKEW, plan.filter == FilterStage::Engine ? 1 : 0), 0);
        ASSERT_EQ(host.Set(test_tags::BARCODE_ENABLED, plan.filter == FilterStage::Recognition ? 1 : 0), 0);
        ASSERT_EQ(host.Set(test_tags::PATCHCODE_ENABLED, plan.filter == FilterStage::Recognition ? 1 : 0), 0);
        if (const RuntimeFault* fault = plan.runtimeFault) {
            if (fault->library) {
                StandinEntry<StandinFailNextProc>(fault->library, STANDIN_FAIL_NEXT)(fault->ordinal, fault->code);
            } else {
                StandinEntry<StandinFailCallProc>(IMAGE_ENGINE_FILE, STANDIN_FAIL_CALL)(
                    &image_engine::CLSID_EngineChain, fault->ordinal, E_FAIL);
            }
        }
        ASSERT_EQ(host.Set(test_tags::SCRIPT_SHEETS, plan.sheets), 0);
    }

    // A failure asked for and not met (its batch ended before it came) is not left for the
    // next run.
    void ForgetRuntimeFaults() {
        for (const char* library : {"qddflt.dll", PAGE_IMAGE_LIBRARY, IMAGE_ENGINE_FILE}) {
            StandinEntry<StandinResetProc>(library, STANDIN_RESET)();
        }
    }

    // Interrupts as the plan says; true when the batch is over by it.
    bool Interrupt(const Plan& plan) {
        switch (plan.interruption) {
            case Interruption::Cancel:
                scanhost::g_cancelRequested = 1;
                return false;  // the next read of the driver answers it
            case Interruption::Clear:
                EXPECT_GE(host.ScanAheadClear(), 0);
                return true;
            case Interruption::EndStack:
                EXPECT_EQ(host.EndStack(), 0);
                // After the last data of a page it ends only the page: the host then clears
                // what was scanned ahead.
                if (host.Get(test_tags::SCAN_STATE) != 0) {
                    EXPECT_GE(host.ScanAheadClear(), 0);
                }
                return true;
            case Interruption::Unload:
                EXPECT_EQ(driver.Unload(), 0);
                m_unloaded = true;
                return true;
            case Interruption::None:
                break;
        }
        return false;
    }

    // One batch as the plan makes it; checks every page and the batch's end.
    void RunBatch(const Plan& plan) {
        int32_t wholePages = 0;
        int32_t final = 0;
        bool interrupted = false;
        bool batchOver = false;
        std::vector<uint8_t> buffer(plan.bufferSize);
        for (int32_t pageIndex = 0; pageIndex <= plan.Sides() && !batchOver; ++pageIndex) {
            final = host.StartPage();
            if (final != 0) break;
            scanhost::Page page;
            page.forward = host.Forward();
            if (page.forward != 0) {
                final = page.forward;
                break;
            }
            for (int32_t read = 0;; ++read) {
                if (!interrupted && plan.interruption != Interruption::None &&
                    pageIndex == plan.interruptPage && read == plan.interruptRead) {
                    interrupted = true;
                    batchOver = Interrupt(plan);
                    if (batchOver) break;
                }
                const int32_t answer = host.Data(buffer, plan.bufferSize);
                page.reads.push_back(answer);
                if (answer < 0) break;
                page.bytes.insert(page.bytes.end(), buffer.begin(), buffer.begin() + answer);
                ASSERT_LE(page.bytes.size(), static_cast<size_t>(plan.pageBytes))
                    << "a page longer than its side";
            }
            // Whatever was delivered is the start of one side, later than every side before.
            const int32_t side = scanhost::SideOf(page.bytes);
            if (page.bytes.size() >= 4) {
                EXPECT_GT(side, m_lastSide) << "pages in order";
                EXPECT_EQ(page.bytes, scanhost::ExpectedSide(side, static_cast<int32_t>(page.bytes.size())));
            }
            if (batchOver) break;
            if (!page.Whole()) {
                final = page.End();
                break;
            }
            EXPECT_EQ(page.bytes.size(), static_cast<size_t>(plan.pageBytes));
            m_lastSide = side;
            ++wholePages;
            final = host.EndPage();
            if (final != 0) break;
        }
        if (plan.runtimeFault) {
            EXPECT_EQ(wholePages, 0) << "the first page's processing failed";
            EXPECT_EQ(final, plan.runtimeFault->code) << "a batch cut short ends in the failure's error";
        } else if (interrupted) {
            EXPECT_LE(wholePages, plan.Sides());
            if (plan.interruption == Interruption::Cancel && final < 0 && final != PIX_ERR_NOPAGE &&
                !plan.FaultComes()) {
                EXPECT_EQ(final, PIX_ERR_CANCEL);
            }
        } else if (plan.FaultComes()) {
            EXPECT_EQ(wholePages, plan.faultSide - 1);
            EXPECT_EQ(final, plan.faultCode) << "a batch cut short ends in an error";
        } else {
            EXPECT_EQ(wholePages, plan.Sides());
            EXPECT_EQ(final, PIX_ERR_NOPAGE) << "after the last sheet";
            EXPECT_EQ(host.Get(test_tags::SCRIPT_SIDE), m_lastSide) << "no side was lost";
        }
        scanhost::g_cancelRequested = 0;
        if (m_unloaded) return;
        // Whatever the end, no scan is left behind.
        EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
        EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
    }

    void ExpectNextBatchWorks() {
        if (m_unloaded) {
            m_unloaded = false;
            m_lastSide = 0;
            StartInstance();
        }
        ASSERT_EQ(host.Set(test_tags::SCRIPT_FAULT_CODE, 0), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PIECE_DELAY, 0), 0);
        ASSERT_EQ(host.Set(test_tags::SCAN_AHEAD, 0), 0);
        ASSERT_EQ(host.Set(test_tags::SCAN_TYPE, SIMPLEX), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_PAGE_BYTES, 100), 0);
        ASSERT_EQ(host.Set(test_tags::SCRIPT_SHEETS, 1), 0);
        ASSERT_EQ(host.StartPage(), 0);
        const scanhost::Page page = host.ReadPage(4096);
        ASSERT_TRUE(page.Whole()) << page.End();
        const int32_t side = scanhost::SideOf(page.bytes);
        EXPECT_GT(side, m_lastSide);
        EXPECT_EQ(page.bytes, scanhost::ExpectedSide(side, 100));
        m_lastSide = side;
        EXPECT_EQ(host.EndPage(), 0);
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
        EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
    }

    isishost::DriverModule module{kTestDriver};
    isishost::DriverInstance driver{module};
    scanhost::Host host{driver};
    int32_t m_lastSide = 0;
    bool m_unloaded = false;
    HMODULE m_pageLibrary = nullptr;
    HMODULE m_engine = nullptr;
    // The user who answers the error boxes of a sink that cannot be opened.
    ErrorBoxUser m_user;
};

}  // namespace

TEST_F(ScanFaultRun, EveryBatchDeliversWholePagesInOrderOrEndsInAnErrorAndTheNextOneWorks) {
    const uint32_t runs = EnvironmentNumber("SCAN_FAULT_RUNS", 12);
    const uint32_t seed = EnvironmentNumber("SCAN_FAULT_SEED", 1);
    StartInstance();
    for (uint32_t run = 0; run < runs; ++run) {
        std::mt19937 random(seed + run);
        const Plan plan = MakePlan(random);
        SCOPED_TRACE(testing::Message() << "seed " << seed + run << ": " << plan.Describe());
        Configure(plan);
        RunBatch(plan);
        ForgetRuntimeFaults();
        ExpectNextBatchWorks();
        if (HasFatalFailure()) return;
    }
}
