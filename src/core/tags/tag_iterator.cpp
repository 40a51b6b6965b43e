// The walk over every combination of a tag's dimension tags.

#include "core/tags/tag_iterator.h"

#include "core/isis.h"
#include "core/tags/tag_base.h"

SDKTagIteratorC::SDKTagIteratorC(SDKTagBaseC& tag) : m_tag(tag) {}

SDKTagIteratorC::~SDKTagIteratorC() {
    if (!m_active) return;
    for (size_t d = m_positions.size(); d-- > 0;) {
        try {
            Restore(d);
        } catch (IsisError) {
            // The error that cut the walk short is the one the caller hears about.
        }
    }
}

bool SDKTagIteratorC::First() {
    for (const SDKTagDimensionC& dimension : m_tag.Dimensions()) {
        if (dimension.choiceCount <= 0) return false;
    }
    m_positions.assign(m_tag.Dimensions().size(), Position{});
    m_active = true;
    for (size_t d = 0; d < m_positions.size(); ++d) Start(d);
    return true;
}

bool SDKTagIteratorC::Next() {
    if (!m_active) return false;
    const std::vector<SDKTagDimensionC>& dimensions = m_tag.Dimensions();
    for (size_t d = m_positions.size(); d-- > 0;) {
        if (m_positions[d].index + 1 < dimensions[d].choiceCount) {
            Select(d, m_positions[d].index + 1);
            // Selecting a tag may move the ones after it (Window resets SubWindow), so each of
            // those is remembered again before it starts over.
            for (size_t later = d + 1; later < m_positions.size(); ++later) Start(later);
            return true;
        }
        Restore(d);
    }
    m_active = false;
    return false;
}

std::string SDKTagIteratorC::Key() const {
    std::string key = m_tag.GetName();
    if (m_active) {
        for (const Position& position : m_positions) key += "(" + std::to_string(position.value) + ")";
    }
    if (key.size() > TAG_KEY_MAX_LENGTH) key.resize(TAG_KEY_MAX_LENGTH);
    return key;
}

void SDKTagIteratorC::Start(size_t dimension) {
    Position& position = m_positions[dimension];
    position.savedValue = m_tag.Dimensions()[dimension].tag->GetLong(0);
    position.saved = true;
    Select(dimension, 0);
}

void SDKTagIteratorC::Select(size_t dimension, int32_t index) {
    SDKTagBaseC& selecting = *m_tag.Dimensions()[dimension].tag;
    const std::unique_ptr<SDKChoiceBaseC> choice = selecting.GetChoice();
    if (!choice) Raise(PIX_ERR_SOFTWARE);  // it offered values when the tag was sized by it
    const int32_t value = choice->GetLong(index);
    Position& position = m_positions[dimension];
    position.index = index;
    position.value = value;
    selecting.SetLong(0, value);
}

void SDKTagIteratorC::Restore(size_t dimension) {
    Position& position = m_positions[dimension];
    if (!position.saved) return;
    position.saved = false;
    m_tag.Dimensions()[dimension].tag->SetLong(0, position.savedValue);
}
