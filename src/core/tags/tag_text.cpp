// The text forms of a tag's values: what hosts and dialogs show and type. A value the choice
// lists reads as its display word; a word or a number typed back becomes the value.

#include <cstring>
#include <optional>
#include <string>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

// ISIS byte and short tags are read and written as longs.
constexpr int32_t TAG_TYPE_BYTE = 1;
constexpr int32_t TAG_TYPE_SHORT = 3;

constexpr const char* BAD_TYPE_TEXT = "bad type";

// A text is looked up in a list by its first characters only.
constexpr size_t LIST_MATCH_LENGTH = 127;

// Above this many values a typed number is first looked for where the spacing of the first two
// choice texts puts it; from the last one on it is taken as a number without any search.
constexpr int32_t GUESS_FROM_COUNT = 10;
constexpr int32_t SEARCH_BELOW_COUNT = 10000;

bool HoldsLongs(int32_t type) {
    return type == TAG_TYPE_BYTE || type == TAG_TYPE_SHORT || type == TAG_TYPE_LONG;
}

uint32_t FlagsOf(const SDKChoiceBaseC* choice) { return choice ? choice->GetFlags() : 0; }

// The display form of a text from the localisation library. A text too long for the scratch
// buffers is no word of its tables and would come back cut, so it stays as it is.
std::string Localized(SDKDriverBaseC* driver, const std::string& text) {
    if (text.size() >= SCRATCH_BUFFER_SIZE) return text;
    const char* word = LocalizeWord(driver, text.c_str());
    if (!word) return text;
    return std::string(word, strnlen(word, SCRATCH_BUFFER_SIZE));
}

// The index of a long value of a range: how many steps it lies above the minimum.
int32_t StepsAboveMinimum(int32_t value, const SDKChoiceBaseC& range) {
    const int64_t steps =
        (static_cast<int64_t>(value) - range.GetLong(CHOICE_INDEX_FIRST)) / range.GetLong(CHOICE_INDEX_STEP);
    return static_cast<int32_t>(steps);
}

}  // namespace

std::string SDKTagBaseC::GetValueText(int32_t index, int32_t mask) {
    const int32_t type = GetType();
    if (mask != 0) {
        if (type == TAG_TYPE_ASCII || type == TAG_TYPE_RATIONAL) return GetValueText(index, 0);
        if (HoldsLongs(type)) return FormatLongText(ReadMaskedField(GetLong(index), mask));
        return BAD_TYPE_TEXT;
    }
    if (!HoldsLongs(type) && type != TAG_TYPE_ASCII && type != TAG_TYPE_RATIONAL) return BAD_TYPE_TEXT;

    // The current value is read once: reading a per-side tag reads Window, whose rule reacts.
    // A value the list holds reads as its display word.
    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    const uint32_t flags = FlagsOf(choice.get());
    const int32_t count = (flags & CHOICE_LIST) ? choice->GetCount() : 0;

    if (HoldsLongs(type)) {
        const int32_t value = GetLong(index);
        for (int32_t i = 0; i < count; ++i) {
            if (choice->GetLong(i) == value) return GetChoiceText(i, 0);
        }
        if ((flags & CHOICE_RANGE) && choice->GetLong(CHOICE_INDEX_STEP) != 0) {
            return GetChoiceText(StepsAboveMinimum(value, *choice), 0);
        }
        return FormatLongText(value);
    }
    if (type == TAG_TYPE_RATIONAL) {
        const SDKRatC value = GetRational(index);
        for (int32_t i = 0; i < count; ++i) {
            if (choice->GetRational(i).Equals(value)) return GetChoiceText(i, 0);
        }
        return FormatRationalText(value);
    }

    std::string text = GetAscii();
    const std::string listed = text.substr(0, LIST_MATCH_LENGTH);
    for (int32_t i = 0; i < count; ++i) {
        if (choice->GetAscii(i) == listed) return GetChoiceText(i, 0);
    }
    // A free text that still holds its default shows the default's display form.
    if (flags == CHOICE_ANY && text == choice->GetAsciiDefault()) return Localized(m_pDriver, text);
    return text;
}

std::string SDKTagBaseC::GetChoiceText(int32_t choiceIndex, int32_t mask) {
    const int32_t type = GetType();
    if (mask != 0) {
        if (type == TAG_TYPE_ASCII || type == TAG_TYPE_RATIONAL) return GetChoiceText(choiceIndex, 0);
        if (!HoldsLongs(type)) return BAD_TYPE_TEXT;
    } else if (!HoldsLongs(type) && type != TAG_TYPE_ASCII && type != TAG_TYPE_RATIONAL) {
        return BAD_TYPE_TEXT;
    }

    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    if (type == TAG_TYPE_ASCII) {
        const uint32_t flags = FlagsOf(choice.get());
        if (flags == CHOICE_LIST) {
            const std::string item = choice->GetAscii(choiceIndex);
            return item.empty() ? item : Localized(m_pDriver, item);
        }
        std::string text = GetAscii();
        if (flags == CHOICE_ANY && text == choice->GetAsciiDefault()) return Localized(m_pDriver, text);
        return text;
    }

    // A tag without a choice has no choice value at any index.
    if (!choice) Raise(PIX_ERR_PARAM);
    if (type == TAG_TYPE_RATIONAL) return FormatRationalText(choice->GetRational(choiceIndex));
    const int32_t value = choice->GetLong(choiceIndex);
    return FormatLongText(mask != 0 ? ReadMaskedField(value, mask) : value);
}

void SDKTagBaseC::SetValueTextAt(int32_t index, const char* text, int32_t mask) {
    const std::string typed = text ? text : "";
    const int32_t type = GetType();
    if (mask != 0) {
        if (type == TAG_TYPE_ASCII || type == TAG_TYPE_RATIONAL)
            return SetValueTextAt(index, typed.c_str(), 0);
        if (HoldsLongs(type)) SetLong(index, WriteMaskedField(GetLong(index), mask, typed.c_str()));
        return;
    }
    if (!HoldsLongs(type) && type != TAG_TYPE_ASCII && type != TAG_TYPE_RATIONAL) return;

    const std::unique_ptr<SDKChoiceBaseC> choice = GetChoice();
    const uint32_t flags = FlagsOf(choice.get());
    const int32_t count = choice ? choice->GetCount() : 0;

    // A display word of the list stands for its value.
    if (flags & CHOICE_LIST) {
        if (const std::optional<int32_t> i = FindChoiceText(typed, count)) {
            if (type == TAG_TYPE_ASCII) {
                SetAscii(choice->GetAscii(*i).c_str());
            } else if (type == TAG_TYPE_RATIONAL) {
                const SDKRatC value = choice->GetRational(*i);
                SetRational(index, value.num, value.den);
            } else {
                SetLong(index, choice->GetLong(*i));
            }
            return;
        }
    }

    if (type == TAG_TYPE_RATIONAL) {
        const SDKRatC value = ParseRationalText(typed.c_str());
        return SetRational(index, value.num, value.den);
    }
    if (type == TAG_TYPE_ASCII) {
        // The default of a free text is shown in its display form; typed back, it is stored
        // as the untranslated default.
        if (flags == CHOICE_ANY) {
            const std::string defaultText = choice->GetAsciiDefault();
            if (typed == Localized(m_pDriver, defaultText)) return SetAscii(defaultText.c_str());
        }
        return SetAscii(typed.c_str());
    }

    // A long: the display text of a choice value, else a number. A list has been searched above.
    if (!(flags & CHOICE_LIST)) {
        if (const std::optional<int32_t> i = FindRangeText(typed, count)) return SetLong(index, choice->GetLong(*i));
    }
    SetLong(index, ParseLongText(typed.c_str()));
}

std::optional<int32_t> SDKTagBaseC::FindChoiceText(const std::string& typed, int32_t count) {
    const SDKDriverBaseC::PixelClassHold once(m_pDriver);
    for (int32_t i = 0; i < count; ++i) {
        if (GetChoiceText(i, 0) == typed) return i;
    }
    return std::nullopt;
}

std::optional<int32_t> SDKTagBaseC::FindRangeText(const std::string& typed, int32_t count) {
    const SDKDriverBaseC::PixelClassHold once(m_pDriver);
    if (count > GUESS_FROM_COUNT) {
        const int64_t first = ParseLongText(GetChoiceText(0, 0).c_str());
        const int64_t second = ParseLongText(GetChoiceText(1, 0).c_str());
        if (first != second) {
            const int64_t guess = (ParseLongText(typed.c_str()) - first) / (second - first);
            if (guess >= 0 && guess < count && GetChoiceText(static_cast<int32_t>(guess), 0) == typed)
                return static_cast<int32_t>(guess);
        }
    }
    if (count < SEARCH_BELOW_COUNT) return FindChoiceText(typed, count);
    return std::nullopt;
}
