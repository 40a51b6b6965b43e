#pragma once
// The driver's own callbacks for its tag files: the context is the driver, whose section
// builder or key list takes or gives the entries. Both answer 0 for a null context.

#include <cstdint>

#include "platform/callconv.h"

int32_t ISISAPI IniWriteCallback(void* context, const char* key, const char* value, void* data);
int32_t ISISAPI IniReadCallback(void* context, const char* key, const char* defaultText, char* buffer,
                                int32_t size, void* data);
