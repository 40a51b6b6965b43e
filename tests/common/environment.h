#pragma once
// Settings a run of the tests takes from its environment, such as the length and seed of the
// fault runs.

#include <windows.h>

#include <cstdint>
#include <cstdlib>

// The decimal number in the environment variable `name`; `fallback` when it is not set or empty.
inline uint32_t EnvironmentNumber(const char* name, uint32_t fallback) {
    char text[32] = "";
    if (GetEnvironmentVariableA(name, text, sizeof text) == 0) return fallback;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}
