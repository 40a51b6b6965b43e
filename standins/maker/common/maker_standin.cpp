#include "common/maker_standin.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/critical_section.h"
#include "virtual_scanner.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace maker {
namespace {

constexpr size_t TEXT_SIZE = 512;
constexpr size_t SECTION_SIZE = 8192;
// Freed blocks are overwritten, so that a reader of a block it gave back sees nonsense.
constexpr int FREED_FILL = 0xDD;

std::string SettingsPath() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    std::string folder(path, length);
    folder.resize(folder.find_last_of('\\') + 1);
    return folder + VIRTUAL_SCANNER_INI;
}

// The settings as the library found them when it was loaded.
struct Settings {
    std::string path = SettingsPath();
    std::map<std::string, int32_t> failures;
    std::string journal;

    Settings() {
        std::string section(SECTION_SIZE, '\0');
        const DWORD length = GetPrivateProfileSectionA("Fail", section.data(),
                                                       static_cast<DWORD>(section.size()), path.c_str());
        for (const char* line = section.data(); line < section.data() + length && *line;
             line += strlen(line) + 1) {
            const char* equals = strchr(line, '=');
            if (!equals) continue;
            failures[std::string(line, equals)] = static_cast<int32_t>(strtol(equals + 1, nullptr, 0));
        }
        char text[TEXT_SIZE] = "";
        GetPrivateProfileStringA("Record", "Journal", "", text, sizeof text, path.c_str());
        journal = text;
    }
};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

CriticalSection g_lock;
std::set<void*> g_blocks;
std::map<void*, size_t> g_blockSizes;

}  // namespace

int32_t ReadNumber(const char* section, const char* key, int32_t defaultValue) {
    char text[TEXT_SIZE] = "";
    GetPrivateProfileStringA(section, key, "", text, sizeof text, TheSettings().path.c_str());
    if (text[0] == '\0') return defaultValue;
    return static_cast<int32_t>(strtoul(text, nullptr, 0));
}

std::string ReadText(const char* section, const char* key, const char* defaultValue) {
    char text[TEXT_SIZE] = "";
    GetPrivateProfileStringA(section, key, defaultValue, text, sizeof text, TheSettings().path.c_str());
    return text;
}

std::optional<int32_t> FailureOf(const char* entry) {
    const auto& failures = TheSettings().failures;
    const auto failure = failures.find(entry);
    if (failure == failures.end()) return std::nullopt;
    return failure->second;
}

void Journal(const char* library, const char* format, ...) {
    const std::string& journal = TheSettings().journal;
    if (journal.empty()) return;
    char line[TEXT_SIZE];
    int used = snprintf(line, sizeof line, "%s ", library);
    va_list args;
    va_start(args, format);
    vsnprintf(line + used, sizeof line - static_cast<size_t>(used), format, args);
    va_end(args);
    std::lock_guard guard(g_lock);
    HANDLE file = CreateFileA(journal.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string text = std::string(line) + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

void* AllocateBlock(size_t bytes) {
    void* block = calloc(1, bytes);
    if (!block) return nullptr;
    std::lock_guard guard(g_lock);
    g_blocks.insert(block);
    g_blockSizes[block] = bytes;
    return block;
}

bool ReleaseBlock(void* block) {
    size_t bytes;
    {
        std::lock_guard guard(g_lock);
        if (!g_blocks.erase(block)) return false;
        bytes = g_blockSizes[block];
        g_blockSizes.erase(block);
    }
    memset(block, FREED_FILL, bytes);
    free(block);
    return true;
}

int32_t OutstandingBlocks() {
    std::lock_guard guard(g_lock);
    return static_cast<int32_t>(g_blocks.size());
}

}  // namespace maker
