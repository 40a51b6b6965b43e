#pragma once
// Seeded random tag and choice messages with a valid buffer behind every address: any id,
// index, length and value. A driver must answer each of them without crashing.

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "isis_host.h"

namespace fuzz {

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
    // `ids` are the tags to aim at most of the time; `excluded` ids are never sent.
    MessageFuzzer(uint32_t seed, std::vector<uint16_t> ids, std::function<bool(uint16_t)> excluded = {})
        : m_random(seed), m_ids(std::move(ids)), m_excluded(std::move(excluded)) {}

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

    uint16_t RandomTagId() {
        uint16_t id = 0;
        switch (Pick(4)) {
            case 0:
                return 0;
            case 1:
                id = static_cast<uint16_t>(m_random());
                break;
            default:
                if (m_ids.empty()) return 0;
                id = m_ids[Pick(m_ids.size())];
                break;
        }
        return m_excluded && m_excluded(id) ? 0 : id;
    }

    int32_t RandomValue() {
        static constexpr int32_t kEdges[] = {0,   1,   -1,        2,         -2,     11,  12,
                                             255, 256, INT32_MIN, INT32_MAX, 0xFFFF, 100, 300};
        return Pick(3) == 0 ? static_cast<int32_t>(m_random()) : kEdges[Pick(std::size(kEdges))];
    }

    std::mt19937 m_random;
    std::vector<uint16_t> m_ids;
    std::function<bool(uint16_t)> m_excluded;
    std::array<char, 2048> m_buffer{};
};

}  // namespace fuzz
