#include "qdloc/catalog.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "core/isis.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr char TRANSLATION_SEPARATOR = '=';

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string FolderOf(const std::string& path) {
    const size_t end = path.find_last_of("\\/");
    return end == std::string::npos ? std::string() : path.substr(0, end);
}

std::string CurrentFolder() {
    char folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? folder : "";
}

std::string OwnFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? FolderOf(path) : "";
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file is found by its name alone: in the current folder, else beside this library.
std::optional<std::string> FindLocalizationFile(const std::string& name) {
    for (const std::string& folder : {CurrentFolder(), OwnFolder()}) {
        if (folder.empty()) continue;
        const std::string path = folder + '\\' + name;
        if (IsFile(path)) return path;
    }
    return std::nullopt;
}

}  // namespace

Catalog& TheCatalog() {
    static Catalog catalog;
    return catalog;
}

int32_t Catalog::Load(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') return PIX_ERR_PARAM;
    const std::string path(fileName);
    const size_t folderEnd = path.find_last_of("\\/:");
    const std::string name = folderEnd == std::string::npos ? path : path.substr(folderEnd + 1);
    const std::optional<std::string> found = FindLocalizationFile(name);
    if (!found) return PIX_ERR_FILEOPEN;
    std::ifstream file(*found, std::ios::binary);
    if (!file) return PIX_ERR_FILEOPEN;

    std::vector<std::pair<std::string, std::string>> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t separator = line.find(TRANSLATION_SEPARATOR);
        if (separator == std::string::npos || separator == 0) continue;
        lines.emplace_back(line.substr(0, separator), line.substr(separator + 1));
    }

    std::lock_guard guard(m_lock);
    Translations& translations = m_modules[Upper(name.substr(0, name.rfind('.')))];
    translations.clear();
    for (auto& [english, translation] : lines) {
        m_texts.push_back(std::move(translation));
        translations[english] = static_cast<uint32_t>(m_texts.size());
    }
    return 0;
}

bool Catalog::AnyLoaded() {
    std::lock_guard guard(m_lock);
    return !m_modules.empty();
}

void Catalog::Select(const char* moduleBaseName) {
    std::lock_guard guard(m_lock);
    m_selected = moduleBaseName != nullptr ? Upper(moduleBaseName) : std::string();
}

uint32_t Catalog::TokenOf(const std::string& text) const {
    const auto module = m_modules.find(m_selected);
    if (m_selected.empty() || module == m_modules.end()) return 0;
    const auto entry = module->second.find(text);
    return entry == module->second.end() ? 0 : entry->second;
}

uint32_t Catalog::Lookup(const char* text, uint32_t* size) {
    if (size != nullptr) *size = 0;
    if (text == nullptr) return 0;
    std::lock_guard guard(m_lock);
    const uint32_t token = TokenOf(text);
    if (token != 0 && size != nullptr) *size = static_cast<uint32_t>(m_texts[token - 1].size() + 1);
    return token;
}

bool Catalog::Fetch(uint32_t token, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    std::lock_guard guard(m_lock);
    if (token == 0 || token > m_texts.size()) return false;
    const std::string& translation = m_texts[token - 1];
    const size_t length = std::min<size_t>(translation.size(), size - 1);
    translation.copy(buffer, length);
    buffer[length] = '\0';
    return true;
}

std::optional<std::string> Catalog::Translate(const std::string& text) {
    std::lock_guard guard(m_lock);
    const uint32_t token = TokenOf(text);
    if (token == 0) return std::nullopt;
    return m_texts[token - 1];
}

void Catalog::Forget() {
    std::lock_guard guard(m_lock);
    m_modules.clear();
    m_texts.clear();
    m_selected.clear();
}
