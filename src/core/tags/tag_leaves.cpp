// The leaf tags' own choices, defaults and value lists.

#include "core/tags/tag.h"

// Long -------------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> SDKTagLongC::GetChoice() {
    return std::make_unique<SDKChoiceAnyLongC>(this, UserGetLong(0), 1);
}

std::unique_ptr<SDKChoiceBaseC> SDKTagLongC::GetDisabledChoice() {
    return std::make_unique<SDKChoiceOneLongC>(GetDisabledLong());
}

void SDKTagLongC::SetDefaultOne() {
    // A tag that cannot say what it accepts keeps the values it has.
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return;
    const int32_t length = choice->GetLength();
    SetLength(length);
    for (int32_t index = 0; index < length; ++index) SetLong(index, choice->GetLongDefault(index));
}

SDKValueListManagerLong& SDKTagLongC::Manager() {
    if (!m_valueLists) m_valueLists = std::make_unique<SDKValueListManagerLong>();
    return *m_valueLists;
}

void SDKTagLongC::AddExcludedValue(int32_t value) { Manager().AddExcluded(SDKRatC(value, 1)); }
void SDKTagLongC::RemoveExcludedValue(int32_t value) { Manager().RemoveExcluded(SDKRatC(value, 1)); }
void SDKTagLongC::ClearExcludedValues() { Manager().ClearExcluded(); }
void SDKTagLongC::AddAllowedValue(int32_t value) { Manager().AddAllowed(SDKRatC(value, 1)); }
void SDKTagLongC::RemoveAllowedValue(int32_t value) { Manager().RemoveAllowed(SDKRatC(value, 1)); }
void SDKTagLongC::ClearAllowedValues() { Manager().ClearAllowed(); }

// Rational ---------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> SDKTagRatC::GetChoice() {
    return std::make_unique<SDKChoiceAnyRatC>(this, UserGetRational(0), 1);
}

std::unique_ptr<SDKChoiceBaseC> SDKTagRatC::GetDisabledChoice() {
    return std::make_unique<SDKChoiceOneRatC>(GetDisabledValue());
}

void SDKTagRatC::SetDefaultOne() {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return;
    const int32_t length = choice->GetLength();
    SetLength(length);
    for (int32_t index = 0; index < length; ++index) {
        const SDKRatC value = choice->GetRationalDefault(index);
        SetRational(index, value.num, value.den);
    }
}

SDKValueListManagerRat& SDKTagRatC::Manager() {
    if (!m_valueLists) m_valueLists = std::make_unique<SDKValueListManagerRat>();
    return *m_valueLists;
}

// The lists hold values in their lowest terms.
void SDKTagRatC::AddExcludedValue(SDKRatC value) { Manager().AddExcluded(SDKRatC(value.num, value.den)); }
void SDKTagRatC::RemoveExcludedValue(SDKRatC value) {
    Manager().RemoveExcluded(SDKRatC(value.num, value.den));
}
void SDKTagRatC::ClearExcludedValues() { Manager().ClearExcluded(); }
void SDKTagRatC::AddAllowedValue(SDKRatC value) { Manager().AddAllowed(SDKRatC(value.num, value.den)); }
void SDKTagRatC::RemoveAllowedValue(SDKRatC value) { Manager().RemoveAllowed(SDKRatC(value.num, value.den)); }
void SDKTagRatC::ClearAllowedValues() { Manager().ClearAllowed(); }

// Text -------------------------------------------------------------------------------------

std::unique_ptr<SDKChoiceBaseC> SDKTagAsciiC::GetChoice() {
    return std::make_unique<SDKChoiceAnyAsciiC>(this, UserGetAscii(), 1);
}

std::unique_ptr<SDKChoiceBaseC> SDKTagAsciiC::GetDisabledChoice() {
    return std::make_unique<SDKChoiceOneAsciiC>(GetDisabledAscii());
}

void SDKTagAsciiC::SetDefaultOne() {
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (!choice) return;
    SetAscii(choice->GetAsciiDefault().c_str());
}

SDKValueListManagerAscii& SDKTagAsciiC::Manager() {
    if (!m_valueLists) m_valueLists = std::make_unique<SDKValueListManagerAscii>();
    return *m_valueLists;
}

namespace {

// A text in a value list is an item with that text; its value and data play no part.
SDKAsciiChoiceItemC ListItem(const char* text) { return SDKAsciiChoiceItemC(text ? text : ""); }

}  // namespace

void SDKTagAsciiC::AddExcludedValue(const char* text) { Manager().AddExcluded(ListItem(text)); }
void SDKTagAsciiC::RemoveExcludedValue(const char* text) { Manager().RemoveExcluded(ListItem(text)); }
void SDKTagAsciiC::ClearExcludedValues() { Manager().ClearExcluded(); }
void SDKTagAsciiC::AddAllowedValue(const char* text) { Manager().AddAllowed(ListItem(text)); }
void SDKTagAsciiC::RemoveAllowedValue(const char* text) { Manager().RemoveAllowed(ListItem(text)); }
void SDKTagAsciiC::ClearAllowedValues() { Manager().ClearAllowed(); }
