#include <cstdio>

#include "core/log/debug_log.h"

namespace {

// Dumps longer than this show only their beginning, unless SDKDebugMaxLogging asks for all.
constexpr int32_t LONGEST_WHOLE_DUMP = 512;
constexpr int32_t SHORTENED_DUMP = 64;
constexpr int32_t BYTES_PER_ROW = 16;
constexpr size_t RULE_WIDTH = 58;
constexpr const char* SHORTENED_MARK = "      ...etc...";
// Bytes outside the printable range show as this in the text column.
constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char PAST_PRINTABLE = 0x7F;
constexpr char UNPRINTABLE_MARK = '.';

std::string Formatted(const char* format, auto... args) {
    char text[LOG_LINE_BUFFER_SIZE];
    snprintf(text, sizeof text, format, args...);
    return text;
}

std::string Row(const unsigned char* bytes, int32_t offset, int32_t shown) {
    std::string row = Formatted("%3d - ", offset);
    for (int32_t i = offset; i < offset + BYTES_PER_ROW; ++i) {
        row += i < shown ? Formatted("%02x ", bytes[i]) : std::string(3, ' ');
    }
    for (int32_t i = offset; i < offset + BYTES_PER_ROW && i < shown; ++i) {
        const unsigned char byte = bytes[i];
        row += byte >= FIRST_PRINTABLE && byte < PAST_PRINTABLE ? static_cast<char>(byte) : UNPRINTABLE_MARK;
    }
    return row;
}

}  // namespace

std::vector<std::string> HexDumpLines(const char* title, const void* data, int32_t length, bool wholeDump) {
    const std::string rule(RULE_WIDTH, '-');
    std::vector<std::string> lines{
        Formatted("Description: %s, Len %d", title != nullptr ? title : "", length), rule};

    const int32_t available = data != nullptr && length > 0 ? length : 0;
    const int32_t shown = !wholeDump && available > LONGEST_WHOLE_DUMP ? SHORTENED_DUMP : available;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // An empty dump still shows one (blank) row.
    int32_t offset = 0;
    do {
        lines.push_back(Row(bytes, offset, shown));
        offset += BYTES_PER_ROW;
    } while (offset < shown);

    if (shown < length) lines.emplace_back(SHORTENED_MARK);
    lines.push_back(rule);
    return lines;
}
