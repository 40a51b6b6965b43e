// Seeded fault runs of the shipped driver on the virtual scanner: random stacks, modes, duplex,
// scan-ahead, read sizes and a slow host; a scanner that jams, stalls, sends a side short or
// long, or stops feeding; a host that ends the stack, clears what was scanned ahead or
// unloads the driver in the middle of a page; and a host that asks for turned pages, which the
// filter stage turns, whose runtime parts may fail; blank sides that blank-page removal drops, and
// a multifeed sheet whose question the scanner's panel answers (continue, discard or stop). In
// every run each delivered page is whole and the next side of the stack that is neither blank
// nor discarded, a batch the scanner cuts short ends in an error, no call hangs (the
// test program's time limit ends one that does), and the batches that follow work through the
// rest of the stack.
//
// SCAN_FAULT_RUNS (default 12) and SCAN_FAULT_SEED (default 1) in the environment set how many
// runs and from which seed (run n uses seed + n); for a long run by hand:
//   SCAN_FAULT_RUNS=1000 SCAN_FAULT_SEED=1 ./dev wine build/tests/model_driver_tests.exe
//   --gtest_filter='ModelScanFaultRun.*'

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

#include "environment.h"
#include "error_boxes.h"
#include "model_scan.h"
#include "pixmdln/pixmdln_standin.h"
#include "qddflt/qddflt_standin.h"

namespace {

using isishost::ImageFormat;
using modelscan::BatchSetup;
using modelscan::ScanSession;

constexpr int16_t PIX_ERR_JAM = -4426;
// Where the paper ends on a blank side and every side of the batch was blank.
constexpr int32_t ALL_SIDES_BLANK = -4739;
// A run's stack is scanned in at most this many batches.
constexpr int MOST_BATCHES = 4;

enum class Fault { None, Jam, Stall, Short, Surplus, EmptyAfter };
// The answers of the scanner's panel to the multifeed question.
enum class MultifeedAnswer { Continue = 1, Discard = 2, Stop = 3 };
enum class Interruption { None, EndStack, Clear, Unload };

constexpr uint16_t TAG_DATA_ORIENTATION = 276;
constexpr int32_t LANDSCAPE = 2;  // the host asks for each page turned a quarter clockwise
constexpr const char* PAGE_IMAGE_LIBRARY = "PIXMDLN.DLL";

// A part of the runtime that the filter stage uses, failing once in the first page's
// processing, and the code the batch then ends in.
struct RuntimeFault {
    const char* library;
    int32_t ordinal;
    int32_t code;
};
// An entry that a stand-in exports for the tests, from the copy this program loaded.
template <class Proc>
Proc StandinEntryOf(const char* library, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(library), name)));
}

constexpr RuntimeFault RUNTIME_FAULTS[] = {
    {"qddflt.dll", QddfltOrdinal::OPEN_MODULE, PIX_ERR_NOMEM},    // the sink
    {"qddflt.dll", QddfltOrdinal::START_MODULE, PIX_ERR_PARAM},   // the sink
    {"qddflt.dll", QddfltOrdinal::RUN_MODULE, PIX_ERR_TIMEOUT},   // "FROMPIXM"
    {PAGE_IMAGE_LIBRARY, PixmdlnEntry::PAGE_NEW, PIX_ERR_NOMEM},
    {PAGE_IMAGE_LIBRARY, PixmdlnEntry::PAGE_STORE_HUGE, PIX_ERR_PARAM},
    {PAGE_IMAGE_LIBRARY, PixmdlnEntry::PAGE_END, PIX_ERR_TIMEOUT},
};

// Runs an action when the scope ends.
struct ScopeExitAction {
    std::function<void()> action;
    ~ScopeExitAction() { action(); }
};

// The page as the scanner gave it, from one the host received turned a quarter: clockwise for
// a front, counter-clockwise for the back of a duplex sheet, whose scan is upside down.
isishost::ScannedPage TurnedBack(const isishost::ScannedPage& turned, bool clockwise) {
    isishost::ScannedPage page = turned;
    page.format.width = turned.format.length;
    page.format.length = turned.format.width;
    const int32_t width = page.format.width, length = page.format.length;
    const int32_t pixelBits = turned.format.bitsPerSample * turned.format.samplesPerPixel;
    const size_t turnedLine = static_cast<size_t>(turned.format.BytesPerLine());
    const size_t line = static_cast<size_t>(page.format.BytesPerLine());
    page.bytes.assign(line * static_cast<size_t>(length), 0);
    if (turned.bytes.size() < turnedLine * static_cast<size_t>(turned.format.length)) return page;
    for (int32_t y = 0; y < length; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Scanned pixel (x, y) sits at (length - 1 - y, x) of a page turned clockwise, at
            // (y, width - 1 - x) of one turned the other way.
            const int32_t column = clockwise ? length - 1 - y : y;
            const size_t from = static_cast<size_t>(clockwise ? x : width - 1 - x) * turnedLine;
            uint8_t* to = page.bytes.data() + static_cast<size_t>(y) * line;
            if (pixelBits == 1) {
                const bool set = (turned.bytes[from + static_cast<size_t>(column / 8)] >> (7 - column % 8)) & 1;
                if (set) to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80 >> (x % 8)));
            } else {
                const size_t bytes = static_cast<size_t>(pixelBits / 8);
                std::copy_n(turned.bytes.begin() + static_cast<std::ptrdiff_t>(from + static_cast<size_t>(column) * bytes),
                            bytes, to + static_cast<size_t>(x) * bytes);
            }
        }
    }
    return page;
}

int32_t Code(int32_t result) { return result < 0 ? ResultErrorNumber(result) : result; }

struct Plan {
    int32_t sheets = 1;
    bool duplex = false;
    bool scanAhead = true;
    ImageFormat format = ImageFormat::Grey;
    uint16_t readSize = 32768;
    bool slowHost = false;
    Fault fault = Fault::None;
    int32_t faultAt = 0;  // a sheet for Jam and EmptyAfter, else a side
    Interruption interruption = Interruption::None;
    int32_t interruptPage = 0;  // before this page's read of this index, in the first batch
    int32_t interruptRead = 0;
    bool turned = false;  // the host asks for turned pages: a filter stage runs
    const RuntimeFault* runtimeFault = nullptr;
    bool blankRemoval = false;
    std::vector<int32_t> blankSides;
    int32_t multifeedSheet = 0;  // 0: none
    MultifeedAnswer answer = MultifeedAnswer::Continue;

    // A blank side that blank-page removal drops. Without scan-ahead the host asks for a duplex
    // stack a sheet at a time, and both sides of a sheet are delivered, blank or not.
    bool Blank(int32_t side) const {
        return blankRemoval && (scanAhead || !duplex) &&
               std::find(blankSides.begin(), blankSides.end(), side) != blankSides.end();
    }
    // The multifeed sheet has a side to show, so the question is asked.
    bool MultifeedAsked() const {
        return multifeedSheet != 0 &&
               (!Blank(2 * multifeedSheet - 1) || (duplex && !Blank(2 * multifeedSheet)));
    }
    // A side that never reaches the host: dropped as blank, or discarded with its sheet.
    bool Gone(int32_t side) const {
        const int32_t sheet = (side + 1) / 2;
        return Blank(side) ||
               (sheet == multifeedSheet && answer == MultifeedAnswer::Discard && MultifeedAsked());
    }
    // The first side the stop question is asked on.
    int32_t StopSide() const {
        return Blank(2 * multifeedSheet - 1) ? 2 * multifeedSheet : 2 * multifeedSheet - 1;
    }
    std::string ModelSettings() const {
        std::string text;
        if (blankRemoval) text += "BlankPageRemoval=1\r\n";
        if (multifeedSheet) text += "UltrasonicDetection=1\r\nMultifeedStopScan=1\r\nMultifeedReaction=1\r\n";
        return text;
    }

    // The sides the stack gives, in the order it gives them.
    std::vector<int32_t> StackSides() const {
        std::vector<int32_t> sides;
        for (int32_t sheet = 1; sheet <= sheets; ++sheet) {
            sides.push_back(2 * sheet - 1);
            if (duplex) sides.push_back(2 * sheet);
        }
        return sides;
    }
    std::string ScannerSettings() const {
        std::ostringstream text;
        // A scanner that detects multifeeds by ultrasound and holds the sheet for the question,
        // which its panel answers.
        if (multifeedSheet)
            text << "[Device]\r\nScannerCapability0=0x1\r\nScannerCapability2=0x4\r\n"
                 << "ScannerCapability3=0x8000\r\n";
        text << "[Feeder]\r\nSheets=" << sheets << "\r\n";
        if (multifeedSheet) text << "PanelChoice=" << static_cast<int>(answer) << "\r\n";
        text << "[Fault]\r\n";
        if (multifeedSheet) text << "MultifeedAt=" << multifeedSheet << "\r\n";
        if (!blankSides.empty()) {
            text << "Blank=";
            for (size_t i = 0; i < blankSides.size(); ++i) text << (i ? "," : "") << blankSides[i];
            text << "\r\n";
        }
        switch (fault) {
            case Fault::Jam:
                text << "JamAt=" << faultAt << "\r\n";
                break;
            case Fault::Stall:
                text << "StallAt=" << faultAt << "\r\nStallMs=200\r\n";
                break;
            case Fault::Short:
                text << "ShortAt=" << faultAt << "\r\n";
                break;
            case Fault::Surplus:
                text << "SurplusAt=" << faultAt << "\r\n";
                break;
            case Fault::EmptyAfter:
                text << "EmptyAfter=" << faultAt << "\r\n";
                break;
            case Fault::None:
                break;
        }
        return text.str();
    }
    std::string Describe() const {
        std::ostringstream text;
        text << "sheets " << sheets << (duplex ? " duplex" : " simplex") << (scanAhead ? " scan-ahead" : "")
             << ", format " << static_cast<int>(format) << ", reads of " << readSize
             << (slowHost ? ", slow host" : "") << ", fault " << static_cast<int>(fault) << " at " << faultAt
             << ", interruption " << static_cast<int>(interruption) << " at page " << interruptPage
             << " read " << interruptRead << (turned ? ", turned" : "") << ", runtime fault "
             << (runtimeFault ? runtimeFault - RUNTIME_FAULTS + 1 : 0);
        if (blankRemoval) {
            text << ", blank";
            for (int32_t side : blankSides) text << " " << side;
        }
        if (multifeedSheet)
            text << ", multifeed at " << multifeedSheet << " answered " << static_cast<int>(answer);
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
    plan.format = static_cast<ImageFormat>(pick(0, 2));
    const uint16_t readSizes[] = {1000, 8192, 32768, 65535};
    plan.readSize = readSizes[pick(0, 3)];
    plan.slowHost = pick(0, 3) == 0;
    if (pick(0, 2) != 0) {
        plan.fault = static_cast<Fault>(pick(1, 5));
        const bool bySheet = plan.fault == Fault::Jam || plan.fault == Fault::EmptyAfter;
        plan.faultAt = bySheet
                           ? pick(1, plan.sheets)
                           : plan.StackSides()[pick(0, static_cast<int32_t>(plan.StackSides().size()) - 1)];
    }
    if (pick(0, 2) == 0) {
        plan.interruption = static_cast<Interruption>(pick(1, 3));
        plan.interruptPage = pick(0, static_cast<int32_t>(plan.StackSides().size()) - 1);
        plan.interruptRead = pick(0, 3);
    }
    plan.turned = pick(0, 2) == 0;
    if (plan.turned && pick(0, 2) == 0) {
        plan.runtimeFault = &RUNTIME_FAULTS[pick(0, static_cast<int32_t>(std::size(RUNTIME_FAULTS)) - 1)];
        // The runtime's failure is the run's only one, so that the first batch's end is known.
        plan.fault = Fault::None;
        plan.interruption = Interruption::None;
    }
    if (!plan.runtimeFault && pick(0, 2) == 0) {
        plan.blankRemoval = true;
        for (int32_t side : plan.StackSides()) {
            if (pick(0, 4) == 0) plan.blankSides.push_back(side);
        }
    }
    // A side sent short or long, or a feeder that empties before the multifeed sheet, would
    // make the question's outcome depend on timing; those runs have no multifeed.
    const bool sideFault = plan.fault == Fault::Short || plan.fault == Fault::Surplus;
    if (!plan.runtimeFault && !sideFault && pick(0, 2) == 0) {
        plan.multifeedSheet = pick(1, plan.sheets);
        plan.answer = static_cast<MultifeedAnswer>(pick(1, 3));
        const bool jamOnIt = plan.fault == Fault::Jam && plan.faultAt == plan.multifeedSheet;
        const bool neverFed = plan.fault == Fault::EmptyAfter && plan.faultAt < plan.multifeedSheet;
        if (jamOnIt || neverFed) plan.multifeedSheet = 0;
    }
    return plan;
}

struct BatchResult {
    std::vector<int32_t> sides;  // of the whole pages
    int32_t end = 0;
    bool interrupted = false;
};

// The last sheet the scanner fed, from its journal; 0 when none.
int32_t LastFedSheet(ScanSession& session) {
    int32_t last = 0;
    for (const std::string& line : session.Scanner().JournalLines("is772ztp TMStartScan sheet=")) {
        int sheet = 0, fed = 0, part = 0, result = -1;
        if (std::sscanf(line.c_str(), "is772ztp TMStartScan sheet=%d side=%d part=%d %d", &sheet, &fed, &part,
                        &result) == 4 &&
            result == 0)
            last = sheet;
    }
    return last;
}

class ModelScanFaultRun : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        // Held here, the page-image library keeps the failure asked of it until the batch that
        // loads it meets it.
        m_pageLibrary = LoadLibraryA(PAGE_IMAGE_LIBRARY);
        ASSERT_NE(m_pageLibrary, nullptr);
    }
    void TearDown() override { FreeLibrary(m_pageLibrary); }

    HMODULE m_pageLibrary = nullptr;
    // The user who answers the error boxes of a sink that cannot be opened.
    ErrorBoxUser m_user;

    // One batch; interrupts where the plan says when `interrupt` is set.
    BatchResult RunBatch(ScanSession& session, const Plan& plan, bool interrupt) {
        BatchResult batch;
        isishost::DriverInstance& driver = session.Driver();
        std::vector<uint8_t> buffer(plan.readSize);
        const int32_t sides = 2 * plan.sheets;
        for (int32_t pageIndex = 0; pageIndex <= sides; ++pageIndex) {
            session.Pipe().Reset();
            batch.end = Code(driver.Send(PIX_DRV_SPAGE, 0, 0));
            if (batch.end != 0) return batch;
            batch.end = Code(driver.Send(PIX_DRV_FORWARD, 0, 0));
            if (batch.end != 0) return batch;
            isishost::ScannedPage page;
            bool ended = false;  // by the host's end of the stack after the page's last data
            for (int32_t read = 0;; ++read) {
                if (interrupt && plan.interruption != Interruption::None && pageIndex == plan.interruptPage &&
                    read == plan.interruptRead) {
                    interrupt = false;
                    // After the page's last data the end of the stack only ends the page.
                    const bool complete = page.bytes.size() == modelscan::PageBytes(session.Pipe().Format());
                    Interrupt(session, plan);
                    if (!complete || plan.interruption != Interruption::EndStack) {
                        batch.interrupted = true;
                        return batch;
                    }
                    ended = true;
                    break;
                }
                const int32_t answer = Code(driver.Send(PIX_DRV_DATA, plan.readSize, ValueOf(buffer.data())));
                if (answer == PIX_ERR_ENDZONE) break;
                if (answer < 0) {
                    batch.end = answer;
                    return batch;
                }
                page.bytes.insert(page.bytes.end(), buffer.begin(), buffer.begin() + answer);
                if (plan.slowHost) Sleep(1);
            }
            page.format = session.Pipe().Format();
            EXPECT_EQ(page.bytes.size(), modelscan::PageBytes(page.format)) << "a page that is not whole";
            // Every batch begins with a sheet's front; in duplex its back follows.
            const bool back = plan.duplex && pageIndex % 2 == 1;
            batch.sides.push_back(modelscan::SideOf(plan.turned ? TurnedBack(page, !back) : page, sides));
            if (!ended) {
                driver.Send(PIX_DRV_EZONE, 0, 0);
                driver.Send(PIX_DRV_EPAGE, 0, 0);
                batch.end = Code(driver.Send(PIX_DRV_ESTACK, 0, 0));
                if (batch.end != 0) return batch;
            }
            if (plan.slowHost) Sleep(30);
        }
        ADD_FAILURE() << "more pages than the stack has sides";
        return batch;
    }

    void Interrupt(ScanSession& session, const Plan& plan) {
        switch (plan.interruption) {
            case Interruption::EndStack:
                EXPECT_EQ(Code(session.Driver().Send(PIX_DRV_ESTACK, 0, 0)), 0);
                break;
            case Interruption::Clear:
                EXPECT_GE(Code(session.Driver().Send(PIX_DRV_SCANAHEADCLEAR, 0, 0)), 0);
                break;
            case Interruption::Unload:
                EXPECT_EQ(session.Unload(), 0);
                // The host loads the driver again; the scanner's libraries load afresh with it,
                // and the operator puts the stack back.
                ASSERT_EQ(session.Reload(), 0);
                Configure(session, plan);
                break;
            case Interruption::None:
                break;
        }
    }

    void Configure(ScanSession& session, const Plan& plan) {
        ASSERT_EQ(session.Configure(Setup(plan)), 0);
        if (plan.turned) {
            ASSERT_EQ(session.Driver().SetLong(TAG_DATA_ORIENTATION, 0, LANDSCAPE), 0);
        }
    }

    static BatchSetup Setup(const Plan& plan) {
        BatchSetup setup;
        setup.modelSettings = plan.ModelSettings();
        setup.format = plan.format;
        setup.duplex = plan.duplex;
        setup.scanAhead = plan.scanAhead;
        return setup;
    }

    // The batches of one run, until the stack is done; checks each.
    void Run(const Plan& plan) {
        ScanSession session(module, plan.ScannerSettings());
        ASSERT_TRUE(session.Loaded());
        Configure(session, plan);
        if (HasFatalFailure()) return;
        if (plan.runtimeFault) {
            StandinEntryOf<StandinFailNextProc>(plan.runtimeFault->library, STANDIN_FAIL_NEXT)(
                plan.runtimeFault->ordinal, plan.runtimeFault->code);
        }
        // A failure asked for and not met is not left for the next run.
        const auto forget = [] {
            for (const char* library : {"qddflt.dll", PAGE_IMAGE_LIBRARY}) {
                StandinEntryOf<StandinResetProc>(library, STANDIN_RESET)();
            }
        };
        ScopeExitAction forgetFaults{forget};
        const std::vector<int32_t> stack = plan.StackSides();
        // Where in the stack the next side comes from; sides before it were delivered or lost to
        // an interruption or a fault.
        size_t next = 0;
        bool jamPending = plan.fault == Fault::Jam;
        const int32_t jammedSide = 2 * plan.faultAt - 1;
        const auto indexOf = [&stack](int32_t side) {
            return static_cast<size_t>(std::find(stack.begin(), stack.end(), side) - stack.begin());
        };
        // The next side the host can get, from `from` on and at most `limit`: blank and
        // discarded sides are passed over.
        const auto nextDelivered = [&](size_t from, size_t limit) {
            while (from < limit && from < stack.size() && plan.Gone(stack[from])) ++from;
            return from;
        };
        bool stopPending = plan.MultifeedAsked() && plan.answer == MultifeedAnswer::Stop;
        const size_t stopIndex = indexOf(plan.StopSide());
        for (int batchNumber = 0; batchNumber < MOST_BATCHES; ++batchNumber) {
            SCOPED_TRACE(testing::Message() << "batch " << batchNumber + 1);
            const BatchResult batch = RunBatch(session, plan, batchNumber == 0);
            if (HasFatalFailure()) return;
            const size_t first = next;

            // Every page is a side of the stack after the ones before it; without an
            // interruption, exactly the next one.
            for (int32_t side : batch.sides) {
                // Blank sides look alike: one that is delivered is taken for the next side
                // when that is a blank one.
                const auto listedBlank = [&plan](int32_t s) {
                    return std::find(plan.blankSides.begin(), plan.blankSides.end(), s) != plan.blankSides.end();
                };
                if (side == 0 && next < stack.size() && listedBlank(stack[next]) && !plan.Blank(stack[next])) {
                    side = stack[next];
                }
                ASSERT_NE(side, 0) << "a page that shows no side of the stack";
                const size_t position = indexOf(side);
                ASSERT_TRUE(position < stack.size() && position >= next)
                    << "side " << side << " out of order\n"
                    << session.Scanner().JournalText();
                ASSERT_FALSE(plan.Gone(side)) << "side " << side << " should have been dropped";
                if (!batch.interrupted) {
                    next = nextDelivered(next, stack.size());
                    EXPECT_EQ(position, next) << "side " << stack[next] << " was lost";
                }
                next = position + 1;
            }
            if (batch.interrupted && plan.interruption == Interruption::Unload) {
                // The scanner's libraries load afresh with the driver, and the operator puts the
                // stack back.
                next = 0;
                jamPending = plan.fault == Fault::Jam;
                stopPending = plan.MultifeedAsked() && plan.answer == MultifeedAnswer::Stop;
                continue;
            }
            // The sheets the scanner fed for a batch that was broken off or failed are gone with
            // it, both their sides; the next batch goes on after them.
            const auto passOverFed = [&] {
                next = std::max(next, static_cast<size_t>(LastFedSheet(session)) * (plan.duplex ? 2 : 1));
            };
            // A question on a sheet fed before the interruption may or may not have been answered.
            const auto passOverAsked = [&] {
                if (stopPending && static_cast<int32_t>(next) > static_cast<int32_t>(stopIndex))
                    stopPending = false;
            };
            if (batch.interrupted) {
                passOverFed();
                passOverAsked();
                continue;
            }
            if (plan.runtimeFault && batchNumber == 0) {
                EXPECT_TRUE(batch.sides.empty()) << "the first page's processing failed";
                EXPECT_EQ(batch.end, plan.runtimeFault->code) << "a batch cut short ends in the failure's error";
                passOverFed();
                continue;
            }
            // The jam or the stop that comes first in the stack ends this batch.
            const bool jamFirst = jamPending && indexOf(jammedSide) >= first &&
                                  !(stopPending && stopIndex >= first && stopIndex < indexOf(jammedSide));
            if (jamFirst) {
                EXPECT_EQ(batch.end, PIX_ERR_JAM) << "a jam must end the batch in an error";
                EXPECT_EQ(nextDelivered(next, indexOf(jammedSide)), indexOf(jammedSide))
                    << "the pages before the jam";
                jamPending = false;
                passOverFed();
                passOverAsked();
                continue;
            }
            if (stopPending && stopIndex >= first) {
                EXPECT_EQ(batch.end, PIX_ERR_CANCEL) << "the multifeed's stop must end the batch\n"
                                                     << session.Scanner().JournalText();
                EXPECT_EQ(nextDelivered(next, stopIndex), stopIndex) << "the pages before the multifeed";
                stopPending = false;
                passOverFed();
                continue;
            }
            // Paper that ends on a blank side after nothing but blank sides of the scanner's job
            // ends the batch so. Without scan-ahead every page the host asks for is a job of its
            // own, so pages may come before it.
            if (batch.end == ALL_SIDES_BLANK && plan.scanAhead) {
                EXPECT_TRUE(batch.sides.empty()) << "a batch that delivered pages was all blank";
            }
            if (batch.end == PIX_ERR_NOPAGE || batch.end == ALL_SIDES_BLANK) {
                if (plan.fault == Fault::EmptyAfter) {
                    const size_t fed = static_cast<size_t>(plan.faultAt) * (plan.duplex ? 2 : 1);
                    const size_t expected = std::max(first, std::min(fed, stack.size()));
                    EXPECT_EQ(nextDelivered(next, expected), expected)
                        << "sides of the sheets that fed were lost";
                } else {
                    EXPECT_EQ(nextDelivered(next, stack.size()), stack.size())
                        << "no page after the last sheet, yet sides were not delivered";
                }
                // Asked again, the empty feeder still has nothing.
                isishost::ScannedPage page;
                isishost::BatchReader reader(session.Driver(), session.Pipe(), plan.readSize);
                EXPECT_EQ(reader.NextPage(page), PIX_ERR_NOPAGE);
                return;
            }
            // A side the scanner sent short or long may end its batch in an error, after the
            // whole pages before it.
            const bool mayFail = plan.fault == Fault::Short || plan.fault == Fault::Surplus;
            EXPECT_TRUE(mayFail && nextDelivered(next, indexOf(plan.faultAt)) == indexOf(plan.faultAt))
                << "the batch ended in " << batch.end << "\n"
                << session.Scanner().JournalText();
            if (HasFailure()) return;
            passOverFed();
        }
        ADD_FAILURE() << "the stack is not done after " << MOST_BATCHES << " batches\n"
                      << session.Scanner().JournalText();
    }
};

}  // namespace

TEST_F(ModelScanFaultRun, EveryBatchDeliversWholePagesInOrderOrEndsInAnErrorAndTheNextOneGoesOn) {
    const uint32_t runs = EnvironmentNumber("SCAN_FAULT_RUNS", 12);
    const uint32_t seed = EnvironmentNumber("SCAN_FAULT_SEED", 1);
    for (uint32_t run = 0; run < runs; ++run) {
        std::mt19937 random(seed + run);
        const Plan plan = MakePlan(random);
        SCOPED_TRACE(testing::Message() << "seed " << seed + run << ": " << plan.Describe());
        Run(plan);
        if (HasFatalFailure()) return;
    }
}
