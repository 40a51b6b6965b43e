// The runtime's own modules in the qddflt.dll stand-in, driven as the filter thread and the page
// filters drive them: a page image played out into a callback sink, turned by its orientation,
// collected into a new page image, packed and read as a data stream.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "core/isis.h"
#include "platform/isis_runtime.h"
#include "platform/pixmdln.h"
#include "qddflt/qddflt_standin.h"
#include "standin_entries.h"

namespace {

constexpr const char* QDDFLT = "qddflt.dll";
constexpr int32_t OPEN_BY_NAME = 0;
constexpr int32_t OPEN_CALLBACK = 1;
// Larger than the 3 by 2 pages, at most 18 bytes, so those reach the sink as a single data
// message. The 10000-byte page takes two reads, 8192 and then 1808.
constexpr int32_t READ_BUFFER_SIZE = 8192;
constexpr int32_t DATA_STREAM_MODE = 42;
constexpr uint16_t PLAY_SETUP = 0x7654;
constexpr int32_t PLAY_SETUP_PARAM1 = 0x3210;
constexpr int32_t PLAY_SETUP_PARAM2 = 0x8000;
constexpr uint16_t TAG_DRIVER_PIPE = 1894;

constexpr int32_t TAG_WIDTH = 256;
constexpr int32_t TAG_LENGTH = 257;
// Bits per sample, not per pixel: a 24-bit colour page has 8 here and 3 in TAG_SAMPLES.
constexpr int32_t TAG_BITS = 258;
constexpr int32_t TAG_COMPRESSION = 259;
constexpr int32_t TAG_PHOTOMETRIC = 262;
// The values used here are 1 for upright, 2 for a quarter turn clockwise, 3 for a half turn and 4
// for three quarters clockwise. TURN_CASES shows the pixels for each.
constexpr int32_t TAG_ORIENTATION = 274;
constexpr int32_t TAG_SAMPLES = 277;
constexpr int32_t TAG_X_RESOLUTION = 282;
constexpr int32_t TAG_Y_RESOLUTION = 283;
constexpr int32_t TAG_PLANAR = 284;
constexpr int32_t UNCOMPRESSED = 1;
constexpr int32_t GROUP_4 = 4;

// What the test's callback sink received, in order.
struct SinkMessage {
    uint32_t message;
    int32_t lParam1;
    int32_t lParam2;  // PIX_TAG_SET_RATIONAL: the numerator
    // Zero for everything but a rational, so messages built without it still compare equal.
    int32_t denominator = 0;
    std::vector<uint8_t> data = {};

    // Compares every field, the data bytes included. A field that holds an address would differ
    // from run to run, which is why RecordingSink replaces addresses by what they point to.
    bool operator==(const SinkMessage&) const = default;
};

// Global because the sink is a plain function and has no pointer to the fixture. The list outlives
// each test, so SetUp and TearDown both clear it; a leftover message would fail SetUp's check of
// the first message.
std::vector<SinkMessage> g_sinkMessages;
void* g_sinkHandle = nullptr;

// Copies what lParam2 points to while the call lasts, because the player's read buffer is filled
// again for the next piece. It answers 0 to every message, so the sink itself never makes a run
// fail.
int32_t ISISAPI RecordingSink(void* handle, uint32_t message, int32_t lParam1, int32_t lParam2) {
    g_sinkHandle = handle;
    SinkMessage received{message, lParam1, lParam2};
    if (message == PIX_TAG_SET_RATIONAL) {
        // A rational arrives as the address of two consecutive 32-bit integers, numerator first.
        const int32_t* fraction = PointerOf<const int32_t>(lParam2);
        received.lParam2 = fraction[0];
        received.denominator = fraction[1];
    }
    if (message == PIX_DRV_DATA) {
        const uint8_t* bytes = PointerOf<const uint8_t>(lParam2);
        // The byte count is in the low 16 bits of lParam1, while lParam1 itself is recorded whole.
        received.data.assign(bytes, bytes + (lParam1 & 0xFFFF));
        // The buffer's address can't be predicted, so it is cleared to match the 0 that Data()
        // puts there.
        received.lParam2 = 0;
    }
    g_sinkMessages.push_back(received);
    return 0;
}

SinkMessage Long(int32_t tag, int32_t value) { return {PIX_TAG_SET_LONG, tag, value}; }
SinkMessage Rational(int32_t tag, int32_t numerator, int32_t denominator) {
    return {PIX_TAG_SET_RATIONAL, tag, numerator, denominator};
}
SinkMessage Data(std::vector<uint8_t> bytes) {
    // Elements of a braced list are evaluated left to right, so the size is read before the vector
    // is moved from.
    return {PIX_DRV_DATA, static_cast<int32_t>(bytes.size()), 0, 0, std::move(bytes)};
}
const SinkMessage NEW_ZONE{PIX_DRV_NZONE, 0, 0};
const SinkMessage END_PAGE{PIX_DRV_EPAGE, 0, 0};

// Calls the module's entry directly, without a Qd function in between. The record must be open: an
// emptied one has a null entry.
int32_t Send(const IsisModuleRecord& record, uint16_t message, int32_t lParam1, int32_t lParam2) {
    return record.entry(record.handle, message, lParam1, lParam2);
}

struct Tag {
    int32_t tag, value;
};

// A page image made as the filter thread makes one, through PIXMDLN.DLL.
uint32_t MakePage(const std::vector<Tag>& tags, const std::vector<uint8_t>& data) {
    // Takes a reference of its own on the library, dropped again by FreeLibrary below. The
    // returned page is used after that.
    const HMODULE library = LoadLibraryA(pixmdln::LIBRARY_NAME);
    EXPECT_NE(library, nullptr);
    const auto entry = [&](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
    uint32_t page = 0;
    EXPECT_EQ(reinterpret_cast<pixmdln::PageNewProc>(entry(pixmdln::PAGE_NEW))(&page), 0);
    // Tags are set in list order, and a tag listed twice keeps its last value. Tests rely on this
    // when they append GROUP_4 to GreyPage, which already has UNCOMPRESSED.
    for (const Tag& tag : tags)
        reinterpret_cast<pixmdln::PageSetProc>(entry(pixmdln::PAGE_SET))(page, tag.tag, tag.value);
    reinterpret_cast<pixmdln::PageStoreHugeProc>(entry(pixmdln::PAGE_STORE_HUGE))(
        page, data.data(), static_cast<uint32_t>(data.size()));
    reinterpret_cast<pixmdln::PageEndProc>(entry(pixmdln::PAGE_END))(page);
    FreeLibrary(library);
    return page;
}

// The calls since SetUp's reset. Messages that go to the callback sink aren't among the
// MODULE_MESSAGE entries, so a test can index those by what it sent to named modules.
std::vector<QddfltCall> QddfltCalls() { return RecordedCalls<QddfltCall, QddfltGetCallProc>(QDDFLT); }

// A sink opened as a callback and started on a link record, as the filter thread does, and the
// pages and modules a test makes, given back at its end.
class ModuleChain : public testing::Test {
protected:
    // The reset comes first so that calls recorded by an earlier test don't count in this one.
    // ASSERT is used where the rest can't go on without a working sink.
    void SetUp() override {
        StandinEntry<StandinResetProc>(QDDFLT, STANDIN_RESET)();
        // A baseline rather than an assumed zero: TearDown compares against it, so only pages left
        // over by this test count.
        m_livePages = StandinEntry<StandinLivePagesProc>(QDPIXM_LIBRARY, STANDIN_LIVE_PAGES)();
        // With OPEN_CALLBACK the name argument carries the function's address instead of a string.
        ASSERT_EQ(QdOpenModule(0, reinterpret_cast<const char*>(&RecordingSink), &m_sink, OPEN_CALLBACK), 0);
        EXPECT_EQ(m_sink.entry, &RecordingSink);
        EXPECT_NE(m_sink.handle, nullptr) << "the runtime gives the callback a handle of its own";
        ASSERT_EQ(QdStartModule(&m_sink, 0, ValueOf(m_link)), 0);
        EXPECT_EQ(g_sinkHandle, m_sink.handle);
        // Compares the whole list, so it also proves that nothing was left from before. The start
        // value, the link record's address, comes through unchanged as lParam2.
        EXPECT_EQ(g_sinkMessages, (std::vector<SinkMessage>{{PIX_DRV_SDRIVER, 0, ValueOf(m_link)}}));
        g_sinkMessages.clear();
    }
    void TearDown() override {
        // Modules are closed before the sink they may be linked to and before the pages they were
        // started on. Records a test has already closed are in the list too; closing them again
        // only gives an error result.
        for (IsisModuleRecord& record : m_opened) QdCloseModule(&record);
        // A test may have closed the sink itself, which leaves the entry null.
        if (m_sink.entry) QdCloseSink(&m_sink);
        for (const uint32_t page : m_pages) QpFreePage(page);
        // Catches a page that a test, or a module it ran, made and never freed.
        EXPECT_EQ(StandinEntry<StandinLivePagesProc>(QDPIXM_LIBRARY, STANDIN_LIVE_PAGES)(), m_livePages);
        // Closing the sink sends it PIX_DRV_EDRIVER, which would otherwise be the first message
        // the next SetUp finds.
        g_sinkMessages.clear();
    }

    uint32_t Page(const std::vector<Tag>& tags, const std::vector<uint8_t>& data) {
        // The fixture owns the page from here on. A test that frees one itself must also take it
        // out of m_pages.
        m_pages.push_back(MakePage(tags, data));
        return m_pages.back();
    }
    uint32_t EmptyPage() {
        uint32_t page = 0;
        EXPECT_EQ(QpNewPage(&page), 0);
        m_pages.push_back(page);
        return page;
    }

    // A record for a module, closed at the end of the test.
    IsisModuleRecord& Record() { return m_opened.emplace_back(); }

    // A module opened by name and started on `page`.
    IsisModuleRecord& Open(const char* name, uint32_t page) {
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void.
        // After a failure the caller still gets a record, possibly without an entry.
        IsisModuleRecord& record = Record();
        EXPECT_EQ(QdOpenModule(0, name, &record, OPEN_BY_NAME), 0) << name;
        EXPECT_EQ(QdStartModule(&record, 0, static_cast<int32_t>(page)), 0) << name;
        return record;
    }

    // Plays `page` through "FROMPIXM" into the sink, as the filter thread plays a page out.
    void PlayToSink(uint32_t page, const std::vector<Tag>& overrides = {},
                    int32_t bufferSize = READ_BUFFER_SIZE) {
        // Each call opens a fresh player, so overrides from an earlier call on the same page don't
        // carry over. The player stays open until TearDown.
        IsisModuleRecord& player = Open(FROMPIXM_MODULE, page);
        for (const Tag& tag : overrides) EXPECT_EQ(Send(player, PIX_TAG_SET_LONG, tag.tag, tag.value), 0);
        // PIX_DRV_SETNEXT takes the address of the next module's record, not a copy of it, so that
        // record has to stay where it is during the run.
        EXPECT_EQ(Send(player, PIX_DRV_SETNEXT, ValueOf(&m_sink), 0), 0);
        EXPECT_EQ(Send(player, PLAY_SETUP, PLAY_SETUP_PARAM1, PLAY_SETUP_PARAM2), 0);
        std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
        EXPECT_EQ(QdRunModule(&player, buffer.data(), bufferSize), 0);
        // Unlinks the sink, because the player remains open and a test may close the sink before
        // TearDown.
        EXPECT_EQ(Send(player, PIX_DRV_SETNEXT, 0, 0), 0);
    }

    IsisModuleRecord m_sink{};
    // A member so that its address, handed over when the sink is started, stays valid for the
    // whole test.
    const int32_t m_link[2] = {0, 0x1234};
    // A list because tests hold references to records and pass their addresses to PIX_DRV_SETNEXT.
    // Adding to a vector could move the records and leave both dangling.
    std::list<IsisModuleRecord> m_opened;
    std::vector<uint32_t> m_pages;
    int32_t m_livePages = 0;
};

// One byte per pixel and no padding between the rows: 1 2 3 / 4 5 6.
const std::vector<uint8_t> GREY_3_BY_2 = {1, 2, 3, 4, 5, 6};

// The two resolutions differ so that a turn which fails to swap them shows. The tags are
// deliberately usable in any order: the player sends them by ascending number, not as listed here.
std::vector<Tag> GreyPage(int32_t width, int32_t length) {
    return {{TAG_WIDTH, width},
            {TAG_LENGTH, length},
            {TAG_BITS, 8},
            {TAG_SAMPLES, 1},
            {TAG_PHOTOMETRIC, 1},
            {TAG_COMPRESSION, UNCOMPRESSED},
            {TAG_X_RESOLUTION, QpMakeRational(200, 1, 1)},
            {TAG_Y_RESOLUTION, QpMakeRational(100, 1, 1)}};
}

}  // namespace

TEST_F(ModuleChain, FromPixmPlaysAPageZoneTagsDataAndEnd) {
    const uint32_t page = Page(GreyPage(3, 2), GREY_3_BY_2);
    // A 4-byte buffer splits the 6 bytes of the page into pieces of 4 and 2, which need not end at
    // a row: the first piece ends with the first pixel of row two.
    PlayToSink(page, {}, 4);
    EXPECT_EQ(g_sinkMessages, (std::vector<SinkMessage>{
                                  NEW_ZONE,
                                  Long(TAG_WIDTH, 3),
                                  Long(TAG_LENGTH, 2),
                                  Long(TAG_BITS, 8),
                                  Long(TAG_COMPRESSION, UNCOMPRESSED),
                                  Long(TAG_PHOTOMETRIC, 1),
                                  Long(TAG_SAMPLES, 1),
                                  Rational(TAG_X_RESOLUTION, 200, 1),
                                  Rational(TAG_Y_RESOLUTION, 100, 1),
                                  Data({1, 2, 3, 4}),
                                  Data({5, 6}),
                                  END_PAGE,
                              }))
        << "data in pieces of at most the read loop's buffer";

    g_sinkMessages.clear();
    // Closed here rather than in TearDown so that the closing message can be checked. TearDown
    // then finds a null entry and skips the sink.
    QdCloseSink(&m_sink);
    EXPECT_EQ(m_sink.entry, nullptr) << "the record is emptied";
    EXPECT_EQ(g_sinkMessages, (std::vector<SinkMessage>{{PIX_DRV_EDRIVER, 0, 0}}));
}

TEST_F(ModuleChain, TagsTheOpenerSetsReplaceThePagesValues) {
    std::vector<Tag> tags = GreyPage(3, 2);
    tags.push_back({TAG_COMPRESSION, GROUP_4});
    const uint32_t page = Page(tags, GREY_3_BY_2);
    // Covers four cases: a value replaced, another replaced by 0, a tag the page doesn't have, and
    // one that must not reach the sink.
    PlayToSink(
        page, {{TAG_COMPRESSION, UNCOMPRESSED}, {TAG_PHOTOMETRIC, 0}, {TAG_PLANAR, 1}, {TAG_DRIVER_PIPE, 0}});

    std::vector<SinkMessage> longs;
    for (const SinkMessage& message : g_sinkMessages)
        if (message.message == PIX_TAG_SET_LONG) longs.push_back(message);
    EXPECT_EQ(longs, (std::vector<SinkMessage>{Long(TAG_WIDTH, 3), Long(TAG_LENGTH, 2), Long(TAG_BITS, 8),
                                               Long(TAG_COMPRESSION, UNCOMPRESSED), Long(TAG_PHOTOMETRIC, 0),
                                               Long(TAG_SAMPLES, 1), Long(TAG_PLANAR, 1)}))
        << "the page's own tags go out with the overrides; tag 1894 is the player's only";
    // The end of the page is the last message, so the data is the one before it. The bytes are
    // unchanged, since only the tags were overridden.
    EXPECT_EQ(g_sinkMessages[g_sinkMessages.size() - 2], Data(GREY_3_BY_2));
}

namespace {

struct TurnCase {
    const char* name;
    int32_t bits;  // per pixel
    int32_t orientation;
    int32_t width, length;  // of the turned page
    std::vector<uint8_t> data;
};

// The page before the turn, 3 pixels wide and 2 long:  a b c / d e f.
std::vector<uint8_t> SourceOf(int32_t bits) {
    // Bitonal rows start on a new byte with the leftmost pixel in the highest bit, so 1 0 1
    // becomes 0xA0 and 0 1 1 becomes 0x60.
    switch (bits) {
        case 1:
            return {0xA0, 0x60};  // 1 0 1 / 0 1 1
        case 8:
            return {1, 2, 3, 4, 5, 6};
        default:  // 24: pixel n is {n, 0x10 + n, 0x20 + n}
            return {1, 0x11, 0x21, 2, 0x12, 0x22, 3, 0x13, 0x23, 4, 0x14, 0x24, 5, 0x15, 0x25, 6, 0x16, 0x26};
    }
}

// Colour pixels of the turned page, listed by their source pixel.
std::vector<uint8_t> ColourPixels(std::initializer_list<uint8_t> pixels) {
    // Pixel 4 becomes 4, 0x14, 0x24. Every sample of the page is distinct, so a turn that moved
    // samples without keeping each pixel's three together and in order would show.
    std::vector<uint8_t> data;
    for (const uint8_t n : pixels)
        data.insert(data.end(), {n, static_cast<uint8_t>(0x10 + n), static_cast<uint8_t>(0x20 + n)});
    return data;
}

// For the bitonal quarter the source is a b c = 1 0 1 and d e f = 0 1 1. The turned rows d a, e b
// and f c are 0 1, 1 0 and 1 1, which pack to 0x40, 0x80 and 0xC0.
const TurnCase TURN_CASES[] = {
    // A quarter turn clockwise: d a / e b / f c.
    {"bitonal quarter", 1, 2, 2, 3, {0x40, 0x80, 0xC0}},
    {"grey quarter", 8, 2, 2, 3, {4, 1, 5, 2, 6, 3}},
    {"colour quarter", 24, 2, 2, 3, ColourPixels({4, 1, 5, 2, 6, 3})},
    // A half turn: f e d / c b a.
    {"bitonal half", 1, 3, 3, 2, {0xC0, 0xA0}},
    {"grey half", 8, 3, 3, 2, {6, 5, 4, 3, 2, 1}},
    {"colour half", 24, 3, 3, 2, ColourPixels({6, 5, 4, 3, 2, 1})},
    // Three quarters: c f / b e / a d.
    {"bitonal three quarters", 1, 4, 2, 3, {0xC0, 0x40, 0x80}},
    {"grey three quarters", 8, 4, 2, 3, {3, 6, 2, 5, 1, 4}},
    {"colour three quarters", 24, 4, 2, 3, ColourPixels({3, 6, 2, 5, 1, 4})},
    // Upright: as it is.
    {"grey upright", 8, 1, 3, 2, {1, 2, 3, 4, 5, 6}},
};

}  // namespace

TEST_F(ModuleChain, FromPixmTurnsThePageByItsOrientation) {
    for (const TurnCase& c : TURN_CASES) {
        // The cases give bits per pixel, the page wants them per sample: 24 bits make 3 samples of
        // 8, while 1 and 8 bits stay a single sample.
        const int32_t samples = c.bits == 24 ? 3 : 1;
        // The page has no compression tag, and its data is turned all the same. Only tags that are
        // set go out, so the expected list has neither compression nor photometric.
        const uint32_t page = Page({{TAG_WIDTH, 3},
                                    {TAG_LENGTH, 2},
                                    {TAG_SAMPLES, samples},
                                    {TAG_BITS, c.bits / samples},
                                    {TAG_ORIENTATION, c.orientation},
                                    {TAG_X_RESOLUTION, QpMakeRational(200, 1, 1)},
                                    {TAG_Y_RESOLUTION, QpMakeRational(100, 1, 1)}},
                                   SourceOf(c.bits));
        // All cases play into the same sink within one test, so each starts from an empty list.
        g_sinkMessages.clear();
        PlayToSink(page);
        // Quarter and three-quarter turns exchange the axes, so 200 by 100 goes out as 100 by 200.
        // A half turn keeps them.
        const bool quarter = c.orientation == 2 || c.orientation == 4;
        EXPECT_EQ(g_sinkMessages, (std::vector<SinkMessage>{
                                      NEW_ZONE,
                                      Long(TAG_WIDTH, c.width),
                                      Long(TAG_LENGTH, c.length),
                                      Long(TAG_BITS, c.bits / samples),
                                      Long(TAG_SAMPLES, samples),
                                      Rational(TAG_X_RESOLUTION, quarter ? 100 : 200, 1),
                                      Rational(TAG_Y_RESOLUTION, quarter ? 200 : 100, 1),
                                      Data(c.data),
                                      END_PAGE,
                                  }))
            << c.name << ": turned, the resolutions with it, and no orientation of its own";
    }
}

TEST_F(ModuleChain, DataThatCannotBeTurnedGoesOutWithItsOrientation) {
    // GROUP_4 here is only a label on plain grey bytes, which is enough to keep the player from
    // turning them. Width, orientation and data must then go out together unchanged, so the
    // receiver can still turn the page.
    std::vector<Tag> tags = GreyPage(3, 2);
    tags.push_back({TAG_COMPRESSION, GROUP_4});
    tags.push_back({TAG_ORIENTATION, 2});
    const uint32_t page = Page(tags, GREY_3_BY_2);
    PlayToSink(page);
    EXPECT_NE(std::find(g_sinkMessages.begin(), g_sinkMessages.end(), Long(TAG_ORIENTATION, 2)),
              g_sinkMessages.end());
    EXPECT_NE(std::find(g_sinkMessages.begin(), g_sinkMessages.end(), Long(TAG_WIDTH, 3)),
              g_sinkMessages.end());
    EXPECT_EQ(g_sinkMessages[g_sinkMessages.size() - 2], Data(GREY_3_BY_2));

    g_sinkMessages.clear();
    // Same page, new player: with the override the rows 1 2 3 / 4 5 6 come out as 4 1 / 5 2 / 6 3.
    PlayToSink(page, {{TAG_COMPRESSION, UNCOMPRESSED}});
    EXPECT_EQ(g_sinkMessages[g_sinkMessages.size() - 2], Data({4, 1, 5, 2, 6, 3}))
        << "the opener's word that the data is uncompressed lets it turn";
}

TEST_F(ModuleChain, QdPixmIsisCollectsThePagePlayedIntoIt) {
    std::vector<Tag> tags = GreyPage(3, 2);
    tags.push_back({TAG_ORIENTATION, 3});
    const uint32_t source = Page(tags, GREY_3_BY_2);
    const uint32_t target = EmptyPage();

    IsisModuleRecord& player = Open(FROMPIXM_MODULE, source);
    // The collector is started on the page it fills, as the player is on the page it reads.
    IsisModuleRecord& collector = Open("QDPIXMISIS", target);
    ASSERT_EQ(Send(player, PIX_DRV_SETNEXT, ValueOf(&collector), 0), 0);
    std::vector<uint8_t> buffer(READ_BUFFER_SIZE);
    ASSERT_EQ(QdRunModule(&player, buffer.data(), READ_BUFFER_SIZE), 0);

    // No orientation is among the collected tags: the half turn is already in the bytes, and
    // keeping the tag would have a later reader turn them again.
    EXPECT_EQ(PageTagsOf(target), (std::vector<std::pair<int32_t, int32_t>>{
                                      {TAG_WIDTH, 3},
                                      {TAG_LENGTH, 2},
                                      {TAG_BITS, 8},
                                      {TAG_COMPRESSION, UNCOMPRESSED},
                                      {TAG_PHOTOMETRIC, 1},
                                      {TAG_SAMPLES, 1},
                                      {TAG_X_RESOLUTION, QpMakeRational(200, 1, 1)},
                                      {TAG_Y_RESOLUTION, QpMakeRational(100, 1, 1)},
                                  }));
    EXPECT_EQ(PageBytesOf(target), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
    int32_t result = 0;
    // The end-of-page message from the player also ends the collected page.
    EXPECT_EQ(PageInfoOf(target, &result).ended, 1);
    // The fixture's sink is open but not linked into this chain, so nothing may reach it.
    EXPECT_TRUE(g_sinkMessages.empty());
}

TEST_F(ModuleChain, QdFromPixmAnswersItsTagsAndStreamsItsBytes) {
    std::vector<uint8_t> data(10000);
    // Values wrap at 256, so byte 37 is 259 - 256 = 3. Neighbouring bytes always differ, which
    // makes a shifted or dropped byte visible.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    const uint32_t page = Page(GreyPage(100, 100), data);
    IsisModuleRecord& reader = Open(QDFROMPIXM_MODULE, page);
    // Set before the tag is asked for, so that the answer below shows the override and not the
    // page's 1.
    ASSERT_EQ(Send(reader, PIX_TAG_SET_LONG, TAG_PHOTOMETRIC, 0), 0);

    int32_t value = 0;
    EXPECT_EQ(Send(reader, PIX_TAG_GET_LONG, TAG_WIDTH, ValueOf(&value)), 0);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(Send(reader, PIX_TAG_GET_LONG, TAG_PHOTOMETRIC, ValueOf(&value)), 0);
    EXPECT_EQ(value, 0) << "what it would send";
    EXPECT_EQ(Send(reader, PIX_TAG_GET_LONG, TAG_ORIENTATION, ValueOf(&value)), PIX_ERR_NOTAG);

    uint32_t stream = 0;
    ASSERT_EQ(QdOpenDataStream(&reader, &stream), 0);
    std::vector<uint8_t> buffer(READ_BUFFER_SIZE);
    std::vector<uint8_t> read;
    std::vector<int32_t> counts;
    // The end of the data is a negative result, not a count of 0, and the loop relies on that to
    // stop.
    for (int32_t count;
         (count = QdReadDataStream(stream, buffer.data(), READ_BUFFER_SIZE, DATA_STREAM_MODE)) >= 0;) {
        counts.push_back(count);
        read.insert(read.end(), buffer.begin(), buffer.begin() + count);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{8192, 1808}));
    EXPECT_EQ(read, data);
    QdCloseDataStream(stream);
    EXPECT_LT(QdReadDataStream(stream, buffer.data(), READ_BUFFER_SIZE, DATA_STREAM_MODE), 0)
        << "a closed stream";

    // Fetched before the second stream is opened, so its read isn't counted. The four are the
    // reads of 8192 and 1808 bytes, the one that found the end, and the one on the closed stream.
    const std::vector<QddfltCall> calls = QddfltCalls();
    const auto reads = std::count_if(calls.begin(), calls.end(), [](const QddfltCall& call) {
        return call.ordinal == QddfltOrdinal::READ_DATA_STREAM && call.lParam2 == DATA_STREAM_MODE;
    });
    EXPECT_EQ(reads, 4);

    std::vector<Tag> turnedTags = GreyPage(3, 2);
    turnedTags.push_back({TAG_ORIENTATION, 2});
    IsisModuleRecord& turned = Open(QDFROMPIXM_MODULE, Page(turnedTags, GREY_3_BY_2));
    EXPECT_EQ(Send(turned, PIX_TAG_GET_LONG, TAG_WIDTH, ValueOf(&value)), 0);
    EXPECT_EQ(value, 2) << "the turned page's width";
    EXPECT_EQ(Send(turned, PIX_TAG_GET_LONG, TAG_LENGTH, ValueOf(&value)), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(Send(turned, PIX_TAG_GET_LONG, TAG_ORIENTATION, ValueOf(&value)), PIX_ERR_NOTAG);
    ASSERT_EQ(QdOpenDataStream(&turned, &stream), 0);
    // Asserted because the first 6 bytes of the buffer are taken next; after a failed read they
    // would be left over from the first stream.
    ASSERT_EQ(QdReadDataStream(stream, buffer.data(), READ_BUFFER_SIZE, DATA_STREAM_MODE), 6);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 6),
              (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
    QdCloseDataStream(stream);
}

TEST_F(ModuleChain, QdPixFPackTakesItsSettingsAndPassesThePageOn) {
    const uint32_t page = Page(GreyPage(3, 2), GREY_3_BY_2);
    IsisModuleRecord& reader = Open(QDFROMPIXM_MODULE, page);
    IsisModuleRecord& pack = Record();
    // A refused name leaves the record usable, and the next call opens the same one.
    EXPECT_EQ(QdOpenPackModule(0, "other", &pack, 0), PIX_ERR_PARAM);
    ASSERT_EQ(QdOpenPackModule(0, QDPIXFPACK_MODULE, &pack, 0), 0);
    EXPECT_EQ(Send(pack, PIX_TAG_SET_ASCII, QDPIXFPACK_SETTINGS_TAG, ValueOf("pack text")), 0);
    EXPECT_EQ(Send(pack, PIX_TAG_SET_LONG, QDPIXFPACK_MODE_TAG, 0x30000), 0);
    EXPECT_EQ(Send(pack, PIX_DRV_SETNEXT, ValueOf(&m_sink), 0), 0);
    EXPECT_TRUE(g_sinkMessages.empty()) << "its own settings stay with it";

    // Completes the chain reader, pack, sink. The pack module was linked to the sink first, so the
    // page has somewhere to go once the reader runs.
    ASSERT_EQ(Send(reader, PIX_DRV_SETNEXT, ValueOf(&pack), 0), 0);
    std::vector<uint8_t> buffer(READ_BUFFER_SIZE);
    ASSERT_EQ(QdRunModule(&reader, buffer.data(), READ_BUFFER_SIZE), 0);
    // One zone, the eight tags of GreyPage, one data message and the end make 11, which puts the
    // data at index 9. Asserted because that index is used below.
    ASSERT_EQ(g_sinkMessages.size(), 11u);
    EXPECT_EQ(g_sinkMessages.front(), NEW_ZONE);
    EXPECT_EQ(g_sinkMessages[9], Data(GREY_3_BY_2));
    EXPECT_EQ(g_sinkMessages.back(), END_PAGE);
    // Sent to the pack module directly, outside a run, to show that it hands this message on to
    // the next module as well.
    EXPECT_EQ(Send(pack, PIX_DRV_BARDATAREADY, 0, 0), 0);
    EXPECT_EQ(g_sinkMessages.back(), (SinkMessage{PIX_DRV_BARDATAREADY, 0, 0}));
}

TEST_F(ModuleChain, NullUnopenedAndClosedRecordsAnswerErrors) {
    const uint32_t page = Page(GreyPage(3, 2), GREY_3_BY_2);
    IsisModuleRecord& player = Open(FROMPIXM_MODULE, page);
    // The copy keeps the entry and handle that closing wipes from the original, so it stands for a
    // caller holding on to an outdated record.
    const IsisModuleRecord closed = player;
    QdCloseModule(&player);
    EXPECT_EQ(player.entry, nullptr);

    IsisModuleRecord unopened{};
    uint8_t buffer[16];
    uint32_t stream = 0;
    // Null, never opened, and closed but still filled in: the last can be told from an open record
    // only by its handle, which the runtime no longer accepts.
    for (IsisModuleRecord* record :
         {static_cast<IsisModuleRecord*>(nullptr), &unopened, const_cast<IsisModuleRecord*>(&closed)}) {
        EXPECT_EQ(QdStartModule(record, 0, static_cast<int32_t>(page)), PIX_ERR_PARAM);
        EXPECT_EQ(QdRunModule(record, buffer, sizeof buffer), PIX_ERR_PARAM);
        EXPECT_EQ(QdOpenDataStream(record, &stream), PIX_ERR_PARAM);
        QdCloseModule(record);
        QdCloseSink(record);
    }
    EXPECT_EQ(closed.entry(closed.handle, PIX_TAG_SET_LONG, TAG_WIDTH, 1), PIX_ERR_PARAM)
        << "the handle of a closed module";
    EXPECT_EQ(QdOpenModule(0, nullptr, &unopened, OPEN_BY_NAME), PIX_ERR_PARAM);
    EXPECT_EQ(QdOpenModule(0, FROMPIXM_MODULE, nullptr, OPEN_BY_NAME), PIX_ERR_PARAM);
    EXPECT_EQ(QdOpenModule(0, nullptr, &unopened, OPEN_CALLBACK), PIX_ERR_PARAM);

    // The one successful close is that of `player`, recognised by its record's address. The closes
    // in the loop above show their error only in the recorded calls, so those are checked here.
    const uint32_t closedRecord = static_cast<uint32_t>(ValueOf(&player));
    for (const QddfltCall& call : QddfltCalls()) {
        if (call.ordinal == QddfltOrdinal::CLOSE_MODULE && call.module != closedRecord) {
            EXPECT_EQ(call.result, PIX_ERR_PARAM);
        }
    }

    // Opened but not started, so that the start below is the first use of the page, after it was
    // freed.
    IsisModuleRecord& stale = Record();
    ASSERT_EQ(QdOpenModule(0, FROMPIXM_MODULE, &stale, OPEN_BY_NAME), 0);
    QpFreePage(page);
    // The page is already freed, and TearDown must not free it a second time.
    m_pages.clear();
    EXPECT_EQ(QdStartModule(&stale, 0, static_cast<int32_t>(page)), PIX_ERR_PARAM) << "a freed page";
    EXPECT_EQ(QdRunModule(&stale, buffer, sizeof buffer), PIX_ERR_PARAM) << "no page and no next module";
    EXPECT_TRUE(g_sinkMessages.empty());
}

TEST_F(ModuleChain, OrdinalsAndModuleMessagesFailOnceOnRequest) {
    const uint32_t page = Page(GreyPage(3, 2), GREY_3_BY_2);
    IsisModuleRecord& player = Open(FROMPIXM_MODULE, page);
    ASSERT_EQ(Send(player, PIX_DRV_SETNEXT, ValueOf(&m_sink), 0), 0);
    // Arms one failure for an ordinal: the next call to it returns the given result, and the call
    // after that works normally again.
    const auto failNext = StandinEntry<StandinFailNextProc>(QDDFLT, STANDIN_FAIL_NEXT);
    std::vector<uint8_t> buffer(READ_BUFFER_SIZE);

    failNext(QddfltOrdinal::RUN_MODULE, PIX_ERR_NOMEM);
    EXPECT_EQ(QdRunModule(&player, buffer.data(), READ_BUFFER_SIZE), PIX_ERR_NOMEM);
    EXPECT_TRUE(g_sinkMessages.empty()) << "a failed call does nothing";
    // Succeeds with all 11 messages because the failed run used up none of the page.
    EXPECT_EQ(QdRunModule(&player, buffer.data(), READ_BUFFER_SIZE), 0);
    EXPECT_EQ(g_sinkMessages.size(), 11u);

    failNext(QddfltOrdinal::MODULE_MESSAGE, PIX_ERR_SOFTWARE);
    EXPECT_EQ(Send(player, PLAY_SETUP, PLAY_SETUP_PARAM1, PLAY_SETUP_PARAM2), PIX_ERR_SOFTWARE);
    EXPECT_EQ(Send(player, PLAY_SETUP, PLAY_SETUP_PARAM1, PLAY_SETUP_PARAM2), 0);

    // Kept out of m_opened, since the open is made to fail and leaves nothing to close.
    IsisModuleRecord other{};
    failNext(QddfltOrdinal::OPEN_MODULE, PIX_ERR_FILEOPEN);
    EXPECT_EQ(QdOpenModule(0, FROMPIXM_MODULE, &other, OPEN_BY_NAME), PIX_ERR_FILEOPEN);
    EXPECT_EQ(other.entry, nullptr);

    std::vector<QddfltCall> messages;
    for (const QddfltCall& call : QddfltCalls())
        if (call.ordinal == QddfltOrdinal::MODULE_MESSAGE) messages.push_back(call);
    // Expected at least: the start, the link, the setup message that failed and the one that
    // succeeded. Asserted because the entries are indexed below.
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, PIX_DRV_SDRIVER);
    EXPECT_STREQ(messages[0].name, FROMPIXM_MODULE);
    EXPECT_EQ(messages[1].message, PIX_DRV_SETNEXT);
    // A call made to fail is still recorded, with its parameters and the forced result.
    EXPECT_EQ(messages[2].result, PIX_ERR_SOFTWARE);
    EXPECT_EQ(messages[2].lParam1, PLAY_SETUP_PARAM1);
    EXPECT_EQ(messages[2].lParam2, PLAY_SETUP_PARAM2);
}
