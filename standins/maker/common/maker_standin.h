#pragma once
// What the maker's stand-ins share: their settings file beside them, the failures it asks for
// and the journal of their calls. Each library links its own copy, so each reads the file
// beside itself when it is loaded.

#include <cstdint>
#include <optional>
#include <string>

namespace maker {

// A number of virtual-scanner.ini ("0x" for hexadecimal), or the default.
int32_t ReadNumber(const char* section, const char* key, int32_t defaultValue);
std::string ReadText(const char* section, const char* key, const char* defaultValue);

// The answer [Fail] asks of an entry, if any.
std::optional<int32_t> FailureOf(const char* entry);

// Appends one line to the journal named by [Record] Journal; nothing without one.
void Journal(const char* library, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Blocks a library hands out until the driver gives them back.
void* AllocateBlock(size_t bytes);
// False when the block is not one this library handed out (it is then left alone).
bool ReleaseBlock(void* block);
int32_t OutstandingBlocks();

}  // namespace maker
