#include "core/persistence/ini_section_builder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "core/isis.h"
#include "core/persistence/ini_file.h"
#include "core/scoped.h"

namespace {

constexpr size_t INITIAL_CAPACITY = 8192;
// Room kept free beyond an entry: its "=", its zero and the zero that ends the list.
constexpr size_t ENTRY_SLACK = 20;

}  // namespace

IniSectionBuilder::IniSectionBuilder() : m_text(INITIAL_CAPACITY, '\0') {}

void IniSectionBuilder::Append(std::string_view key, std::string_view value) {
    const size_t need = key.size() + value.size() + ENTRY_SLACK;
    size_t capacity = m_text.size();
    while (capacity - m_used <= need) capacity *= 2;
    if (capacity != m_text.size()) m_text.resize(capacity, '\0');

    char* entry = m_text.data() + m_used;
    std::memcpy(entry, key.data(), key.size());
    entry[key.size()] = '=';
    std::memcpy(entry + key.size() + 1, value.data(), value.size());
    entry[key.size() + 1 + value.size()] = '\0';
    m_used += key.size() + 1 + value.size() + 1;
}

void IniSectionBuilder::Clear() {
    std::fill(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(m_used), '\0');
    m_used = 0;
}

void IniSectionBuilder::WriteSection(const char* section, const char* file) {
    ScopeExit clear([this] { Clear(); });
    if (!CanWriteIniFile(file)) Raise(PIX_ERR_FILECREATE);
    if (!WritePrivateProfileSectionA(section, m_text.data(), file)) Raise(PIX_ERR_FILECREATE);
    FlushIniFile(file);
}
