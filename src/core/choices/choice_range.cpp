// Range choices: a minimum, a maximum and a step. A step of 0 is a continuous range, offered
// as 1201 evenly spaced values. A value-list manager turns a range into the list of values it
// keeps, unless the range is too large to expand.

#include <algorithm>
#include <climits>

#include "core/choices/choice.h"
#include "core/isis.h"

namespace {

// A continuous range offers the minimum, the maximum and the 1199 values evenly between them.
constexpr int32_t CONTINUOUS_INTERVALS = 1200;
constexpr int32_t CONTINUOUS_COUNT = CONTINUOUS_INTERVALS + 1;
// Ranges of this many values or more are never expanded into lists.
constexpr int32_t MAX_FILTERED_RANGE = 64000;

constexpr int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

SDKChoiceRangeC::SDKChoiceRangeC(SDKRatC minimum, SDKRatC maximum, SDKRatC step, SDKRatC defaultValue,
                                 int32_t length, const SDKValueListManagerRat* manager)
    : m_min(minimum), m_max(maximum), m_step(step), m_default(defaultValue), m_length(length) {
    if (manager != nullptr) ApplyValueLists(*manager);
}

int32_t SDKChoiceRangeC::RangeCount() const {
    if (m_step.num == 0) return CONTINUOUS_COUNT;
    return Saturate(int64_t{SDKRatC::Divide(SDKRatC::Subtract(m_max, m_min), m_step).Truncate()} + 1);
}

// The value at a position, which may lie beyond the count.
SDKRatC SDKChoiceRangeC::RangeValue(int32_t position) const {
    if (m_step.num == 0) {
        const SDKRatC span = SDKRatC::Subtract(m_max, m_min);
        return SDKRatC::Add(m_min, SDKRatC::Multiply(span, SDKRatC(position, CONTINUOUS_INTERVALS)));
    }
    // Integer ranges are counted in integers, without normalising each value.
    if (m_step.den == 1 && m_min.den == 1) {
        return SDKRatC::Exact(Saturate(int64_t{m_step.num} * position + m_min.num), 1);
    }
    return SDKRatC::Add(m_min, SDKRatC::Multiply(m_step, SDKRatC(position, 1)));
}

// The values the manager keeps become a list of the range's own, which answers from then on;
// when none is kept, the middle value stays.
void SDKChoiceRangeC::ApplyValueLists(const SDKValueListManagerRat& manager) {
    const int32_t count = RangeCount();
    if (count >= MAX_FILTERED_RANGE) return;
    std::vector<SDKRatC> kept;
    for (int32_t position = 0; position < count; ++position) {
        const SDKRatC value = RangeValue(position);
        if (manager.Keeps(value)) kept.push_back(value);
    }
    if (kept.empty()) kept.push_back(RangeValue(count / 2));
    if (std::ranges::none_of(kept, [&](SDKRatC value) { return value.Equals(m_default); })) {
        m_default = kept.front();
    }
    // Without a manager: the kept values are not filtered a second time.
    m_list = std::make_unique<SDKChoiceListRatC>(kept, m_default, nullptr);
}

int32_t SDKChoiceRangeC::GetCount() const { return m_list ? m_list->GetCount() : RangeCount(); }

uint32_t SDKChoiceRangeC::GetFlags() const { return m_list ? CHOICE_LIST : CHOICE_RANGE; }

// Whole numbers of a rational range, truncated; also of the list a manager left.
int32_t SDKChoiceRangeC::GetLong(int32_t index) const { return GetRational(index).Truncate(); }

SDKRatC SDKChoiceRangeC::GetRational(int32_t index) const {
    if (m_list) return m_list->GetRational(index);
    switch (NormalizeChoiceIndex(index)) {
        case CHOICE_INDEX_STEP:
            return m_step;
        case CHOICE_INDEX_LAST:
            return RangeValue(RangeCount() - 1);
        case CHOICE_INDEX_FIRST:
            return RangeValue(0);
        default:
            return RangeValue(index);
    }
}

int32_t SDKChoiceRangeC::GetLongDefault(int32_t index) const { return GetRationalDefault(index).Truncate(); }

SDKRatC SDKChoiceRangeC::GetRationalDefault(int32_t index) const {
    return m_list ? m_list->GetRationalDefault(index) : m_default;
}

int32_t SDKChoiceRangeC::GetLength() const { return m_list ? m_list->GetLength() : m_length; }
