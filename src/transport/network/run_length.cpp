#include "transport/network/run_length.h"

#include <algorithm>
#include <array>

#include "core/isis.h"

namespace {

constexpr size_t MAX_TABLE_SIZE = 255;     // the table's size must fit its one count byte
constexpr uint32_t MIN_REPEATS = 10;       // a run byte repeats more often than this...
constexpr size_t MAX_RUN = 0xFFFF;         // ...and one group covers at most this many bytes
constexpr size_t SHORT_RUN_LIMIT = 0x100;  // runs below this take a one-byte count
constexpr uint8_t LONG_RUN_MARKER = 0;     // a zero count announces the 16-bit count

using ByteSet = std::array<bool, 256>;

// The byte values worth coding as runs: those that repeat more than a few times and more often
// than they stand alone.
ByteSet RunBytes(std::span<const uint8_t> plain, std::vector<uint8_t>& table) {
    std::array<uint32_t, 256> occurrences{};
    std::array<uint32_t, 256> repeats{};
    uint8_t previous = 0;
    for (const uint8_t byte : plain) {
        if (byte == previous) ++repeats[byte];
        ++occurrences[byte];
        previous = byte;
    }
    ByteSet inTable{};
    for (size_t value = 0; value < 256 && table.size() < MAX_TABLE_SIZE; ++value) {
        if (repeats[value] > MIN_REPEATS && occurrences[value] / 2 < repeats[value]) {
            table.push_back(static_cast<uint8_t>(value));
            inTable[value] = true;
        }
    }
    return inTable;
}

void Append(std::vector<uint8_t>& out, uint8_t byte, size_t count, size_t limit) {
    if (count > limit - out.size()) Raise(PIX_ERR_DATA_LENGTH);
    out.insert(out.end(), count, byte);
}

}  // namespace

std::vector<uint8_t> EncodeRunLength(std::span<const uint8_t> plain) {
    std::vector<uint8_t> table;
    const ByteSet inTable = RunBytes(plain, table);

    std::vector<uint8_t> out;
    out.reserve(2 * plain.size() + 2 * 256);
    out.push_back(static_cast<uint8_t>(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    for (size_t at = 0; at < plain.size();) {
        const uint8_t byte = plain[at];
        out.push_back(byte);
        if (!inTable[byte]) {
            ++at;
            continue;
        }
        size_t run = 1;
        while (run < MAX_RUN && at + run < plain.size() && plain[at + run] == byte) ++run;
        if (run < SHORT_RUN_LIMIT) {
            out.push_back(static_cast<uint8_t>(run));
        } else {
            out.push_back(LONG_RUN_MARKER);
            out.push_back(static_cast<uint8_t>(run & 0xFF));
            out.push_back(static_cast<uint8_t>(run >> 8));
        }
        at += run;
    }
    return out;
}

std::vector<uint8_t> DecodeRunLength(std::span<const uint8_t> coded, size_t limit) {
    std::vector<uint8_t> out;
    if (coded.empty()) return out;
    const size_t tableSize = coded[0];
    if (coded.size() <= tableSize) return out;
    ByteSet inTable{};
    for (size_t i = 1; i <= tableSize; ++i) inTable[coded[i]] = true;

    out.reserve(std::min(2 * coded.size(), limit));
    for (size_t at = tableSize + 1; at < coded.size();) {
        const uint8_t byte = coded[at];
        if (!inTable[byte]) {
            Append(out, byte, 1, limit);
            ++at;
            continue;
        }
        if (at + 1 >= coded.size()) break;  // a run byte without its count ends the form
        const uint8_t count = coded[at + 1];
        if (count != LONG_RUN_MARKER) {
            Append(out, byte, count, limit);
            at += 2;
        } else if (at + 3 >= coded.size()) {
            at += 2;  // the 16-bit count is cut off: skip what there is of the group
        } else {
            Append(out, byte, coded[at + 2] | (size_t{coded[at + 3]} << 8), limit);
            at += 4;
        }
    }
    return out;
}
