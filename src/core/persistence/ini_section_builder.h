#pragma once
// The entries of one INI section collected in memory, so that a tag file replaces its section
// in a single write: "key=value" entries, each ended by a zero byte, and a zero byte after the
// last, as WritePrivateProfileSectionA takes them.

#include <cstddef>
#include <string_view>
#include <vector>

class IniSectionBuilder {
public:
    IniSectionBuilder();

    void Append(std::string_view key, std::string_view value);
    void Clear();
    // Replaces the whole section of the file with the entries and forgets them. Raises
    // PIX_ERR_FILECREATE, writing nothing, when the file cannot be opened for writing: the
    // profile functions would report success and keep the entries in their cache alone.
    void WriteSection(const char* section, const char* file);

    size_t Used() const { return m_used; }
    size_t Capacity() const { return m_text.size(); }

private:
    std::vector<char> m_text;  // zero-filled beyond the used bytes
    size_t m_used = 0;
};
