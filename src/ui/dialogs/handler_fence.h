#pragma once
// The fence of the functions the module exports for its dialog templates: the dialog manager
// calls them with the driver first, and nothing may be thrown back into it. A raised code
// becomes the function's answer.

#include <cstdint>

#include "core/code_of.h"
#include "core/isis.h"

template <class Driver, class Handler>
int32_t GuardedHandler(Driver* driver, Handler&& handler) noexcept {
    if (!driver) return PIX_ERR_PARAM;
    int32_t answer = 0;
    const int32_t code = CodeOf([&] { answer = handler(*driver); });
    return code ? code : answer;
}
