// Seeded runs of random tag and choice messages (any id but a probe's, index, length and value,
// with valid buffers) must never crash the driver nor leave the side selector off its values.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "driver_fixture.h"

namespace {

constexpr uint16_t kMessages[] = {
    PIX_TAG_GET_LONG,       PIX_TAG_GET_RATIONAL,   PIX_TAG_GET_ASCII,          PIX_TAG_GET_LENGTH,
    PIX_TAG_GET_TWAIN_INFO, PIX_TAG_SET_ASCII,      PIX_TAG_SET_LONG,           PIX_TAG_SET_RATIONAL,
    PIX_TAG_SET_LENGTH,     PIX_TAG_GET_LONG_DEF,   PIX_TAG_GET_RATIONAL_DEF,   PIX_TAG_GET_ASCII_DEF,
    PIX_TAG_GET_LENGTH_DEF, PIX_TAG_SET_DEFAULT,    PIX_TAG_GET_TYPE,           PIX_TAG_SAVE_VALUE,
    PIX_TAG_FLUSH_VALUE,    PIX_TAG_RESTORE_VALUE,  PIX_TAG_GET_AFFECT_COUNT,   PIX_TAG_GET_AFFECT,
    PIX_CHOICE_GET_COUNT,   PIX_CHOICE_GET_LONG,    PIX_CHOICE_GET_RATIONAL,    PIX_CHOICE_GET_ASCII_LEN,
    PIX_CHOICE_GET_FLAGS,   PIX_CHOICE_MODIFY_LONG, PIX_CHOICE_MODIFY_RATIONAL, PIX_CHOICE_MODIFY_ASCII,
    PIX_DRV_SET_ERROR,      PIX_DRV_GET_STRING,     PIX_DRV_GET_EXTENDED_ERROR,
};

class MessageFuzzer {
public:
    explicit MessageFuzzer(uint32_t seed) : m_random(seed) {}

    // One random message with a valid buffer behind every address.
    int32_t SendOne(isishost::DriverInstance& driver) {
        const uint16_t message = kMessages[Pick(std::size(kMessages))];
        const uint16_t id = RandomTagId();
        uint16_t high = static_cast<uint16_t>(Pick(4) == 0 ? m_random() : Pick(6));
        m_buffer.fill(static_cast<char>(m_random()));
        int32_t lParam2 = ValueOf(m_buffer.data());
        switch (message) {
            case PIX_TAG_GET_ASCII:
            case PIX_TAG_GET_ASCII_DEF:
                high = static_cast<uint16_t>(Pick(m_buffer.size()));
                break;
            case PIX_TAG_SET_LONG:
            case PIX_TAG_SET_LENGTH:
            case PIX_CHOICE_MODIFY_LONG:
            case PIX_DRV_SET_ERROR:
                lParam2 = RandomValue();
                if (message == PIX_TAG_SET_LENGTH) lParam2 = static_cast<int32_t>(Pick(8)) - 2;
                break;
            case PIX_TAG_SET_ASCII:
            case PIX_CHOICE_MODIFY_ASCII:
                m_buffer[Pick(64)] = '\0';
                break;
            case PIX_TAG_SET_RATIONAL:
            case PIX_CHOICE_MODIFY_RATIONAL: {
                const int32_t parts[2] = {RandomValue(), RandomValue()};
                std::memcpy(m_buffer.data(), parts, sizeof parts);
                break;
            }
            case PIX_DRV_GET_STRING:
            case PIX_DRV_GET_EXTENDED_ERROR:
                return driver.Send(message, RandomValue(), lParam2);
            default:
                break;
        }
        return driver.Send(message, static_cast<int32_t>(id | (uint32_t{high} << 16)), lParam2);
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    // Any id but a probe's: probes change how the driver behaves.
    uint16_t RandomTagId() {
        uint16_t id = 0;
        switch (Pick(4)) {
            case 0:
                return 0;
            case 1:
                id = static_cast<uint16_t>(m_random());
                break;
            default:
                id = test_tags::kPublished[Pick(std::size(test_tags::kPublished))];
                break;
        }
        return test_tags::IsProbe(id) ? 0 : id;
    }

    int32_t RandomValue() {
        static constexpr int32_t kEdges[] = {0,   1,   -1,        2,         -2,     11,  12,
                                             255, 256, INT32_MIN, INT32_MAX, 0xFFFF, 100, 300};
        return Pick(3) == 0 ? static_cast<int32_t>(m_random()) : kEdges[Pick(std::size(kEdges))];
    }

    std::mt19937 m_random;
    std::array<char, 2048> m_buffer{};
};

// The side selector holds one of its values; a host that emptied it with PIX_TAG_SET_LENGTH 0
// is told so, and nothing reads past it.
void ExpectWindowOnItsValues(isishost::DriverInstance& driver) {
    int32_t window = 99;
    const int32_t result = driver.GetLong(test_tags::WINDOW, 0, window);
    if (result != 0) {
        ASSERT_EQ(ResultErrorNumber(result), PIX_ERR_PARAM);
        return;
    }
    ASSERT_TRUE(window >= -1 && window <= 1) << window;
}

}  // namespace

TEST(MessageFuzz, RandomMessagesBeforeAndAfterTheStart) {
    isishost::DriverModule module(kTestDriver);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        isishost::DriverInstance driver(module);
        ASSERT_GE(driver.Load(), 0);
        MessageFuzzer fuzzer(seed);
        for (int i = 0; i < 300; ++i) fuzzer.SendOne(driver);
        ASSERT_EQ(driver.Start(), 0);
        for (int i = 0; i < 3000; ++i) {
            fuzzer.SendOne(driver);
            if (i % 100 == 0) ExpectWindowOnItsValues(driver);
        }
        ExpectWindowOnItsValues(driver);
        EXPECT_EQ(driver.Unload(), 0);
    }
}
