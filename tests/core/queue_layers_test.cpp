// The scan queue's conversion layers, driven as the driver drives them: the scan side puts raw
// page messages into the top class, the reader takes them out converted. Each message read is
// written down as a short text, so that a test states the whole sequence the reader sees.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/isis.h"
#include "core/messages.h"
#include "core/thresholder.h"
#include "layer_feed.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pipeline_control_tags.h"
#include "pipeline/layers/plane_ring.h"
#include "pipeline/scan_queue_chain.h"
#include "value_helpers.h"

namespace {

using queue_layers::AsLongTag;
using queue_layers::ErrorCode;
namespace PlaneCode = queue_layers::PlaneCode;

constexpr int32_t kReadLimitMs = 10000;  // a read that should find a message
constexpr int32_t kQuietMs = 50;         // a read that should find nothing: all was put before
constexpr uint32_t kNoByteLimit = 0xFFFFFFFF;
constexpr int32_t kPagesAhead = 64;  // more than any test puts, so no writer waits

constexpr uint16_t kCompression = 259;
constexpr uint16_t kPhotometric = 262;
constexpr uint16_t kSamplesPerPixel = 277;
constexpr uint16_t kImageWidth = 256;
constexpr uint16_t kContrast = 1281;
constexpr uint16_t kBrightness = 1282;
constexpr uint16_t kWindow = 1690;

std::unique_ptr<SDKMsgC> Start() { return std::make_unique<SDKMsgWindowStartC>(1); }
std::unique_ptr<SDKMsgC> Done() { return std::make_unique<SDKMsgWindowDoneC>(); }
std::unique_ptr<SDKMsgC> NextPage() { return std::make_unique<SDKMsgNextPageC>(); }
std::unique_ptr<SDKMsgC> ScanDone() { return std::make_unique<SDKMsgScanDoneC>(); }
std::unique_ptr<SDKMsgC> Error(int32_t code) { return std::make_unique<SDKMsgErrorC>(code); }
std::unique_ptr<SDKMsgC> Tag(uint16_t id, int32_t value) {
    return std::make_unique<SDKMsgTagLongC>(id, value);
}

// A data message of `count` bytes, the first `mark`, then counting up from it.
std::unique_ptr<SDKMsgDataC<8192>> Data(uint8_t mark, int32_t plane = PlaneCode::Ordinary,
                                        int32_t count = 16) {
    auto data = std::make_unique<SDKMsgDataC<8192>>(static_cast<uint32_t>(plane));
    data->m_lByteCount = count;
    for (int32_t i = 0; i < count; ++i) data->m_data[i] = static_cast<uint8_t>(mark + i);
    return data;
}

// The messages as layer_feed tells them, a data message as "data P:M" (plane, first byte).
std::string Describe(const SDKMsgC& message) {
    return layer_feed::DescribeWith(message, [](const SDKMsgC& data) {
        const auto& piece = dynamic_cast<const SDKMsgDataC<8192>&>(data);
        return "data " + std::to_string(static_cast<int32_t>(piece.m_dwKind)) + ":" +
               std::to_string(piece.GetData()[0]);
    });
}

std::string DataText(int32_t plane, int mark) {
    return "data " + std::to_string(plane) + ":" + std::to_string(mark);
}

class ScanQueueLayers : public ::testing::Test {
protected:
    ScanQueueLayers() {
        queue.SetMaxBytes(kNoByteLimit);
        queue.SetPagesAhead(kPagesAhead);
    }

    void Put(std::unique_ptr<SDKMsgC> message) { queue.PutBuffer(std::move(message)); }

    // Every message the reader gets now, until the queue stays quiet.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> seen;
        while (std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kQuietMs, nullptr, 0)) {
            seen.push_back(Describe(*message));
        }
        return seen;
    }

    // Every message read now, kept for a closer look.
    std::vector<std::unique_ptr<SDKMsgC>> TakeAll() {
        std::vector<std::unique_ptr<SDKMsgC>> taken;
        while (std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kQuietMs, nullptr, 0)) {
            taken.push_back(std::move(message));
        }
        return taken;
    }

    SDKScanQueueChainC queue;
};

using Seen = std::vector<std::string>;

// The alignment is the repacking layer's, and goes no further.
TEST_F(ScanQueueLayers, NormalPageComesOutOnceInOrderWithoutTheLayersControlTags) {
    SDKThresholderC thresholder;  // as the driver holds it: not loaded
    Put(Start());
    Put(Tag(kImageWidth, 1728));
    Put(Tag(kContrast, 70));
    Put(Tag(kBrightness, 40));
    Put(Tag(PipelineControlTag::ThresholderRecord,
            static_cast<int32_t>(reinterpret_cast<uintptr_t>(&thresholder))));
    Put(Tag(PipelineControlTag::LineByteAlignment, 1));
    Put(Data(10));
    Put(Data(20));
    Put(Done());
    Put(Tag(kWindow, 0));
    Put(NextPage());
    Put(ScanDone());
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 256=1728", "data 0:10", "data 0:20", "done", "tag 1690=0",
                               "next", "scan done"}));
}

TEST_F(ScanQueueLayers, ErrorBeforeAnyDataReplacesThePageStart) {
    Put(Start());
    Put(Tag(kCompression, 1));
    Put(Tag(PipelineControlTag::ThresholderRecord, 0));
    Put(Error(PIX_ERR_NOPAGE));
    EXPECT_EQ(ReadAll(), (Seen{"error -4401"}));

    // The next batch starts clean.
    Put(Start());
    Put(Data(1));
    Put(Done());
    Put(ScanDone());
    EXPECT_EQ(ReadAll(), (Seen{"start", "data 0:1", "done", "scan done"}));
}

TEST_F(ScanQueueLayers, PageStartIsHeldUntilItsFirstData) {
    Put(Start());
    Put(Tag(kCompression, 1));
    EXPECT_EQ(ReadAll(), Seen{}) << "nothing of a page shows before its data";
    Put(Data(5));
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 259=1", "data 0:5"}));
}

TEST_F(ScanQueueLayers, DiscardedPageIsDroppedAndFinished) {
    Put(Start());
    Put(Tag(kCompression, 1));
    Put(Tag(PipelineControlTag::DiscardPage, 1));
    Put(Data(1));
    Put(Data(2));
    Put(Done());
    Put(Tag(kWindow, 0));
    Put(NextPage());
    Put(Start());
    Put(Data(3));
    Put(Done());
    Put(ScanDone());
    ASSERT_EQ(queue.GetPagesAhead(), 2);
    EXPECT_EQ(ReadAll(), (Seen{"start", "data 0:3", "done", "scan done"}));
    EXPECT_EQ(queue.GetPagesAhead(), 1) << "the dropped page was finished for the reader, who never saw it";
}

// An end of batch leaves nothing behind that spoils the next batch.
TEST_F(ScanQueueLayers, EndOfBatchClearsDiscardAndDeferredData) {
    struct Case {
        const char* name;
        std::unique_ptr<SDKMsgC> (*end)();
        const char* seen;
    };
    const Case cases[] = {
        {"error", [] { return Error(PIX_ERR_CANCEL); }, "error -4526"},
        {"scan done", [] { return ScanDone(); }, "scan done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page asked to be discarded, then the batch ends before its window done.
        Put(Start());
        Put(Tag(PipelineControlTag::DiscardPage, 1));
        Put(Data(1));
        Put(c.end());
        EXPECT_EQ(ReadAll(), Seen{c.seen});
        Put(Start());
        Put(Data(2));
        Put(Done());
        EXPECT_EQ(ReadAll(), (Seen{"start", "data 0:2", "done"})) << "the next batch's page is not discarded";

        // Data sent ahead for windows that never came.
        Put(Start());
        Put(Data(3, -PlaneCode::InOrder));
        Put(Data(4, 8));
        Put(Done());
        Put(c.end());
        EXPECT_EQ(ReadAll(), (Seen{"start", "done", c.seen}));
        Put(Start());
        Put(Done());
        EXPECT_EQ(ReadAll(), (Seen{"start", "done"}))
            << "an empty window of the next batch gets nothing of the last";
        Put(ScanDone());
        EXPECT_EQ(ReadAll(), Seen{"scan done"});
    }
}

TEST_F(ScanQueueLayers, DeferredDataComesOutInItsEmptyWindowBeforeItsWindowDone) {
    Put(Start());
    Put(Data(1));
    Put(Data(2, -PlaneCode::InOrder));  // for a later window, from the deferred queue
    Put(Data(3, 8));                    // for a later window, from a side queue, as plane code 4
    Put(Data(4));
    Put(Done());
    Put(Start());
    Put(Done());
    Put(Start());
    Put(Done());
    Put(Start());
    Put(Done());
    EXPECT_EQ(ReadAll(), (Seen{"start", "data 0:1", "data 0:4", "done",  // the page itself
                               "start", "data 4:3", "done",              // the side queue goes first
                               "start", "data 4:2", "done",              // then the deferred queue
                               "start", "done"}));                       // nothing left for this one
}

TEST_F(ScanQueueLayers, SeparatedPlanesComeOutAsRedGreenBlueTriples) {
    constexpr int kLines = 100;
    Put(Start());
    for (int plane = PlaneCode::Red; plane <= PlaneCode::Blue; ++plane) {
        for (int line = 0; line < kLines; ++line) Put(Data(static_cast<uint8_t>(line), plane));
    }
    Put(Done());
    Seen expected{"start"};
    for (int line = 0; line < kLines; ++line) {
        for (int plane = PlaneCode::Red; plane <= PlaneCode::Blue; ++plane)
            expected.push_back(DataText(plane, line));
    }
    expected.push_back("done");
    EXPECT_EQ(ReadAll(), expected);
}

TEST_F(ScanQueueLayers, PlaneOrderSurvivesTheRingGrowingWhileWrappedRound) {
    // Five triples move the ring's start to 5 of 8 entries; ten more red lines then grow it
    // while its live entries wrap round the end.
    Put(Start());
    int next = 0;
    for (int round : {5, 10}) {
        for (int plane = PlaneCode::Red; plane <= PlaneCode::Blue; ++plane) {
            for (int line = 0; line < round; ++line) Put(Data(static_cast<uint8_t>(next + line), plane));
        }
        next += round;
    }
    Seen expected{"start"};
    for (int line = 0; line < next; ++line) {
        for (int plane = PlaneCode::Red; plane <= PlaneCode::Blue; ++plane)
            expected.push_back(DataText(plane, line));
    }
    EXPECT_EQ(ReadAll(), expected);
}

TEST(PlaneRing, GrowsToTwicePlusEightAndFreesAtReset) {
    PlaneRing ring;
    std::vector<size_t> capacities;
    for (int line = 0; line < 100; ++line) {
        EXPECT_FALSE(ring.Put(0, Data(static_cast<uint8_t>(line), PlaneCode::Red)));
        if (capacities.empty() || capacities.back() != ring.Capacity()) capacities.push_back(ring.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{8, 24, 56, 120}));
    EXPECT_FALSE(ring.Put(1, Data(0, PlaneCode::Green)));
    std::optional<PlaneRing::Triple> triple = ring.Put(2, Data(0, PlaneCode::Blue));
    ASSERT_TRUE(triple);
    EXPECT_EQ(Describe(*(*triple)[0]), "data 1:0");
    EXPECT_EQ(Describe(*(*triple)[2]), "data 3:0");
    ring.Reset();
    EXPECT_EQ(ring.Capacity(), 0u);
    EXPECT_FALSE(ring.Put(1, Data(1, PlaneCode::Green))) << "no red line is left from before the reset";
}

struct PhotometricCase {
    const char* name;
    int32_t samplesPerPixel;
    int32_t photometric;
    int32_t compression;
    bool inverted;
    const char* addedTag;  // the PhotoMetric tag put before the first data, or null
};

class PhotometricLayer : public ScanQueueLayers, public ::testing::WithParamInterface<PhotometricCase> {};

TEST_P(PhotometricLayer, InvertsAndTellsWhatTheHostExpects) {
    const PhotometricCase& c = GetParam();
    Put(Start());
    Put(Tag(kCompression, c.compression));
    Put(Tag(kSamplesPerPixel, c.samplesPerPixel));
    Put(Tag(kPhotometric, c.photometric));
    Put(Data(0x10));
    Put(Data(0x80));
    Put(Done());
    std::vector<std::unique_ptr<SDKMsgC>> taken = TakeAll();

    Seen expected{"start", "tag 259=" + std::to_string(c.compression),
                  "tag 277=" + std::to_string(c.samplesPerPixel), "tag 262=" + std::to_string(c.photometric)};
    if (c.addedTag) expected.push_back(c.addedTag);
    const uint8_t first = c.inverted ? 0xEF : 0x10;   // ~0x10
    const uint8_t second = c.inverted ? 0x7F : 0x80;  // ~0x80
    expected.insert(expected.end(), {DataText(0, first), DataText(0, second), "done"});
    Seen seen;
    for (const auto& message : taken) seen.push_back(Describe(*message));
    ASSERT_EQ(seen, expected);

    // Every byte, not just the first.
    const auto& last = dynamic_cast<const SDKMsgDataC<8192>&>(*taken[taken.size() - 2]);
    for (int i = 0; i < last.m_lByteCount; ++i) {
        const uint8_t raw = static_cast<uint8_t>(0x80 + i);
        ASSERT_EQ(last.m_data[i], c.inverted ? static_cast<uint8_t>(~raw) : raw) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PhotometricLayer,
                         ::testing::Values(PhotometricCase{"GreyBlackIsZero", 1, 1, 1, true, "tag 262=0"},
                                           PhotometricCase{"GreyWhiteIsZero", 1, 0, 1, false, nullptr},
                                           PhotometricCase{"ColourRgb", 3, 2, 1, false, "tag 262=2"},
                                           PhotometricCase{"ColourWhiteIsZero", 3, 0, 1, true, "tag 262=2"},
                                           PhotometricCase{"GreyBlackIsZeroJpeg", 1, 1, 6, false, nullptr}),
                         [](const ::testing::TestParamInfo<PhotometricCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ScanQueueLayers, BigDataIsInvertedToTheLastByte) {
    for (int32_t count : {32767, 40000, 65536}) {
        SCOPED_TRACE(count);
        Put(Start());
        Put(Tag(kCompression, 1));
        Put(Tag(kSamplesPerPixel, 1));
        Put(Tag(kPhotometric, 1));
        auto big = std::make_unique<SDKMsgDataC<65536>>();
        big->m_lByteCount = count;
        for (int32_t i = 0; i < count; ++i) big->m_data[i] = static_cast<uint8_t>(i * 7);
        big->m_data[count] = 0x55;  // past the byte count: not the page's
        Put(std::move(big));
        Put(Done());
        std::vector<std::unique_ptr<SDKMsgC>> taken = TakeAll();
        ASSERT_EQ(taken.size(), 7u);  // start, three tags, the added PhotoMetric, data, done
        const auto& data = dynamic_cast<const SDKMsgDataC<65536>&>(*taken[5]);
        int32_t wrong = 0;
        for (int32_t i = 0; i < count; ++i) wrong += data.m_data[i] != static_cast<uint8_t>(~(i * 7));
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(data.m_data[count], 0x55);
    }
}

TEST_F(ScanQueueLayers, InversionLeavesAClonesSharedBytesAlone) {
    auto shared = std::make_shared<SharedDataBuffer>();
    shared->data = std::make_unique<uint8_t[]>(64);
    shared->size = 64;
    for (int i = 0; i < 64; ++i) shared->data[i] = static_cast<uint8_t>(i);
    auto piece = std::make_unique<SDKMsgDataC<8192>>();
    piece->m_pShared = shared;
    piece->m_lOffset = 8;
    piece->m_lByteCount = 32;
    std::unique_ptr<SDKMsgC> clone = piece->Clone();

    Put(Start());
    Put(Tag(kCompression, 1));
    Put(Tag(kPhotometric, 1));
    Put(std::move(piece));
    Put(Done());
    std::vector<std::unique_ptr<SDKMsgC>> taken = TakeAll();
    ASSERT_EQ(taken.size(), 6u);
    const auto& inverted = dynamic_cast<const SDKMsgDataC<8192>&>(*taken[4]);
    ASSERT_EQ(inverted.m_lByteCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(inverted.GetData()[i], static_cast<uint8_t>(~(8 + i))) << i;
    const auto& kept = dynamic_cast<const SDKMsgDataC<8192>&>(*clone);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(kept.GetData()[i], static_cast<uint8_t>(8 + i)) << i;
}

TEST_F(ScanQueueLayers, BatchSeparatorPassesEveryLayerAndLeavesTheirState) {
    // Grey inverted page; the part after the separator is still inverted, told once.
    Put(Start());
    Put(Tag(kCompression, 1));
    Put(Tag(kPhotometric, 1));
    Put(Data(0x10));
    Put(Error(PIX_ERR_BATCHSEP));
    Put(Data(0x20));
    Put(Done());
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 259=1", "tag 262=1", "tag 262=0", DataText(0, 0xEF),
                               "error -4464", DataText(0, 0xDF), "done"}));

    // Colour planes: the red lines before the separator still find their partners after it.
    Put(Start());
    Put(Tag(kSamplesPerPixel, 3));
    Put(Tag(kPhotometric, 2));
    Put(Data(1, PlaneCode::Red));
    Put(Error(PIX_ERR_BATCHSEP));
    Put(Data(1, PlaneCode::Green));
    Put(Data(1, PlaneCode::Blue));
    Put(Done());
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 277=3", "tag 262=2", "error -4464", "tag 262=2", "data 1:1",
                               "data 2:1", "data 3:1", "done"}));

    // A page start held when the separator comes goes out before it.
    Put(Start());
    Put(Tag(kCompression, 1));
    Put(Error(PIX_ERR_BATCHSEP));
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 259=1", "error -4464"}));
}

TEST_F(ScanQueueLayers, ThresholderIdPassesWhileTheLibraryIsNotLoadedAndIsRefusedWithoutIt) {
    SDKThresholderC thresholder;
    Put(Start());
    Put(Tag(PipelineControlTag::ThresholderRecord,
            static_cast<int32_t>(reinterpret_cast<uintptr_t>(&thresholder))));
    Put(Tag(PipelineControlTag::ThresholderLibraryId, 5));
    Put(Data(1));
    Put(Done());
    EXPECT_EQ(ReadAll(), (Seen{"start", "tag 4165=5", "data 0:1", "done"}));

    // No record: the page asks for a thresholder that cannot be had.
    Put(Start());
    Put(Tag(PipelineControlTag::ThresholderRecord, 0));
    Put(Tag(PipelineControlTag::ThresholderLibraryId, 5));
    Put(Data(2));
    EXPECT_EQ(Describe(*queue.GetBuffer(kReadLimitMs, nullptr, 0)), "start");
    EXPECT_EQ(RaisedBy([&] { queue.GetBuffer(kReadLimitMs, nullptr, 0); }), PIX_ERR_SOFTWARE);
    // Switched off again, pages pass.
    Put(Start());
    Put(Tag(PipelineControlTag::ThresholderLibraryId, -1));
    Put(Data(3));
    Put(Done());
    EXPECT_EQ(ReadAll(), (Seen{"start", "data 0:3", "done"}));
}

}  // namespace
