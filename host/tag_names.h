#pragma once
// Names of the ISIS tags, for hosts that show or take them by name.

#include <cstdint>

namespace isishost {

// The name of a tag id; null for an id the table does not know.
const char* TagNameOf(uint16_t id);
// The id of a tag name (letter case ignored); -1 for a name the table does not know.
int32_t TagIdOf(const char* name);

}  // namespace isishost
