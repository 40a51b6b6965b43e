/*
 * Matches plane lines by arrival order, with a separate count for each plane from one shared
 * start, so one plane may run ahead.
 */
#include "pipeline/layers/plane_ring.h"

#include <algorithm>
#include <utility>

std::optional<PlaneRing::Triple> PlaneRing::Put(size_t plane, std::unique_ptr<SDKMsgC> line) {
    // Growing first also keeps the modulo below from dividing by zero while the ring is empty.
    if (m_counts[plane] == Capacity()) Grow();
    const size_t slot = (m_start + m_counts[plane]) % Capacity();
    m_entries[slot][plane] = std::move(line);
    ++m_counts[plane];
    if (!HasTriple()) return std::nullopt;

    Triple oldest = std::move(m_entries[m_start]);
    for (size_t& count : m_counts) --count;
    m_start = (m_start + 1) % Capacity();
    return oldest;
}

void PlaneRing::Reset() {
    std::vector<Triple>().swap(m_entries);
    m_start = 0;
    m_counts = {};
}

void PlaneRing::Grow() {
    // The live entries move to the front in ring order, so the oldest is at 0 again.
    std::vector<Triple> grown(Capacity() * 2 + GROWTH_STEP);
    // With 8 entries and start 5, entry 5 moves to 0 and entry 4 to 7; counts run from the start,
    // so they stay valid.
    for (size_t i = 0; i < Capacity(); ++i) grown[i] = std::move(m_entries[(m_start + i) % Capacity()]);
    m_entries = std::move(grown);
    m_start = 0;
}

bool PlaneRing::HasTriple() const {
    return std::all_of(m_counts.begin(), m_counts.end(), [](size_t count) { return count != 0; });
}
