// Writing and reading chains' settings texts.

#include "image_engine/settings_text.h"

#include <cstdint>
#include <cwchar>
#include <iterator>
#include <limits>

namespace engine {
namespace {

// Converts a chain's settings to a line-based text and back. The text is a header line, then one
// line per step with its name and place=value pairs, as in step NAME 3=5 4="a", and last an
// optional line of quoted parameters. WriteSettings builds it in one pass; ReadSettings walks it
// with a Reader, whose position only moves forward, and leaves step lines to ReadStep and their
// pairs to ReadValue. The first thing out of place ends the reading with no settings at all. The
// reader undoes the writer's escapes, so the two must change together.
constexpr std::wstring_view HEADER = L"image-engine chain";
constexpr std::wstring_view STEP = L"step";
constexpr std::wstring_view PARAMETERS = L"parameters";
constexpr wchar_t LINE_END = L'\n';
constexpr wchar_t SPACE = L' ';
constexpr wchar_t EQUALS = L'=';
constexpr wchar_t QUOTE = L'"';
constexpr wchar_t ESCAPE = L'\\';
constexpr wchar_t MINUS = L'-';
constexpr wchar_t FIRST_PRINTABLE = L' ';
constexpr wchar_t DELETE_CHARACTER = L'\x7F';
constexpr int HEX_DIGITS = 2;
constexpr int HEX_BASE = 16;
constexpr int DECIMAL_BASE = 10;

void WriteQuoted(std::wstring_view text, std::wstring* out) {
    out->push_back(QUOTE);
    // Line breaks are escaped so that quoted text never ends its line. A tab becomes \t, the
    // character 1 becomes \x01 and a quote becomes \".
    for (const wchar_t character : text) {
        switch (character) {
            case QUOTE:
            case ESCAPE:
                out->push_back(ESCAPE);
                out->push_back(character);
                break;
            case L'\n':
                out->append(L"\\n");
                break;
            case L'\r':
                out->append(L"\\r");
                break;
            case L'\t':
                out->append(L"\\t");
                break;
            default:
                if (character < FIRST_PRINTABLE || character == DELETE_CHARACTER) {
                    wchar_t code[8];
                    // Always two digits, as the reader takes exactly two; the codes that come here
                    // are at most 7F, so they fit.
                    swprintf(code, std::size(code), L"\\x%02X", static_cast<unsigned>(character));
                    out->append(code);
                } else {
                    out->push_back(character);
                }
        }
    }
    out->push_back(QUOTE);
}

// Reads a settings text from its start; every read answers false at the first thing out of place.
class Reader {
public:
    explicit Reader(std::wstring_view text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    bool Take(wchar_t character) {
        if (AtEnd() || m_text[m_at] != character) return false;
        ++m_at;
        return true;
    }
    bool Take(std::wstring_view word) {
        if (m_text.substr(m_at, word.size()) != word) return false;
        m_at += word.size();
        return true;
    }
    bool Next(wchar_t character) const { return !AtEnd() && m_text[m_at] == character; }

    // A word up to the next blank or line end.
    std::wstring_view Word() {
        const size_t start = m_at;
        while (!AtEnd() && m_text[m_at] != SPACE && m_text[m_at] != LINE_END && m_text[m_at] != EQUALS)
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    bool Number(int64_t* value) {
        const bool negative = Take(MINUS);
        uint64_t magnitude = 0;
        const size_t start = m_at;
        // A negative number may be one larger in magnitude: 9223372036854775808 against
        // 9223372036854775807.
        const uint64_t limit =
            static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
        while (!AtEnd() && m_text[m_at] >= L'0' && m_text[m_at] <= L'9') {
            const uint64_t digit = static_cast<uint64_t>(m_text[m_at] - L'0');
            // Tests before multiplying, so the magnitude cannot overflow. With the positive limit
            // and magnitude 922337203685477580, the digit 7 gives the bound 922337203685477580 and
            // passes; 8 gives 922337203685477579 and is refused.
            if (magnitude > (limit - digit) / DECIMAL_BASE) return false;
            magnitude = magnitude * DECIMAL_BASE + digit;
            ++m_at;
        }
        if (m_at == start) return false;
        *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    // Appends to `text` without clearing it, and on failure leaves what was read so far, so
    // callers pass an empty string and drop it on false.
    bool Quoted(std::wstring* text) {
        if (!Take(QUOTE)) return false;
        while (!AtEnd()) {
            const wchar_t character = m_text[m_at++];
            if (character == QUOTE) return true;
            if (character != ESCAPE) {
                text->push_back(character);
                continue;
            }
            if (AtEnd()) return false;
            switch (const wchar_t escaped = m_text[m_at++]) {
                case L'n':
                    text->push_back(L'\n');
                    break;
                case L'r':
                    text->push_back(L'\r');
                    break;
                case L't':
                    text->push_back(L'\t');
                    break;
                case L'x': {
                    if (m_text.size() - m_at < HEX_DIGITS) return false;
                    const std::wstring digits(m_text.substr(m_at, HEX_DIGITS));
                    wchar_t* end = nullptr;
                    const unsigned long code = wcstoul(digits.c_str(), &end, HEX_BASE);
                    // wcstoul stops at the first character that is not a hexadecimal digit: "0G"
                    // ends after one, so it is refused.
                    if (end != digits.c_str() + HEX_DIGITS) return false;
                    text->push_back(static_cast<wchar_t>(code));
                    m_at += HEX_DIGITS;
                    break;
                }
                default:
                    // Covers the escaped quote and backslash; any other character after a
                    // backslash stands for itself.
                    text->push_back(escaped);
            }
        }
        return false;
    }

private:
    std::wstring_view m_text;
    size_t m_at = 0;
};

bool ReadValue(Reader& reader, StepValue* value) {
    int64_t place = 0;
    if (!reader.Number(&place) || place < 0 || place > std::numeric_limits<int32_t>::max()) return false;
    if (!reader.Take(EQUALS)) return false;
    value->place = static_cast<int32_t>(place);
    // The first character after the equals sign chooses the kind: 7="a" is text, 7=-2 is a number.
    value->isText = reader.Next(QUOTE);
    return value->isText ? reader.Quoted(&value->text) : reader.Number(&value->number);
}

bool ReadStep(Reader& reader, ChainSettings* settings) {
    StepSettings step{FindStepClass(reader.Word()), {}};
    if (step.stepClass == nullptr) return false;
    while (reader.Take(SPACE)) {
        StepValue value{};
        if (!ReadValue(reader, &value)) return false;
        step.values.push_back(std::move(value));
    }
    settings->steps.push_back(std::move(step));
    return true;
}

}  // namespace

std::wstring WriteSettings(const ChainSettings& settings) {
    std::wstring text(HEADER);
    text.push_back(LINE_END);
    for (const StepSettings& step : settings.steps) {
        text.append(STEP);
        text.push_back(SPACE);
        // The name is written bare and widened character by character, so it must be ASCII and
        // hold no blank, line end or equals sign, or Word could not read it back.
        for (const char* name = step.stepClass->engineClass.name; *name; ++name)
            text.push_back(static_cast<wchar_t>(*name));
        for (const StepValue& value : step.values) {
            text.push_back(SPACE);
            text.append(std::to_wstring(value.place));
            text.push_back(EQUALS);
            if (value.isText) {
                WriteQuoted(value.text, &text);
            } else {
                text.append(std::to_wstring(value.number));
            }
        }
        text.push_back(LINE_END);
    }
    // Empty parameters get no line, and reading a text without that line leaves them empty again.
    if (!settings.parameters.empty()) {
        text.append(PARAMETERS);
        text.push_back(SPACE);
        WriteQuoted(settings.parameters, &text);
        text.push_back(LINE_END);
    }
    return text;
}

bool IsSettingsText(std::wstring_view text) {
    // Looks at the header alone, so a text can pass here and still be refused by ReadSettings. The
    // next character must end the line: a longer first line is not a match.
    return text.substr(0, HEADER.size()) == HEADER &&
           (text.size() == HEADER.size() || text[HEADER.size()] == LINE_END);
}

std::optional<ChainSettings> ReadSettings(std::wstring_view text) {
    Reader reader(text);
    // A header with no line end is accepted when nothing follows: a chain with no steps.
    if (!reader.Take(HEADER) || !(reader.Take(LINE_END) || reader.AtEnd())) return std::nullopt;
    ChainSettings settings;
    bool parametersRead = false;
    while (!reader.AtEnd()) {
        if (parametersRead) return std::nullopt;  // the parameters come last
        if (reader.Take(STEP) && reader.Take(SPACE)) {
            if (!ReadStep(reader, &settings)) return std::nullopt;
        } else if (reader.Take(PARAMETERS) && reader.Take(SPACE)) {
            if (!reader.Quoted(&settings.parameters)) return std::nullopt;
            parametersRead = true;
        } else {
            return std::nullopt;
        }
        // Every line after the header needs its line end, the last one included.
        if (!reader.Take(LINE_END)) return std::nullopt;
    }
    return settings;
}

}  // namespace engine
