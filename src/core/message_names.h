#pragma once

#include <cstdint>
#include <string>

// The name of an ISIS message for the log, or its number as four hexadecimal digits.
std::string GetMessageName(uint32_t message);
