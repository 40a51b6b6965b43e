#pragma once
// The tests' side of the zozizivu.pxn stand-in: the messages it received, read back through
// its entries found by name (see common/standin_api.h), and failures asked for by message.

#include <cstdint>

#include "common/standin_api.h"

struct ZozizivuCall {
    uint32_t message;
    int32_t lParam1;
    int32_t result;
    char text[64];  // PIX_TAG_SET_ASCII: the text, cut to fit
};
static_assert(sizeof(ZozizivuCall) == 76);

using ZozizivuGetCallProc = int32_t(ISISAPI*)(int32_t index, ZozizivuCall* call);
