// The sink of the filter chains: what each ISIS message becomes on its opener's queue, how data
// is cut, and that every open sink keeps a target of its own.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/text.h"
#include "pipeline/filters/filter_sink.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/scan/scan_messages.h"
#include "qddflt/qddflt_standin.h"
#include "standin_entries.h"

namespace {

constexpr uint16_t PIX_DRV_GET_MODULE_INSTANCE = 0x221;

// Empties the queue as it goes, so a later call returns only what was sent in between. The caller
// owns the messages, and any view into one is good only while the returned vector lives.
std::vector<std::unique_ptr<SDKMsgC>> TakeAll(SDKQueueC& queue) {
    std::vector<std::unique_ptr<SDKMsgC>> messages;
    while (!queue.IsEmpty()) messages.push_back(queue.GetBuffer(-1, nullptr, 0));
    return messages;
}

// Since i * 7 alone repeats every 256 bytes, i >> 8 shifts each block by one: byte 256 is 1, byte
// 4096 is 16 and byte 8192 is 32. Pieces swapped or delivered twice therefore show up in the
// comparison.
std::vector<uint8_t> Pattern(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    return data;
}

class FilterSinkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sink.Open(), 0);
        ASSERT_EQ(sink.Start(queue), 0);
    }

    // Members are destroyed in reverse order, so the sink goes first, while the queue it was
    // started with still exists.
    SDKQueueC queue;
    FilterSink sink;
};

TEST_F(FilterSinkTest, DataIsCutIntoPiecesOfAtMost4096BytesInOrder) {
    // The expected pieces add up to the count sent, as in 4096 + 4096 + 1808 = 10000. An exact
    // multiple leaves no empty piece behind it, and a count of zero queues no message at all.
    const struct {
        uint16_t bytes;
        std::vector<int32_t> pieces;
    } cases[] = {
        {10000, {4096, 4096, 1808}},
        {4096, {4096}},
        {4097, {4096, 1}},
        {1, {1}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::vector<uint8_t> data = Pattern(c.bytes);
        // The count travels in the low 16 bits; the high ones are not part of it.
        EXPECT_EQ(sink.Send(PIX_DRV_DATA, 0x50000 | c.bytes, ValueOf(data.data())), 0);
        std::vector<uint8_t> delivered;
        std::vector<int32_t> pieces;
        for (const auto& message : TakeAll(queue)) {
            ASSERT_EQ(message->GetType(), SDK_MSG_DATA);
            // The view points into the message, so its bytes are copied out here while the vector
            // from TakeAll still holds it.
            const scan_messages::DataView view = scan_messages::ViewData(*message);
            pieces.push_back(view.count);
            delivered.insert(delivered.end(), view.bytes, view.bytes + view.count);
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(delivered, data);
    }
}

TEST_F(FilterSinkTest, EachMessageBecomesItsInternalMessage) {
    // A rational travels as the address of its numerator and denominator, so the array has to
    // outlive the Send call.
    const int32_t fraction[2] = {300, 1};
    EXPECT_EQ(sink.Send(PIX_DRV_NZONE, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_LONG, 258, 8), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_RATIONAL, 282, ValueOf(fraction)), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_ASCII, 1735, ValueOf("ABC")), 0);
    // The end of a page and of the module are the filter stage's to mark.
    EXPECT_EQ(sink.Send(PIX_DRV_EPAGE, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_BARDATAREADY, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_ENDORSER_DATA_START, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_ENDORSER_DATA_READY, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_NEXTPAGE, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_EXTRAPAGE, 0, 0), 0);

    // Ten messages went in and eight come out: PIX_DRV_EPAGE and PIX_DRV_EXTRAPAGE are answered
    // with 0 but queue nothing.
    const auto messages = TakeAll(queue);
    const std::vector<int32_t> expected = {SDK_MSG_WINDOW_START,        SDK_MSG_TAG_LONG,
                                           SDK_MSG_TAG_RAT,             SDK_MSG_TAG_ASCII,
                                           SDK_MSG_BARDATAREADY,        SDK_MSG_ENDORSER_DATA_START,
                                           SDK_MSG_ENDORSER_DATA_READY, SDK_MSG_NEXTPAGE};
    std::vector<int32_t> types;
    for (const auto& message : messages) types.push_back(message->GetType());
    // This has to be an ASSERT: the static_casts below take the type at each index for granted,
    // and a wrong or missing message would make them undefined behaviour.
    ASSERT_EQ(types, expected);
    EXPECT_EQ(static_cast<const SDKMsgWindowStartC&>(*messages[0]).m_lValue, 1);
    const auto& bits = static_cast<const SDKMsgTagLongC&>(*messages[1]);
    EXPECT_EQ(bits.m_wTagID, 258);
    EXPECT_EQ(bits.m_lValue, 8);
    const auto& resolution = static_cast<const SDKMsgTagRatC&>(*messages[2]);
    EXPECT_EQ(resolution.m_wTagID, 282);
    EXPECT_EQ(resolution.m_lNum, 300);
    EXPECT_EQ(resolution.m_lDen, 1);
    EXPECT_EQ(static_cast<const SDKMsgTagAsciiC&>(*messages[3]).m_text, "ABC");
}

TEST_F(FilterSinkTest, TheModuleInstanceIsAnsweredByTheSinkAndEverythingElseByTheRuntime) {
    // The fixture has already opened and started the sink, so the record is cleared to leave only
    // the calls this test causes.
    StandinEntry<StandinResetProc>("qddflt.dll", STANDIN_RESET)();
    uint32_t instance = 0;
    EXPECT_EQ(sink.Send(PIX_DRV_GET_MODULE_INSTANCE, 0, ValueOf(&instance)), 0);
    EXPECT_EQ(instance, static_cast<uint32_t>(ValueOf(GetModuleInstance())));
    // The planned failure hits the next PASS_MESSAGE call. That its code comes back from Send
    // shows that the sink returns the handler's answer instead of one of its own.
    StandinEntry<StandinFailNextProc>("qddflt.dll", STANDIN_FAIL_NEXT)(QddfltOrdinal::PASS_MESSAGE, PIX_ERR_NOMEM);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_LONG, 259, 1), PIX_ERR_NOMEM) << "the default handler's answer";
    EXPECT_EQ(sink.Send(PIX_DRV_EXTRAZONE, 0, 0), 0);

    // Neither the module instance request nor PIX_DRV_EXTRAZONE may appear here, because the sink
    // answers both without calling the default handler.
    std::vector<uint32_t> passed;
    for (const QddfltCall& call : RecordedCalls<QddfltCall, QddfltGetCallProc>("qddflt.dll")) {
        if (call.ordinal == QddfltOrdinal::PASS_MESSAGE) passed.push_back(call.message);
    }
    EXPECT_EQ(passed, std::vector<uint32_t>{PIX_TAG_SET_LONG});
    EXPECT_EQ(TakeAll(queue).size(), 1u) << "the tag is queued whatever the handler answers";
}

TEST_F(FilterSinkTest, EverySinkHasItsOwnTargetUntilItIsClosed) {
    SDKQueueC otherQueue;
    FilterSink other;
    ASSERT_EQ(other.Open(), 0);
    ASSERT_EQ(other.Start(otherQueue), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_LONG, 256, 1), 0);
    EXPECT_EQ(other.Send(PIX_TAG_SET_LONG, 256, 2), 0);
    other.Close();
    // A chain closed no longer reaches its queue, whatever still calls its entry.
    EXPECT_EQ(FiltMini(other.Record().handle, PIX_TAG_SET_LONG, 256, 3), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_LONG, 256, 4), 0);

    std::vector<int32_t> mine, theirs;
    for (const auto& message : TakeAll(queue)) mine.push_back(static_cast<SDKMsgTagLongC&>(*message).m_lValue);
    for (const auto& message : TakeAll(otherQueue))
        theirs.push_back(static_cast<SDKMsgTagLongC&>(*message).m_lValue);
    EXPECT_EQ(mine, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(theirs, std::vector<int32_t>{2});
}

// Before Start the sink answers 0 and drops what it gets. Nothing is held back for later: the
// queue is still empty right after Start, and only the message sent after that arrives.
TEST(FilterSink, MessagesBeforeTheStartQueueNothing) {
    SDKQueueC queue;
    FilterSink sink;
    ASSERT_EQ(sink.Open(), 0);
    const uint8_t data[16] = {};
    EXPECT_EQ(sink.Send(PIX_DRV_NZONE, 0, 0), 0);
    EXPECT_EQ(sink.Send(PIX_DRV_DATA, sizeof data, ValueOf(data)), 0);
    EXPECT_EQ(sink.Send(PIX_TAG_SET_LONG, 256, 1), 0);
    ASSERT_EQ(sink.Start(queue), 0);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(sink.Send(PIX_DRV_NEXTPAGE, 0, 0), 0);
    EXPECT_FALSE(queue.IsEmpty());
}

}  // namespace
