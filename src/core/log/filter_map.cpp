#include <algorithm>
#include <cstring>
#include <vector>

#include "core/log/debug_log.h"
#include "core/settings/setscan.h"

namespace {

constexpr int SECTION_READ_STEP = 256;
// Far beyond any filter section; ends the growing should the profile functions misbehave.
constexpr int LONGEST_SECTION = 1024 * 1024;

// The whole section as the profile functions give it: "key=value" entries, each terminated,
// and an empty one at the end.
std::vector<char> ReadWholeSection(const char* section) {
    std::vector<char> buffer(SECTION_READ_STEP);
    for (;;) {
        const int size = static_cast<int>(buffer.size());
        const int count = ReadSetscanSection(section, buffer.data(), size);
        // A section cut to the buffer comes back as size - 2 characters.
        if (count != size - 2 || size >= LONGEST_SECTION) {
            buffer.resize(static_cast<size_t>(std::max(count, 0)));
            buffer.insert(buffer.end(), 2, '\0');
            return buffer;
        }
        buffer.resize(buffer.size() + SECTION_READ_STEP);
    }
}

std::vector<std::string> SectionKeys(const std::vector<char>& section) {
    std::vector<std::string> keys;
    for (const char* entry = section.data(); *entry != '\0'; entry += strlen(entry) + 1) {
        if (const char* equals = strchr(entry, '=')) keys.emplace_back(entry, equals);
    }
    return keys;
}

}  // namespace

void SDKDebugFilterMap::Load() {
    m_bLoaded = true;
    for (const SDKDebugCategory& category : AllLogCategories()) m_enabled.emplace(category.name);

    for (const std::string& key : SectionKeys(ReadWholeSection(LogSetting::FILTER_SECTION))) {
        if (ReadSetscanInt(LogSetting::FILTER_SECTION, key.c_str(), 0) != 0) {
            m_enabled.insert(key);
        } else {
            m_enabled.erase(key);
        }
    }
    m_level = ReadSetscanInt(LogSetting::SECTION, LogSetting::FILTER_LEVEL, LOG_LEVEL_DEFAULT);
}
