// The filter thread through PixMain, on the test driver's scripted scanner: when a batch runs
// one, what the host then receives of a page (turned, cleaned by the engine or as scanned, its
// tags in their places, its barcodes), batch separators, and failures of the runtime's parts,
// each of which ends the batch with its own error and never in a hang or a false success.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "error_boxes.h"
#include "image_engine/image_engine_standin.h"
#include "pixmdln/pixmdln_standin.h"
#include "platform/image_engine.h"
#include "scan_host.h"

using namespace image_engine;
using scanhost::ExpectedSide;
using scanhost::Page;

namespace {

constexpr int32_t BITONAL_BITS = 1;
constexpr int32_t GREY_BITS = 8;
constexpr int32_t GROUP_4 = 4;
constexpr uint16_t TAG_SCAN_TYPE = 1300;
constexpr uint16_t TAG_COMPRESSION = 259;
constexpr const char* FILTER_TEXT = "Noise=1";

// The host's end of the driver's chain: every message the driver passes down, in order.
class RecordingPipe {
public:
    struct Message {
        uint16_t message;
        int32_t tag;    // tag messages: the id; data: the byte count
        int32_t value;  // a long tag's value, a rational's numerator
        std::string text;
    };

    RecordingPipe() : m_row{&RecordingPipe::Receive, 0, this, 0} {}
    const ChainEntry& Row() const { return m_row; }
    std::vector<Message> messages;

    // The values the long tag was set to, in order.
    std::vector<int32_t> Values(uint16_t tag) const {
        std::vector<int32_t> values;
        for (const Message& m : messages) {
            if (m.message == PIX_TAG_SET_LONG && m.tag == tag) values.push_back(m.value);
        }
        return values;
    }
    // Where the first message that matches is; messages.size() for none.
    size_t IndexOf(const std::function<bool(const Message&)>& match) const {
        return static_cast<size_t>(std::find_if(messages.begin(), messages.end(), match) - messages.begin());
    }
    size_t LastData() const {
        for (size_t i = messages.size(); i > 0; --i) {
            if (messages[i - 1].message == PIX_DRV_DATA) return i - 1;
        }
        return messages.size();
    }

private:
    static int32_t ISISAPI Receive(void* self, uint32_t message, int32_t lParam1, int32_t lParam2) {
        auto* pipe = static_cast<RecordingPipe*>(self);
        Message m{static_cast<uint16_t>(message), static_cast<uint16_t>(lParam1), 0, {}};
        switch (m.message) {
            case PIX_TAG_SET_LONG:
                m.value = lParam2;
                break;
            case PIX_TAG_SET_RATIONAL:
                m.value = *PointerOf<const int32_t>(lParam2);
                break;
            case PIX_TAG_SET_ASCII:
                m.text = PointerOf<const char>(lParam2);
                break;
            case PIX_DRV_DATA:
                m.tag = lParam1 & 0xFFFF;
                break;
            default:
                break;
        }
        pipe->messages.push_back(m);
        return 0;
    }

    ChainEntry m_row;
};

bool IsLong(const RecordingPipe::Message& m, uint16_t tag, int32_t value) {
    return m.message == PIX_TAG_SET_LONG && m.tag == tag && m.value == value;
}

// The calls the engine received since its last reset.
std::vector<EngineCall> EngineCalls() {
    const int32_t count = StandinEntry<StandinCallCountProc>(IMAGE_ENGINE_FILE, STANDIN_CALL_COUNT)();
    const auto get = StandinEntry<EngineGetCallProc>(IMAGE_ENGINE_FILE, STANDIN_GET_CALL);
    std::vector<EngineCall> calls(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) get(i, &calls[static_cast<size_t>(i)]);
    return calls;
}
std::vector<EngineCall> EngineCallsOf(const GUID& id, int32_t place) {
    std::vector<EngineCall> found;
    for (const EngineCall& call : EngineCalls()) {
        if (IsEqualGUID(call.id, id) && call.place == place) found.push_back(call);
    }
    return found;
}

// The messages a runtime module of that name received with that message and first parameter.
std::vector<int32_t> ModuleMessages(const char* module, uint32_t message, int32_t lParam1) {
    std::vector<int32_t> values;
    for (const QddfltCall& call : QddfltCalls()) {
        if (call.ordinal == QddfltOrdinal::MODULE_MESSAGE && _stricmp(call.name, module) == 0 &&
            call.message == message && call.lParam1 == lParam1) {
            values.push_back(call.lParam2);
        }
    }
    return values;
}
// The driver played a page out through "FROMPIXM" itself: only it tells the player how to play.
bool PlayedAsScanned() {
    constexpr uint32_t PLAY_OPTIONS = 0x7654;
    constexpr int32_t PLAY_OPTIONS_KEY = 0x3210;
    return !ModuleMessages("FROMPIXM", PLAY_OPTIONS, PLAY_OPTIONS_KEY).empty();
}

class FilterThreadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        // The engine's copy that COM loads for this program, kept loaded to read its records.
        m_engine = LoadLibraryA(IMAGE_ENGINE_FILE);
        ASSERT_NE(m_engine, nullptr);
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        ResetQddflt();
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&pipe.Row()), 0), 0);
    }
    void TearDown() override {
        driver.Unload();
        if (m_engine) FreeLibrary(m_engine);
    }

    void Set(uint16_t tag, int32_t value) { ASSERT_EQ(host.Set(tag, value), 0) << tag; }
    void SetText(uint16_t tag, const char* text) { ASSERT_EQ(driver.SetAscii(tag, text), 0) << tag; }
    void Load(int32_t sheets, int32_t pageBytes = 10000) {
        Set(test_tags::SCRIPT_SHEETS, sheets);
        Set(test_tags::SCRIPT_PAGE_BYTES, pageBytes);
    }
    // Grey as the scanner gives it, white as zero: no layer changes its bytes.
    void Grey() { Set(test_tags::BITS_PER_SAMPLE, GREY_BITS); }
    void Fault(int32_t side, int32_t step, int32_t code) {
        Set(test_tags::SCRIPT_FAULT_SIDE, side);
        Set(test_tags::SCRIPT_FAULT_STEP, step);
        Set(test_tags::SCRIPT_FAULT_CODE, code);
    }

    // One page as a host takes it, read in one request of its size, so that what the host is
    // told during its data requests comes in the order the driver queued it: pagePipe keeps
    // what the host's pipe got from the start page to the page's end.
    Page ScanPage(int32_t bytes) {
        pipe.messages.clear();
        EXPECT_EQ(host.StartPage(), 0);
        Page page = host.ReadPage(static_cast<uint16_t>(bytes));
        EXPECT_TRUE(page.Whole()) << "ended with " << page.End();
        pagePipe = pipe;
        EXPECT_EQ(host.EndPage(), 0);
        return page;
    }

    // One page as a host takes it; the page's data.
    Page ReadWholePage(uint16_t bufferSize = 4096) {
        EXPECT_EQ(host.StartPage(), 0);
        Page page = host.ReadPage(bufferSize);
        EXPECT_TRUE(page.Whole()) << "ended with " << page.End();
        EXPECT_EQ(host.EndPage(), 0);
        return page;
    }

    // The batch is over, and the next one works without the filter stage.
    void ExpectNextBatchWorks() {
        EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
        EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
        for (uint16_t tag : {test_tags::DATA_ORIENTATION}) Set(tag, 1);
        for (uint16_t tag : {test_tags::FILTER_ENABLED, test_tags::BARCODE_ENABLED, test_tags::PATCHCODE_ENABLED,
                             test_tags::BLACK_BORDER_REMOVAL, test_tags::DESKEW}) {
            Set(tag, 0);
        }
        Set(test_tags::SCRIPT_FAULT_CODE, 0);
        Load(1, 100);
        const int32_t side = host.Get(test_tags::SCRIPT_SIDE) + 1;
        const Page page = ReadWholePage();
        EXPECT_EQ(page.bytes, ExpectedSide(side, 100));
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    }

    RecordingPipe pipe;
    RecordingPipe pagePipe;
    isishost::DriverModule module{kTestDriver};
    isishost::DriverInstance driver{module};
    scanhost::Host host{driver};
    HMODULE m_engine = nullptr;
};

std::string PipeText(isishost::DriverInstance& driver) {
    std::string text;
    EXPECT_EQ(driver.GetAscii(test_tags::FILTER_PIPE, text), 0);
    return text;
}

}  // namespace

TEST_F(FilterThreadTest, TheFilterPipeFollowsTheProcessingTheTurnAndTheCompression) {
    const struct {
        uint16_t processing;  // 0: none
        int32_t dataOrientation, compression, pipeMode, orientationMode;
        const char* pipe;
    } cases[] = {
        {0, 1, 1, 1, 1, ""},
        {0, 2, GROUP_4, 1, 1, "PIXROT"},
        {0, 2, 1, 1, 1, "PIXROT,1"},
        {0, 3, 1, 1, 1, "PIXROT,1"},
        {0, 2, 1, 1, 0, ""},  // orientations not handled: no turn
        {test_tags::DESKEW, 1, GROUP_4, 1, 1, "G42RUN|RUN2RAS|PIXIP"},
        {test_tags::FILTER_ENABLED, 2, GROUP_4, 1, 1, "PIXROT,1|PIXIP"},
        {test_tags::FILTER_ENABLED, 2, 1, 1, 0, "PIXIP"},
        {test_tags::BARCODE_ENABLED, 1, 1, 1, 1, "PIXIP"},
        {test_tags::PATCHCODE_ENABLED, 1, 1, 1, 1, "PIXIP"},
        {test_tags::BLACK_BORDER_REMOVAL, 1, 1, 1, 1, "PIXIP"},
        {test_tags::FILTER_ENABLED, 2, GROUP_4, 2, 1, "fake pipe"},
        {0, 2, 1, 2, 1, "PIXROT,1"},
    };
    Set(test_tags::GROUP4_OFFERED, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.processing << " " << c.dataOrientation << " " << c.compression << " "
                                        << c.pipeMode << " " << c.orientationMode);
        if (c.processing) Set(c.processing, 1);
        Set(test_tags::DATA_ORIENTATION, c.dataOrientation);
        Set(test_tags::COMPRESSION, c.compression);
        Set(test_tags::PIPE_MODE, c.pipeMode);
        Set(test_tags::ORIENTATION_MODE, c.orientationMode);
        EXPECT_EQ(PipeText(driver), c.pipe);
        if (c.processing) Set(c.processing, 0);
    }
}

TEST_F(FilterThreadTest, TheHostReadsTheFilterOutputWithAPipeAndTheScanQueueWithout) {
    Grey();
    Load(1);
    ASSERT_EQ(host.StartPage(), 0);
    EXPECT_EQ(host.Get(test_tags::APP_QUEUE), test_tags::APP_QUEUE_SCAN);
    Page page = host.ReadPage(4096);
    EXPECT_EQ(page.bytes, ExpectedSide(1, 10000));
    EXPECT_EQ(host.EndPage(), 0);
    EXPECT_FALSE(PlayedAsScanned());

    // A grey page with the filters on but no deskew is played out as it was scanned.
    Set(test_tags::FILTER_ENABLED, 1);
    Load(1);
    ASSERT_EQ(host.StartPage(), 0);
    EXPECT_EQ(host.Get(test_tags::APP_QUEUE), test_tags::APP_QUEUE_FILTER_OUTPUT);
    page = host.ReadPage(4096);
    ASSERT_TRUE(page.Whole()) << page.End();
    EXPECT_EQ(page.bytes, ExpectedSide(2, 10000));
    EXPECT_EQ(page.reads, (std::vector<int32_t>{4096, 4096, 1808, PIX_ERR_ENDZONE}));
    EXPECT_EQ(host.EndPage(), 0);
    EXPECT_TRUE(PlayedAsScanned());
    EXPECT_TRUE(EngineCallsOf(CLSID_EngineChain, EnginePlace::CHAIN_RUN).empty());
    EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
}

// Grey, 3 pixels by 2 lines: 01 00 00 / 00 9F A6 (the scripted scanner's first side: its
// number in four bytes, then 131 + 7i: 0x9F, 0xA6). A quarter turn clockwise makes it 2 pixels
// by 3 lines, the old last line becoming the first column: 00 01 / 9F 00 / A6 00.
TEST_F(FilterThreadTest, APageTurnedByItsOrientationArrivesTurned) {
    Grey();
    Set(test_tags::IMAGE_WIDTH, 3);
    Set(test_tags::IMAGE_LENGTH, 2);
    Set(test_tags::DATA_ORIENTATION, 2);
    Load(1, 6);
    const Page page = ScanPage(6);
    EXPECT_EQ(page.bytes, (std::vector<uint8_t>{0x00, 0x01, 0x9F, 0x00, 0xA6, 0x00}));
    EXPECT_EQ(pagePipe.Values(256), std::vector<int32_t>{2});
    EXPECT_EQ(pagePipe.Values(257), std::vector<int32_t>{3});
    EXPECT_TRUE(PlayedAsScanned());
}

// The page's format decides which chain cleans it: bitonal pages take the filters of the
// filter text with deskew and border removal, other pages deskew and border removal alone.
TEST_F(FilterThreadTest, APageGoesThroughTheChainOfItsKind) {
    const struct {
        bool grey;
        uint16_t processing;
        bool engine;      // else played out as scanned
        bool filterText;  // the run's chain has the filter text
    } cases[] = {
        {false, test_tags::FILTER_ENABLED, true, true},
        {true, test_tags::FILTER_ENABLED, false, false},
        {true, test_tags::DESKEW, true, false},
        {false, test_tags::DESKEW, true, true},
    };
    int32_t side = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.grey ? "grey " : "bitonal ") << c.processing);
        Set(test_tags::BITS_PER_SAMPLE, c.grey ? GREY_BITS : BITONAL_BITS);
        // The filter text is there in every case; only the bitonal chain takes it.
        Set(test_tags::FILTER_ENABLED, 1);
        SetText(test_tags::FILTER_PARAMETERS, FILTER_TEXT);
        if (c.processing == test_tags::DESKEW) Set(test_tags::DESKEW, 1);
        if (c.processing != test_tags::FILTER_ENABLED && c.processing != test_tags::DESKEW) FAIL();
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        ResetQddflt();
        Load(1, 3000);
        const Page page = ReadWholePage();
        EXPECT_EQ(page.bytes, ExpectedSide(++side, 3000));
        const std::vector<EngineCall> runs = EngineCallsOf(CLSID_EngineChain, EnginePlace::CHAIN_RUN);
        EXPECT_EQ(runs.size(), c.engine ? 1u : 0u);
        EXPECT_EQ(PlayedAsScanned(), !c.engine);
        if (c.engine && !runs.empty()) {
            // The run's chain was loaded with the settings of the batch's chain for the page.
            bool loadedWithFilterText = false;
            for (const EngineCall& load : EngineCallsOf(CLSID_EngineChain, EnginePlace::CHAIN_LOAD_SETTINGS)) {
                if (load.object == runs[0].object) loadedWithFilterText = std::string(load.text).find(FILTER_TEXT) != std::string::npos;
            }
            EXPECT_EQ(loadedWithFilterText, c.filterText);
        }
        EXPECT_EQ(!EngineCallsOf(CLSID_DeskewStep, EnginePlace::DESKEW_ENABLED).empty(), c.processing == test_tags::DESKEW);
        Set(test_tags::DESKEW, 0);
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    }
}

// Tags before a page's window start: without a filter stage the host gets them before the page;
// the filter stage drops the scan type and gives the others after the page's data.
TEST_F(FilterThreadTest, TagsBeforeAPageComeAfterItsDataAndTheScanTypeNever) {
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered);
        Grey();
        Set(test_tags::FILTER_ENABLED, filtered ? 1 : 0);
        Set(test_tags::SCRIPT_STRAY, test_tags::STRAY_TAGS_BEFORE_PAGE);
        Load(1, 3000);
        ScanPage(3000);
        const size_t early = pagePipe.IndexOf(
            [](const RecordingPipe::Message& m) { return IsLong(m, test_tags::STEPPED, test_tags::STRAY_STEPPED); });
        ASSERT_LT(early, pagePipe.messages.size());
        EXPECT_EQ(early > pagePipe.LastData(), filtered);
        EXPECT_EQ(pagePipe.Values(TAG_SCAN_TYPE).empty(), filtered);
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    }
}

TEST_F(FilterThreadTest, ABarcodeReadyOfTheScanSideReachesTheHostAfterThePagesData) {
    Grey();
    Set(test_tags::FILTER_ENABLED, 1);
    Set(test_tags::SCRIPT_STRAY, test_tags::STRAY_BARCODE_READY);
    Load(1, 3000);
    ScanPage(3000);
    const size_t ready =
        pagePipe.IndexOf([](const RecordingPipe::Message& m) { return m.message == PIX_DRV_BARDATAREADY; });
    ASSERT_LT(ready, pagePipe.messages.size()) << "the notice was lost";
    EXPECT_GT(ready, pagePipe.LastData());
}

TEST_F(FilterThreadTest, ExtentsBetweenTheDataGiveWayToThoseOfThePageImage) {
    Grey();
    Set(test_tags::FILTER_ENABLED, 1);
    Set(test_tags::IMAGE_WIDTH, 100);
    Set(test_tags::IMAGE_LENGTH, 30);
    Set(test_tags::SCRIPT_PIECE_BYTES, 1000);
    Set(test_tags::SCRIPT_STRAY, test_tags::STRAY_EXTENTS_IN_DATA);
    Load(1, 3000);
    const Page page = ScanPage(3000);
    EXPECT_EQ(page.bytes, ExpectedSide(1, 3000));
    EXPECT_EQ(pagePipe.Values(256), std::vector<int32_t>{100});
    EXPECT_EQ(pagePipe.Values(257), std::vector<int32_t>{30});
}

TEST_F(FilterThreadTest, TheUncompressedMarkMakesThePlayerGiveUncompressedData) {
    const struct {
        int32_t stray;
        int32_t played;  // the compression "FROMPIXM" is told
    } cases[] = {
        {test_tags::STRAY_COMPRESSED, test_tags::STRAY_COMPRESSION},
        {test_tags::STRAY_UNCOMPRESSED_MARK, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stray);
        Grey();
        Set(test_tags::FILTER_ENABLED, 1);
        Set(test_tags::SCRIPT_STRAY, c.stray);
        ResetQddflt();
        Load(1, 3000);
        ReadWholePage();
        EXPECT_EQ(ModuleMessages("FROMPIXM", PIX_TAG_SET_LONG, TAG_COMPRESSION), std::vector<int32_t>{c.played});
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    }
}

// A separator sheet becomes a page of its own: its window start, after data an empty page
// marked by the filter stage, the tags held for it, the separator mark, and the separator
// error. The host meets the window start at its start page, the empty page at its forward and
// the rest at its first data request, which answers the error.
TEST_F(FilterThreadTest, ABatchSeparatorGivesAPageOfItsOwnBeforeAndAfterData) {
    const struct {
        int32_t step;
        std::vector<std::string> told;  // what the host's pipe got from the page
    } cases[] = {
        {test_tags::STEP_FIRST_DATA, {"1448=1", "forward"}},
        {test_tags::STEP_LATER_DATA, {"30785=0", "forward", "1448=1"}},
    };
    int32_t side = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Grey();
        Set(test_tags::FILTER_ENABLED, 1);
        Set(test_tags::SCRIPT_PIECE_BYTES, 1000);
        Load(2, 3000);
        Fault(side + 1, c.step, PIX_ERR_BATCHSEP);
        pipe.messages.clear();
        ASSERT_EQ(host.StartPage(), 0);
        const Page page = host.ReadPage(4096);
        EXPECT_EQ(page.reads, std::vector<int32_t>{PIX_ERR_BATCHSEP}) << "the separator sheet's data is no page";
        std::vector<std::string> told;
        for (const RecordingPipe::Message& m : pipe.messages) {
            told.push_back(m.message == PIX_DRV_FORWARD ? "forward"
                                                        : std::to_string(m.tag) + "=" + std::to_string(m.value));
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(host.EndPage(), 0);
        ++side;
        // The next sheet is a page again.
        Set(test_tags::SCRIPT_PIECE_BYTES, 8192);
        const Page next = ReadWholePage();
        EXPECT_EQ(next.bytes, ExpectedSide(++side, 3000));
        EXPECT_EQ(host.StartPage(), PIX_ERR_NOPAGE);
    }
}

TEST_F(FilterThreadTest, PatchCodesAndBarcodesComeAsTagsAfterTheDataEachWithABarcodeReady) {
    const auto script = StandinEntry<StandinScriptResultsProc>(IMAGE_ENGINE_FILE, STANDIN_SCRIPT_RESULTS);
    script(ENGINE_KIND_BARCODE, 1, "0x120;ABC-123;10,20,30,40");
    script(ENGINE_KIND_PATCHCODE, 1, "T");
    Set(test_tags::BARCODE_ENABLED, 1);
    SetText(test_tags::BARCODE_PARAMETERS, "Types=All");
    Set(test_tags::PATCHCODE_ENABLED, 1);
    Load(1, 3000);
    const Page page = ScanPage(3000);
    EXPECT_EQ(page.bytes, ExpectedSide(1, 3000)) << "recognition leaves the page as it is";

    // What came after the data, as the host was told it.
    std::vector<std::string> told;
    for (size_t i = pagePipe.LastData() + 1; i < pagePipe.messages.size(); ++i) {
        const RecordingPipe::Message& m = pagePipe.messages[i];
        if (m.message == PIX_TAG_SET_LONG && m.tag >= 1730 && m.tag <= 1735) {
            told.push_back(std::to_string(m.tag) + "=" + std::to_string(m.value));
        } else if (m.message == PIX_TAG_SET_ASCII && m.tag == 1735) {
            told.push_back("1735=" + m.text);
        } else if (m.message == PIX_DRV_BARDATAREADY) {
            told.push_back("ready");
        }
    }
    EXPECT_EQ(told, (std::vector<std::string>{"1730=1", "1735=ABC-123", "1731=10", "1732=20", "1733=30", "1734=40",
                                              "ready", "1731=0", "1732=0", "1734=0", "1733=0", "1730=11",
                                              "1735=PATCHT", "ready"}));
}

// The filter stage holds a page image for every page: a page without data has none to play,
// and the batch ends in a software error (without the stage the host gets an empty page).
TEST_F(FilterThreadTest, APageWithoutDataEndsTheBatchInASoftwareError) {
    Grey();
    Set(test_tags::FILTER_ENABLED, 1);
    Load(1, 0);
    EXPECT_EQ(host.StartPage(), PIX_ERR_SOFTWARE);
    ExpectNextBatchWorks();
}

TEST_F(FilterThreadTest, AnEngineFailureGivesTheHostASoftwareErrorAtThatPageAndEndsTheBatch) {
    Set(test_tags::DESKEW, 1);
    Set(test_tags::SCAN_AHEAD, 1);
    Load(3, 3000);
    // The first page's run fails; the sheets fed after it are not delivered.
    StandinEntry<StandinFailCallProc>(IMAGE_ENGINE_FILE, STANDIN_FAIL_CALL)(&CLSID_EngineChain,
                                                                          EnginePlace::CHAIN_RUN, E_FAIL);
    EXPECT_EQ(host.StartPage(), PIX_ERR_SOFTWARE);
    Set(test_tags::SCAN_AHEAD, 0);
    ExpectNextBatchWorks();
}

// The runtime's parts fail: the sink that cannot be opened or started (the user is shown why),
// the page-image library, the read loop. Each ends the batch with its own code.
TEST_F(FilterThreadTest, AFailureOfTheRuntimeEndsTheBatchWithItsCode) {
    // The driver loads the page-image library for each batch; held here, it keeps the failures
    // asked of it between batches.
    const HMODULE pageLibrary = LoadLibraryA("PIXMDLN.DLL");
    ASSERT_NE(pageLibrary, nullptr);
    const struct {
        const char* library;
        int32_t ordinal;
        int32_t code;
        bool shown;
    } cases[] = {
        {"qddflt.dll", QddfltOrdinal::OPEN_MODULE, PIX_ERR_NOMEM, true},
        {"qddflt.dll", QddfltOrdinal::START_MODULE, PIX_ERR_PARAM, true},
        {"qddflt.dll", QddfltOrdinal::RUN_MODULE, PIX_ERR_TIMEOUT, false},
        {"PIXMDLN.DLL", PixmdlnEntry::PAGE_NEW, PIX_ERR_NOMEM, false},
        {"PIXMDLN.DLL", PixmdlnEntry::PAGE_STORE_HUGE, PIX_ERR_PARAM, false},
        {"PIXMDLN.DLL", PixmdlnEntry::PAGE_END, PIX_ERR_TIMEOUT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.library << " " << c.ordinal);
        ErrorBoxUser user;
        Grey();
        Set(test_tags::FILTER_ENABLED, 1);
        Load(2, 3000);
        StandinEntry<StandinFailNextProc>(c.library, STANDIN_FAIL_NEXT)(c.ordinal, c.code);
        EXPECT_EQ(host.StartPage(), c.code);
        EXPECT_EQ(user.Texts().size(), c.shown ? 1u : 0u);
        ExpectNextBatchWorks();
    }
    FreeLibrary(pageLibrary);
}

// Without its page-image library the filter stage holds no page: the scan says so, and ends.
TEST_F(FilterThreadTest, WithoutThePageImageLibraryTheScanEndsWithImageProcessingUnavailable) {
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string folder = exe;
    folder.resize(folder.find_last_of("\\/") + 1);
    const std::string library = folder + "PIXMDLN.DLL";
    const std::string hidden = folder + "PIXMDLN.DLL.hidden";
    ASSERT_TRUE(MoveFileA(library.c_str(), hidden.c_str())) << GetLastError();
    Grey();
    Set(test_tags::FILTER_ENABLED, 1);
    Load(2, 3000);
    EXPECT_EQ(host.StartPage(), PIX_ERR_IMAGEPROCESSING);
    EXPECT_EQ(host.Get(test_tags::SCAN_STATE), 0);
    EXPECT_EQ(host.Get(test_tags::SCAN_BUSY), 0);
    ASSERT_TRUE(MoveFileA(hidden.c_str(), library.c_str())) << GetLastError();
    ExpectNextBatchWorks();
}
