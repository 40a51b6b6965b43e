// List choices. The values are the choice's own copy; a value-list manager narrows them once,
// when the choice is built, so that every reader sees the same narrowed list.

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

#include "core/choices/choice.h"
#include "core/isis.h"
#include "core/log/log.h"

namespace {

// The position of a value index in a list of `count`: the first and last by their special
// indexes; anything outside the list, the step included, is a bad request.
size_t ListPosition(int32_t index, size_t count) {
    int64_t position = NormalizeChoiceIndex(index);
    if (position == CHOICE_INDEX_FIRST) position = 0;
    if (position == CHOICE_INDEX_LAST) position = static_cast<int64_t>(count) - 1;
    if (position < 0 || position >= static_cast<int64_t>(count)) Raise(PIX_ERR_PARAM);
    return static_cast<size_t>(position);
}

// The values of a new list: all of them without a manager, else those the manager keeps, in
// their order. When it keeps none, the middle value stays whether the lists allow it or not,
// so that the tag still has a value to offer.
template <class T, class Manager, class AsEntry>
std::vector<T> ChoiceValues(std::span<const T> values, const Manager* manager, AsEntry asEntry) {
    if (manager == nullptr) return {values.begin(), values.end()};
    if (values.empty()) {
        SDKPrint("Could not figure out choices for this tag.");
        Raise(PIX_ERR_SOFTWARE);
    }
    std::vector<T> kept;
    std::ranges::copy_if(values, std::back_inserter(kept),
                         [&](const T& value) { return manager->Keeps(asEntry(value)); });
    if (kept.empty()) kept.push_back(values[values.size() / 2]);
    return kept;
}

}  // namespace

// In each list below, a default that the manager removed gives way to the first value left.

// Long ----------------------------------------------------------------------------------

// Long values stand in the manager's lists as v/1.
SDKChoiceListLongC::SDKChoiceListLongC(std::span<const int32_t> values, int32_t defaultValue,
                                       const SDKValueListManagerLong* manager)
    : m_values(ChoiceValues(values, manager, [](int32_t value) { return SDKRatC::Exact(value, 1); })),
      m_default(defaultValue) {
    if (manager != nullptr && std::ranges::find(m_values, m_default) == m_values.end()) {
        m_default = m_values.front();
    }
}

int32_t SDKChoiceListLongC::GetCount() const { return static_cast<int32_t>(m_values.size()); }

int32_t SDKChoiceListLongC::GetLong(int32_t index) const {
    return m_values[ListPosition(index, m_values.size())];
}

int32_t SDKChoiceListLongC::GetLongDefault(int32_t) const { return m_default; }

// Rational ------------------------------------------------------------------------------

SDKChoiceListRatC::SDKChoiceListRatC(std::span<const SDKRatC> values, SDKRatC defaultValue,
                                     const SDKValueListManagerRat* manager)
    : m_values(ChoiceValues(values, manager, std::identity())), m_default(defaultValue) {
    if (manager != nullptr &&
        std::ranges::none_of(m_values, [&](SDKRatC value) { return value.Equals(m_default); })) {
        m_default = m_values.front();
    }
}

int32_t SDKChoiceListRatC::GetCount() const { return static_cast<int32_t>(m_values.size()); }

SDKRatC SDKChoiceListRatC::GetRational(int32_t index) const {
    return m_values[ListPosition(index, m_values.size())];
}

SDKRatC SDKChoiceListRatC::GetRationalDefault(int32_t) const { return m_default; }

// Text ----------------------------------------------------------------------------------

// Items are filtered by their text alone, whatever their value and data words.
SDKChoiceListAsciiC::SDKChoiceListAsciiC(std::span<const SDKAsciiChoiceItemC> items, std::string defaultText,
                                         const SDKValueListManagerAscii* manager)
    : m_items(ChoiceValues(items, manager, std::identity())), m_default(std::move(defaultText)) {
    if (manager != nullptr &&
        std::ranges::find(m_items, m_default, &SDKAsciiChoiceItemC::text) == m_items.end()) {
        m_default = m_items.front().text;
    }
}

int32_t SDKChoiceListAsciiC::GetCount() const { return static_cast<int32_t>(m_items.size()); }

std::string SDKChoiceListAsciiC::GetAscii(int32_t index) const {
    return m_items[ListPosition(index, m_items.size())].text;
}

// Without the terminating zero, and for a plain position only: the special indexes are not
// looked up here.
int32_t SDKChoiceListAsciiC::GetAsciiLen(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) Raise(PIX_ERR_PARAM);
    return static_cast<int32_t>(m_items[index].text.size());
}

// Counts the default text's terminating zero.
int32_t SDKChoiceListAsciiC::GetLength() const { return static_cast<int32_t>(m_default.size()) + 1; }

int32_t SDKChoiceListAsciiC::FindText(const char* text, uint32_t* data) const {
    const std::string_view wanted = text != nullptr ? text : "";
    const auto match = std::ranges::find(m_items, wanted, &SDKAsciiChoiceItemC::text);
    const bool found = match != m_items.end();
    if (data != nullptr) *data = found ? match->data : 0;
    return found ? match->value : 0;
}

const SDKAsciiChoiceItemC* SDKChoiceListAsciiC::GetItem(int32_t index) const {
    return &m_items[ListPosition(index, m_items.size())];
}
