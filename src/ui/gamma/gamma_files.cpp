// The gamma and dither file grammars.

#include "ui/gamma/gamma_files.h"

#include <algorithm>
#include <cstdlib>

#include "core/isis.h"

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char LINE_FEED = '\n';
constexpr const char* LINE_END = "\r\n";

// The editor reads through buffers of these sizes, the terminator included.
constexpr size_t NAME_LINE_BUFFER = 1024;
constexpr size_t NUMBER_LINE_BUFFER = 31;

constexpr uint32_t DECIMAL_BASE = 10;
constexpr uint32_t ENTRY_MASK = 0xFFFF;

// The editor's line: bytes through the first line feed or `size` - 1 of them; empty at the end.
std::string_view ReadEditorLine(std::string_view text, size_t& position, size_t size) {
    const size_t start = position;
    while (position < text.size() && position - start < size - 1) {
        if (text[position++] == LINE_FEED) break;
    }
    return text.substr(start, position - start);
}

// The C library's text mode as the editor's files are read: CR LF becomes LF.
std::string AsTextMode(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == CARRIAGE_RETURN && i + 1 < bytes.size() && bytes[i + 1] == LINE_FEED) continue;
        text.push_back(bytes[i]);
    }
    return text;
}

long AtoL(std::string_view line) { return std::atol(std::string(line).c_str()); }

}  // namespace

std::string WriteGammaTableFile(std::string_view name,
                                std::span<const int32_t, GammaFile::ENTRY_COUNT> table) {
    std::string text(name);
    text += LINE_END;
    text += std::to_string(GammaFile::ENTRY_COUNT) + LINE_END;
    for (const int32_t entry : table) text += std::to_string(entry) + LINE_END;
    return text;
}

std::optional<GammaTable> ReadGammaTableFile(std::string_view bytes) {
    const std::string text = AsTextMode(bytes);
    size_t position = 0;
    if (ReadEditorLine(text, position, NAME_LINE_BUFFER).empty()) return std::nullopt;
    const std::string_view countLine = ReadEditorLine(text, position, NUMBER_LINE_BUFFER);
    if (countLine.empty() || AtoL(countLine) != GammaFile::ENTRY_COUNT) return std::nullopt;
    GammaTable table{};
    for (int32_t& entry : table) {
        const std::string_view line = ReadEditorLine(text, position, NUMBER_LINE_BUFFER);
        if (line.empty()) return std::nullopt;
        entry = static_cast<int32_t>(AtoL(line));
    }
    return table;
}

int32_t LoaderLineReader::Read(char& byte) {
    const int32_t result = m_source(byte);
    if (result < 0) Raise(result);
    return result;
}

std::optional<std::string> LoaderLineReader::Next() {
    std::string line;
    char byte = 0;
    bool any = false;
    for (;;) {
        if (Read(byte) == 0) return any ? std::optional<std::string>(line) : std::nullopt;
        any = true;
        if (byte == CARRIAGE_RETURN) break;
        // The carriage return must come within the limit; the rest of a longer line would
        // run past the loader's buffer.
        if (line.size() == m_limit) Raise(PIX_ERR_PARAM);
        line.push_back(byte);
    }
    Read(byte);  // the line feed that follows the carriage return
    return line;
}

DigitRun ReadDigits(std::string_view line, size_t position) {
    DigitRun run;
    while (position + run.digits < line.size()) {
        const char c = line[position + run.digits];
        if (c < '0' || c > '9') break;
        run.value = run.value * DECIMAL_BASE + static_cast<uint32_t>(c - '0');
        ++run.digits;
    }
    return run;
}

uint32_t ReadGammaCount(LoaderLineReader& lines) {
    lines.Next();  // the name, not looked at
    // A file that ends early has an empty count line: the count 0.
    return ReadDigits(lines.Next().value_or(""), 0).value;
}

uint16_t ReadGammaEntry(LoaderLineReader& lines) {
    const std::optional<std::string> line = lines.Next();
    if (!line) Raise(PIX_ERR_PARAM);
    const DigitRun entry = ReadDigits(*line, 0);
    if (entry.digits == 0) Raise(PIX_ERR_PARAM);
    return static_cast<uint16_t>(entry.value & ENTRY_MASK);
}

DitherSize ReadDitherSize(LoaderLineReader& lines) {
    lines.Next();  // free text
    const std::string sizeLine = lines.Next().value_or("");
    const DigitRun width = ReadDigits(sizeLine, 0);
    // Exactly one character, whatever it is, separates the two sizes.
    const DigitRun height = ReadDigits(sizeLine, width.digits + 1);
    return {width.value, height.value};
}

bool IsDitherSizeAllowed(DitherSize size) {
    const int64_t values = static_cast<int64_t>(size.width) * static_cast<int64_t>(size.height);
    return values >= 1 && values <= DitherFile::MAX_VALUES;
}

std::vector<uint16_t> ReadDitherRows(LoaderLineReader& lines, DitherSize size) {
    if (!IsDitherSizeAllowed(size)) Raise(PIX_ERR_PARAM);
    std::vector<uint16_t> values;
    values.reserve(static_cast<size_t>(size.width) * size.height);
    for (uint32_t row = 0; row < size.height; ++row) {
        const std::optional<std::string> line = lines.Next();
        if (!line) Raise(PIX_ERR_PARAM);
        size_t position = 0;
        for (uint32_t column = 0; column < size.width; ++column) {
            const DigitRun value = ReadDigits(*line, position);
            values.push_back(static_cast<uint16_t>(value.value & ENTRY_MASK));
            // Past its digits and one separator; beyond the end of the text every value is 0.
            position = std::min(line->size(), position + value.digits + 1);
        }
    }
    return values;
}
