// The filter framework: the image lock, filters on their own threads, groups chained through
// their node queues, the filter manager and how the main filter joins it.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "../common/dialog_watcher.h"
#include "core/isis.h"
#include "filter_fixture.h"
#include "pipeline/filters/filter_group.h"
#include "pipeline/filters/image_lock.h"
#include "pipeline/filters/main_filter.h"
#include "pipeline/queues/byte_queue.h"

namespace {

using namespace filtertest;

// 0x7101 is 28929 in decimal, the number that Describe prints in the expected texts.
constexpr uint16_t kMemberTag = 0x7101;
// The TIFF compression tag; value 1 means uncompressed, 4 means Group 4 fax coding.
constexpr uint16_t kCompression = 259;

// Marks each page it passes with a tag of its own number, right behind the window start.
class MarkingFilter : public CFilter {
public:
    explicit MarkingFilter(int32_t number) : m_number(number) {}
    int32_t OnWindowStart(std::unique_ptr<SDKMsgC> message) override {
        // The window start goes out first because the page's tags follow it. In a chain, the next
        // member puts its own mark between this start and this mark.
        PutBuffer(std::move(message));
        PutBuffer(std::make_unique<SDKMsgTagLongC>(kMemberTag, m_number));
        return FILTER_CONTINUE;
    }

private:
    int32_t m_number;
};

// A filter that fails at its first data: by its result, or by raising a code.
class FailingFilter : public CFilter {
public:
    // 0 selects the failed result, another value is the code to raise.
    explicit FailingFilter(int32_t raised) : m_raised(raised) {}
    // The data message is not passed on; it is freed when the handler returns.
    int32_t OnData(std::unique_ptr<SDKMsgC>) override {
        if (m_raised) Raise(m_raised);
        return FILTER_FAILED;
    }

private:
    int32_t m_raised;
};

}  // namespace

// --- Image lock ---------------------------------------------------------------------------

TEST(ImageLock, ASecondLockWaitsUntilTheHolderUnlocks) {
    CLockManager lock;
    lock.Lock();
    Locker second(lock);
    // Expected to run out: the wait lasts the whole 300 ms when the lock holds.
    EXPECT_FALSE(WaitFor(second.locked, kSettleMs)) << "the lock is held";
    lock.Unlock();
    EXPECT_TRUE(WaitFor(second.locked));
    // The Locker's thread took the lock and has no unlock of its own, so the test gives it back.
    lock.Unlock();
}

TEST(ImageLock, AThreadMayUnlockWhatAnotherLocked) {
    CLockManager lock;
    {
        // Locker's destructor joins its thread without unlocking, so the lock is still held after
        // this block, by a thread that has ended.
        Locker holder(lock);
        ASSERT_TRUE(WaitFor(holder.locked));
    }
    std::thread([&] { lock.Unlock(); }).join();
    Locker next(lock);
    EXPECT_TRUE(WaitFor(next.locked)) << "another thread's unlock freed it";
    lock.Unlock();
}

TEST(ImageLock, UnlocksWithoutALockDoNotCount) {
    CLockManager lock;
    // The lock is free already, so these must change nothing. If they added up, the second Locker
    // below would get in beside the Lock of this thread.
    lock.Unlock();
    lock.Unlock();
    lock.Lock();
    Locker second(lock);
    EXPECT_FALSE(WaitFor(second.locked, kSettleMs)) << "two unlocks leave one free lock, not two";
    lock.Unlock();
    EXPECT_TRUE(WaitFor(second.locked));
}

// --- Filters -----------------------------------------------------------------------------

TEST(FilterRun, AnErrorEndsTheRunUnlessItIsABatchSeparator) {
    struct Case {
        int32_t code;
        std::vector<std::string> passed;
        size_t left;  // messages the run left in its input
    };
    const Case cases[] = {
        {PIX_ERR_BATCHSEP, {"start", "error -4464", "start", "scan done"}, 0},
        {PIX_ERR_NOPAGE, {"start", "error -4401"}, 2},
    };
    for (const Case& c : cases) {
        SDKQueueC input, output;
        CFilter filter;
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        // The separator lets the run go on to scan done and empties the input. The other error
        // ends it at the second message, which leaves the last two, start and scan done.
        Batch().Start().Error(c.code).Start().ScanDone().PutInto(input);
        // Run is called directly and works on the test's own thread, so the batch must already be
        // in the input, with its end.
        filter.Run();
        EXPECT_EQ(Describe(TakeAll(output)), c.passed) << c.code;
        EXPECT_EQ(TakeAll(input).size(), c.left) << c.code;
    }
}

TEST(FilterRun, AFailedFilterDiscardsTheRestOfTheBatchButStillEndsIt) {
    struct Case {
        const char* failure;
        int32_t raised;  // 0: the handler answers FILTER_FAILED
        std::vector<std::string> passed;
    };
    const Case cases[] = {
        {"a failed result passes the batch's own end", 0, {"start", "long 258=1", "scan done"}},
        {"a raised code becomes the batch's end", PIX_ERR_NOMEM, {"start", "long 258=1", "error -4500"}},
    };
    for (const Case& c : cases) {
        SDKQueueC input, output;
        FailingFilter filter(c.raised);
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        // The first data message fails. The second one, done and next are read and dropped; scan
        // done passes only in the case without a raised code, where no error has already ended the
        // batch for the reader.
        Batch().Start().Long(258, 1).Bytes({1, 2}).Bytes({3}).Done().Next().ScanDone().PutInto(input);
        filter.Run();
        EXPECT_EQ(Describe(TakeAll(output)), c.passed) << c.failure;
        // Whatever stayed here would be read as the beginning of the next batch.
        EXPECT_TRUE(input.IsEmpty()) << c.failure << ": read to the end of the batch";
    }
}

TEST(InvertFilter, InvertsOnlyDataKnownToBeUncompressed) {
    struct Case {
        const char* page;
        int32_t compression;  // 0: no compression tag
        std::vector<uint8_t> expected;
    };
    // Seven bytes: a whole 32-bit word and three bytes beyond it.
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x0F, 0xA5, 0x01, 0x80, 0x7E};
    const Case cases[] = {
        {"uncompressed", 1, {0xFF, 0x00, 0xF0, 0x5A, 0xFE, 0x7F, 0x81}},
        {"group 4", 4, bytes},
        {"without a compression tag", 0, bytes},
    };
    for (const Case& c : cases) {
        SDKQueueC input, output;
        CInvertFilter filter;
        filter.SetInputQueue(&input);
        filter.SetOutputQueue(&output);
        Batch batch;
        batch.Start();
        // Without the tag the filter cannot tell whether the bytes are pixels or coded data, and
        // passes them unchanged.
        if (c.compression) batch.Long(kCompression, c.compression);
        batch.Bytes(bytes).Done().ScanDone().PutInto(input);
        filter.Run();
        std::vector<std::unique_ptr<SDKMsgC>> passed = TakeAll(output);
        // The data follows the start and, when there is one, the compression tag: index 2 or 1.
        const size_t data = c.compression ? 2 : 1;
        ASSERT_GT(passed.size(), data);
        EXPECT_EQ(BytesOf(*passed[data]), c.expected) << c.page;
    }
}

TEST(BaseFilter, StartingARunningFilterAgainTellsTheUserAndStartsNoSecondThread) {
    struct CountingFilter : CFilter {
        void Run() override {
            ++runs;
            CFilter::Run();
        }
        // Written on the filter's thread and read on the test's, hence atomic.
        std::atomic<int> runs{0};
    };
    SDKQueueC input, output;
    CountingFilter filter;
    filter.SetInputQueue(&input);
    filter.SetOutputQueue(&output);
    // The input is still empty, so the thread waits there and is running when the second Start
    // comes.
    ASSERT_EQ(filter.Start(), 0);
    {
        // The second Start shows a message box; the watcher presses OK, so that the call can
        // return.
        dialogs::DialogWatcher answerer({"", true}, dialogs::Press(IDOK));
        EXPECT_NE(filter.Start(), 0);
        EXPECT_EQ(answerer.Seen(), std::vector<std::string>{"Error|Filter thread already started"});
    }
    // Only now does the running thread get a batch to finish, after which Wait can return.
    Batch().Start().ScanDone().PutInto(input);
    filter.Wait();
    EXPECT_FALSE(filter.HasThread());
    EXPECT_EQ(filter.runs, 1);
    EXPECT_EQ(Describe(TakeAll(output)), (std::vector<std::string>{"start", "scan done"}));
}

// --- Groups and the manager ----------------------------------------------------------------

TEST(FilterGroup, MembersPassAPageThroughTheirNodeQueuesInOrder) {
    for (const bool ownOutput : {false, true}) {
        SDKQueueC input;
        // Declared before the group, so it is destroyed after the members that write to it.
        SDKMaxByteQueueC external;
        CFilterGrouper group;
        group.SetInputQueue(&input);
        for (int32_t number = 1; number <= 3; ++number)
            group.AddFilter(std::make_unique<MarkingFilter>(number));
        // Set after the members were added, and it takes effect at the last one, member 2.
        if (ownOutput) group.SetOutputQueue(&external);
        ASSERT_EQ(group.GetCount(), 3u);
        EXPECT_EQ(group.Member(0).InputQueue(), &input);
        EXPECT_EQ(group.Member(1).InputQueue(), group.Member(0).OutputQueue());
        EXPECT_EQ(group.Member(2).InputQueue(), group.Member(1).OutputQueue());
        if (ownOutput) {
            EXPECT_EQ(group.Member(2).OutputQueue(), &external);
        } else {
            EXPECT_EQ(group.GetOutputQueue(), group.Member(2).OutputQueue())
                << "the last member's node queue";
        }

        ASSERT_EQ(group.Start(), 0);
        Batch().Start().Bytes({9}).Done().ScanDone().PutInto(input);
        SDKQueueC& read = ownOutput ? static_cast<SDKQueueC&>(external) : *group.GetOutputQueue();
        std::vector<std::string> passed = Describe(ReadBatch(read));
        group.Wait();
        // Each member marks the page right behind its window start: the last one's mark comes first.
        const std::vector<std::string> expected = {"start",  "long 28929=3", "long 28929=2", "long 28929=1",
                                                   "data 1", "done",         "scan done"};
        EXPECT_EQ(passed, expected) << (ownOutput ? "into the queue given" : "into its last node queue");
        // These queues only carry the page between members, so nothing may be left once the
        // threads have ended.
        EXPECT_TRUE(group.Member(0).OutputQueue()->IsEmpty());
        EXPECT_TRUE(group.Member(1).OutputQueue()->IsEmpty());
        group.RemoveAll();
        EXPECT_EQ(group.GetCount(), 0u);
    }
}

TEST(FilterGroup, AnEmptyManagerRunsNothingAndItsOutputIsItsInput) {
    SDKQueueC input;
    CFilterManager manager;
    manager.SetInputQueue(&input);
    EXPECT_EQ(manager.Start(), 0);
    EXPECT_FALSE(manager.HasThread());
    // With no member to copy messages, a reader takes them straight from the source.
    EXPECT_EQ(manager.GetOutputQueue(), &input);
    manager.Wait();

    // A plain empty group passes its input on from a thread of its own.
    SDKQueueC output;
    CFilterGrouper group;
    group.SetInputQueue(&input);
    group.SetOutputQueue(&output);
    ASSERT_EQ(group.Start(), 0);
    Batch().Start().ScanDone().PutInto(input);
    EXPECT_EQ(Describe(ReadBatch(output)), (std::vector<std::string>{"start", "scan done"}));
    group.Wait();
    EXPECT_FALSE(group.HasThread());
}

TEST(FilterGroup, RemovingMembersFreesWhatTheirQueuesStillHold) {
    struct Tracked : SDKMsgTagLongC {
        explicit Tracked(std::atomic<int>& alive) : SDKMsgTagLongC(kMemberTag, 0), m_alive(alive) {
            ++m_alive;
        }
        ~Tracked() override { --m_alive; }
        // The counter is held by reference and must outlive the messages; alive is declared before
        // the group and so is destroyed after it.
        std::atomic<int>& m_alive;
    };
    std::atomic<int> alive{0};
    CFilterGrouper group;
    group.AddFilter(std::make_unique<CFilter>());
    group.AddFilter(std::make_unique<CFilter>());
    // The group is not started, so no thread takes the messages out before RemoveAll.
    group.Member(0).OutputQueue()->PutBuffer(std::make_unique<Tracked>(alive));
    group.Member(1).OutputQueue()->PutBuffer(std::make_unique<Tracked>(alive));
    ASSERT_EQ(alive, 2);
    group.RemoveAll();
    EXPECT_EQ(alive, 0);
}

namespace {

// The filter thread's body, as a driver that only passes its stage's messages on.
class PassingDriver : public FilterTestDriver {
public:
    void FilterThread() override {
        ranOnThread = GetCurrentThreadId();
        for (;;) {
            std::unique_ptr<SDKMsgC> message = FilterInput()->GetBuffer(kReadLimitMs, nullptr, 0);
            // Nothing came within the read limit: the thread ends, so that Wait returns and the
            // test fails instead of hanging.
            if (!message) return;
            // Read here because the next line moves the message away and leaves the pointer empty.
            const bool end = message->GetType() == SDK_MSG_SCAN_DONE;
            FilterOutputEnd()->PutBuffer(std::move(message));
            if (end) return;
        }
    }
    // Stays 0 when the body was not run.
    std::atomic<DWORD> ranOnThread{0};
};

}  // namespace

TEST(MainFilter, RunsTheFilterThreadBehindTheLastMemberWithTheEventsOfAFilterRun) {
    PassingDriver driver;
    SDKQueueC source;
    CFilterManager& manager = driver.FilterManager();
    manager.SetInputQueue(&source);
    driver.AddFilter(std::make_unique<MarkingFilter>(1));
    // Added after the marking filter, so it becomes member 1 and reads that filter's node queue.
    driver.AddMainFilter();

    ASSERT_EQ(manager.GetCount(), 2u);
    EXPECT_TRUE(driver.MainFilterAdded());
    EXPECT_EQ(driver.FilterInput(), manager.Member(0).OutputQueue());
    EXPECT_EQ(driver.FilterOutputEnd(), manager.GetOutputQueue());
    for (HANDLE event : {driver.ScanStartedEvent(), driver.IpDoneEvent()}) {
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "made not signalled";
        SetEvent(event);
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
        // An auto-reset event would have been cleared by the first wait, and this one would time
        // out.
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "manual reset";
    }

    ASSERT_EQ(manager.Start(), 0);
    Batch().Start().ScanDone().PutInto(source);
    EXPECT_EQ(Describe(ReadBatch(*manager.GetOutputQueue())),
              (std::vector<std::string>{"start", "long 28929=1", "scan done"}));
    manager.Wait();
    EXPECT_NE(driver.ranOnThread, 0u);
    EXPECT_NE(driver.ranOnThread, GetCurrentThreadId()) << "on the main filter's own thread";
    // The source queue was declared after the driver and is destroyed first, so the members
    // reading from it are removed before that.
    manager.RemoveAll();
}
