#pragma once
// Text helpers shared by the core: bounded copies, the rotating scratch buffers, localised words
// and the driver module's names.

#include <cstddef>
#include <string>
#include <string_view>

class SDKDriverBaseC;

constexpr size_t SCRATCH_BUFFER_SIZE = 1024;

// Copies `text` into `buffer` of `size` bytes, cut to size - 1 characters; below 2 bytes the
// result is the empty text (and with size 0 nothing is written).
void CopyTextBounded(char* buffer, const char* text, size_t size);
// The next of four process-wide 1024-byte buffers, round robin.
char* GetScratchBuffer();
// The display form of an English word: its translation for the selected module when the
// localisation library has one, else the word; in the next scratch buffer.
const char* LocalizeWord(const char* word);
// The same, inside the driver's localisation scope.
const char* LocalizeWord(SDKDriverBaseC* driver, const char* word);
// Replaces the first occurrence of `find` in `buffer` (of `capacity` bytes) by `replacement`;
// the length of the replacement, or 0 when `find` does not occur or the result would not fit.
size_t ReplaceFirst(char* buffer, size_t capacity, const char* find, const char* replacement);

// Equal texts when ASCII letters compare without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// `text` begins with `prefix`, ASCII letters compared without regard to case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
// The text with its ASCII letters in upper case and every other byte as it is, whatever the
// locale or code page.
std::string AsciiUpperCase(std::string text);

// The file name of the module holding this code, without folder and cut at its first ".";
// raises PIX_ERR_SOFTWARE when the name cannot be read.
std::string GetDriverBaseName();
// The module holding this code.
void* GetModuleInstance();
// The full path of the module holding this code; empty when it cannot be read.
std::string GetModuleFilePath();
// The operating system's major version is 6 or more (asked once per process).
bool IsWindowsVistaOrLater();

// Selects the driver module for the localisation library while it lives (nested per driver).
class SDKLocScopeC {
public:
    explicit SDKLocScopeC(SDKDriverBaseC* driver);
    ~SDKLocScopeC();
    SDKLocScopeC(const SDKLocScopeC&) = delete;
    SDKLocScopeC& operator=(const SDKLocScopeC&) = delete;

private:
    SDKDriverBaseC* m_pDriver;
};
