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

int32_t TagParam(uint16_t tag, uint16_t index = 0) { return static_cast<int32_t>(tag | (uint32_t{index} << 16)); }

}  // namespace

TEST(PixMain, LoadMakesTheHandleBlock) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module.Module(), "PixMain")),
              reinterpret_cast<void*>(module.Entry()))
        << "PixMain is ordinal 1 and exported undecorated";

    ChainEntry record{};
    ASSERT_GE(module.Entry()(reinterpret_cast<void*>(0x1234), PIX_DRV_NDRIVER, 0, ValueOf(&record)), 0)
        << "the handle of a load message is not read";
    auto* block = static_cast<PixHandleBlock*>(record.handle);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->blockSize, 540);
    EXPECT_EQ(block->pipe.handle, block) << "the block holds its own address";
    EXPECT_NE(block->driver, nullptr);
    EXPECT_EQ(module.Entry()(block, PIX_DRV_EDRIVER, 0, 0), 0);
}

TEST(PixMain, MessagesWithoutAnInstanceAnswerZero) {
    DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded());
    int32_t value = -1;
    EXPECT_EQ(module.Entry()(nullptr, PIX_TAG_GET_LONG, TagParam(test_tags::COMPRESSION), ValueOf(&value)), 0);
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
    EXPECT_EQ(static_cast<uint32_t>(driver.GetLong(0, 99, value)), 0xEE6B0007u) << "past the published tags";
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

TEST_F(StartedDriverTest, OperationsNotInThisBuildSayNotAvailable) {
    for (uint16_t message : {PIX_DRV_SET_DIALOG, PIX_DRV_SPAGE, PIX_DRV_PROFILE_SAVE}) {
        EXPECT_EQ(ResultErrorNumber(driver.Send(message, 0, 0)), PIX_ERR_NOT_AVAILABLE) << std::hex << message;
    }
}
