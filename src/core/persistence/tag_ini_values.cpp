// One tag's values in TagValueIniFormat: for each combination of its dimension tags a key of its
// name and the combination, holding the element's values; a ".Length" key before it when the
// element does not hold exactly one value. Longs are "%ld" and rationals "%ld" or "%ld/%ld",
// separated by one blank; a text is stored whole.

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/isis.h"
#include "core/persistence/tag_value_format.h"
#include "core/tags/tag.h"
#include "core/tags/tag_iterator.h"
#include "core/values.h"

namespace {

constexpr size_t VALUE_BUFFER_START = 64;
// A host's reader that claims ever longer values is not given the whole address space.
constexpr size_t VALUE_BUFFER_LIMIT = 1024 * 1024;
constexpr int32_t LENGTH_BUFFER_SIZE = 64;
constexpr char VALUE_SEPARATOR = ' ';
constexpr char RATIONAL_SEPARATOR = '/';
constexpr int DECIMAL = 10;

// The storage accessors of the tag's value class, called without virtual dispatch: they read and
// write the element the dimension tags select, and nothing else. A tag of no value class of the
// framework is reached through its own accessors.
class StoredValues {
public:
    explicit StoredValues(SDKTagBaseC& tag)
        : m_tag(tag),
          m_long(dynamic_cast<SDKTagLongC*>(&tag)),
          m_rational(dynamic_cast<SDKTagRatC*>(&tag)),
          m_text(dynamic_cast<SDKTagAsciiC*>(&tag)),
          m_type(tag.GetType()) {}

    bool IsText() const { return m_type == TAG_TYPE_ASCII; }
    bool IsRational() const { return m_type == TAG_TYPE_RATIONAL; }
    // A text is one value, whatever its length.
    int32_t Length() { return IsText() ? 1 : m_tag.GetLength(); }

    std::string Text(int32_t length) {
        if (IsText()) return EncodeLineBreaks(m_text ? m_text->SDKTagAsciiC::GetAscii() : m_tag.GetAscii());
        std::string text;
        for (int32_t i = 0; i < length; ++i) {
            if (i > 0) text += VALUE_SEPARATOR;
            text += IsRational() ? RationalText(Rational(i)) : FormatLongText(Long(i));
        }
        return text;
    }

    // Pieces beyond `length` are ignored; values without a piece keep their old value.
    void Store(const std::string& text, int32_t length) {
        if (IsText()) {
            const std::string decoded = DecodeLineBreaks(text);
            if (m_text) {
                m_text->SDKTagAsciiC::SetAscii(decoded.c_str());
            } else {
                m_tag.SetAscii(decoded.c_str());
            }
            return;
        }
        int32_t index = 0;
        for (size_t start = text.find_first_not_of(VALUE_SEPARATOR);
             start != std::string::npos && index < length; ++index) {
            size_t end = text.find(VALUE_SEPARATOR, start);
            if (end == std::string::npos) end = text.size();
            const std::string piece = text.substr(start, end - start);
            if (IsRational()) {
                StoreRational(index, ParseRational(piece));
            } else {
                StoreLong(index, static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, DECIMAL)));
            }
            start = text.find_first_not_of(VALUE_SEPARATOR, end);
        }
    }

    void SetLength(int32_t length) { m_tag.SetLength(length); }

private:
    static std::string RationalText(SDKRatC value) {
        return value.den == 1 ? FormatLongText(value.num)
                              : FormatLongText(value.num) + RATIONAL_SEPARATOR + FormatLongText(value.den);
    }
    // The numerator before "/", the denominator after it (1 without one), in lowest terms.
    static SDKRatC ParseRational(const std::string& piece) {
        const int32_t num = static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, DECIMAL));
        const size_t slash = piece.find(RATIONAL_SEPARATOR);
        const int32_t den =
            slash == std::string::npos
                ? 1
                : static_cast<int32_t>(std::strtol(piece.c_str() + slash + 1, nullptr, DECIMAL));
        return SDKRatC(num, den);
    }

    int32_t Long(int32_t i) { return m_long ? m_long->SDKTagLongC::GetLong(i) : m_tag.GetLong(i); }
    SDKRatC Rational(int32_t i) {
        return m_rational ? m_rational->SDKTagRatC::GetRational(i) : m_tag.GetRational(i);
    }
    void StoreLong(int32_t i, int32_t value) {
        if (m_long) {
            m_long->SDKTagLongC::SetLong(i, value);
        } else {
            m_tag.SetLong(i, value);
        }
    }
    void StoreRational(int32_t i, SDKRatC value) {
        if (m_rational) {
            m_rational->SDKTagRatC::SetRational(i, value.num, value.den);
        } else {
            m_tag.SetRational(i, value.num, value.den);
        }
    }

    SDKTagBaseC& m_tag;
    SDKTagLongC* m_long;
    SDKTagRatC* m_rational;
    SDKTagAsciiC* m_text;
    int32_t m_type;
};

void Put(TagValueWriter write, void* context, const std::string& key, const std::string& value, void* data) {
    const int32_t answer = write(context, key.c_str(), value.c_str(), data);
    if (answer < 0) Raise(answer);
}

// The reader's text for `key` ("" when it has none): asked again with a buffer twice as large
// while the answer fills the buffer.
std::string AskValue(TagValueReader read, void* context, const std::string& key, void* data) {
    std::vector<char> buffer;
    for (size_t size = VALUE_BUFFER_START;; size *= 2) {
        if (size > VALUE_BUFFER_LIMIT) Raise(PIX_ERR_NOMEM);
        try {
            buffer.assign(size, '\0');
        } catch (const std::bad_alloc&) {
            Raise(PIX_ERR_NOMEM);
        }
        const int32_t answer =
            read(context, key.c_str(), "", buffer.data(), static_cast<int32_t>(size), data);
        if (answer < 0) Raise(answer);
        if (static_cast<size_t>(answer) < size - 1) {
            return std::string(buffer.data(), strnlen(buffer.data(), size - 1));
        }
    }
}

// The number of values a ".Length" key names, when it names one the driver could have written.
// The reader's errors are not the restore's concern here: without a length the values are
// read into the element as it is.
std::optional<int32_t> AskLength(TagValueReader read, void* context, const std::string& key, void* data) {
    char buffer[LENGTH_BUFFER_SIZE] = "";
    const std::string lengthKey = key + std::string(TAG_LENGTH_KEY_SUFFIX);
    const int32_t answer = read(context, lengthKey.c_str(), "", buffer, LENGTH_BUFFER_SIZE, data);
    buffer[LENGTH_BUFFER_SIZE - 1] = '\0';
    if (answer <= 0 || buffer[0] == '\0') return std::nullopt;
    const long length = std::strtol(buffer, nullptr, DECIMAL);
    if (length < TAG_STORED_LENGTH_MIN || length > TAG_STORED_LENGTH_MAX) return std::nullopt;
    return static_cast<int32_t>(length);
}

}  // namespace

void SDKTagIteratorC::WriteIniValues(TagValueWriter write, void* context, void* data) {
    StoredValues stored(m_tag);
    for (bool more = First(); more; more = Next()) {
        const std::string key = Key();
        const int32_t length = stored.Length();
        if (length != 1)
            Put(write, context, key + std::string(TAG_LENGTH_KEY_SUFFIX), FormatLongText(length), data);
        Put(write, context, key, stored.Text(length), data);
    }
}

void SDKTagIteratorC::ReadIniValues(TagValueReader read, void* context, void* data) {
    StoredValues stored(m_tag);
    for (bool more = First(); more; more = Next()) {
        const std::string key = Key();
        int32_t length = stored.Length();
        if (!stored.IsText()) {
            if (const std::optional<int32_t> storedLength = AskLength(read, context, key, data)) {
                stored.SetLength(*storedLength);
                length = *storedLength;
            }
        }
        const std::string value = AskValue(read, context, key, data);
        if (!value.empty()) stored.Store(value, length);
    }
}
