// Any-value choices: whatever the tag holds is acceptable, so every index answers the tag's
// current value. Operations of another value type log their name and answer a neutral value.

#include "core/choices/choice.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"

namespace {

constexpr const char* NEUTRAL_TEXT = "bad";
const SDKRatC NEUTRAL_RATIONAL = SDKRatC::Exact(0, 1);

// `text` names the operation that the choice does not supply for its value type.
void LogUnsupported(const char* text) { SDKPrint("%s", text); }

std::string UnsupportedText(const char* operation) {
    LogUnsupported(operation);
    return NEUTRAL_TEXT;
}

int32_t UnsupportedNumber(const char* operation) {
    LogUnsupported(operation);
    return 0;
}

SDKRatC UnsupportedRational(const char* operation) {
    LogUnsupported(operation);
    return NEUTRAL_RATIONAL;
}

}  // namespace

// Another value type ----------------------------------------------------------------------

std::string SDKChoiceAnyC::GetAscii(int32_t) const {
    return UnsupportedText("bad; called SDKChoiceAnyC::GetAscii");
}
int32_t SDKChoiceAnyC::GetAsciiLen(int32_t) const {
    return UnsupportedNumber("bad; called SDKChoiceAnyC::GetAsciiLen");
}
int32_t SDKChoiceAnyC::GetLong(int32_t) const {
    return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLong");
}
SDKRatC SDKChoiceAnyC::GetRational(int32_t) const {
    return UnsupportedRational("bad; called SDKChoiceAnyC::GetRational");
}
std::string SDKChoiceAnyC::GetAsciiDefault() const {
    return UnsupportedText("bad; called SDKChoiceAnyC::GetAsciiDefault");
}
int32_t SDKChoiceAnyC::GetLongDefault(int32_t) const {
    return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLongDefault");
}
SDKRatC SDKChoiceAnyC::GetRationalDefault(int32_t) const {
    return UnsupportedRational("bad; called SDKChoiceAnyC::GetRationalDefault");
}

// Long ----------------------------------------------------------------------------------

SDKChoiceAnyLongC::SDKChoiceAnyLongC(SDKTagBaseC* tag, int32_t defaultValue, int32_t length)
    : SDKChoiceAnyC(tag, length), m_default(defaultValue) {}

int32_t SDKChoiceAnyLongC::GetLong(int32_t) const { return m_tag->GetLong(0); }
int32_t SDKChoiceAnyLongC::GetLongDefault(int32_t) const { return m_default; }

// Rational ------------------------------------------------------------------------------

SDKChoiceAnyRatC::SDKChoiceAnyRatC(SDKTagBaseC* tag, SDKRatC defaultValue, int32_t length)
    : SDKChoiceAnyC(tag, length), m_default(defaultValue) {}

SDKRatC SDKChoiceAnyRatC::GetRational(int32_t) const { return m_tag->GetRational(0); }
SDKRatC SDKChoiceAnyRatC::GetRationalDefault(int32_t) const { return m_default; }

// Text ----------------------------------------------------------------------------------

SDKChoiceAnyAsciiC::SDKChoiceAnyAsciiC(SDKTagBaseC* tag, std::string defaultText, int32_t length)
    : SDKChoiceAnyC(tag, length), m_default(std::move(defaultText)) {}

std::string SDKChoiceAnyAsciiC::GetAscii(int32_t) const { return m_tag->GetAscii(); }
// Counts the terminating zero, as a host sizes its buffer with it.
int32_t SDKChoiceAnyAsciiC::GetAsciiLen(int32_t) const {
    return static_cast<int32_t>(m_tag->GetAscii().size()) + 1;
}
std::string SDKChoiceAnyAsciiC::GetAsciiDefault() const { return m_default; }
