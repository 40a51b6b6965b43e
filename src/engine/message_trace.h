#pragma once
// The debugger line that the model writes for every host message at the highest trace levels.

#include <cstdint>
#include <string>

// The message and its first parameter by name where the model's name tables know them.
std::string FormatMessageTraceLine(uint32_t message, int32_t lParam1, int32_t lParam2);
