// Bringing a value into a tag's choice.

#include "core/tags/tag_snap.h"

namespace {

// Steps of 0 or 1 leave every value inside the range as it is.
constexpr int64_t CONTINUOUS_STEP = 0;
constexpr int64_t UNIT_STEP = 1;

int32_t SnapLongToRange(const SDKChoiceBaseC& range, int32_t value) {
    const int64_t minimum = range.GetLong(CHOICE_INDEX_FIRST);
    const int64_t maximum = range.GetLong(CHOICE_INDEX_LAST);
    const int64_t step = range.GetLong(CHOICE_INDEX_STEP);
    if (value <= minimum) return static_cast<int32_t>(minimum);
    if (value >= maximum) return static_cast<int32_t>(maximum);
    if (step == CONTINUOUS_STEP || step == UNIT_STEP) return value;

    int64_t snapped = minimum + step * ((value - minimum + step / 2) / step);
    // A maximum off the grid of steps is not itself a value of the range: the nearest step may
    // lie beyond it, and then the last step below it is the answer.
    if (snapped > maximum) snapped = minimum + step * ((maximum - minimum) / step);
    return static_cast<int32_t>(snapped);
}

bool ListHoldsLong(const SDKChoiceBaseC& list, int32_t value) {
    // A range that value lists turned into a list of rationals answers their integer parts.
    const int32_t count = list.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (list.GetLong(i) == value) return true;
    }
    return false;
}

SDKRatC StepsFrom(SDKRatC minimum, int32_t steps, SDKRatC step) {
    return SDKRatC::Add(minimum, SDKRatC::Multiply(SDKRatC::Exact(steps, 1), step));
}

SDKRatC SnapRationalToRange(const SDKChoiceBaseC& range, SDKRatC value) {
    const SDKRatC minimum = range.GetRational(CHOICE_INDEX_FIRST);
    if (value.Compare(minimum) <= 0) return minimum;
    const SDKRatC maximum = range.GetRational(CHOICE_INDEX_LAST);
    if (value.Compare(maximum) >= 0) return maximum;
    const SDKRatC step = range.GetRational(CHOICE_INDEX_STEP);
    if (step.num == 0) return value;

    const SDKRatC halfStep = SDKRatC::Multiply(step, SDKRatC::Exact(1, 2));
    const int32_t steps =
        SDKRatC::Divide(SDKRatC::Add(SDKRatC::Subtract(value, minimum), halfStep), step).Truncate();
    SDKRatC snapped = StepsFrom(minimum, steps, step);
    if (snapped.Compare(maximum) > 0) {
        snapped =
            StepsFrom(minimum, SDKRatC::Divide(SDKRatC::Subtract(maximum, minimum), step).Truncate(), step);
    }
    return snapped;
}

}  // namespace

int32_t SnapLongToChoice(const SDKChoiceBaseC* choice, int32_t value, int32_t index) {
    if (!choice) return value;
    switch (choice->GetFlags()) {
        case CHOICE_RANGE:
            return SnapLongToRange(*choice, value);
        case CHOICE_LIST:
            return ListHoldsLong(*choice, value) ? value : choice->GetLongDefault(index);
        default:
            return value;
    }
}

SDKRatC SnapRationalToChoice(const SDKChoiceBaseC* choice, SDKRatC value, int32_t index) {
    if (!choice) return value;
    switch (choice->GetFlags()) {
        case CHOICE_RANGE:
            return SnapRationalToRange(*choice, value);
        case CHOICE_LIST: {
            const int32_t count = choice->GetCount();
            const bool held = count > 0 && SDKRatC::SearchSorted(*choice, 0, count - 1, value);
            return held ? value : choice->GetRationalDefault(index);
        }
        default:
            return value;
    }
}

std::string SnapAsciiToChoice(const SDKChoiceBaseC* choice, std::string text) {
    if (!choice || choice->GetFlags() != CHOICE_LIST) return text;
    for (int32_t i = choice->GetCount(); i-- > 0;) {
        if (choice->GetAscii(i) == text) return text;
    }
    return choice->GetAsciiDefault();
}
