#pragma once
// The walk over every combination of a tag's dimension tags: each selecting tag is set to each
// value of its choice in turn, the last dimension changing fastest. Used to default, save and
// restore a value per side or window.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/persistence/tag_value_format.h"

class SDKTagBaseC;

class SDKTagIteratorC {
public:
    explicit SDKTagIteratorC(SDKTagBaseC& tag);
    // A walk cut short (by an error) still puts every selecting tag back.
    ~SDKTagIteratorC();
    SDKTagIteratorC(const SDKTagIteratorC&) = delete;
    SDKTagIteratorC& operator=(const SDKTagIteratorC&) = delete;

    // Moves to the first combination; false when a dimension offers no value.
    bool First();
    // Moves to the next combination; false (every selecting tag back) after the last.
    bool Next();
    // The tag's name followed by "(%d)" with each selecting tag's current value.
    std::string Key() const;

    // Tag files (tag_ini_values.cpp). Both walk every combination themselves and work on the
    // tag's own stored values of the calling thread's value set, never through its rules: a
    // checked write made while the walk selects both sides would overwrite the back side's
    // value with the one stored for both. A negative answer of the callback is raised.
    void WriteIniValues(TagValueWriter write, void* context, void* data);
    // A key that is absent or empty leaves the values of its combination as they are.
    void ReadIniValues(TagValueReader read, void* context, void* data);

private:
    struct Position {
        int32_t savedValue = 0;  // the selecting tag's value before the walk reached it
        int32_t index = 0;       // into the selecting tag's choice
        int32_t value = 0;       // the choice value at that index, which the tag was set to
        bool saved = false;      // savedValue is still to be put back
    };
    // Remembers the selecting tag's value and selects its first choice value.
    void Start(size_t dimension);
    void Select(size_t dimension, int32_t index);
    void Restore(size_t dimension);

    SDKTagBaseC& m_tag;
    std::vector<Position> m_positions;
    bool m_active = false;
};
