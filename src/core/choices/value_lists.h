#pragma once
// A tag's excluded and allowed values: the host narrows a tag's choices with them, and every
// list or range choice built with the tag's manager is filtered through them.

#include <cstdint>
#include <forward_list>

#include "core/values.h"

// Equality inside the lists: rationals by value, text items by their text alone.
bool ValueListEqual(const SDKRatC& a, const SDKRatC& b);
bool ValueListEqual(const SDKAsciiChoiceItemC& a, const SDKAsciiChoiceItemC& b);

// Unique values, newest first.
template <class T>
class CNodeList {
public:
    void Add(const T& value);
    void Remove(const T& value);
    void Clear();
    bool Contains(const T& value) const;
    int32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    const std::forward_list<T>& Values() const { return m_values; }

private:
    std::forward_list<T> m_values;
    int32_t m_count = 0;
};

class CBaseChoiceManager {
public:
    virtual ~CBaseChoiceManager() = default;
};

template <class T>
class CNodeListManager : public CBaseChoiceManager {
public:
    void AddExcluded(const T& value) { m_excluded.Add(value); }
    void RemoveExcluded(const T& value) { m_excluded.Remove(value); }
    void ClearExcluded() { m_excluded.Clear(); }
    bool IsExcluded(const T& value) const { return m_excluded.Contains(value); }
    void AddAllowed(const T& value) { m_allowed.Add(value); }
    void RemoveAllowed(const T& value) { m_allowed.Remove(value); }
    void ClearAllowed() { m_allowed.Clear(); }
    bool IsAllowed(const T& value) const { return m_allowed.Contains(value); }
    bool HasAllowed() const { return !m_allowed.IsEmpty(); }
    const CNodeList<T>& GetExcludedList() const { return m_excluded; }
    const CNodeList<T>& GetAllowedList() const { return m_allowed; }

    // The keep rule: with allowed values only those; otherwise everything not excluded.
    bool Keeps(const T& value) const {
        if (HasAllowed() && !IsAllowed(value)) return false;
        return !IsExcluded(value);
    }

private:
    CNodeList<T> m_excluded;
    CNodeList<T> m_allowed;
};

using SDKValueListManagerLong = CNodeListManager<SDKRatC>;  // long tags keep v as v/1
using SDKValueListManagerRat = CNodeListManager<SDKRatC>;
using SDKValueListManagerAscii = CNodeListManager<SDKAsciiChoiceItemC>;

extern template class CNodeList<SDKRatC>;
extern template class CNodeList<SDKAsciiChoiceItemC>;
extern template class CNodeListManager<SDKRatC>;
extern template class CNodeListManager<SDKAsciiChoiceItemC>;
