// The page images of the runtime's qdpixm.dll stand-in, and PIXMDLN.DLL over them: what a page
// holds, how the packed fractions are made, and that stale handles answer errors.

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "core/isis.h"
#include "pixmdln/pixmdln_standin.h"
#include "platform/isis_runtime.h"
#include "platform/pixmdln.h"
#include "standin_entries.h"

namespace {

constexpr int32_t TAG_WIDTH = 256;
constexpr int32_t TAG_LENGTH = 257;
constexpr int32_t TAG_X_RESOLUTION = 282;
constexpr int32_t TAG_SAMPLES = 277;

template <class Proc>
Proc Ordinal(int32_t ordinal) {
    return reinterpret_cast<Proc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(QDPIXM_LIBRARY), MAKEINTRESOURCEA(ordinal))));
}

int32_t LivePages() { return StandinEntry<StandinLivePagesProc>(QDPIXM_LIBRARY, STANDIN_LIVE_PAGES)(); }

}  // namespace

TEST(PageImageLibrary, APageHoldsItsTagsAndDataInOrder) {
    const int32_t livePages = LivePages();
    uint32_t page = 0;
    ASSERT_EQ(QpNewPage(&page), 0);
    EXPECT_NE(page, 0u);
    EXPECT_EQ(LivePages(), livePages + 1);

    QpSetTag(page, TAG_LENGTH, 2);
    QpSetTag(page, TAG_WIDTH, 100000);
    QpSetTag(page, TAG_X_RESOLUTION, QpMakeRational(300, 1, 1));
    QpSetTag(page, TAG_WIDTH, 3);  // a tag set again keeps the last value
    const uint8_t first[] = {1, 2, 3};
    const uint8_t row[] = {4, 5, 6};
    QpAppendData(page, first, sizeof first);
    QpAppendRow(page, row, sizeof row);
    QpEndPage(page);

    int32_t value = 0;
    EXPECT_EQ(QpGetTag(page, TAG_WIDTH, &value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(QpGetTag(page, TAG_X_RESOLUTION, &value), 0);
    EXPECT_EQ(value, 0x0001012C) << "300 in the low half, 1 in the high";
    EXPECT_EQ(QpGetTag(page, TAG_SAMPLES, &value), PIX_ERR_NOTAG);
    EXPECT_EQ(PageTagsOf(page), (std::vector<std::pair<int32_t, int32_t>>{
                                    {TAG_WIDTH, 3}, {TAG_LENGTH, 2}, {TAG_X_RESOLUTION, 0x0001012C}}));
    EXPECT_EQ(PageBytesOf(page), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    int32_t result = 0;
    EXPECT_EQ(PageInfoOf(page, &result).ended, 1);

    const auto append = Ordinal<QpAppendStatusProc>(QdpixmOrdinal::APPEND_DATA);
    EXPECT_EQ(append(page, first, sizeof first), PIX_ERR_PARAM) << "an ended page takes no more data";
    EXPECT_EQ(PageBytesOf(page).size(), 6u);

    QpFreePage(page);
    EXPECT_EQ(LivePages(), livePages);
}

TEST(PageImageLibrary, RationalsArePackedIntoSixteenBitParts) {
    const struct {
        int32_t numerator, denominator;
        uint32_t packed;
    } cases[] = {
        {300, 1, 0x0001012C},    {1200, 4, 0x000404B0}, {0x7FFF, 0x7FFF, 0x7FFF7FFF},
        {100000, 1, 0x00017FFF},  // scaled down; the denominator does not become 0
        {1, 70000, 0x7FFF0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(QpMakeRational(c.numerator, c.denominator, 1)), c.packed)
            << c.numerator << "/" << c.denominator;
    }
}

TEST(PageImageLibrary, StaleAndUnknownHandlesAnswerErrors) {
    uint32_t page = 0;
    ASSERT_EQ(QpNewPage(&page), 0);
    QpFreePage(page);

    const uint8_t data[] = {1};
    int32_t value = 0;
    int32_t result = 0;
    for (const uint32_t handle : {page, 0u, 12345u}) {
        EXPECT_EQ(QpGetTag(handle, TAG_WIDTH, &value), PIX_ERR_PARAM) << handle;
        EXPECT_EQ(Ordinal<QpSetTagStatusProc>(QdpixmOrdinal::SET_TAG)(handle, TAG_WIDTH, 1), PIX_ERR_PARAM);
        EXPECT_EQ(Ordinal<QpAppendStatusProc>(QdpixmOrdinal::APPEND_DATA)(handle, data, 1), PIX_ERR_PARAM);
        EXPECT_EQ(Ordinal<QpPageStatusProc>(QdpixmOrdinal::END_PAGE)(handle), PIX_ERR_PARAM);
        EXPECT_EQ(Ordinal<QpPageStatusProc>(QdpixmOrdinal::FREE_PAGE)(handle), PIX_ERR_PARAM);
        PageInfoOf(handle, &result);
        EXPECT_EQ(result, PIX_ERR_PARAM);
    }
    EXPECT_EQ(QpNewPage(nullptr), PIX_ERR_PARAM);
    uint32_t next = 0;
    ASSERT_EQ(QpNewPage(&next), 0);
    EXPECT_NE(next, page) << "a freed handle is not given out again";
    QpFreePage(next);
}

TEST(PageImageLibrary, CallsAreRecordedWithTheirThreadAndFailOnRequest) {
    StandinEntry<StandinResetProc>(QDPIXM_LIBRARY, STANDIN_RESET)();
    StandinEntry<StandinFailNextProc>(QDPIXM_LIBRARY, STANDIN_FAIL_NEXT)(QdpixmOrdinal::NEW_PAGE,
                                                                         PIX_ERR_NOMEM);
    uint32_t page = 0;
    EXPECT_EQ(QpNewPage(&page), PIX_ERR_NOMEM);
    EXPECT_EQ(page, 0u);
    ASSERT_EQ(QpNewPage(&page), 0) << "a failure is asked for one call";
    QpSetTag(page, TAG_WIDTH, 7);
    QpFreePage(page);

    const std::vector<QdpixmCall> calls = RecordedCalls<QdpixmCall, QdpixmGetCallProc>(QDPIXM_LIBRARY);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].ordinal, QdpixmOrdinal::NEW_PAGE);
    EXPECT_EQ(calls[0].result, PIX_ERR_NOMEM);
    EXPECT_EQ(calls[1].page, page);
    EXPECT_EQ(calls[2].ordinal, QdpixmOrdinal::SET_TAG);
    EXPECT_EQ(calls[2].tag, TAG_WIDTH);
    EXPECT_EQ(calls[2].value, 7);
    EXPECT_EQ(calls[3].ordinal, QdpixmOrdinal::FREE_PAGE);
    for (const QdpixmCall& call : calls) EXPECT_EQ(call.thread, GetCurrentThreadId());
}

namespace {

// PIXMDLN.DLL as the filter thread binds it: loaded by name, its entries found by name.
class PageLibrary : public testing::Test {
protected:
    void SetUp() override {
        m_library = LoadLibraryA(pixmdln::LIBRARY_NAME);
        ASSERT_NE(m_library, nullptr);
        Entry<StandinResetProc>(STANDIN_RESET)();
    }
    void TearDown() override { FreeLibrary(m_library); }

    template <class Proc>
    Proc Entry(const char* name) {
        const auto entry = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_library, name)));
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }

    HMODULE m_library = nullptr;
};

}  // namespace

TEST_F(PageLibrary, MakesPageImagesOfTheRuntime) {
    ASSERT_EQ(Entry<pixmdln::InitializeProc>(pixmdln::INITIALIZE)(), 0);
    uint32_t page = 0;
    ASSERT_EQ(Entry<pixmdln::PageNewProc>(pixmdln::PAGE_NEW)(&page), 0);
    EXPECT_EQ(Entry<pixmdln::PageSetProc>(pixmdln::PAGE_SET)(page, TAG_WIDTH, 3), 0);
    const uint8_t data[] = {9, 8, 7};
    EXPECT_EQ(Entry<pixmdln::PageStoreHugeProc>(pixmdln::PAGE_STORE_HUGE)(page, data, sizeof data), 0);
    EXPECT_EQ(Entry<pixmdln::PageEndProc>(pixmdln::PAGE_END)(page), 0);
    int32_t value = 0;
    EXPECT_EQ(Entry<pixmdln::PageGetProc>(pixmdln::PAGE_GET)(page, TAG_WIDTH, &value), 0);
    EXPECT_EQ(value, 3);

    int32_t value2 = 0;
    EXPECT_EQ(QpGetTag(page, TAG_WIDTH, &value2), 0) << "the runtime knows the page";
    EXPECT_EQ(value2, 3);
    EXPECT_EQ(PageBytesOf(page), (std::vector<uint8_t>{9, 8, 7}));

    EXPECT_EQ(Entry<pixmdln::PageFreeProc>(pixmdln::PAGE_FREE)(page), 0);
    EXPECT_EQ(Entry<pixmdln::PageFreeProc>(pixmdln::PAGE_FREE)(page), PIX_ERR_PARAM);
    EXPECT_EQ(Entry<pixmdln::PageSetProc>(pixmdln::PAGE_SET)(page, TAG_WIDTH, 3), PIX_ERR_PARAM);
    EXPECT_EQ(Entry<pixmdln::PageStoreHugeProc>(pixmdln::PAGE_STORE_HUGE)(page, data, sizeof data),
              PIX_ERR_PARAM);
    EXPECT_EQ(Entry<pixmdln::PageGetProc>(pixmdln::PAGE_GET)(page, TAG_WIDTH, &value), PIX_ERR_PARAM);
    EXPECT_EQ(Entry<pixmdln::DoneProc>(pixmdln::DONE)(), 0);

    const std::vector<PixmdlnCall> calls = RecordedCalls<PixmdlnCall, PixmdlnGetCallProc>("PIXMDLN.DLL");
    ASSERT_EQ(calls.size(), 12u);
    EXPECT_EQ(calls[0].entry, PixmdlnEntry::INITIALIZE);
    EXPECT_EQ(calls[1].entry, PixmdlnEntry::PAGE_NEW);
    EXPECT_EQ(calls[1].page, page);
    EXPECT_EQ(calls[3].entry, PixmdlnEntry::PAGE_STORE_HUGE);
    EXPECT_EQ(calls[3].bytes, sizeof data);
    EXPECT_EQ(calls[5].value, 3) << "the value read";
    EXPECT_EQ(calls[7].result, PIX_ERR_PARAM);
    EXPECT_EQ(calls[11].entry, PixmdlnEntry::DONE);
}

TEST_F(PageLibrary, AnEntryFailsOnceOnRequest) {
    uint32_t page = 0;
    ASSERT_EQ(Entry<pixmdln::PageNewProc>(pixmdln::PAGE_NEW)(&page), 0);
    Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(PixmdlnEntry::PAGE_STORE_HUGE, PIX_ERR_NOMEM);
    const uint8_t data[] = {1, 2};
    const auto store = Entry<pixmdln::PageStoreHugeProc>(pixmdln::PAGE_STORE_HUGE);
    EXPECT_EQ(store(page, data, sizeof data), PIX_ERR_NOMEM);
    EXPECT_EQ(PageBytesOf(page).size(), 0u) << "a failed call does nothing";
    EXPECT_EQ(store(page, data, sizeof data), 0);
    EXPECT_EQ(PageBytesOf(page).size(), 2u);
    EXPECT_EQ(Entry<pixmdln::PageFreeProc>(pixmdln::PAGE_FREE)(page), 0);
}
