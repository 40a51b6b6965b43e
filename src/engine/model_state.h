#pragma once
// Sizes of the engine's state that each driver object carries (settings/sdk_driver.h).

#include <cstddef>

// The scanner's name and the default page size name are kept to this many characters.
constexpr size_t MODEL_NAME_LENGTH = 63;
constexpr size_t PENDING_ERROR_TEXT_LENGTH = 255;
// The buffer the host's chain fills with the text of an ISIS code.
constexpr size_t HOST_ERROR_TEXT_SIZE = 256;
