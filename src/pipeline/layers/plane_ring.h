#pragma once
// The line-order layer's ring of colour plane lines: lines of the red, green and blue planes
// arrive in any interleaving, and leave as triples of one line of each plane, oldest first.
// The k-th line still waiting of a plane lies in the k-th entry from the start, so the entry
// at the start is complete once every plane has a line waiting.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/messages.h"

class PlaneRing {
public:
    static constexpr size_t PLANE_COUNT = 3;
    // One line of each plane, red first.
    using Triple = std::array<std::unique_ptr<SDKMsgC>, PLANE_COUNT>;

    // Stores a line of `plane` (0 red, 1 green, 2 blue), growing the ring when that plane's
    // lines fill it. Answers the oldest triple when this line completes one.
    std::optional<Triple> Put(size_t plane, std::unique_ptr<SDKMsgC> line);
    // Deletes every line still waiting and frees the ring.
    void Reset();

    // Entries the ring has room for: 0 until the first line, then 8, 24, 56 ... (twice plus 8).
    size_t Capacity() const { return m_entries.size(); }

private:
    static constexpr size_t GROWTH_STEP = 8;

    void Grow();
    bool HasTriple() const;

    std::vector<Triple> m_entries;
    size_t m_start = 0;                          // the oldest entry
    std::array<size_t, PLANE_COUNT> m_counts{};  // lines waiting per plane
};
