// Page-image filters through the ISIS runtime's stand-ins: a page is collected into a page image
// of qdpixm.dll and played out again through "qdfrompixm" of qddflt.dll, under the image lock.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/isis.h"
#include "filter_fixture.h"
#include "pipeline/filters/image_lock.h"
#include "pipeline/filters/pixm_filter.h"
#include "qddflt/qddflt_standin.h"
#include "qdpixm/qdpixm_standin.h"
#include "standin_entries.h"

namespace {

using namespace filtertest;

constexpr const char* QDDFLT = "qddflt.dll";
constexpr const char* QDPIXM = "qdpixm.dll";

std::vector<QdpixmCall> PixmCalls() { return RecordedCalls<QdpixmCall, QdpixmGetCallProc>(QDPIXM); }
std::vector<QddfltCall> RuntimeCalls() { return RecordedCalls<QddfltCall, QddfltGetCallProc>(QDDFLT); }
int32_t LivePages() { return StandinEntry<StandinLivePagesProc>(QDPIXM, STANDIN_LIVE_PAGES)(); }

size_t CountOf(const std::vector<QdpixmCall>& calls, int32_t ordinal) {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const QdpixmCall& call) { return call.ordinal == ordinal; }));
}

// A page-image filter of the test's driver between two queues of its own, run on the test's
// thread over a batch put in beforehand.
class PixmFilterTest : public testing::Test {
protected:
    // The reset makes the recorded calls start from nothing for each test. The live page count is
    // taken afterwards as a baseline, so TearDown looks for a difference and does not depend on
    // the count being zero.
    void SetUp() override {
        StandinEntry<StandinResetProc>(QDDFLT, STANDIN_RESET)();
        StandinEntry<StandinResetProc>(QDPIXM, STANDIN_RESET)();
        livePages = LivePages();
    }
    void TearDown() override {
        EXPECT_EQ(LivePages(), livePages) << "every page image made was freed";
        EXPECT_TRUE(IsFree(driver.ImageLock())) << "the image lock was given back";
    }

    // The batch is queued before Run and the output is read only after it returns, all on one
    // thread. The batch must therefore end the filter by itself, and a filter that blocked would
    // hang the test; the test that has to allow for this starts a thread instead.
    template <class Filter>
    std::vector<std::unique_ptr<SDKMsgC>> RunOver(Filter& filter, Batch& batch) {
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        batch.PutInto(input);
        filter.Run();
        EXPECT_TRUE(input.IsEmpty()) << "the filter read its whole batch";
        return TakeAll(output);
    }

    FilterTestDriver driver;
    SDKQueueC input;
    SDKQueueC output;
    int32_t livePages = 0;
};

// The content of a page of 4 x 2 pixels at 8 bits: two rows of 4 bytes.
const std::vector<uint8_t> kRows = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

}  // namespace

TEST_F(PixmFilterTest, CollectsAPageAndPlaysItOutInItsTargetFormat) {
    // The target differs from the page put in, which says 258=8 and 262=1, so the tags played out
    // (258=1 and 262=0) can be told from the page's own.
    CPixmFilter filter(driver, 1, 1, 0);
    Batch batch;
    batch.Start().Long(277, 1).Long(258, 8).Long(262, 1).Long(284, 1).Long(259, 1).Long(256, 4).Long(257, 2);
    // The data is cut after 5 bytes, inside the second row, yet comes out as one message of 8.
    // Only tag 282 is given; 283 is expected to come out with the same 300/1.
    batch.Rat(282, 300, 1).Bytes({kRows.begin(), kRows.begin() + 5}).Bytes({kRows.begin() + 5, kRows.end()});
    batch.Done().Next().ScanDone();
    std::vector<std::unique_ptr<SDKMsgC>> passed = RunOver(filter, batch);

    const std::vector<std::string> expected = {
        // the page's own tags pass as they come; its data is collected
        "start", "long 277=1", "long 258=8", "long 262=1", "long 284=1", "long 259=1", "long 256=4",
        "long 257=2", "rat 282=300/1",
        // the page played out: the target's format, the page's size and resolution, all its data
        "long 277=1", "long 258=1", "long 262=0", "long 284=1", "long 259=1", "long 256=4", "long 257=2",
        "rat 282=300/1", "rat 283=300/1", "data 8", "done", "next", "scan done"};
    ASSERT_EQ(Describe(passed), expected);
    // Entries 0 to 8 are the page's own start and tags, and 9 to 17 the nine tags played out,
    // which puts the data at 18. The bytes are unchanged although the format told is another.
    EXPECT_EQ(BytesOf(*passed[18]), kRows);

    // The page image got the page's format, with the resolution as qdpixm.dll makes one.
    const std::vector<QdpixmCall> calls = PixmCalls();
    const auto made = std::find_if(calls.begin(), calls.end(), [](const QdpixmCall& call) {
        return call.ordinal == QdpixmOrdinal::MAKE_RATIONAL;
    });
    ASSERT_NE(made, calls.end());
    // For this call the record's tag and value fields hold the two arguments, numerator and
    // denominator, rather than a tag and its value.
    EXPECT_EQ(made->tag, 300) << "the resolution's numerator over its denominator";
    EXPECT_EQ(made->value, 1);
    // Both resolution tags must have been set to the very result of the recorded call, not to the
    // plain number 300.
    for (int32_t tag : {282, 283}) {
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const QdpixmCall& call) {
            return call.ordinal == QdpixmOrdinal::SET_TAG && call.tag == tag && call.value == made->result;
        })) << tag;
    }
    EXPECT_EQ(CountOf(calls, QdpixmOrdinal::ATTACH_THREAD), 1u);
    EXPECT_EQ(CountOf(calls, QdpixmOrdinal::DETACH_THREAD), 1u);
}

// The size falls back to 1000 x 1000 and the resolution to 1/1, although the page has only 3 bytes
// of data.
TEST_F(PixmFilterTest, APageWithoutTagsIsPlayedOutWithTheDefaults) {
    CPixmFilter filter(driver);
    Batch batch;
    batch.Start().Bytes({1, 2, 3}).Done().ScanDone();
    const std::vector<std::string> expected = {"start",       "long 277=1",  "long 258=1",    "long 262=0",
                                               "long 284=1",  "long 259=1",  "long 256=1000", "long 257=1000",
                                               "rat 282=1/1", "rat 283=1/1", "data 3",        "done",
                                               "scan done"};
    EXPECT_EQ(Describe(RunOver(filter, batch)), expected);
    // The output shows only what is played out, so the calls are searched as well: this value must
    // not reach the page image in place of a tag the page never gave.
    for (const QdpixmCall& call : PixmCalls()) {
        if (call.ordinal == QdpixmOrdinal::SET_TAG) {
            EXPECT_NE(call.value, 0xBCDABCD) << "tag " << call.tag;
        }
    }
}

TEST_F(PixmFilterTest, APageThatEndsWithoutItsWindowDoneGivesItsImageAndTheLockBack) {
    struct Case {
        const char* page;
        Batch batch;
        std::vector<std::string> passed;
    };
    Case cases[2] = {
        {"a page without data plays nothing", {}, {"start", "long 258=1", "done", "scan done"}},
        {"a batch separator ends the page; the next one still plays",
         {},
         {"start", "error -4464", "start", "long 277=1", "long 258=1", "long 262=0", "long 284=1",
          "long 259=1", "long 256=1000", "long 257=1000", "rat 282=1/1", "rat 283=1/1", "data 2", "done",
          "scan done"}},
    };
    cases[0].batch.Start().Long(258, 1).Done().ScanDone();
    // The first page has one byte and the second two. Expecting "data 2" shows that the byte
    // collected before the separator is not carried into the next page.
    cases[1].batch.Start().Bytes({1}).Error(PIX_ERR_BATCHSEP).Start().Bytes({2, 3}).Done().ScanDone();
    for (Case& c : cases) {
        CPixmFilter filter(driver);
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        c.batch.PutInto(input);
        // On a thread of its own: a filter that kept the lock of its first page would wait for ever
        // at the next one.
        ASSERT_EQ(filter.Start(), 0);
        // Reads while the filter is still running on its own thread.
        std::vector<std::string> passed = Describe(ReadBatch(output));
        // Without a scan done the filter may be stuck waiting for the lock. Giving the lock back
        // here, before Wait, lets the thread finish so that the comparison can report the failure
        // instead of the test hanging.
        if (passed.empty() || passed.back() != "scan done") driver.ImageLock().Unlock();
        filter.Wait();
        EXPECT_EQ(passed, c.passed) << c.page;
    }
}

TEST_F(PixmFilterTest, APlayerThatDoesNotOpenEndsTheBatchWithItsError) {
    // Armed after SetUp, whose reset comes first, and before the filter runs. The next attempt to
    // open a module then fails with PIX_ERR_FILEOPEN, the -4515 expected below.
    StandinEntry<StandinFailNextProc>(QDDFLT, STANDIN_FAIL_NEXT)(QddfltOrdinal::OPEN_MODULE,
                                                                 PIX_ERR_FILEOPEN);
    CPixmFilter filter(driver);
    Batch batch;
    // The start and tag of the first page have already been passed on when the player fails, so
    // they stand before the error. The second page and the scan done are read from the input but
    // do not come out.
    batch.Start().Long(258, 1).Bytes({1, 2}).Done().Next().Start().Bytes({3}).Done().ScanDone();
    EXPECT_EQ(Describe(RunOver(filter, batch)),
              (std::vector<std::string>{"start", "long 258=1", "error -4515"}))
        << "the rest of the batch is discarded behind the error";
}

TEST_F(PixmFilterTest, ACompressionFilterPassesAPageWithoutACompressionTagUntouched) {
    struct Case {
        const char* page;
        int32_t compression;  // 0: no compression tag
        size_t pagesMade;
    };
    const Case cases[] = {{"without a compression tag", 0, 0}, {"uncompressed", 1, 1}, {"group 4", 4, 1}};
    for (const Case& c : cases) {
        // SetUp resets only once per test, so the record is cleared for each case; otherwise the
        // pages made by earlier cases would be counted again.
        StandinEntry<StandinResetProc>(QDPIXM, STANDIN_RESET)();
        CCompressionFilter filter(driver, 1);
        Batch batch;
        batch.Start();
        if (c.compression) batch.Long(259, c.compression);
        batch.Bytes({5, 6}).Done().ScanDone();
        std::vector<std::unique_ptr<SDKMsgC>> passed = RunOver(filter, batch);
        // The bytes come out the same in all three cases, so the number of page images made is
        // what tells a page passed through from one collected and played out.
        EXPECT_EQ(CountOf(PixmCalls(), QdpixmOrdinal::NEW_PAGE), c.pagesMade) << c.page;
        const auto data = std::find_if(passed.begin(), passed.end(), [](const auto& message) {
            return message->GetType() == SDK_MSG_DATA;
        });
        ASSERT_NE(data, passed.end()) << c.page;
        EXPECT_EQ(BytesOf(**data), (std::vector<uint8_t>{5, 6})) << c.page;
    }
}

TEST_F(PixmFilterTest, APackingFilterPlaysThePageThroughThePackingModule) {
    // The packing is chosen in the constructor of a subclass, before the filter gets its queues or
    // runs.
    struct PackingFilter : CPixmFilter {
        explicit PackingFilter(SDKDriverBaseC& driver) : CPixmFilter(driver) { SetPacking("G4"); }
    };
    PackingFilter filter(driver);
    Batch batch;
    batch.Start().Bytes({7, 8}).Done().ScanDone();
    // Unlike a filter without packing, this one adds no format, size or resolution tags ahead of
    // the data.
    EXPECT_EQ(Describe(RunOver(filter, batch)),
              (std::vector<std::string>{"start", "data 2", "done", "scan done"}))
        << "the data passes as it comes";

    const std::vector<QddfltCall> calls = RuntimeCalls();
    // Matches a message by the module it went to, its kind and the tag id held in its first
    // parameter. It shows that the setting was sent, but not its value or when it was sent.
    const auto received = [&](uint32_t message, int32_t tag) {
        return std::any_of(calls.begin(), calls.end(), [&](const QddfltCall& call) {
            return call.ordinal == QddfltOrdinal::MODULE_MESSAGE &&
                   std::string(call.name) == QDPIXFPACK_MODULE && call.message == message &&
                   TagIdOf(call.lParam1) == tag;
        });
    };
    EXPECT_TRUE(received(PIX_TAG_SET_ASCII, QDPIXFPACK_SETTINGS_TAG));
    EXPECT_TRUE(received(PIX_TAG_SET_LONG, QDPIXFPACK_MODE_TAG));
    // Settings alone would not pack anything, so the module must also have been run.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const QddfltCall& call) {
        return call.ordinal == QddfltOrdinal::RUN_MODULE;
    }));
}
