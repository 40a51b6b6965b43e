#include "core/text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/driver_base.h"
#include "core/isis.h"
#include "platform/isis_runtime.h"

// The image base of whichever module this code is linked into: the driver, or a test program.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr size_t SCRATCH_BUFFER_COUNT = 4;
// Module paths may be longer than MAX_PATH on long-path systems; this is the limit of any path.
constexpr size_t LONGEST_PATH = 32768;
// A translation the localisation library reports as larger than this is not fetched.
constexpr uint32_t LONGEST_TRANSLATION = 64 * 1024;
constexpr DWORD WINDOWS_VISTA_MAJOR_VERSION = 6;

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void CopyTextBounded(char* buffer, const char* text, size_t size) {
    if (buffer == nullptr || size == 0) return;
    const size_t length = text != nullptr ? strnlen(text, size - 1) : 0;
    if (length > 0) memcpy(buffer, text, length);
    buffer[length] = '\0';
}

char* GetScratchBuffer() {
    static char buffers[SCRATCH_BUFFER_COUNT][SCRATCH_BUFFER_SIZE];
    static std::atomic<size_t> next{0};
    return buffers[next.fetch_add(1, std::memory_order_relaxed) % SCRATCH_BUFFER_COUNT];
}

const char* LocalizeWord(const char* word) {
    char* result = GetScratchBuffer();
    if (word == nullptr) {
        result[0] = '\0';
        return result;
    }
    uint32_t size = 0;
    const uint32_t token = QlLookupText(word, &size);
    if (token == 0 || size == 0 || size > LONGEST_TRANSLATION) {
        CopyTextBounded(result, word, SCRATCH_BUFFER_SIZE);
    } else if (size <= SCRATCH_BUFFER_SIZE) {
        QlFetchText(result, token, size);
        result[size - 1] = '\0';
    } else {
        // The library fills a buffer of the size it asked for, so a long translation is fetched
        // whole and then cut to the scratch buffer.
        std::string translation(size, '\0');
        QlFetchText(translation.data(), token, size);
        CopyTextBounded(result, translation.c_str(), SCRATCH_BUFFER_SIZE);
    }
    return result;
}

SDKLocScopeC::SDKLocScopeC(SDKDriverBaseC* driver) : m_pDriver(driver) {
    if (m_pDriver != nullptr && m_pDriver->EnterLocalization()) {
        QlSelectModule(m_pDriver->ModuleBaseNameUpper().c_str());
    }
}

SDKLocScopeC::~SDKLocScopeC() {
    if (m_pDriver != nullptr && m_pDriver->LeaveLocalization()) QlSelectModule(nullptr);
}

const char* LocalizeWord(SDKDriverBaseC* driver, const char* word) {
    SDKLocScopeC scope(driver);
    return LocalizeWord(word);
}

size_t ReplaceFirst(char* buffer, size_t capacity, const char* find, const char* replacement) {
    if (buffer == nullptr || find == nullptr || find[0] == '\0' || capacity == 0) return 0;
    const size_t length = strnlen(buffer, capacity);
    if (length == capacity) return 0;  // not a terminated text within its buffer
    char* found = strstr(buffer, find);
    if (found == nullptr) return 0;

    const size_t findLength = strlen(find);
    const size_t replacementLength = replacement != nullptr ? strlen(replacement) : 0;
    if (length - findLength + replacementLength >= capacity) return 0;

    char* rest = found + findLength;
    memmove(found + replacementLength, rest, strlen(rest) + 1);
    memcpy(found, replacement, replacementLength);
    return replacementLength;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string AsciiUpperCase(std::string text) {
    for (char& c : text) c = AsciiUpper(c);
    return text;
}

void* GetModuleInstance() { return &__ImageBase; }

std::string GetModuleFilePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(GetModuleInstance()), path.data(),
                                                static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // The name was cut to the buffer: ask again with a larger one.
        if (path.size() >= LONGEST_PATH) return {};
        path.resize(path.size() * 2);
    }
}

std::string GetDriverBaseName() {
    const std::string path = GetModuleFilePath();
    if (path.empty()) Raise(PIX_ERR_SOFTWARE);
    const size_t folderEnd = path.find_last_of("\\/");
    std::string name = folderEnd == std::string::npos ? path : path.substr(folderEnd + 1);
    return name.substr(0, name.find('.'));
}

bool IsWindowsVistaOrLater() {
    static const bool isVistaOrLater = LOBYTE(LOWORD(GetVersion())) >= WINDOWS_VISTA_MAJOR_VERSION;
    return isVistaOrLater;
}
