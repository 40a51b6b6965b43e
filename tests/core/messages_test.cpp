/*
 * Checks the message objects by themselves, without a queue: what constructors record, what a
 * clone copies or shares, where a data message finds its bytes, and the type codes and names.
 * Clones come back as the base type and are cast to the type they were made from.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/isis.h"
#include "core/messages.h"

TEST(InternalMessages, ErrorRecordsTheTickCountOfANoPageOnly) {
    // Taken before the messages are made, so the recorded count can equal it but not lie below it,
    // short of a wrap of the counter.
    const DWORD before = GetTickCount();
    SDKMsgErrorC noPage(PIX_ERR_NOPAGE);
    SDKMsgErrorC endZone(PIX_ERR_ENDZONE);
    EXPECT_EQ(noPage.GetType(), SDK_MSG_ERROR);
    EXPECT_EQ(endZone.GetType(), SDK_MSG_ERROR);
    EXPECT_GE(noPage.m_dwTickCount, before);
    EXPECT_EQ(endZone.m_dwTickCount, 0u);
    EXPECT_FALSE(noPage.m_bSimulated);
    auto copy = SDKMsgErrorC(PIX_ERR_NOPAGE, true).Clone();
    EXPECT_TRUE(static_cast<SDKMsgErrorC&>(*copy).m_bSimulated);
}

TEST(InternalMessages, TextCloneOwnsItsText) {
    auto original = std::make_unique<SDKMsgTagAsciiC>(0x10103, "Letter");
    std::unique_ptr<SDKMsgC> copy = original->Clone();
    // The original goes before the clone's text is read, so a clone that merely pointed at it
    // would be caught.
    original.reset();
    auto& text = static_cast<SDKMsgTagAsciiC&>(*copy);
    EXPECT_EQ(text.m_text, "Letter");
    EXPECT_EQ(text.m_wTagID, 0x0103) << "a tag message keeps the low 16 bits of the id";
    EXPECT_EQ(SDKMsgTagAsciiC(1, nullptr).m_text, "");
}

TEST(InternalMessages, SharedBufferLivesUntilTheLastPieceGoes) {
    auto buffer = std::make_shared<SharedDataBuffer>();
    buffer->data = std::make_unique<uint8_t[]>(16);
    std::weak_ptr<SharedDataBuffer> watch = buffer;
    auto first = std::make_unique<SDKMsgDataC<8192>>();
    // Moving the buffer leaves the test with only a weak pointer, so the messages alone keep it
    // alive. The third message is cloned from a clone, which must hold its own share as well.
    first->m_pShared = std::move(buffer);
    first->m_lOffset = 4;
    std::unique_ptr<SDKMsgC> second = first->Clone();
    std::unique_ptr<SDKMsgC> third = second->Clone();
    first.reset();
    second.reset();
    EXPECT_FALSE(watch.expired());
    third.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(InternalMessages, DataAddressFollowsTheSharedBuffer) {
    SDKMsgDataC<4096> inlinePiece;
    EXPECT_EQ(inlinePiece.GetData(), inlinePiece.m_data.data());
    // A new data message counts its full capacity, so whoever fills it with less has to set the
    // count.
    EXPECT_EQ(inlinePiece.m_lByteCount, 4096);

    auto shared = std::make_shared<SharedDataBuffer>();
    shared->inlineBytes = std::make_unique<uint8_t[]>(256);
    SDKMsgDataC<4096> piece;
    piece.m_pShared = shared;
    piece.m_lOffset = 100;
    EXPECT_EQ(piece.GetData(), shared->inlineBytes.get() + 100) << "without a data block the inline bytes hold the data";
    // The block is added after the piece was attached. The address must change with it, so it has
    // to be worked out on each call and not stored.
    shared->data = std::make_unique<uint8_t[]>(256);
    EXPECT_EQ(piece.GetData(), shared->data.get() + 100);
}

TEST(InternalMessages, EveryTypeHasItsCodeAndName) {
    EXPECT_EQ(SDKMsgWindowStartC(1).GetType(), SDK_MSG_WINDOW_START);
    EXPECT_EQ(SDKMsgWindowDoneC().GetType(), SDK_MSG_WINDOW_DONE);
    EXPECT_EQ(SDKMsgTagLongC(259, 1).GetType(), SDK_MSG_TAG_LONG);
    EXPECT_EQ(SDKMsgTagRatC(282, 300, 1).GetType(), SDK_MSG_TAG_RAT);
    EXPECT_EQ(SDKMsgScanDoneC().GetType(), SDK_MSG_SCAN_DONE);
    EXPECT_EQ(SDKMsgNextPageC().Clone()->GetType(), SDK_MSG_NEXTPAGE);
    EXPECT_EQ(SDKMsgEndorserDataReadyC().GetType(), SDK_MSG_ENDORSER_DATA_READY);
    // The names carry their padding and trailing number as part of the text, and the comparison is
    // exact.
    EXPECT_STREQ(GetMessageTypeName(SDK_MSG_DATA), "SDK_MSG_DATA,         // 3");
    EXPECT_STREQ(GetMessageTypeName(SDK_MSG_ENDORSER_DATA_START), "SDK_MSG_ENDORSER_DATA_START, // 10");
}
