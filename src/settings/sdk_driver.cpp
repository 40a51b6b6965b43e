/*
 * Sorts the framework's tag table into the order of kModelTagNames once, at construction, and
 * keeps a pointer to each listed tag under its ModelTag place, so that Tag is a plain array read.
 */
#include "settings/sdk_driver.h"

#include <algorithm>
#include <cstring>

#include "core/isis.h"

// The tag groups are members, so they are already constructed when this body runs.
SDK_DRIVERC::SDK_DRIVERC() { OrderTagTable(); }

SDK_DRIVERC::~SDK_DRIVERC() = default;

SDKTagBaseC& SDK_DRIVERC::Tag(ModelTag tag) const {
    SDKTagBaseC* pointer = m_modelTags[static_cast<size_t>(tag)];
    // A place stays null when no row of the table carried its name.
    if (!pointer) Raise(PIX_ERR_NOTAG);
    return *pointer;
}

void SDK_DRIVERC::OrderTagTable() {
    auto positionOf = [](SDKTagBaseC* tag) {
        const char* name = tag->GetName();
        for (size_t i = 0; i < kModelTagCount; ++i) {
            if (std::strcmp(kModelTagNames[i], name) == 0) return i;
        }
        // A tag the model's order does not list is a fault of the model's own making.
        Raise(PIX_ERR_SOFTWARE);
    };
    std::vector<std::pair<size_t, SDKTagEntry>> ordered;
    ordered.reserve(m_tagTable.size());
    for (const SDKTagEntry& row : m_tagTable) ordered.emplace_back(positionOf(row.tag), row);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < ordered.size(); ++i) {
        // Sorting has brought equal positions together, so comparing neighbours finds a repeated
        // name.
        if (i > 0 && ordered[i].first == ordered[i - 1].first) Raise(PIX_ERR_SOFTWARE);  // one name twice
        m_tagTable[i] = ordered[i].second;
        m_modelTags[ordered[i].first] = ordered[i].second.tag;
    }
}
