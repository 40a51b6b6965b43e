// Value storage of the tags: one value set per thread role, one element per combination of the
// dimension tags, and the stacks of saved value sets.

#include <new>
#include <stdexcept>

#include "core/isis.h"
#include "core/tags/tag.h"

namespace {

// Allocation failures travel as ISIS codes like every other error; the host chooses lengths.
template <class Work>
void Allocating(Work work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        Raise(PIX_ERR_NOMEM);
    } catch (const std::length_error&) {
        Raise(PIX_ERR_NOMEM);
    }
}

}  // namespace

template <class T>
void SDKTagC<T>::Initialize() {
    DimensionLayout layout = ResolveDimensions();
    Allocating([&] {
        ValueSet values(static_cast<size_t>(layout.elementCount));
        // Values saved or snapshotted under an earlier layout would not fit the new one.
        AdoptLayout(std::move(layout));
        m_sets[USER_VALUE_SET] = std::move(values);
        m_sets[SCAN_VALUE_SET].reset();
        m_saved[USER_VALUE_SET].clear();
        m_saved[SCAN_VALUE_SET].clear();
    });
}

template <class T>
void SDKTagC<T>::Snapshot() {
    Allocating([&] { m_sets[SCAN_VALUE_SET] = m_sets[USER_VALUE_SET]; });
}

template <class T>
void SDKTagC<T>::FreeSnapshot() {
    m_sets[SCAN_VALUE_SET].reset();
}

template <class T>
void SDKTagC<T>::PushValues() {
    const ValueSetIndex set = CurrentSet();
    if (!m_sets[set]) Raise(PIX_ERR_SOFTWARE);
    Allocating([&] { m_saved[set].push_back(*m_sets[set]); });
}

template <class T>
void SDKTagC<T>::PopValues() {
    const ValueSetIndex set = CurrentSet();
    if (m_saved[set].empty()) Raise(PIX_ERR_PARAM);
    m_sets[set] = std::move(m_saved[set].back());
    m_saved[set].pop_back();
}

template <class T>
void SDKTagC<T>::DropValues() {
    const ValueSetIndex set = CurrentSet();
    if (m_saved[set].empty()) Raise(PIX_ERR_PARAM);
    m_saved[set].pop_back();
}

template <class T>
int32_t SDKTagC<T>::GetLength() {
    return static_cast<int32_t>(CurrentElement().values.size());
}

template <class T>
void SDKTagC<T>::SetLength(int32_t count) {
    if (count < 0) Raise(PIX_ERR_PARAM);
    Element& element = CurrentElement();
    Allocating([&] { element.values.resize(static_cast<size_t>(count)); });
}

template <class T>
typename SDKTagC<T>::Element& SDKTagC<T>::CurrentElement() {
    // The dimension tags are read before the values are touched: reading one may run a rule
    // of the model. Before Initialize there are no dimensions to read.
    const ValueSetIndex set = CurrentSet();
    const int32_t index = GetIndex();
    if (!m_sets[set]) Raise(PIX_ERR_SOFTWARE);
    ValueSet& values = *m_sets[set];
    if (index < 0 || static_cast<size_t>(index) >= values.size()) Raise(PIX_ERR_PARAM);
    return values[static_cast<size_t>(index)];
}

template <class T>
T& SDKTagC<T>::Stored(int32_t index) {
    Element& element = CurrentElement();
    if (index < 0 || static_cast<size_t>(index) >= element.values.size()) Raise(PIX_ERR_PARAM);
    return element.values[static_cast<size_t>(index)];
}

template class SDKTagC<SDKLongC>;
template class SDKTagC<SDKRatC>;
template class SDKTagC<SDKAsciiC>;
