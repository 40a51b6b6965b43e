#include "ui/controls/control_text.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/text.h"

namespace {

constexpr std::string_view XML_DECLARATION = "<?xml";
constexpr std::string_view PROPERTIES_ELEMENT = "<properties ";
constexpr std::string_view HEX_PREFIX = "0x";

struct NamedColour {
    const char* name;
    COLORREF colour;
};
constexpr NamedColour NAMED_COLOURS[] = {
    {"red", 0x0000FF},      {"green", 0x00FF00},    {"blue", 0xFF0000},     {"black", 0x000000},
    {"white", 0xFFFFFF},    {"gray", 0x808080},     {"lightgray", 0xC0C0C0}, {"darkgray", 0x404040},
    {"teal", 0x808000},     {"yellow", 0x00FFFF},
};

struct SystemColour {
    const char* name;
    int index;
};
constexpr SystemColour SYSTEM_COLOURS[] = {
    {"COLOR_3DDKSHADOW", COLOR_3DDKSHADOW},
    {"COLOR_3DFACE", COLOR_3DFACE},
    {"COLOR_BTNFACE", COLOR_BTNFACE},
    {"COLOR_3DHILIGHT", COLOR_3DHILIGHT},
    {"COLOR_3DHIGHLIGHT", COLOR_3DHIGHLIGHT},
    {"COLOR_BTNHILIGHT", COLOR_BTNHILIGHT},
    {"COLOR_BTNHIGHLIGHT", COLOR_BTNHIGHLIGHT},
    {"COLOR_3DLIGHT", COLOR_3DLIGHT},
    {"COLOR_3DSHADOW", COLOR_3DSHADOW},
    {"COLOR_BTNSHADOW", COLOR_BTNSHADOW},
    {"COLOR_ACTIVEBORDER", COLOR_ACTIVEBORDER},
    {"COLOR_ACTIVECAPTION", COLOR_ACTIVECAPTION},
    {"COLOR_APPWORKSPACE", COLOR_APPWORKSPACE},
    {"COLOR_BACKGROUND", COLOR_BACKGROUND},
    {"COLOR_DESKTOP", COLOR_DESKTOP},
    {"COLOR_BTNTEXT", COLOR_BTNTEXT},
    {"COLOR_CAPTIONTEXT", COLOR_CAPTIONTEXT},
    {"COLOR_GRAYTEXT", COLOR_GRAYTEXT},
    {"COLOR_HIGHLIGHT", COLOR_HIGHLIGHT},
    {"COLOR_HIGHLIGHTTEXT", COLOR_HIGHLIGHTTEXT},
    {"COLOR_INACTIVEBORDER", COLOR_INACTIVEBORDER},
    {"COLOR_INACTIVECAPTION", COLOR_INACTIVECAPTION},
    {"COLOR_INACTIVECAPTIONTEXT", COLOR_INACTIVECAPTIONTEXT},
    {"COLOR_INFOBK", COLOR_INFOBK},
    {"COLOR_INFOTEXT", COLOR_INFOTEXT},
    {"COLOR_MENU", COLOR_MENU},
    {"COLOR_MENUTEXT", COLOR_MENUTEXT},
    {"COLOR_SCROLLBAR", COLOR_SCROLLBAR},
    {"COLOR_WINDOW", COLOR_WINDOW},
    {"COLOR_WINDOWFRAME", COLOR_WINDOWFRAME},
    {"COLOR_WINDOWTEXT", COLOR_WINDOWTEXT},
};

size_t FindNoCase(std::string_view text, std::string_view part, size_t from = 0) {
    for (size_t at = from; at + part.size() <= text.size(); ++at) {
        if (StartsWithIgnoringCase(text.substr(at), part)) return at;
    }
    return std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits up to the first other character; a longer run keeps its last eight.
uint32_t ReadHex(std::string_view text) {
    uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

// An optional '-' and decimal digits up to the first other character; held within 32 bits.
int32_t ReadDecimal(std::string_view text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{std::numeric_limits<int32_t>::max()} + 1);
    }
    if (negative) value = -value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::string_view ControlTextHead(std::string_view windowText) {
    std::string_view text = windowText.substr(0, CONTROL_TEXT_LIMIT);
    return text.substr(0, FindNoCase(text, XML_DECLARATION));
}

ControlText ParseControlText(std::string_view head) {
    ControlText fields;
    if (const size_t comma = head.find(','); comma != std::string_view::npos) {
        const std::string_view rest = head.substr(comma + 1);
        head = head.substr(0, comma);
        if (const size_t second = rest.find(','); second != std::string_view::npos) {
            fields.value = std::string(rest.substr(0, second));
            fields.label = std::string(rest.substr(second + 1));
        } else {
            fields.value = std::string(rest);
        }
    }
    if (const size_t bar = head.find('|'); bar != std::string_view::npos) {
        std::string_view mask = head.substr(bar + 1);
        if (!mask.empty() && mask[0] == '0') mask.remove_prefix(1);
        if (!mask.empty() && (mask[0] == 'x' || mask[0] == 'X')) mask.remove_prefix(1);
        fields.mask = ReadHex(mask);
        head = head.substr(0, bar);
    }
    if (!head.empty() && head[0] == '%') {
        if (const size_t closing = head.find('%', 1); closing != std::string_view::npos) {
            fields.leading = ReadDecimal(head.substr(1, closing - 1));
            head = head.substr(closing + 1);
        }
    }
    if (const size_t percent = head.find('%'); percent != std::string_view::npos) {
        fields.trailing = ReadDecimal(head.substr(percent + 1));
        head = head.substr(0, percent);
    }
    fields.name = std::string(head);
    return fields;
}

// Properties ------------------------------------------------------------------------------

std::optional<std::string> ControlProperties::Find(std::string_view name) const {
    for (const ControlProperty& property : properties) {
        if (StartsWithIgnoringCase(property.name, name)) return property.value;
    }
    return std::nullopt;
}

namespace {

// Reads the attributes that follow "<properties " at `at` up to their "/>".
class AttributeReader {
public:
    AttributeReader(std::string_view text, ControlProperties& into) : m_text(text), m_into(into) {}

    void Read(size_t at) {
        for (; at < m_text.size(); ++at) {
            if (!Step(m_text[at])) {
                m_into.errorAt = at;
                return;
            }
            if (m_state == State::Done) return;
        }
        m_into.errorAt = m_text.size();  // the text ended before "/>"
    }

private:
    enum class State { Name, AfterEquals, Value, Closing, Done };

    // False when the character cannot stand here.
    bool Step(char c) {
        switch (m_state) {
            case State::Name:
                if (IsBlank(c)) return true;
                if (c == '=') {
                    if (m_name.empty()) return false;
                    m_state = State::AfterEquals;
                    return true;
                }
                if (c == '/') {
                    m_state = State::Closing;
                    return true;
                }
                if (c == '"' || c == '\'' || c == '>') return false;
                return Collect(m_name, c);
            case State::AfterEquals:
                if (c != '"' && c != '\'') return false;
                m_quote = c;
                m_state = State::Value;
                return true;
            case State::Value:
                if (c == m_quote) {
                    Store();
                    m_state = State::Name;
                    return true;
                }
                return Collect(m_value, c);
            case State::Closing:
                if (c != '>') return false;
                m_state = State::Done;
                return true;
            case State::Done:
                return true;
        }
        return false;
    }

    static bool Collect(std::string& text, char c) {
        if (text.size() >= CONTROL_PROPERTY_TEXT_LIMIT) return false;
        text += c;
        return true;
    }

    // A later attribute replaces the value of one listed under a name that begins with its own.
    void Store() {
        std::optional<std::string> value;
        if (!m_value.empty()) value = m_value;
        auto listed = std::find_if(m_into.properties.begin(), m_into.properties.end(),
                                   [this](const ControlProperty& p) { return StartsWithIgnoringCase(p.name, m_name); });
        if (listed != m_into.properties.end()) {
            listed->value = std::move(value);
        } else {
            m_into.properties.push_back({m_name, std::move(value)});
        }
        m_name.clear();
        m_value.clear();
    }

    std::string_view m_text;
    ControlProperties& m_into;
    State m_state = State::Name;
    char m_quote = '"';
    std::string m_name;
    std::string m_value;
};

}  // namespace

ControlProperties ParseControlProperties(std::string_view windowText) {
    ControlProperties result;
    const size_t declaration = FindNoCase(windowText, XML_DECLARATION);
    if (declaration == std::string_view::npos) return result;
    // Elements before the properties are passed over, and so is a properties element that the
    // text does not close with "/>".
    for (size_t at = windowText.find('<', declaration + 1); at != std::string_view::npos;
         at = windowText.find('<', at + 1)) {
        if (!StartsWithIgnoringCase(windowText.substr(at), PROPERTIES_ELEMENT)) continue;
        const size_t lastSlash = windowText.rfind('/');
        if (lastSlash == std::string_view::npos || lastSlash < at || lastSlash + 1 >= windowText.size() ||
            windowText[lastSlash + 1] != '>') {
            continue;
        }
        AttributeReader(windowText, result).Read(at + PROPERTIES_ELEMENT.size());
        break;
    }
    return result;
}

// Colours ---------------------------------------------------------------------------------

COLORREF ColorFromText(std::string_view text) {
    for (const NamedColour& named : NAMED_COLOURS) {
        if (StartsWithIgnoringCase(named.name, text)) return named.colour;
    }
    for (const SystemColour& system : SYSTEM_COLOURS) {
        if (StartsWithIgnoringCase(system.name, text)) return GetSysColor(system.index);
    }
    if (StartsWithIgnoringCase(text, HEX_PREFIX)) return ReadHex(text.substr(HEX_PREFIX.size()));
    return static_cast<COLORREF>(ReadDecimal(text));
}

// Options ---------------------------------------------------------------------------------

std::optional<size_t> SkipControlFields(std::string_view text, int32_t count, char separator) {
    if (text.empty()) return std::nullopt;
    size_t at = 0;
    for (int32_t skipped = 0; skipped < count; ++skipped) {
        const size_t next = text.find(separator, at);
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    const size_t open = text.find('<', at);
    if (open == std::string_view::npos) return std::nullopt;
    return open;
}

std::optional<ControlOption> FindControlOption(std::string_view text, std::string_view name, int32_t count,
                                               char separator) {
    const std::optional<size_t> first = SkipControlFields(text, count, separator);
    if (!first) return std::nullopt;
    for (size_t open = *first; open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view option = text.substr(open + 1, close - open - 1);
        const size_t colon = option.find(':');
        const std::string_view optionName = option.substr(0, colon);
        if (optionName.size() <= CONTROL_PROPERTY_TEXT_LIMIT && optionName == name) {
            ControlOption found{std::string(optionName), std::nullopt};
            if (colon != std::string_view::npos) found.value = std::string(option.substr(colon + 1));
            return found;
        }
        open = close;
    }
    return std::nullopt;
}
