// The threshold layer with the driver's thresholder wrapper over the THR.DLL stand-in beside the
// test program: the scan side puts grey or colour pages into the scan queue and asks for
// thresholding, the reader takes bitonal pages out of the top of the chain.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/standin_api.h"
#include "core/isis.h"
#include "core/messages.h"
#include "core/thresholder.h"
#include "layer_feed.h"
#include "pipeline/layers/layer_messages.h"
#include "pipeline/layers/pipeline_control_tags.h"
#include "pipeline/scan_queue_chain.h"
#include "platform/thresholder.h"
#include "thr/thr_standin.h"
#include "value_helpers.h"

namespace {

using queue_layers::AsLongTag;
using queue_layers::ErrorCode;
using queue_layers::PrivateDataBytes;

constexpr int32_t kQuietMs = 50;  // a read that should find nothing: all was put before
constexpr int32_t kReadLimitMs = 10000;
constexpr uint32_t kNoByteLimit = 0xFFFFFFFF;
constexpr int32_t kPagesAhead = 64;

constexpr uint16_t kImageWidth = 256;
constexpr uint16_t kImageLength = 257;
constexpr uint16_t kBitsPerSample = 258;
constexpr uint16_t kCompression = 259;
constexpr uint16_t kPhotometric = 262;
constexpr uint16_t kSamplesPerPixel = 277;
constexpr uint16_t kXResolution = 282;
constexpr uint16_t kContrast = 1281;
constexpr uint16_t kBrightness = 1282;

constexpr int32_t kBlackIsZero = 1;  // the stand-in's result: a set bit is white
constexpr int32_t kJpeg = 6;
constexpr int32_t kResolution = 200;
constexpr int32_t kResultPiece = 8192;

// The messages as layer_feed tells them, a data message as "data N" (its bytes).
std::string Describe(SDKMsgC& message) {
    return layer_feed::DescribeWith(
        message, [](SDKMsgC& data) { return "data " + std::to_string(PrivateDataBytes(data).size()); });
}

using Seen = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// The tags a bitonal result of `width` x `length` is told by, as the reader sees them: the
// threshold layer's but its line alignment, which the repacking layer takes, then the
// photometric layer's turn to white-is-zero.
Seen ResultTags(int32_t width, int32_t length) {
    const std::string res = std::to_string(kResolution) + "/1";
    return {"tag 277=1",
            "tag 258=1",
            "tag 262=1",
            "rat 282=" + res,
            "rat 283=" + res,
            "tag 256=" + std::to_string(width),
            "tag 257=" + std::to_string(length),
            "tag 259=1",
            "tag 284=1",
            "tag 262=0"};
}

// The lines a host gets for pixels whose whiteness is `white`, `width` to a line: a set bit is
// black, the first pixel in the high bit, the padding bits of each line's last byte set.
Bytes HostLines(const std::vector<bool>& white, int32_t width) {
    const size_t lineBytes = (static_cast<size_t>(width) + 7) / 8;
    const size_t lines = white.size() / static_cast<size_t>(width);
    Bytes out(lines * lineBytes, 0xFF);
    for (size_t i = 0; i < white.size(); ++i) {
        const size_t line = i / static_cast<size_t>(width), x = i % static_cast<size_t>(width);
        if (white[i]) out[line * lineBytes + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
    return out;
}

// The THR.DLL stand-in's record of calls, from the copy the wrapper loaded.
class ThrStandin {
public:
    ThrStandin() : m_module(GetModuleHandleA("THR.DLL")) {}
    template <class Proc>
    Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    void Reset() const { Entry<StandinResetProc>(STANDIN_RESET)(); }
    void FailNext(int32_t entry, int32_t result) const {
        Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(entry, result);
    }
    std::vector<ThrCall> Calls(int32_t entry) const {
        std::vector<ThrCall> calls;
        const int32_t count = Entry<StandinCallCountProc>(STANDIN_CALL_COUNT)();
        for (int32_t i = 0; i < count; ++i) {
            ThrCall call{};
            Entry<ThrGetCallProc>(STANDIN_GET_CALL)(i, &call);
            if (call.entry == entry) calls.push_back(call);
        }
        return calls;
    }

private:
    HMODULE m_module;
};

struct PageFormat {
    int32_t width = 20;
    int32_t length = 2;
    int32_t samples = 1;
    int32_t compression = 1;
    int32_t brightness = 50;
    int32_t contrast = 50;
    int32_t libraryId = THR_KIND_HIGHEST_SPEED;
};

class ThresholdLayer : public ::testing::Test {
protected:
    ThresholdLayer() {
        queue.SetMaxBytes(kNoByteLimit);
        queue.SetPagesAhead(kPagesAhead);
    }

    void SetUp() override {
        ASSERT_TRUE(thresholder.Load()) << "THR.DLL beside the test program";
        standin = ThrStandin();
        standin.Reset();
    }

    void Put(std::unique_ptr<SDKMsgC> message) { queue.PutBuffer(std::move(message)); }
    void PutLong(uint16_t id, int32_t value) { Put(std::make_unique<SDKMsgTagLongC>(id, value)); }

    // A page start that asks for thresholding, with the tags the forward tags send.
    void PutPageStart(const PageFormat& page) {
        Put(std::make_unique<SDKMsgWindowStartC>(1));
        PutLong(PipelineControlTag::ThresholderRecord,
                static_cast<int32_t>(reinterpret_cast<uintptr_t>(&thresholder)));
        PutLong(PipelineControlTag::ThresholderLibraryId, page.libraryId);
        PutLong(PipelineControlTag::ThresholdPhotometric, kBlackIsZero);
        PutLong(kSamplesPerPixel, page.samples);
        PutLong(kBitsPerSample, 8);
        PutLong(kCompression, page.compression);
        PutLong(kPhotometric, page.samples == 3 ? 2 : kBlackIsZero);
        PutLong(kImageWidth, page.width);
        PutLong(kImageLength, page.length);
        Put(std::make_unique<SDKMsgTagRatC>(kXResolution, kResolution * 2, 2));
        PutLong(kContrast, page.contrast);
        PutLong(kBrightness, page.brightness);
    }
    void PutData(const Bytes& bytes) {
        auto data = std::make_unique<SDKMsgDataC<65536>>();
        data->m_lByteCount = static_cast<int32_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data->m_data.begin());
        Put(std::move(data));
    }
    void PutDone() { Put(std::make_unique<SDKMsgWindowDoneC>()); }

    // The reader's messages until the queue stays quiet; the data bytes go into `data`.
    Seen ReadAll(Bytes* data = nullptr) {
        Seen seen;
        while (std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kQuietMs, nullptr, 0)) {
            seen.push_back(Describe(*message));
            if (data && message->GetType() == SDK_MSG_DATA) {
                const std::span<uint8_t> bytes = PrivateDataBytes(*message);
                data->insert(data->end(), bytes.begin(), bytes.end());
            }
        }
        return seen;
    }

    // What the reader sees of the start of a page put by PutPageStart, before its result.
    static Seen PageStartSeen(const PageFormat& page) {
        return {"start",
                "tag " + std::to_string(kSamplesPerPixel) + "=" + std::to_string(page.samples),
                "tag 258=8",
                "tag 259=" + std::to_string(page.compression),
                "tag 262=" + std::to_string(page.samples == 3 ? 2 : kBlackIsZero),
                "tag 256=" + std::to_string(page.width),
                "tag 257=" + std::to_string(page.length),
                "rat 282=" + std::to_string(kResolution * 2) + "/2"};
    }

    // A whole page through the chain: its result's tags, then its bytes.
    Seen ThresholdPage(const PageFormat& page, const std::vector<Bytes>& pieces, Bytes& data) {
        PutPageStart(page);
        for (const Bytes& piece : pieces) PutData(piece);
        PutDone();
        return ReadAll(&data);
    }

    SDKThresholderC thresholder;  // before the queue: the queue holds its address
    SDKScanQueueChainC queue;
    ThrStandin standin;
};

Seen Concat(Seen a, const Seen& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ThresholdLayer, GreyPageComesOutBitonalInPlaceOfItsData) {
    // 20 pixels a line, two lines, cut into pieces that split the first line.
    const PageFormat page;
    Bytes grey(40);
    std::vector<bool> white(40);
    for (size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<uint8_t>(i * 13 % 256);  // 0, 13, ... 247, 4, ...
        white[i] = grey[i] >= 128;                     // mid-grey at the neutral settings
    }
    Bytes data;
    const Seen seen = ThresholdPage(
        page, {Bytes(grey.begin(), grey.begin() + 13), Bytes(grey.begin() + 13, grey.end())}, data);
    EXPECT_EQ(seen, Concat(Concat(PageStartSeen(page), ResultTags(20, 2)), Seen{"data 6", "done"}));
    EXPECT_EQ(data, HostLines(white, 20));

    // What the thresholder was told.
    const std::vector<ThrCall> generic = standin.Calls(ThrEntry::SET_GENERIC);
    ASSERT_EQ(generic.size(), 1u);
    EXPECT_EQ((std::vector<int32_t>(generic[0].args, generic[0].args + 3)),
              (std::vector<int32_t>{50, 50, THR_METHOD_FIXED_LEVEL}));
    const std::vector<ThrCall> writes = standin.Calls(ThrEntry::WRITE);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].args[0], 0) << "the first write starts a new job";
    EXPECT_EQ((std::vector<int32_t>(writes[0].args + 1, writes[0].args + 6)),
              (std::vector<int32_t>{20, 2, 8, 1, kResolution}));
    EXPECT_EQ(writes[0].detail, 13);
    EXPECT_NE(writes[1].args[0], 0) << "the next write continues it";
    EXPECT_EQ(writes[1].detail, 27);
    EXPECT_TRUE(standin.Calls(ThrEntry::OPEN).empty())
        << "the thresholder the start opened is the one asked for";
}

TEST_F(ThresholdLayer, LevelFollowsBrightnessAndContrastAndColourGoesByLuminance) {
    struct Case {
        const char* name;
        int32_t samples, brightness, contrast;
        Bytes pixels;
        std::vector<bool> white;
    };
    const Case cases[] = {
        // Brightness 75 lowers the level to 64; contrast 100 doubles the distance from 128.
        {"grey at 64",
         1,
         75,
         50,
         {63, 64, 95, 96, 200, 0, 255, 127},
         {false, true, true, true, true, false, true, true}},
        {"grey at 96",
         1,
         75,
         100,
         {63, 64, 95, 96, 200, 0, 255, 127},
         {false, false, false, true, true, false, true, true}},
        // Luminance: red 76, green 149, blue 29, light grey 200, azure 104, white, black, orange 151.
        {"colour at 128",
         3,
         50,
         50,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 200, 200, 0, 128, 255, 255, 255, 255, 0, 0, 0, 255, 128, 0},
         {false, true, false, true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFormat page;
        page.width = 8;
        page.length = 1;
        page.samples = c.samples;
        page.brightness = c.brightness;
        page.contrast = c.contrast;
        Bytes data;
        const Seen seen = ThresholdPage(page, {c.pixels}, data);
        EXPECT_EQ(seen, Concat(Concat(PageStartSeen(page), ResultTags(8, 1)), Seen{"data 1", "done"}));
        EXPECT_EQ(data, HostLines(c.white, 8));
    }
}

TEST_F(ThresholdLayer, ResultComesInFullPiecesAndAnEmptyLastReadAddsNothing) {
    struct Case {
        int32_t width, length;
        Seen pieces;
        size_t reads;
    };
    const Case cases[] = {
        {800, 200, {"data 8192", "data 8192", "data 3616"}, 3},  // 100 bytes a line
        {8192, 16, {"data 8192", "data 8192"}, 3},               // 1024 bytes a line: the last read is empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        standin.Reset();
        PageFormat page;
        page.width = c.width;
        page.length = c.length;
        // Alternate white and black pixels: every host byte is 0x55.
        std::vector<Bytes> pieces;
        const size_t total = static_cast<size_t>(c.width) * static_cast<size_t>(c.length);
        for (size_t done = 0; done < total; done += 65536) {
            Bytes piece(std::min<size_t>(65536, total - done));
            for (size_t i = 0; i < piece.size(); ++i) piece[i] = (done + i) % 2 ? 0 : 255;
            pieces.push_back(std::move(piece));
        }
        Bytes data;
        const Seen seen = ThresholdPage(page, pieces, data);
        EXPECT_EQ(seen, Concat(Concat(Concat(PageStartSeen(page), ResultTags(c.width, c.length)), c.pieces),
                               {"done"}));
        EXPECT_EQ(data, Bytes(total / 8, 0x55));
        EXPECT_EQ(standin.Calls(ThrEntry::READ).size(), c.reads);
    }
}

TEST_F(ThresholdLayer, ThresholderIsReopenedOnlyWhenTheIdChanges) {
    struct Step {
        int32_t id;
        Seen opened;  // "kind:mode" of each open
    };
    const Step steps[] = {
        {THR_KIND_QUALITY, {"3:3000000"}},
        {THR_KIND_QUALITY, {}},
        {THR_KIND_HIGHEST_SPEED, {"5:2000000"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        standin.Reset();
        PageFormat page;
        page.libraryId = step.id;
        Bytes data;
        ThresholdPage(page, {Bytes(40, 255)}, data);
        EXPECT_EQ(data, HostLines(std::vector<bool>(40, true), 20));
        Seen opened;
        for (const ThrCall& call : standin.Calls(ThrEntry::OPEN)) {
            char text[32];
            snprintf(text, sizeof text, "%d:%x", static_cast<int>(call.detail),
                     static_cast<unsigned>(call.mode));
            opened.push_back(text);
        }
        EXPECT_EQ(opened, step.opened);
        EXPECT_EQ(standin.Calls(ThrEntry::CLOSE).size(), step.opened.size())
            << "the one open before is closed";
        EXPECT_EQ(thresholder.CurrentKind(), step.id);
    }

    // A thresholder that cannot be opened fails the page; the next page tries again.
    PageFormat page;
    page.libraryId = THR_KIND_BALANCED;
    standin.FailNext(ThrEntry::OPEN, 7);
    PutPageStart(page);
    PutData(Bytes(40, 255));
    PutData(Bytes(40, 255));
    PutDone();
    for (size_t i = 0; i < PageStartSeen(page).size(); ++i) queue.GetBuffer(kReadLimitMs, nullptr, 0);
    EXPECT_EQ(RaisedBy([&] { queue.GetBuffer(kReadLimitMs, nullptr, 0); }), PIX_ERR_SOFTWARE);
    EXPECT_EQ(ReadAll(), Seen{"done"}) << "the rest of the failed page is dropped, its window done comes";
    Bytes data;
    EXPECT_EQ(ThresholdPage(page, {Bytes(40, 255)}, data).back(), "done");
    EXPECT_EQ(data, HostLines(std::vector<bool>(40, true), 20));
    EXPECT_EQ(thresholder.CurrentKind(), THR_KIND_BALANCED);
}

TEST_F(ThresholdLayer, LibraryFailureIsRaisedAndNothingOfThePageFollows) {
    struct Case {
        const char* name;
        int32_t entry;  // failed on request; 0: the stand-in's own answer
        int32_t code;
        bool jpeg;
        bool secondOutput;
    };
    const Case cases[] = {
        {"generic set-up", ThrEntry::SET_GENERIC, 21, false, false},
        {"first write", ThrEntry::WRITE, 22, false, false},
        {"read", ThrEntry::READ, 23, false, false},
        {"read of a second output page", ThrEntry::READ, 24, false, true},
        {"JPEG data", 0, THR_STANDIN_UNSUPPORTED, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFormat page;
        page.compression = c.jpeg ? kJpeg : 1;
        if (c.entry != 0) standin.FailNext(c.entry, c.code);
        PutPageStart(page);
        PutLong(PipelineControlTag::ThresholdSecondOutput, c.secondOutput ? 1 : 0);
        PutData(Bytes(20, 255));
        PutData(Bytes(20, 255));
        PutDone();
        Seen seen;
        IsisError raised = 0;
        for (int reads = 0; reads < 40 && raised == 0; ++reads) {
            raised = RaisedBy([&] {
                std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kQuietMs, nullptr, 0);
                if (message) seen.push_back(Describe(*message));
            });
        }
        EXPECT_EQ(raised, c.code);
        Seen expected = PageStartSeen(page);
        if (c.secondOutput) expected.insert(expected.end(), {"tag 262=0", "data 20", "data 20"});
        EXPECT_EQ(seen, expected) << "nothing of the result before the error";
        EXPECT_EQ(ReadAll(), Seen{"done"}) << "nor after it: only the window done";
        PutLong(PipelineControlTag::ThresholdSecondOutput, 0);
    }

    // A later write fails: the page's data before it is gone with the job.
    PageFormat page;
    PutPageStart(page);
    PutData(Bytes(20, 255));
    EXPECT_EQ(ReadAll(), PageStartSeen(page)) << "the first data went into the thresholder";
    standin.FailNext(ThrEntry::WRITE, 25);
    PutData(Bytes(20, 255));
    PutData(Bytes(20, 255));
    PutDone();
    EXPECT_EQ(RaisedBy([&] { queue.GetBuffer(kReadLimitMs, nullptr, 0); }), 25);
    EXPECT_EQ(ReadAll(), Seen{"done"});
}

TEST_F(ThresholdLayer, SecondOutputPageFollowsTheUnchangedPage) {
    PageFormat page;
    PutPageStart(page);
    PutLong(PipelineControlTag::ThresholdSecondOutput, 1);
    PutLong(PipelineControlTag::ThresholdSecondWindow, -1);
    PutData(Bytes(40, 0));
    PutDone();
    Bytes data;
    const Seen seen = ReadAll(&data);
    const Seen expected = Concat(
        Concat(Concat(PageStartSeen(page), {"tag 262=0", "data 40", "done", "tag 1690=-2", "next", "start"}),
               ResultTags(20, 2)),
        {"data 6", "done"});
    EXPECT_EQ(seen, expected);
    // The grey page inverted for the host (white is zero), then the black bitonal page.
    Bytes expectedData(40, 0xFF);
    const Bytes bitonal = HostLines(std::vector<bool>(40, false), 20);
    expectedData.insert(expectedData.end(), bitonal.begin(), bitonal.end());
    EXPECT_EQ(data, expectedData);

    // The front's second page.
    PutPageStart(page);
    PutLong(PipelineControlTag::ThresholdSecondWindow, 1);
    PutData(Bytes(40, 0));
    PutDone();
    const Seen front = ReadAll();
    EXPECT_NE(std::find(front.begin(), front.end(), "tag 1690=2"), front.end());
}

TEST_F(ThresholdLayer, EndOfBatchOrSeparatorLeavesNoJobBehind) {
    struct Case {
        const char* name;
        int32_t code;  // 0: scan done
        Seen seen;     // after the page start
    };
    const Case cases[] = {
        {"error", PIX_ERR_CANCEL, {"error -4526"}},
        {"scan done", 0, {"scan done"}},
        // The separator ends the page for the host, who skips the rest of it.
        {"separator", PIX_ERR_BATCHSEP, {"error -4464", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFormat page;
        PutPageStart(page);
        PutData(Bytes(20, 255));
        if (c.code != 0) {
            Put(std::make_unique<SDKMsgErrorC>(c.code));
        } else {
            Put(std::make_unique<SDKMsgScanDoneC>());
        }
        if (c.code == PIX_ERR_BATCHSEP) {
            PutData(Bytes(20, 255));
            PutDone();
        }
        EXPECT_EQ(ReadAll(), Concat(PageStartSeen(page), c.seen));

        // The next page is a job of its own, started afresh.
        standin.Reset();
        Bytes data;
        ThresholdPage(page, {Bytes(40, 0)}, data);
        EXPECT_EQ(data, HostLines(std::vector<bool>(40, false), 20));
        const std::vector<ThrCall> writes = standin.Calls(ThrEntry::WRITE);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].args[0], 0);
    }
}

}  // namespace
