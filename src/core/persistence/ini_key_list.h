#pragma once
// One INI section read whole, and its entries: the read side of tag files and of the preset
// comparison. Keys compare without regard to case; when a key occurs twice, the later
// occurrence is the one found, as the entries run from the section's last entry to its first.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class IniKeyList {
public:
    struct Entry {
        const char* key;
        const char* value;  // empty for an entry without "="
    };

    void Load(const char* section, const char* file);
    void Clear();
    // The value of the key, or null when the section does not have it.
    const char* Find(std::string_view key) const;
    // The value found for `key`, or `defaultText`, copied into `buffer` cut to size - 1
    // characters; answers the number copied.
    int32_t GetString(const char* key, const char* defaultText, char* buffer, int32_t size) const;
    void Rewind() { m_cursor = 0; }
    // The entry at the cursor, advancing it; false at the end.
    bool Next(Entry& entry);

    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<char> m_text;  // the section as read, every "=" that splits an entry made a zero
    std::vector<Entry> m_entries;
    size_t m_cursor = 0;
};
