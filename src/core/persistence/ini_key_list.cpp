#include "core/persistence/ini_key_list.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace {

constexpr size_t INITIAL_SECTION_SIZE = 8192;
// GetPrivateProfileSectionA answers the buffer's size less two when the section did not fit.
constexpr DWORD SECTION_CUT_SHORT_MARGIN = 2;

}  // namespace

void IniKeyList::Load(const char* section, const char* file) {
    Clear();
    std::vector<char> text(INITIAL_SECTION_SIZE, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(text.size());
        const DWORD answer = GetPrivateProfileSectionA(section, text.data(), size, file);
        if (answer != size - SECTION_CUT_SHORT_MARGIN) break;
        text.assign(text.size() * 2, '\0');
    }
    // The profile function ends the list with two zeros; the last two bytes are kept zero
    // whatever it wrote, so that no entry runs past the block.
    text[text.size() - 1] = '\0';
    text[text.size() - 2] = '\0';
    m_text = std::move(text);

    for (char* entry = m_text.data(); *entry != '\0'; entry += std::strlen(entry) + 1) {
        char* equals = std::strchr(entry, '=');
        if (equals != nullptr) *equals = '\0';
        m_entries.push_back({entry, equals != nullptr ? equals + 1 : entry + std::strlen(entry)});
        if (equals != nullptr) entry = equals + 1;
    }
    std::reverse(m_entries.begin(), m_entries.end());
}

void IniKeyList::Clear() {
    m_entries.clear();
    m_text.clear();
    m_cursor = 0;
}

const char* IniKeyList::Find(std::string_view key) const {
    for (const Entry& entry : m_entries) {
        if (EqualsIgnoringCase(key, entry.key)) return entry.value;
    }
    return nullptr;
}

int32_t IniKeyList::GetString(const char* key, const char* defaultText, char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0) return 0;
    const char* value = key != nullptr ? Find(key) : nullptr;
    CopyTextBounded(buffer, value != nullptr ? value : defaultText, static_cast<size_t>(size));
    return static_cast<int32_t>(std::strlen(buffer));
}

bool IniKeyList::Next(Entry& entry) {
    if (m_cursor >= m_entries.size()) return false;
    entry = m_entries[m_cursor++];
    return true;
}
