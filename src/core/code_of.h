#pragma once
// Runs a step and answers the ISIS code it raised, or 0: where a thread's loop or a state
// machine must go on to its clean-up whatever a step throws. Out of memory is PIX_ERR_NOMEM;
// anything that is no ISIS code is a fault of the software. Nothing leaves it.

#include <new>

#include "core/isis.h"

template <class Step>
int32_t CodeOf(Step&& step) noexcept {
    try {
        step();
        return 0;
    } catch (IsisError code) {
        return code;
    } catch (const std::bad_alloc&) {
        return PIX_ERR_NOMEM;
    } catch (...) {
        return PIX_ERR_SOFTWARE;
    }
}
