// THR.DLL, the software thresholder, as far as a driver loads and opens it: three kinds of
// thresholder, a version text, and a record of every call for the tests.

#include <cstring>

#include "common/call_recorder.h"
#include "platform/thresholder.h"
#include "thr/thr_standin.h"

namespace {

CallRecorder<ThrCall> g_calls;

constexpr int32_t THR_FAILED = 1;

int32_t Answer(int32_t entry, int32_t result, int32_t detail = 0, uint32_t mode = 0) {
    const int32_t answer = g_calls.TakeFailure(entry).value_or(result);
    g_calls.Record({entry, answer, detail, mode});
    return answer;
}

bool Failed(int32_t entry, int32_t& answer) {
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(entry)) {
        answer = *failure;
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t ISISAPI ThrInit() { return Answer(ThrEntry::INIT, 0); }

__declspec(dllexport) int32_t ISISAPI ThrDeInit() { return Answer(ThrEntry::DEINIT, 0); }

__declspec(dllexport) int32_t ISISAPI ThrEnum(int32_t* count) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::ENUM, answer)) {
        if (count) *count = THR_STANDIN_TYPE_COUNT;
        answer = count ? 0 : THR_FAILED;
    }
    g_calls.Record({ThrEntry::ENUM, answer, 0, 0});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrPropNum(int32_t index, ThrProperties* properties) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::PROP_NUM, answer)) {
        answer = properties && index >= 0 && index < THR_STANDIN_TYPE_COUNT ? 0 : THR_FAILED;
        if (answer == 0) {
            *properties = ThrProperties{};
            properties->type = index + 1;
            properties->handle = index + 1;
        }
    }
    g_calls.Record({ThrEntry::PROP_NUM, answer, index, 0});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrPropHndl(int32_t handle, ThrProperties* properties) {
    const bool known = properties && handle >= 1 && handle <= THR_STANDIN_TYPE_COUNT;
    if (known) {
        *properties = ThrProperties{};
        properties->type = handle;
        properties->handle = handle;
    }
    return Answer(ThrEntry::PROP_HNDL, known ? 0 : THR_FAILED, handle);
}

__declspec(dllexport) int32_t ISISAPI ThrOpen(ThrRecord* record, uint32_t mode) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::OPEN, answer)) answer = record ? 0 : THR_FAILED;
    if (answer == 0) record->handle = record->kind;
    g_calls.Record({ThrEntry::OPEN, answer, record ? record->kind : 0, mode});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrClose(ThrRecord* record) {
    if (record) record->handle = 0;
    return Answer(ThrEntry::CLOSE, record ? 0 : THR_FAILED);
}

__declspec(dllexport) int32_t ISISAPI ThrVerLen(int32_t* length) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::VER_LEN, answer)) {
        if (length) *length = static_cast<int32_t>(std::strlen(THR_STANDIN_VERSION));
        answer = length ? 0 : THR_FAILED;
    }
    g_calls.Record({ThrEntry::VER_LEN, answer, 0, 0});
    return answer;
}

__declspec(dllexport) int32_t ISISAPI ThrVerCopy(char* text) {
    int32_t answer = 0;
    if (!Failed(ThrEntry::VER_COPY, answer)) {
        if (text) std::strcpy(text, THR_STANDIN_VERSION);
        answer = text ? 0 : THR_FAILED;
    }
    g_calls.Record({ThrEntry::VER_COPY, answer, 0, 0});
    return answer;
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, ThrCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}
