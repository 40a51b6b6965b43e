// The entry point and the dispatcher, through PixMain of a loaded driver module.

#include <gtest/gtest.h>

#include <vector>

#include "driver_fixture.h"

using isishost::DriverInstance;
using isishost::DriverModule;

namespace {

// A next module of the chain that records what reaches it.
struct ChainRecord {
    uint32_t message;
    int32_t lParam1;
};
std::vector<ChainRecord> g_chainMessages;

int32_t ISISAPI RecordingModule(void*, uint32_t message, int32_t lParam1, int32_t) {
    g_chainMessages.push_back({message, lParam1});
    return 0;
}

int32_t ISISAPI HostPipe(void*, uint32_t, int32_t, int32_t) { return 0; }

// Sets an environment variable for the life of the scope.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const char* name) : m_name(name) { SetEnvironmentVariableA(m_name, "1"); }
    ~ScopedEnvironment() { SetEnvironmentVariableA(m_name, nullptr); }

private:
    const char* m_name;
};

}  // namespace

TEST(PixMain, LoadMakesTheHandleBlock) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module.Module(), "PixMain")),
              reinterpret_cast<void*>(module.Entry()))
        << "PixMain is ordinal 1 and exported undecorated";

    ChainEntry record{&HostPipe, 0x11111111, reinterpret_cast<void*>(0xBAD), 0x22222222};
    ASSERT_GE(module.Entry()(reinterpret_cast<void*>(0x1234), 0x70000 | PIX_DRV_NDRIVER, 0, ValueOf(&record)),
              0)
        << "the handle of a load message is not read, and only the low 16 bits select";
    auto* block = static_cast<PixHandleBlock*>(record.handle);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockSize, 540);
    EXPECT_EQ(block->pipe.entry, &HostPipe);
    EXPECT_EQ(block->pipe.hostWord1, 0x11111111u);
    EXPECT_EQ(block->pipe.handle, block) << "the block holds its own address";
    EXPECT_EQ(block->pipe.hostWord2, 0x22222222u);
    EXPECT_EQ(block->blockMode, 0u);
    EXPECT_NE(block->driver, nullptr);
    EXPECT_EQ(GlobalHandle(block), block->memoryHandle) << "the block is the global memory it names";
    EXPECT_EQ(GlobalFlags(block->memoryHandle) & GMEM_LOCKCOUNT, 1u) << "locked once, until unload";
    EXPECT_EQ(record.hostWord1, 0x11111111u);
    EXPECT_EQ(module.Entry()(block, PIX_DRV_EDRIVER, 0, 0), 0);
}

TEST(PixMain, LoadThatMakesNoInstanceLeavesTheHostNoHandle) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    {
        ScopedEnvironment refuse(test_tags::REFUSE_DRIVER_VARIABLE);
        ChainEntry record{&HostPipe, 1, reinterpret_cast<void*>(0xBAD), 2};
        EXPECT_EQ(static_cast<uint32_t>(module.Entry()(nullptr, PIX_DRV_NDRIVER, 0, ValueOf(&record))),
                  0xFFFFEE6Cu)
            << "no driver object: PIX_ERR_NOMEM, plain";
        EXPECT_EQ(record.handle, nullptr) << "the address of the freed block must not stay with the host";
        EXPECT_EQ(record.hostWord1, 1u);
        EXPECT_EQ(record.hostWord2, 2u);
    }
    EXPECT_EQ(static_cast<uint32_t>(module.Entry()(nullptr, PIX_DRV_NDRIVER, 0, 0)), 0xFFFFEE6Bu)
        << "without a load record nobody could reach the instance: PIX_ERR_PARAM";

    DriverInstance driver(module);
    EXPECT_GE(driver.Load(), 0) << "the module loads instances again";
}

TEST(PixMain, UnloadAnswersZeroAndDestroysTheInstanceEvenWhenItsEndFails) {
    DriverModule module(kTestDriver);
    DriverInstance failing(module), witness(module);
    ASSERT_GE(failing.Load(), 0);
    ASSERT_GE(witness.Load(), 0);
    ASSERT_EQ(failing.Start(), 0);
    ASSERT_EQ(witness.Start(), 0);
    ASSERT_EQ(failing.SetLong(test_tags::END_DRIVER_FAULT, 0, PIX_ERR_SOFTWARE), 0);
    int32_t live = 0;
    ASSERT_EQ(witness.GetLong(test_tags::LIVE_DRIVERS, 0, live), 0);
    ASSERT_EQ(live, 2);

    EXPECT_EQ(failing.Unload(), 0);
    ASSERT_EQ(witness.GetLong(test_tags::LIVE_DRIVERS, 0, live), 0);
    EXPECT_EQ(live, 1) << "the failing instance's driver object is gone";
}

TEST(PixMain, StartTakesTheDeviceLockAndReleasesItOnceAsItReturns) {
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
    auto read = [&driver](uint16_t tag) {
        int32_t value = -1;
        EXPECT_EQ(driver.GetLong(tag, 0, value), 0);
        return value;
    };
    EXPECT_EQ(read(test_tags::TRANSPORT_LOCKS), 1) << "the start locked the device";
    EXPECT_EQ(read(test_tags::TRANSPORT_UNLOCKS), 1) << "and its message released it";
    EXPECT_EQ(read(test_tags::LOCK_COUNT), 0);

    ASSERT_EQ(driver.SetLong(test_tags::LOCK_COUNT, 0, 1), 0);
    EXPECT_EQ(read(test_tags::LOCK_COUNT), 1) << "later messages release nothing";
    ASSERT_EQ(driver.SetLong(test_tags::LOCK_COUNT, 0, 0), 0);
    EXPECT_EQ(read(test_tags::TRANSPORT_UNLOCKS), 2);

    EXPECT_EQ(static_cast<uint32_t>(driver.SetLong(test_tags::LOCK_COUNT, 0, 0)), 0xEDEB0000u)
        << "an unlock without a lock: PIX_ERR_UNLOCK";
    EXPECT_EQ(read(test_tags::LOCK_COUNT), 0) << "and the count stays at 0";
    EXPECT_EQ(read(test_tags::TRANSPORT_UNLOCKS), 2);
    ASSERT_EQ(driver.SetLong(test_tags::LOCK_COUNT, 0, 1), 0);
    EXPECT_EQ(read(test_tags::LOCK_COUNT), 1) << "the next lock holds the device";
    EXPECT_EQ(read(test_tags::TRANSPORT_LOCKS), 3) << "the start's, and two of the test's";
    ASSERT_EQ(driver.SetLong(test_tags::LOCK_COUNT, 0, 0), 0);
}

TEST(PixMain, StartWhoseDeviceLockFailsKeepsTheCountBalanced) {
    DriverModule module(kTestDriver);
    DriverInstance driver(module);
    ASSERT_GE(driver.Load(), 0);
    ASSERT_EQ(driver.Start(), 0);
    constexpr int32_t kBusyOfModule5 = static_cast<int32_t>(0xEEAB0005u);  // PIX_ERR_BUSY, combined
    ASSERT_EQ(driver.SetLong(test_tags::TRANSPORT_LOCK_FAULT, 0, kBusyOfModule5), 0);

    EXPECT_EQ(driver.Start(), kBusyOfModule5) << "a combined code raised is answered as it is";
    int32_t count = -1, unlocks = -1;
    ASSERT_EQ(driver.GetLong(test_tags::LOCK_COUNT, 0, count), 0);
    ASSERT_EQ(driver.GetLong(test_tags::TRANSPORT_UNLOCKS, 0, unlocks), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(unlocks, 1) << "only the first start's lock was given back: the refused one was never got";

    ASSERT_EQ(driver.SetLong(test_tags::TRANSPORT_LOCK_FAULT, 0, 0), 0);
    EXPECT_EQ(driver.Start(), 0);
    ASSERT_EQ(driver.GetLong(test_tags::LOCK_COUNT, 0, count), 0);
    EXPECT_EQ(count, 0);
}

TEST(PixMain, MessagesWithoutAnInstanceAnswerZero) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded());
    int32_t value = -1;
    EXPECT_EQ(module.Entry()(nullptr, PIX_TAG_GET_LONG, TagParam(test_tags::COMPRESSION), ValueOf(&value)),
              0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(module.Entry()(nullptr, PIX_DRV_EDRIVER, 0, 0), 0);
    EXPECT_EQ(module.Entry()(nullptr, 0x10000 | PIX_DRV_EDRIVER, 0, 0), 0) << "only the low 16 bits select";
}

TEST(PixMain, TwoInstancesKeepSeparateValues) {
    DriverModule module(kTestDriver);
    DriverInstance first(module), second(module);
    ASSERT_GE(first.Load(), 0);
    ASSERT_GE(second.Load(), 0);
    ASSERT_EQ(first.Start(), 0);
    ASSERT_EQ(second.Start(), 0);
    ASSERT_EQ(first.SetLong(test_tags::COMPRESSION, 0, 2), 0);
    ASSERT_EQ(second.SetLong(test_tags::COMPRESSION, 0, 7), 0);
    int32_t a = 0, b = 0;
    ASSERT_EQ(first.GetLong(test_tags::COMPRESSION, 0, a), 0);
    ASSERT_EQ(second.GetLong(test_tags::COMPRESSION, 0, b), 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 7);
}

TEST_F(StartedDriverTest, ThrownCodesCombineWithTheHostErrorWord) {
    int32_t value = 0;
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(test_tags::MISSING, 0, value)), 0xEE6A0000u);
    ASSERT_EQ(driver.Send(PIX_DRV_SET_ERROR, 7, 0), 0);
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(test_tags::MISSING, 0, value)), 0xEE6A0007u);
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(0, 999, value)), 0xEE6B0007u) << "past the published tags";
}

TEST_F(StartedDriverTest, ExtraDriverBlockAnswersOnlyItsFewMessages) {
    driver.Block()->blockMode = BLOCK_MODE_EXTRA_DRIVER;
    int32_t value = 0;
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(test_tags::COMPRESSION, 0, value)), 0xEE150000u);
    driver.Block()->blockMode = BLOCK_MODE_ORDINARY;
    EXPECT_EQ(driver.GetLong(test_tags::COMPRESSION, 0, value), 0);
}

TEST_F(StartedDriverTest, TagWritesGoDownTheChainExceptTheDriversOwnRange) {
    ChainEntry next{&RecordingModule, 0, reinterpret_cast<void*>(0x5678), 0};
    ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, ValueOf(&next), 0), 0);
    g_chainMessages.clear();
    for (uint16_t id : {0x6FF, 0x700, 0x735, 0x76A, 0x76B}) driver.SetLong(id, 0, 1);
    ASSERT_EQ(g_chainMessages.size(), 2u);
    EXPECT_EQ(g_chainMessages[0].message, PIX_TAG_SET_LONG);
    EXPECT_EQ(g_chainMessages[0].lParam1, 0x6FF);
    EXPECT_EQ(g_chainMessages[1].lParam1, 0x76B);

    g_chainMessages.clear();
    EXPECT_EQ(driver.Send(PIX_DRV_STRIP, 0, 0), 0);
    ASSERT_EQ(g_chainMessages.size(), 1u) << "a message the driver does not know goes to the next module";
    EXPECT_EQ(g_chainMessages[0].message, PIX_DRV_STRIP);

    ASSERT_EQ(driver.Send(PIX_DRV_SETNEXT, 0, 0), 0);
    EXPECT_EQ(driver.Send(PIX_DRV_STRIP, 0, 0), 0) << "an empty chain answers 0";
}

TEST_F(StartedDriverTest, TagZeroEnumeratesThePublishedTags) {
    uint16_t count = 0;
    ASSERT_EQ(driver.Send(PIX_TAG_GET_LENGTH, 0, ValueOf(&count)), 0);
    ASSERT_EQ(count, std::size(test_tags::kPublished));
    for (uint16_t i = 0; i < count; ++i) {
        int32_t id = 0;
        ASSERT_EQ(driver.GetLong(0, i, id), 0);
        EXPECT_EQ(id, test_tags::kPublished[i]) << "row " << i;
    }
    uint16_t type = 0;
    EXPECT_EQ(static_cast<uint32_t>(driver.Send(PIX_TAG_GET_TYPE, 0, ValueOf(&type))), 0xEE6A0000u)
        << "tag 0 names no tag outside the enumeration";
}

TEST_F(StartedDriverTest, WriteWithTheFrontSelectedReachesBothSides) {
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, 1), 0);
    ASSERT_EQ(driver.SetLong(test_tags::BRIGHTNESS, 0, 10), 0);
    int32_t window = 0, value = 0;
    ASSERT_EQ(driver.GetLong(test_tags::WINDOW, 0, window), 0);
    EXPECT_EQ(window, 1) << "the side selector is back at the front";
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, -1), 0);
    ASSERT_EQ(driver.GetLong(test_tags::BRIGHTNESS, 0, value), 0);
    EXPECT_EQ(value, 10);

    ASSERT_EQ(driver.SetLong(test_tags::BRIGHTNESS, 0, 20), 0);  // back only
    ASSERT_EQ(driver.SetLong(test_tags::WINDOW, 0, 1), 0);
    ASSERT_EQ(driver.GetLong(test_tags::BRIGHTNESS, 0, value), 0);
    EXPECT_EQ(value, 10);
}

TEST_F(StartedDriverTest, TextReadsAreBoundedByTheHostsLength) {
    std::string text;
    ASSERT_EQ(driver.GetAscii(test_tags::PAGE_SIZE, text, 1), 0);
    EXPECT_EQ(text, "");
    ASSERT_EQ(driver.GetAscii(test_tags::PAGE_SIZE, text, 4), 0);
    EXPECT_EQ(text, "Let");
    ASSERT_EQ(driver.GetAscii(test_tags::PAGE_SIZE, text), 0);
    EXPECT_EQ(text, "Letter");
}

TEST_F(StartedDriverTest, AffectTableNeedsNoTag) {
    uint16_t value = 0;
    ASSERT_EQ(driver.Send(PIX_TAG_GET_AFFECT, TagParam(277, 2), ValueOf(&value)), 0);
    EXPECT_EQ(value, 262);
    ASSERT_EQ(driver.Send(PIX_TAG_GET_AFFECT_COUNT, TagParam(258), ValueOf(&value)), 0);
    EXPECT_EQ(value, 2);
    ASSERT_EQ(driver.Send(PIX_TAG_GET_AFFECT, TagParam(256), ValueOf(&value)), 0);
    EXPECT_EQ(value, 0);
}

