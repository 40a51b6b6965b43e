// Bars over a tag's choices.

#include "ui/controls/choice_bar.h"

#include <algorithm>
#include <cstdlib>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "ui/controls/control_fields.h"

namespace {

// The bars compare texts of at most 63 characters.
constexpr size_t BAR_TEXT_LIMIT = 63;
// Above this many choices the index is first worked out from the numbers of the texts.
constexpr int32_t GUESS_ABOVE = 10;
constexpr int32_t PAGE_FRACTION = 10;
constexpr int DECIMAL = 10;

// Both sides of a comparison have to go through this cut: a 70-character value would otherwise
// never equal its own choice.
std::string Bounded(std::string text) {
    if (text.size() > BAR_TEXT_LIMIT) text.resize(BAR_TEXT_LIMIT);
    return text;
}

// Reads the leading whole number only, and gives 0 for a text that starts with none.
long NumberOf(const std::string& text) { return std::strtol(text.c_str(), nullptr, DECIMAL); }

}  // namespace

// For evenly spaced numbers the first two choices give the step. With "100", "110" and a value of
// "250" the guess is (250 - 100) / 10 = 15. The division truncates, so "255" also yields 15; the
// text at the guessed index must therefore match before it is accepted.
std::optional<int32_t> CurrentChoiceIndex(SDKTagBaseC& tag, int32_t mask, int32_t count) {
    const std::string shown = Bounded(tag.GetValueText(0, mask));
    if (count > GUESS_ABOVE) {
        const long value = NumberOf(shown);
        const long first = NumberOf(Bounded(tag.GetChoiceText(0, mask)));
        const long second = NumberOf(Bounded(tag.GetChoiceText(1, mask)));
        // Equal numbers give no step and would divide by zero: "1/30" and "1/60" both read as 1,
        // and the search below decides.
        if (first != second) {
            const long guess = (value - first) / (second - first);
            if (guess >= 0 && guess < count &&
                Bounded(tag.GetChoiceText(static_cast<int32_t>(guess), mask)) == shown)
                return static_cast<int32_t>(guess);
        }
    }
    // Reached for short lists and for guesses that failed; among equal texts the lowest index
    // wins. A count of zero gives nothing.
    for (int32_t i = 0; i < count; ++i) {
        if (Bounded(tag.GetChoiceText(i, mask)) == shown) return i;
    }
    return std::nullopt;
}

// 25 choices give a page of 2; 7 would give 0 and are raised to 1, so that a page step still moves
// the bar.
int32_t TenthPage(int32_t count) { return std::max(count / PAGE_FRACTION, 1); }

// The result may lie outside the choices: SB_LINEUP at index 0 with a line of 1 gives -1.
int32_t MovedIndex(int code, int32_t position, int32_t current, const BarSteps& steps) {
    switch (code) {
        case SB_LINEUP:
            return current - steps.line;
        case SB_LINEDOWN:
            return current + steps.line;
        case SB_PAGEUP:
            return current - steps.page;
        case SB_PAGEDOWN:
            return current + steps.page;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return position;
        case SB_TOP:
            return steps.first;
        case SB_BOTTOM:
            return steps.last;
        default:
            return current;  // SB_ENDSCROLL
    }
}

// The tag must have a driver, which is dereferenced before anything else.
void WriteChoiceAt(SDKTagBaseC& tag, int32_t mask, int32_t index) {
    SDKDriverBaseC& driver = *tag.Driver();
    try {
        tag.SetValueText(Bounded(tag.GetChoiceText(index, mask)).c_str(), mask);
    } catch (IsisError code) {
        ShowControlError(driver, code);
    }
    driver.UpdateControls(false);
}
