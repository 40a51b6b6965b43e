// The MD5 digest: four rounds of sixteen steps over every 64-byte block, the length in bits
// appended after the padding, the state written out least significant byte first.

#include "core/md5.h"

#include <algorithm>
#include <cstring>

namespace {

// The initial state words A, B, C, D.
constexpr std::array<uint32_t, 4> INITIAL_STATE = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// The additive constants: the integer part of 2^32 |sin(i + 1)|, i = 0 to 63.
constexpr uint32_t SINE_TABLE[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// The left rotations of each round's four steps.
constexpr uint32_t SHIFTS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr size_t WORDS_PER_BLOCK = 16;
constexpr size_t STEPS_PER_ROUND = 16;
constexpr size_t LENGTH_FIELD_SIZE = 8;
constexpr size_t BITS_PER_BYTE = 8;
constexpr uint8_t PADDING_FIRST = 0x80;

constexpr uint32_t RotateLeft(uint32_t value, uint32_t count) {
    return (value << count) | (value >> (32 - count));
}

uint32_t ReadLittleEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

Md5::Md5() : m_state(INITIAL_STATE) {}

void Md5::Update(std::span<const uint8_t> bytes) {
    m_length += bytes.size();
    while (!bytes.empty()) {
        const size_t taken = std::min(bytes.size(), BLOCK_SIZE - m_blockUsed);
        std::memcpy(m_block.data() + m_blockUsed, bytes.data(), taken);
        m_blockUsed += taken;
        bytes = bytes.subspan(taken);
        if (m_blockUsed == BLOCK_SIZE) {
            Transform(m_block.data());
            m_blockUsed = 0;
        }
    }
}

Md5Digest Md5::Finish() {
    const uint64_t bits = m_length * BITS_PER_BYTE;
    // One 0x80, zeros up to 8 bytes before a block's end, then the length in bits.
    const uint8_t first = PADDING_FIRST;
    Update({&first, 1});
    static constexpr uint8_t zeros[BLOCK_SIZE] = {};
    const size_t room = BLOCK_SIZE - LENGTH_FIELD_SIZE;
    Update({zeros, (m_blockUsed <= room ? room : room + BLOCK_SIZE) - m_blockUsed});
    uint8_t length[LENGTH_FIELD_SIZE];
    for (size_t i = 0; i < LENGTH_FIELD_SIZE; ++i)
        length[i] = static_cast<uint8_t>(bits >> (BITS_PER_BYTE * i));
    Update(length);

    Md5Digest digest{};
    for (size_t word = 0; word < m_state.size(); ++word) {
        for (size_t i = 0; i < sizeof(uint32_t); ++i)
            digest[word * sizeof(uint32_t) + i] = static_cast<uint8_t>(m_state[word] >> (BITS_PER_BYTE * i));
    }
    return digest;
}

void Md5::Transform(const uint8_t* block) {
    uint32_t x[WORDS_PER_BLOCK];
    for (size_t i = 0; i < WORDS_PER_BLOCK; ++i) x[i] = ReadLittleEndian(block + i * sizeof(uint32_t));
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (size_t step = 0; step < 4 * STEPS_PER_ROUND; ++step) {
        const size_t round = step / STEPS_PER_ROUND;
        uint32_t mixed = 0;
        size_t word = 0;
        switch (round) {
            case 0:
                mixed = (b & c) | (~b & d);
                word = step;
                break;
            case 1:
                mixed = (d & b) | (~d & c);
                word = (5 * step + 1) % WORDS_PER_BLOCK;
                break;
            case 2:
                mixed = b ^ c ^ d;
                word = (3 * step + 5) % WORDS_PER_BLOCK;
                break;
            default:
                mixed = c ^ (b | ~d);
                word = (7 * step) % WORDS_PER_BLOCK;
                break;
        }
        const uint32_t rotated = RotateLeft(a + mixed + SINE_TABLE[step] + x[word], SHIFTS[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}
