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

// Long ----------------------------------------------------------------------------------

SDKChoiceAnyLongC::SDKChoiceAnyLongC(SDKTagBaseC* tag, int32_t defaultValue, int32_t length)
    : m_tag(tag), m_default(defaultValue), m_length(length) {}

std::string SDKChoiceAnyLongC::GetAscii(int32_t) const { return UnsupportedText("bad; called SDKChoiceAnyC::GetAscii"); }
int32_t SDKChoiceAnyLongC::GetAsciiLen(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetAsciiLen"); }
int32_t SDKChoiceAnyLongC::GetLong(int32_t) const { return m_tag->GetLong(0); }
SDKRatC SDKChoiceAnyLongC::GetRational(int32_t) const { return UnsupportedRational("bad; called SDKChoiceAnyC::GetRational"); }
std::string SDKChoiceAnyLongC::GetAsciiDefault() const { return UnsupportedText("bad; called SDKChoiceAnyC::GetAsciiDefault"); }
int32_t SDKChoiceAnyLongC::GetLongDefault(int32_t) const { return m_default; }
SDKRatC SDKChoiceAnyLongC::GetRationalDefault(int32_t) const {
    return UnsupportedRational("bad; called SDKChoiceAnyC::GetRationalDefault");
}

// Rational ------------------------------------------------------------------------------

SDKChoiceAnyRatC::SDKChoiceAnyRatC(SDKTagBaseC* tag, SDKRatC defaultValue, int32_t length)
    : m_tag(tag), m_default(defaultValue), m_length(length) {}

std::string SDKChoiceAnyRatC::GetAscii(int32_t) const { return UnsupportedText("bad; called SDKChoiceAnyC::GetAscii"); }
int32_t SDKChoiceAnyRatC::GetAsciiLen(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetAsciiLen"); }
int32_t SDKChoiceAnyRatC::GetLong(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLong"); }
SDKRatC SDKChoiceAnyRatC::GetRational(int32_t) const { return m_tag->GetRational(0); }
std::string SDKChoiceAnyRatC::GetAsciiDefault() const { return UnsupportedText("bad; called SDKChoiceAnyC::GetAsciiDefault"); }
int32_t SDKChoiceAnyRatC::GetLongDefault(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLongDefault"); }
SDKRatC SDKChoiceAnyRatC::GetRationalDefault(int32_t) const { return m_default; }

// Text ----------------------------------------------------------------------------------

SDKChoiceAnyAsciiC::SDKChoiceAnyAsciiC(SDKTagBaseC* tag, std::string defaultText, int32_t length)
    : m_tag(tag), m_default(std::move(defaultText)), m_length(length) {}

std::string SDKChoiceAnyAsciiC::GetAscii(int32_t) const { return m_tag->GetAscii(); }
// Counts the terminating zero, as a host sizes its buffer with it.
int32_t SDKChoiceAnyAsciiC::GetAsciiLen(int32_t) const {
    return static_cast<int32_t>(m_tag->GetAscii().size()) + 1;
}
int32_t SDKChoiceAnyAsciiC::GetLong(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLong"); }
SDKRatC SDKChoiceAnyAsciiC::GetRational(int32_t) const { return UnsupportedRational("bad; called SDKChoiceAnyC::GetRational"); }
std::string SDKChoiceAnyAsciiC::GetAsciiDefault() const { return m_default; }
int32_t SDKChoiceAnyAsciiC::GetLongDefault(int32_t) const { return UnsupportedNumber("bad; called SDKChoiceAnyC::GetLongDefault"); }
SDKRatC SDKChoiceAnyAsciiC::GetRationalDefault(int32_t) const {
    return UnsupportedRational("bad; called SDKChoiceAnyC::GetRationalDefault");
}
