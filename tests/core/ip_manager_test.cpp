// The image-processing manager: its barcode type table and list, the parameter texts it keeps,
// the chains it builds in the engine, and the results it sends through a sink. The engine is the
// stand-in registered in the Wine prefix, whose records show what the manager asked of it.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <map>
#include <string>
#include <vector>

#include "core/values.h"
#include "image_engine/image_engine_standin.h"
#include "pipeline/ip_manager.h"
#include "platform/isis_runtime.h"
#include "standin_entries.h"

using namespace image_engine;

namespace {

TEST(PackRational, PacksTheDenominatorHighAndTheNumeratorLowWithinFifteenBitsEach) {
    // The first two columns go into PackRational; the last two are the halves expected back. The
    // second argument lands in the high half: 40000/20000 becomes 2/1 and is packed as 0x00010002.
    // When a part exceeds 0x7FFF after reduction, both are scaled so that the larger one becomes
    // 0x7FFF.
    const struct {
        uint32_t a, b;
        uint32_t high, low;
    } cases[] = {
        {5100, 5100, 5100, 5100},  // both fit
        {40000, 20000, 1, 2},      // reduced by their divisor 20000
        {0, 5, 5, 0},              // a zero part keeps the other as it is
        {70000, 0, 0, 0x7FFF},     // ... limited to 15 bits
        {40000, 1, 1, 0x7FFF},     // scaled: 32767 x 1 / 40000 rounds to 1
        {65536, 3, 1, 0x7FFF},     // 32767 x 3 / 65536 = 1.49998 rounds to 1
        {1, 40000, 0x7FFF, 0},     // 32767 / 40000 rounds to 1, less one
        {30000, 40001, 0x7FFF, 24574},  // 32767 x 30000 / 40001 = 24574.6 rounds up, less one
    };
    for (const auto& c : cases) {
        const uint32_t packed = PackRational(c.a, c.b);
        EXPECT_EQ(packed >> 16, c.high) << c.a << "/" << c.b;
        EXPECT_EQ(packed & 0xFFFF, c.low) << c.a << "/" << c.b;
    }
}

TEST(BarcodeTypeMap, AResultTakesTheFirstRowThatSharesABit) {
    // 0x20 and 0x100 belong to different rows. The lookup stops at the row with 0x20 and answers
    // 1, though 0x100 alone gives 2, so the order of the rows decides when a result carries
    // several bits.
    EXPECT_EQ(IsisBarcodeTypeOf(0x20 | 0x100), 1u);
    EXPECT_EQ(IsisBarcodeTypeOf(0x100), 2u);
    EXPECT_EQ(IsisBarcodeTypeOf(0x20000000), 32u);
    // A bit that no row holds gives no type rather than a default one. Zero shares no bit with
    // anything, so even a row whose own bits are zero can't match it.
    EXPECT_EQ(IsisBarcodeTypeOf(0x40000000), std::nullopt);
    EXPECT_EQ(IsisBarcodeTypeOf(0), std::nullopt) << "type 8 has no engine bit";
}

TEST(CIPManager, ListsItsBarcodeTypesInTableOrderAndWithoutItsLibraryStopsBefore31) {
    CIPManager manager(nullptr);
    // The order is that of the table, not of the numbers, and a 0 closes the list. Moving a row
    // changes what is compared here.
    const std::vector<uint32_t> all = {1, 2, 3, 4, 8, 12, 13, 14, 15, 18, 21, 22, 31, 33, 17, 6, 34, 35, 5, 36, 32, 0};
    const BarcodeTypeList listed = manager.GetBarcodeTypes();
    EXPECT_EQ(std::vector<uint32_t>(listed.begin(), listed.end()), all);
    manager.SetNoPixmLibrary(true);
    const BarcodeTypeList without = manager.GetBarcodeTypes();
    // Twelve types and the closing 0. Just these 13 entries are compared; what the list holds
    // after the 0 is left open.
    const std::vector<uint32_t> first = {1, 2, 3, 4, 8, 12, 13, 14, 15, 18, 21, 22, 0};
    EXPECT_EQ(std::vector<uint32_t>(without.begin(), without.begin() + first.size()), first);
}

TEST(CIPManager, KeepsAtMost32BarcodeTypes) {
    CIPManager manager(nullptr);
    // The 33rd type is the one turned away. Had the oldest made room for it instead, the last
    // entry would be 33 and not 32.
    for (uint32_t type = 1; type <= 33; ++type) manager.AddBarcodeType(type);
    ASSERT_EQ(manager.BarcodeTypes().size(), 32u);
    EXPECT_EQ(manager.BarcodeTypes().back(), 32u);
    manager.ClearBarcodeTypes();
    EXPECT_TRUE(manager.BarcodeTypes().empty());
}

TEST(CIPManager, WithoutItsLibraryThePageOperationsAnswerUnbound) {
    CIPManager manager(nullptr);
    // Set before Init, so that the flag is already in force when IP_INIT_LOAD asks for the load.
    manager.SetNoPixmLibrary(true);
    manager.Init(IP_INIT_LOAD);
    EXPECT_FALSE(manager.IsLibraryBound());
    // The answers differ by operation: creating a page and reading a tag give -1, setting a tag
    // and ending a page give 0.
    EXPECT_EQ(manager.PageNew(), -1);
    EXPECT_EQ(manager.PageGet(256), -1);
    EXPECT_EQ(manager.PageSet(256, 1), 0);
    EXPECT_EQ(manager.PageEnd(), 0);
}

// The engine ------------------------------------------------------------------------------

class EngineTest : public testing::Test {
protected:
    // COM is started before the engine is loaded, and the records are cleared last, so that each
    // test counts from an empty record. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // The copy of the engine that COM loads for this program.
        m_engine = LoadLibraryA(IMAGE_ENGINE_FILE);
        ASSERT_NE(m_engine, nullptr);
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, so the handle may still be null. The
        // library is let go while COM is still up.
        if (m_engine) FreeLibrary(m_engine);
        CoUninitialize();
    }

    // Fetches the records anew at each call, so the result covers what happened between the last
    // reset and now.
    std::vector<EngineCall> Calls() { return RecordedCalls<EngineCall, EngineGetCallProc>(IMAGE_ENGINE_FILE); }
    // The calls of one method of one class, in order.
    std::vector<EngineCall> CallsOf(const GUID& id, int32_t place) {
        std::vector<EngineCall> found;
        for (const EngineCall& call : Calls()) {
            if (IsEqualGUID(call.id, id) && call.place == place) found.push_back(call);
        }
        return found;
    }
    // The class of each object made, by its serial.
    std::map<int32_t, GUID> ClassesMade() {
        // A record refers to a second object by its serial alone. This map turns such a serial, as
        // in a chain's inserted step, back into the class it was created from.
        std::map<int32_t, GUID> classes;
        for (const EngineCall& call : Calls()) {
            if (call.place == EnginePlace::CREATED) classes[call.object] = call.id;
        }
        return classes;
    }

    CIPManager manager{nullptr};
    HMODULE m_engine = nullptr;
};

TEST_F(EngineTest, ParameterTextsAreKeptWhenGivenAndThePatchReadersDefaultStandsInWhenEnabled) {
    // An empty text has two meanings here: with the reader enabled it brings the default, with it
    // disabled it leaves no text. Barcode parameters have no such switch, so there an empty text
    // means none.
    manager.SetPatchcodeParameters(true, "");
    ASSERT_TRUE(manager.PatchcodeParameters());
    EXPECT_EQ(*manager.PatchcodeParameters(), "Types=2,3,T;Orientation=Any");
    manager.SetPatchcodeParameters(false, "");
    EXPECT_FALSE(manager.PatchcodeParameters());
    manager.SetPatchcodeParameters(true, "Types=2");
    EXPECT_EQ(*manager.PatchcodeParameters(), "Types=2");
    manager.SetBarcodeParameters("");
    EXPECT_FALSE(manager.BarcodeParameters());

    // No barcode text, no barcode reader in the recognition chain.
    StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
    // The patch code text is still "Types=2" from above while the barcode text is unset, so the
    // chain should get one reader and not the other.
    EngineRef<IEngineChain> chain = manager.CreateRecognitionChain();
    ASSERT_TRUE(chain);
    EXPECT_TRUE(CallsOf(CLSID_BarcodeReader, EnginePlace::CREATED).empty());
    EXPECT_EQ(CallsOf(CLSID_PatchcodeReader, EnginePlace::CREATED).size(), 1u);
}

TEST_F(EngineTest, DeskewAndBorderRemovalAreTheChainsFirstTwoSteps) {
    manager.SetFilterParameters("Noise=1");
    // Both steps are asked for alongside a settings text, which shows that they are inserted into
    // the chain as well as the loaded settings, and at positions counted from 1.
    DeskewBorderOptions options;
    options.deskew = 1;
    options.borderRemoval = 1;
    manager.SetDeskewBorderOptions(options);
    EngineRef<IEngineChain> chain = manager.CreateFilterChain(CIPManager::CHAIN_BITONAL);
    ASSERT_TRUE(chain);

    const std::vector<EngineCall> loads = CallsOf(CLSID_EngineChain, EnginePlace::CHAIN_LOAD_SETTINGS);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_STREQ(loads[0].text, "Noise=1");
    const std::vector<EngineCall> inserts = CallsOf(CLSID_EngineChain, EnginePlace::CHAIN_INSERT_STEP);
    // Fatal on a wrong count, because the lines below index both entries.
    ASSERT_EQ(inserts.size(), 2u);
    std::map<int32_t, GUID> classes = ClassesMade();
    EXPECT_TRUE(IsEqualGUID(classes[inserts[0].other], CLSID_DeskewStep));
    EXPECT_EQ(inserts[0].value, 1);
    EXPECT_TRUE(IsEqualGUID(classes[inserts[1].other], CLSID_BlackBorderStep));
    EXPECT_EQ(inserts[1].value, 2);
}

TEST_F(EngineTest, TheDeskewDirectionsHaveTheEnginesCodes) {
    // The codes aren't the direction plus a constant: 0 gives 2, 1 gives 1 and 2 gives 3. A value
    // outside these, such as 5, leaves the step without a direction call.
    const struct {
        int32_t direction;
        std::vector<int64_t> codes;  // none: the step is given no direction
    } cases[] = {{0, {2}}, {1, {1}}, {2, {3}}, {5, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        // Without a reset in each round, the directions recorded for earlier rows would be counted
        // again.
        StandinEntry<StandinResetProc>(IMAGE_ENGINE_FILE, STANDIN_RESET)();
        DeskewBorderOptions options;
        options.deskew = 1;
        options.deskewDirection = c.direction;
        manager.SetDeskewBorderOptions(options);
        // The returned chain is dropped at once; the test reads the records, which outlast it.
        manager.CreateFilterChain(CIPManager::CHAIN_TONAL);
        std::vector<int64_t> codes;
        for (const EngineCall& call : CallsOf(CLSID_DeskewStep, EnginePlace::DESKEW_DIRECTION)) codes.push_back(call.value);
        EXPECT_EQ(codes, c.codes);
    }
}

// A sink that keeps what reaches it.
struct SinkMessage {
    uint32_t message;
    int32_t tag;
    int32_t value;
    std::string text;
    // Lets whole lists of messages be compared in one step, order included.
    bool operator==(const SinkMessage&) const = default;
};
// GoogleTest prints a differing message through this. The stream goes back to decimal after the
// message number, so that the tags read as in the expected list.
std::ostream& operator<<(std::ostream& out, const SinkMessage& m) {
    return out << std::hex << m.message << std::dec << " " << m.tag << " " << m.value << " '" << m.text << "'";
}

int32_t ISISAPI KeepMessage(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    // The handle is the vector whose address stands in the sink record. The second parameter is a
    // number for one message and an address for another, so it is read by message and otherwise
    // ignored. The text is copied during the call, so the kept message doesn't depend on the
    // sender's buffer.
    auto* kept = static_cast<std::vector<SinkMessage>*>(handle);
    SinkMessage m{message, lParam1, 0, {}};
    if (message == PIX_TAG_SET_LONG) m.value = lParam2;
    if (message == PIX_TAG_SET_ASCII) m.text = PointerOf<const char>(lParam2);
    kept->push_back(m);
    return 0;
}

TEST_F(EngineTest, RecognitionResultsGoThroughTheSinkAsTagsAndABarcodeReadyEach) {
    const auto script = StandinEntry<StandinScriptResultsProc>(IMAGE_ENGINE_FILE, STANDIN_SCRIPT_RESULTS);
    // 0x120 is 0x100 and 0x20 together, which the type table resolves to type 1, the value
    // expected for tag 1730 below.
    script(ENGINE_KIND_BARCODE, 1, "0x120;ABC-123;10,20,30,40");
    script(ENGINE_KIND_PATCHCODE, 1, "3|X");
    // Both texts must be set before the chain is created, since they decide which readers it gets.
    manager.SetBarcodeParameters("Types=All");
    manager.SetPatchcodeParameters(true, "Types=2,3,T");
    EngineRef<IEngineChain> chain = manager.CreateRecognitionChain();
    ASSERT_TRUE(chain);

    uint32_t page = 0;
    ASSERT_EQ(QpNewPage(&page), 0);
    // A page eight pixels wide and one row high; at one bit a pixel its data is the single byte
    // appended below.
    QpSetTag(page, 256, 8);
    QpSetTag(page, 257, 1);
    const uint8_t row[1] = {0};
    QpAppendData(page, row, sizeof row);
    QpEndPage(page);
    EngineRef<ISourceImage> source = CreateEngineObject<ISourceImage>(CLSID_SourceImage, IID_ISourceImage);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->SetPage(static_cast<long>(page)), S_OK);
    EngineRef<IEngineImage> image = source.As<IEngineImage>(IID_IEngineImage);
    EngineRef<IEngineImage> result;
    ASSERT_EQ(chain->Run(image.Get(), result.Out()), S_OK);

    std::vector<SinkMessage> kept;
    const IsisModuleRecord sink{&KeepMessage, 0, &kept, 0};
    manager.ReadRecognitionResults(*result.Get(), sink);
    // The source was given the page's handle, so the references are released before the page is
    // freed. The messages in `kept` are copies and stay usable for the comparison.
    result.Reset();
    image.Reset();
    source.Reset();
    QpFreePage(page);

    const std::vector<SinkMessage> expected = {
        // The barcode: its ISIS type, its text and the engine's four values.
        {PIX_TAG_SET_LONG, 1730, 1, {}},
        {PIX_TAG_SET_ASCII, 1735, 0, "ABC-123"},
        {PIX_TAG_SET_LONG, 1731, 10, {}},
        {PIX_TAG_SET_LONG, 1732, 20, {}},
        {PIX_TAG_SET_LONG, 1733, 30, {}},
        {PIX_TAG_SET_LONG, 1734, 40, {}},
        {PIX_DRV_BARDATAREADY, 0, 0, {}},
        // Patch code 3, without a position; "X" is no patch code and no barcode either.
        {PIX_TAG_SET_LONG, 1731, 0, {}},
        {PIX_TAG_SET_LONG, 1732, 0, {}},
        {PIX_TAG_SET_LONG, 1734, 0, {}},
        {PIX_TAG_SET_LONG, 1733, 0, {}},
        {PIX_TAG_SET_LONG, 1730, 10, {}},
        {PIX_TAG_SET_ASCII, 1735, 0, "PATCH3"},
        {PIX_DRV_BARDATAREADY, 0, 0, {}},
    };
    // The comparison is exact, so the order of the tags counts too: a patch code sends 1734 before
    // 1733 and its type after the positions, unlike a barcode.
    EXPECT_EQ(kept, expected);
}

}  // namespace
