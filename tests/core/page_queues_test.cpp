// The page queues between the threads of a scan: order, ownership, waits and time-outs, and the
// writer's flow control by bytes and by pages. Every wait here has a limit: a deadlock fails
// the test that has it instead of hanging the run.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "core/isis.h"
#include "core/log/log.h"
#include "core/messages.h"
#include "pipeline/queues/byte_queue.h"
#include "pipeline/queues/page_queue.h"
#include "pipeline/queues/scan_queue.h"
#include "tag_fixture.h"

namespace {

using tagtest::RaisedBy;

constexpr int32_t kReadLimitMs = 10000;  // a read in a test that should find a message
constexpr DWORD kWorkerLimitMs = 20000;  // a worker that should end
constexpr DWORD kSettleMs = 200;         // long enough for a writer that would run on to do so
constexpr uint32_t kSequenceTag = 0x7001;

// Runs `body` on a thread of its own and remembers a code it raised. A worker still running
// when its test ends is a deadlock: the process stops there, with the test's name in the log.
class Worker {
public:
    explicit Worker(std::function<void()> body)
        : m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_thread([this, body = std::move(body)] {
              try {
                  body();
              } catch (IsisError code) {
                  m_raised = code;
              }
              SetEvent(m_done);
          }) {}
    ~Worker() {
        if (!Finished(kWorkerLimitMs)) {
            std::fprintf(stderr, "DEADLOCK: a worker thread did not end within %lu ms\n", kWorkerLimitMs);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        m_thread.join();
        CloseHandle(m_done);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Finished(DWORD milliseconds) { return WaitForSingleObject(m_done, milliseconds) == WAIT_OBJECT_0; }
    IsisError Raised() const { return m_raised.load(); }

private:
    HANDLE m_done;
    std::atomic<IsisError> m_raised{0};
    std::thread m_thread;
};

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds = kWorkerLimitMs) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > end) return false;
        Sleep(1);
    }
    return true;
}

std::unique_ptr<SDKMsgC> Sequence(int32_t number) {
    return std::make_unique<SDKMsgTagLongC>(kSequenceTag, number);
}

int32_t SequenceOf(const SDKMsgC& message) {
    EXPECT_EQ(message.GetType(), SDK_MSG_TAG_LONG);
    return static_cast<const SDKMsgTagLongC&>(message).m_lValue;
}

// A data piece of `bytes` bytes, each byte the low bits of `mark`.
std::unique_ptr<SDKMsgC> Data(int32_t bytes, uint8_t mark = 0) {
    auto data = std::make_unique<SDKMsgDataC<65536>>();
    data->m_lByteCount = bytes;
    std::fill_n(data->GetData(), bytes, mark);
    return data;
}

// A message that tells when it is freed.
class TrackedMsg : public SDKMsgTagLongC {
public:
    TrackedMsg(int32_t number, std::atomic<int>& alive)
        : SDKMsgTagLongC(kSequenceTag, number), m_alive(alive) {
        ++m_alive;
    }
    ~TrackedMsg() override { --m_alive; }

private:
    std::atomic<int>& m_alive;
};

std::atomic<int> g_yieldCalls{0};
std::atomic<int32_t> g_yieldResult{0};
int32_t ISISAPI CountingYield() {
    ++g_yieldCalls;
    return g_yieldResult.load();
}

class PageQueueYield : public ::testing::Test {
protected:
    void SetUp() override {
        g_yieldCalls = 0;
        g_yieldResult = 0;
    }
};

}  // namespace

// --- SDKQueueC ------------------------------------------------------------------------------

TEST(PageQueue, HandsOutTheSameMessagesInOrderAndFreesWhatItStillHolds) {
    std::atomic<int> alive{0};
    {
        SDKQueueC queue;
        EXPECT_TRUE(queue.IsEmpty());
        auto first = std::make_unique<SDKMsgWindowStartC>(1);
        auto second = Data(10);
        const SDKMsgC* firstAddress = first.get();
        const SDKMsgC* secondAddress = second.get();
        queue.PutBuffer(std::move(first));
        queue.PutBuffer(std::move(second));
        EXPECT_FALSE(queue.IsEmpty());
        EXPECT_EQ(queue.GetBuffer(kReadLimitMs, nullptr, 0).get(), firstAddress) << "never a copy";
        std::unique_ptr<SDKMsgC> last = queue.GetBuffer(kReadLimitMs, nullptr, 0);
        EXPECT_EQ(last.get(), secondAddress);
        EXPECT_EQ(last->m_pNext, nullptr) << "a message handed out is in no queue";
        EXPECT_TRUE(queue.IsEmpty()) << "taking the last message empties the queue";

        // After emptying, the next put is head and tail again.
        queue.PutBuffer(Sequence(1));
        queue.PutBuffer(Sequence(2));
        EXPECT_EQ(SequenceOf(*queue.GetBuffer(kReadLimitMs, nullptr, 0)), 1);
        EXPECT_EQ(SequenceOf(*queue.GetBuffer(kReadLimitMs, nullptr, 0)), 2);

        for (int i = 0; i < 3; ++i) queue.PutBuffer(std::make_unique<TrackedMsg>(i, alive));
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0) << "a queue that goes frees the messages it holds";
    EXPECT_EQ(RaisedBy([] { SDKQueueC().PutBuffer(nullptr); }), PIX_ERR_PARAM);
}

TEST(PageQueue, ATimedReadOfAnEmptyQueueGivesNullOnceItsTimeHasPassed) {
    SDKQueueC queue;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(queue.GetBuffer(500, nullptr, LogMask::SCAN_APP), nullptr);
    const ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 490u);
    EXPECT_LT(elapsed, 2500u);
}

TEST(PageQueue, AnUnlimitedReadWaitsUntilAMessageArrives) {
    for (int32_t unlimited : {0, -1}) {
        SDKQueueC queue;
        std::atomic<int32_t> received{-1};
        Worker reader([&] { received = SequenceOf(*queue.GetBuffer(unlimited, nullptr, 0)); });
        EXPECT_FALSE(reader.Finished(300)) << "timeout " << unlimited << " must not give up";
        queue.PutBuffer(Sequence(7));
        ASSERT_TRUE(reader.Finished(kWorkerLimitMs));
        EXPECT_EQ(received, 7);
    }
}

TEST(PageQueue, AReadyMessageReachesAWaitingReaderWithoutWaitingForThePoll) {
    // Two threads hand one message back and forth. Were a waiting reader to find a message only
    // at its next 100 ms look, each round would cost some 100 ms.
    constexpr int kRounds = 40;
    SDKQueueC there;
    SDKQueueC back;
    Worker echo([&] {
        for (int i = 0; i < kRounds; ++i) back.PutBuffer(there.GetBuffer(kReadLimitMs, nullptr, 0));
    });
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < kRounds; ++i) {
        there.PutBuffer(Sequence(i));
        std::unique_ptr<SDKMsgC> answer = back.GetBuffer(kReadLimitMs, nullptr, 0);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(SequenceOf(*answer), i);
    }
    EXPECT_LT(GetTickCount64() - start, static_cast<ULONGLONG>(kRounds) * 100 / 3);
}

TEST(PageQueue, NothingIsLostOrReorderedBetweenTwoThreads) {
    constexpr int32_t kMessages = 20000;
    SDKQueueC queue;
    Worker writer([&] {
        for (int32_t i = 0; i < kMessages; ++i) {
            queue.PutBuffer(Sequence(i));
            if (i % 1000 == 0) Sleep(1);  // let the reader empty the queue and wait now and then
        }
    });
    for (int32_t i = 0; i < kMessages; ++i) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kReadLimitMs, nullptr, 0);
        ASSERT_NE(message, nullptr) << "message " << i << " never came";
        ASSERT_EQ(SequenceOf(*message), i);
    }
    ASSERT_TRUE(writer.Finished(kWorkerLimitMs));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(PageQueueYield, RunsWhileTheReaderWaitsAndANegativeResultEndsTheRead) {
    SDKQueueC queue;
    EXPECT_EQ(queue.GetBuffer(450, CountingYield, 0), nullptr);
    EXPECT_GE(g_yieldCalls, 4) << "a waiting reader yields at least every 100 ms";

    // A waiting reader leaves within one poll of the host's refusal.
    Worker reader([&] { queue.GetBuffer(0, CountingYield, LogMask::SCAN_APP); });
    EXPECT_FALSE(reader.Finished(300));
    g_yieldResult = PIX_ERR_CANCEL;
    ASSERT_TRUE(reader.Finished(kWorkerLimitMs));
    EXPECT_EQ(reader.Raised(), PIX_ERR_CANCEL);

    // The refusal comes before the queue is looked at: the message stays.
    queue.PutBuffer(Sequence(1));
    EXPECT_EQ(RaisedBy([&] { queue.GetBuffer(0, CountingYield, 0); }), PIX_ERR_CANCEL);
    EXPECT_FALSE(queue.IsEmpty());
    g_yieldResult = 5;
    g_yieldCalls = 0;
    EXPECT_EQ(SequenceOf(*queue.GetBuffer(0, CountingYield, 0)), 1) << "a positive result is no refusal";
    EXPECT_EQ(g_yieldCalls, 1);
}

// --- SDKMaxByteQueueC --------------------------------------------------------------------------

TEST(PageQueueBytes, OnlyDataCountsByItsByteCount) {
    auto small = std::make_unique<SDKMsgDataC<8192>>();
    small->m_lByteCount = 100;
    auto negative = std::make_unique<SDKMsgDataC<4096>>();
    negative->m_lByteCount = -5;
    auto full = std::make_unique<SDKMsgDataC<65550>>();
    const SDKMsgTagLongC width(256, 8192);
    const SDKMsgWindowStartC start(1);
    const SDKMsgErrorC noPage(PIX_ERR_NOPAGE);
    struct Case {
        const SDKMsgC& message;
        uint32_t bytes;
    } cases[] = {
        {*small, 100}, {*full, 65550}, {*negative, 0}, {width, 0}, {start, 0}, {noPage, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountedBytes(c.message), c.bytes) << GetMessageTypeName(c.message.GetType());
}

TEST(PageQueueBytes, WithLimitZeroTheWriterWaitsForEachDataMessageAndNeverForOthers) {
    SDKMaxByteQueueC queue;  // a limit of 0 as built
    std::atomic<int> put{0};
    Worker writer([&] {
        queue.PutBuffer(std::make_unique<SDKMsgWindowStartC>(1));
        queue.PutBuffer(Sequence(1));
        ++put;
        queue.PutBuffer(Data(8192, 0xA5));
        ++put;
        queue.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
        queue.PutBuffer(std::make_unique<SDKMsgScanDoneC>());
        ++put;
    });
    ASSERT_TRUE(WaitUntil([&] { return put >= 1; })) << "messages without data never wait";
    EXPECT_FALSE(writer.Finished(kSettleMs)) << "the writer waits behind its data";
    EXPECT_EQ(put, 1);
    EXPECT_EQ(queue.QueuedBytes(), 8192u);

    EXPECT_EQ(queue.GetBuffer(kReadLimitMs, nullptr, 0)->GetType(), SDK_MSG_WINDOW_START);
    EXPECT_EQ(SequenceOf(*queue.GetBuffer(kReadLimitMs, nullptr, 0)), 1);
    std::unique_ptr<SDKMsgC> data =
        queue.GetBuffer(kReadLimitMs, nullptr, 0);  // readable while its writer waits
    ASSERT_EQ(data->GetType(), SDK_MSG_DATA);
    EXPECT_EQ(static_cast<SDKMsgDataC<65536>&>(*data).GetData()[8191], 0xA5);
    ASSERT_TRUE(writer.Finished(kWorkerLimitMs)) << "taking the data lets the writer go on";
    EXPECT_EQ(queue.QueuedBytes(), 0u);
}

TEST(PageQueueBytes, AHeldWriterGoesOnOnlyOnceHalfTheLimitIsRead) {
    // With room for two pieces, the third holds the writer; it goes on when the reader has
    // brought the count down to half the limit, so that it then writes several pieces at once.
    SDKMaxByteQueueC queue;
    queue.SetMaxBytes(16384);
    std::atomic<int> passed{0};
    Worker writer([&] {
        for (int i = 0; i < 3; ++i) {
            queue.PutBuffer(Data(8192));
            ++passed;
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return passed >= 2; }));
    EXPECT_FALSE(writer.Finished(kSettleMs)) << "above the limit";
    ASSERT_NE(queue.GetBuffer(kReadLimitMs, nullptr, 0), nullptr);  // 16384 left: at the limit
    EXPECT_FALSE(writer.Finished(kSettleMs)) << "back at the limit is not yet half of it";
    ASSERT_NE(queue.GetBuffer(kReadLimitMs, nullptr, 0), nullptr);  // 8192 left: half the limit
    EXPECT_TRUE(writer.Finished(kWorkerLimitMs));
    ASSERT_NE(queue.GetBuffer(kReadLimitMs, nullptr, 0), nullptr);
    EXPECT_EQ(queue.QueuedBytes(), 0u);
}

TEST(PageQueueBytes, TheWriterRunsUpToTheLimitAndGoesOnWhenTheReaderCatchesUp) {
    struct Case {
        uint32_t limit;
        std::vector<int32_t> pieces;
        int passedBeforeWaiting;
    } cases[] = {
        {16384, {8192, 8192, 8192}, 2},  // at the limit is not above it
        {16383, {8192, 8192, 8192}, 1},
        {4096, {65536}, 0},  // a piece larger than the limit still goes in
        {0xFFFFFFFF, {65536, 65536, 65536}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        SDKMaxByteQueueC queue;
        queue.SetMaxBytes(c.limit);
        std::atomic<int> passed{0};
        Worker writer([&] {
            for (int32_t bytes : c.pieces) {
                queue.PutBuffer(Data(bytes));
                ++passed;
            }
        });
        ASSERT_TRUE(WaitUntil([&] { return passed >= c.passedBeforeWaiting; }));
        if (c.passedBeforeWaiting < static_cast<int>(c.pieces.size())) {
            EXPECT_FALSE(writer.Finished(kSettleMs));
            EXPECT_EQ(passed, c.passedBeforeWaiting);
        }
        for (int32_t bytes : c.pieces) {
            std::unique_ptr<SDKMsgC> piece = queue.GetBuffer(kReadLimitMs, nullptr, 0);
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(CountedBytes(*piece), static_cast<uint32_t>(bytes));
        }
        ASSERT_TRUE(writer.Finished(kWorkerLimitMs));
        EXPECT_EQ(queue.QueuedBytes(), 0u);
    }
}

TEST(PageQueueBytes, AWaitWithATimeLimitRaisesTimeoutAboveTheLimit) {
    MaxCountSemaphore bytes;
    bytes.SetLimit(10);
    bytes.Wait(10, 100);  // at the limit: no wait
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(RaisedBy([&] { bytes.Wait(1, 200); }), PIX_ERR_TIMEOUT);
    EXPECT_GE(GetTickCount64() - start, 190u);
    EXPECT_EQ(bytes.Count(), 11u) << "the bytes stay counted until they are taken";
    bytes.Release(20);
    EXPECT_EQ(bytes.Count(), 0u) << "a release never takes the count below 0";
}

// --- SDKScanQueueC -----------------------------------------------------------------------------

namespace {

// Puts pages (window start, one piece of data, window done) and counts the window dones passed.
void WritePages(SDKScanQueueC& queue, int pages, std::atomic<int>& donesPassed) {
    for (int page = 0; page < pages; ++page) {
        queue.PutBuffer(std::make_unique<SDKMsgWindowStartC>(1));
        queue.PutBuffer(Data(100, static_cast<uint8_t>(page)));
        queue.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
        ++donesPassed;
    }
}

// Reads one page as a host would and finishes its window.
void ReadPage(SDKScanQueueC& queue) {
    for (int32_t type : {SDK_MSG_WINDOW_START, SDK_MSG_DATA, SDK_MSG_WINDOW_DONE}) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kReadLimitMs, nullptr, 0);
        ASSERT_NE(message, nullptr);
        ASSERT_EQ(message->GetType(), type);
    }
    queue.FinishedWindow();
}

}  // namespace

TEST(PageQueueScan, TheWriterWaitsAtTheWindowDoneThatPutsItTheLimitAhead) {
    for (int32_t limit : {1, 5}) {
        SCOPED_TRACE(limit);
        SDKScanQueueC queue;
        queue.SetMaxBytes(0xFFFFFFFF);
        queue.SetPagesAhead(limit);
        std::atomic<int> donesPassed{0};
        Worker scanner([&] { WritePages(queue, limit + 1, donesPassed); });

        ASSERT_TRUE(WaitUntil([&] { return queue.GetPagesAhead() == limit; }));
        EXPECT_FALSE(scanner.Finished(kSettleMs));
        EXPECT_EQ(donesPassed, limit - 1) << "passes limit - 1 window dones, waits at the next";

        ReadPage(queue);
        ASSERT_TRUE(WaitUntil([&] { return donesPassed == limit; })) << "a finished page lets it go on";
        EXPECT_FALSE(scanner.Finished(kSettleMs)) << "and it waits again one page later";
        EXPECT_EQ(donesPassed, limit);

        for (int page = 0; page < limit; ++page) ReadPage(queue);
        ASSERT_TRUE(scanner.Finished(kWorkerLimitMs));
        EXPECT_EQ(queue.GetPagesAhead(), 0);
        EXPECT_TRUE(queue.IsEmpty());
    }
}

TEST(PageQueueScan, SurplusFinishedWindowsNeitherLetTheWriterRunFurtherNorOutliveTheClear) {
    SDKScanQueueC queue;
    queue.SetMaxBytes(0xFFFFFFFF);
    queue.SetPagesAhead(2);
    for (int i = 0; i < 5; ++i) queue.FinishedWindow();
    EXPECT_EQ(queue.GetPagesAhead(), -5);

    std::atomic<int> donesPassed{0};
    Worker scanner([&] { WritePages(queue, 3, donesPassed); });
    ASSERT_TRUE(WaitUntil([&] { return donesPassed >= 2; }));
    EXPECT_FALSE(scanner.Finished(kSettleMs)) << "the semaphore stays at its maximum of 2";
    EXPECT_EQ(donesPassed, 2);
    queue.ClearPagesAhead();
    EXPECT_EQ(queue.GetPagesAhead(), 0);
    for (int page = 0; page < 3; ++page) ReadPage(queue);
    ASSERT_TRUE(scanner.Finished(kWorkerLimitMs));
}

TEST(PageQueueScan, APagesAheadLimitBelowOneIsRefused) {
    SDKScanQueueC queue;
    for (int32_t limit : {0, -1})
        EXPECT_EQ(RaisedBy([&] { queue.SetPagesAhead(limit); }), PIX_ERR_PARAM) << limit;
}

TEST(PageQueueScan, ABatchReachesASlowHostWholeAndInOrderWithinBothLimits) {
    constexpr int kPages = 12;
    constexpr int32_t kPagesAhead = 2;
    constexpr uint32_t kByteLimit = 16384;
    SDKScanQueueC queue;
    queue.SetPagesAhead(kPagesAhead);
    queue.SetMaxBytes(kByteLimit);
    auto piecesOf = [](int page) { return 1 + page % 5; };
    auto sizeOf = [](int page, int piece) { return 1 + (page * 3001 + piece * 1777) % 8192; };

    Worker scanner([&] {
        for (int page = 0; page < kPages; ++page) {
            queue.PutBuffer(std::make_unique<SDKMsgWindowStartC>(1));
            queue.PutBuffer(std::make_unique<SDKMsgTagLongC>(256, page));
            for (int piece = 0; piece < piecesOf(page); ++piece)
                queue.PutBuffer(Data(sizeOf(page, piece), static_cast<uint8_t>(page * 16 + piece)));
            queue.PutBuffer(std::make_unique<SDKMsgWindowDoneC>());
            queue.PutBuffer(std::make_unique<SDKMsgTagLongC>(1690, 0));
            if (page + 1 < kPages) queue.PutBuffer(std::make_unique<SDKMsgNextPageC>());
        }
        queue.PutBuffer(std::make_unique<SDKMsgScanDoneC>());
    });

    auto next = [&](int32_t type) {
        std::unique_ptr<SDKMsgC> message = queue.GetBuffer(kReadLimitMs, nullptr, 0);
        EXPECT_NE(message, nullptr);
        if (message) {
            EXPECT_EQ(message->GetType(), type) << GetMessageTypeName(message->GetType());
        }
        EXPECT_LE(queue.GetPagesAhead(), kPagesAhead + 1);
        EXPECT_LE(queue.QueuedBytes(), kByteLimit + 8192);
        return message;
    };
    for (int page = 0; page < kPages && !HasFailure(); ++page) {
        next(SDK_MSG_WINDOW_START);
        EXPECT_EQ(static_cast<SDKMsgTagLongC&>(*next(SDK_MSG_TAG_LONG)).m_lValue, page);
        for (int piece = 0; piece < piecesOf(page); ++piece) {
            auto message = next(SDK_MSG_DATA);
            auto& data = static_cast<SDKMsgDataC<65536>&>(*message);
            ASSERT_EQ(data.m_lByteCount, sizeOf(page, piece));
            const uint8_t mark = static_cast<uint8_t>(page * 16 + piece);
            EXPECT_EQ(data.GetData()[0], mark);
            EXPECT_EQ(data.GetData()[data.m_lByteCount - 1], mark);
            if (page % 3 == 0) Sleep(5);  // a host that is slow now and then
        }
        next(SDK_MSG_WINDOW_DONE);
        queue.FinishedWindow();
        next(SDK_MSG_TAG_LONG);
        if (page + 1 < kPages) next(SDK_MSG_NEXTPAGE);
    }
    next(SDK_MSG_SCAN_DONE);
    ASSERT_TRUE(scanner.Finished(kWorkerLimitMs));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.QueuedBytes(), 0u);
    EXPECT_EQ(queue.GetPagesAhead(), 0);
}
