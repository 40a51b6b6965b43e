// The ISIS filter module "zozizivu" as far as a driver stacks it: it takes its load, start and
// end, answers every message, and records each one with the texts of the tags it is given.

#include <cstdio>

#include "common/call_recorder.h"
#include "core/isis.h"
#include "zozizivu/zozizivu_standin.h"

namespace {

CallRecorder<ZozizivuCall> g_calls;

// The one instance the stand-in keeps; its address is the module's handle.
int g_instance;

}  // namespace

extern "C" int32_t ISISAPI PixMain(void* /*handle*/, uint32_t message, int32_t lParam1, int32_t lParam2) {
    const uint16_t number = static_cast<uint16_t>(message);
    ZozizivuCall call{number, lParam1, 0, {}};
    call.result = g_calls.TakeFailure(number).value_or(0);
    if (call.result == 0 && number == PIX_DRV_NDRIVER) {
        ChainEntry* load = PointerOf<ChainEntry>(lParam2);
        if (load)
            load->handle = &g_instance;
        else
            call.result = PIX_ERR_PARAM;
    }
    if (number == PIX_TAG_SET_ASCII && lParam2) {
        std::snprintf(call.text, sizeof call.text, "%s", PointerOf<const char>(lParam2));
    }
    g_calls.Record(call);
    return call.result;
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, ZozizivuCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t message, int32_t result) {
    g_calls.FailNext(message, result);
}
