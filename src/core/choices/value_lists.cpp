// The excluded and allowed value lists of a tag.

#include "core/choices/value_lists.h"

#include <algorithm>

bool ValueListEqual(const SDKRatC& a, const SDKRatC& b) { return a.Equals(b); }

// Whatever their value and data words: the host names an item by its text.
bool ValueListEqual(const SDKAsciiChoiceItemC& a, const SDKAsciiChoiceItemC& b) { return a.text == b.text; }

template <class T>
void CNodeList<T>::Add(const T& value) {
    if (Contains(value)) return;
    m_values.push_front(value);
    ++m_count;
}

template <class T>
void CNodeList<T>::Remove(const T& value) {
    m_count -= static_cast<int32_t>(
        m_values.remove_if([&](const T& entry) { return ValueListEqual(entry, value); }));
}

template <class T>
void CNodeList<T>::Clear() {
    m_values.clear();
    m_count = 0;
}

template <class T>
bool CNodeList<T>::Contains(const T& value) const {
    return std::ranges::any_of(m_values, [&](const T& entry) { return ValueListEqual(entry, value); });
}

template class CNodeList<SDKRatC>;
template class CNodeList<SDKAsciiChoiceItemC>;
template class CNodeListManager<SDKRatC>;
template class CNodeListManager<SDKAsciiChoiceItemC>;
