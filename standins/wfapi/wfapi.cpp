// WFAPI.DLL, the Citrix server API inside a session, with the client engine at the far end of
// its one virtual channel played by the stand-in itself (see wfapi_standin.h).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/call_recorder.h"
#include "common/condition.h"
#include "platform/critical_section.h"
#include "wfapi/wfapi_standin.h"

#define WFAPI_EXPORT extern "C" __declspec(dllexport)

WFAPI_EXPORT void WINAPI WFFreeMemory(void* memory);

namespace {

using Packet = std::vector<uint8_t>;

CallRecorder<WfapiCall> g_calls;
std::atomic<int32_t> g_outstandingMemory{0};

constexpr uintptr_t CHANNEL_HANDLE_BASE = 0x57460000;
constexpr DWORD WAIT_FOREVER = INFINITE;
constexpr int32_t ENGINE_REFUSED = 1;  // what the engine answers a request it does not know
constexpr int32_t POLLS_PER_ROUND = 64;
constexpr DWORD ENGINE_IDLE_MS = 1;

CitrixModuleInfo DefaultClientData() {
    CitrixModuleInfo data{};
    data.byteCount = CITRIX_MODULE_INFO_SIZE;
    data.moduleClass = CITRIX_MODULE_CLASS_VIRTUAL_DRIVER;
    data.versionLow = CITRIX_MODULE_VERSION;
    data.versionHigh = CITRIX_MODULE_VERSION;
    std::memcpy(data.hostModuleName, CITRIX_HOST_MODULE_NAME, std::strlen(CITRIX_HOST_MODULE_NAME));
    data.channelMask = 1u << WFAPI_STANDIN_CHANNEL;
    data.maxDataSize = WFAPI_STANDIN_MAX_DATA;
    return data;
}

// The channel and the script, under one lock.
CriticalSection g_lock;
Condition g_changed;
uint8_t g_sessionFirstByte = 0;
CitrixModuleInfo g_clientData = DefaultClientData();
bool g_broken = false;
bool g_open = false;
uintptr_t g_generation = 0;
std::deque<Packet> g_toServer;  // what the server end reads
std::deque<Packet> g_toClient;  // what the server end wrote

HANDLE CurrentHandle() { return reinterpret_cast<HANDLE>(CHANNEL_HANDLE_BASE + g_generation); }

void Record(int32_t entry, int32_t result, int32_t length = 0, int32_t detail = 0,
            const char* name = nullptr) {
    WfapiCall call{entry, result, length, detail, {}};
    if (name) snprintf(call.name, sizeof call.name, "%s", name);
    g_calls.Record(call);
}

void* Allocate(size_t bytes) {
    ++g_outstandingMemory;
    return new uint8_t[bytes]();
}

// The client engine ---------------------------------------------------------------------------

struct Engine {
    const CitrixVirtualDriverTable* driver = nullptr;
    VdLoadRecord load{};
    CitrixEngineLink link{};
    VdOpenRecord open{};
    uint16_t maximumWriteSize = WFAPI_STANDIN_MAX_WRITE;
    std::string channelName;  // as the virtual driver opened it
    VdArrivalProc arrival = nullptr;
    void* moduleRecord = nullptr;
    Packet output;  // the packet being built by the virtual driver
    size_t reserved = 0;
    HANDLE thread = nullptr;  // runs Run
    std::atomic<bool> running{false};

    int32_t Call(uint32_t index, void* record, uint16_t* size) {
        const VdProcedure procedure = driver ? driver->procedures[index] : nullptr;
        return procedure ? procedure(&load, record, size) : VD_MISSING_ARGUMENT;
    }
    uint16_t PieceSize() const {
        return maximumWriteSize > VD_HEADER_SIZE ? static_cast<uint16_t>(maximumWriteSize - VD_HEADER_SIZE)
                                                 : 1;
    }
    void Run();
    static DWORD WINAPI RunThread(void* engine) {
        static_cast<Engine*>(engine)->Run();
        return 0;
    }
};

Engine* g_engine = nullptr;  // attached client end; the tests' thread attaches and detaches

Engine& EngineOf(void* data) { return *static_cast<Engine*>(data); }

int32_t ISISAPI EngineLookup(const char* name, void** table) {
    // Any non-null word stands for a library table: the virtual driver does not call into them.
    static const uint32_t LIBRARY_TABLE = 0;
    if (table) *table = const_cast<uint32_t*>(&LIBRARY_TABLE);
    Record(WfapiEntry::ENGINE_LOOKUP, VD_OK, 0, 0, name);
    return VD_OK;
}

int32_t ISISAPI EngineQueryInformation(void* link, void* record, uint16_t*) {
    auto* query = static_cast<VdInformationRecord*>(record);
    Engine& engine = EngineOf(static_cast<CitrixEngineLink*>(link)->engine);
    if (!query || query->infoClass != ENGINE_INFO_OPEN_CHANNEL || !query->buffer) return ENGINE_REFUSED;
    const std::optional<int32_t> failure = g_calls.TakeFailure(WfapiEntry::ENGINE_OPEN_CHANNEL);
    auto* channel = static_cast<VdOpenChannel*>(query->buffer);
    const char* name = channel->channelName ? channel->channelName : "";
    Record(WfapiEntry::ENGINE_OPEN_CHANNEL, failure.value_or(VD_OK), 0, WFAPI_STANDIN_CHANNEL, name);
    if (failure) return *failure;
    engine.channelName = name;
    channel->channel = WFAPI_STANDIN_CHANNEL;
    return VD_OK;
}

int32_t ISISAPI EngineReserve(void* data, uint16_t size) {
    Engine& engine = EngineOf(data);
    engine.output.clear();
    engine.reserved = size;
    return VD_OK;
}

int32_t ISISAPI EngineAppendHeader(void* data, uint16_t channel, uint16_t length) {
    Engine& engine = EngineOf(data);
    if (engine.output.size() + VD_HEADER_SIZE > engine.reserved) return ENGINE_REFUSED;
    const uint8_t header[VD_HEADER_SIZE] = {static_cast<uint8_t>(channel), static_cast<uint8_t>(channel >> 8),
                                            static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    engine.output.insert(engine.output.end(), header, header + VD_HEADER_SIZE);
    return VD_OK;
}

int32_t ISISAPI EngineAppend(void* data, const uint8_t* bytes, uint16_t length) {
    Engine& engine = EngineOf(data);
    if (!bytes || engine.output.size() + length > engine.reserved) return ENGINE_REFUSED;
    engine.output.insert(engine.output.end(), bytes, bytes + length);
    return VD_OK;
}

// A packet is its header (channel, length) and exactly that many bytes.
int32_t ISISAPI EngineWrite(void* data) {
    Engine& engine = EngineOf(data);
    int32_t result = g_calls.TakeFailure(WfapiEntry::ENGINE_WRITE).value_or(VD_OK);
    const Packet& output = engine.output;
    const size_t payload = output.size() >= VD_HEADER_SIZE ? output.size() - VD_HEADER_SIZE : 0;
    if (result == VD_OK) {
        const bool wellFormed = output.size() >= VD_HEADER_SIZE &&
                                (output[0] | output[1] << 8) == WFAPI_STANDIN_CHANNEL &&
                                static_cast<size_t>(output[2] | output[3] << 8) == payload;
        if (!wellFormed) result = ENGINE_REFUSED;
    }
    Record(WfapiEntry::ENGINE_WRITE, result, static_cast<int32_t>(payload));
    if (result != VD_OK) return result;
    {
        std::lock_guard guard(g_lock);
        g_toServer.emplace_back(output.begin() + VD_HEADER_SIZE, output.end());
    }
    g_changed.notify_all();
    engine.output.clear();
    return VD_OK;
}

int32_t ISISAPI EngineSetInformation(void* link, void* record, uint16_t*) {
    auto* set = static_cast<VdInformationRecord*>(record);
    Engine& engine = EngineOf(static_cast<CitrixEngineLink*>(link)->engine);
    if (!set || set->infoClass != ENGINE_INFO_WRITE_HOOK || !set->buffer) return ENGINE_REFUSED;
    const std::optional<int32_t> failure = g_calls.TakeFailure(WfapiEntry::ENGINE_WRITE_HOOK);
    Record(WfapiEntry::ENGINE_WRITE_HOOK, failure.value_or(VD_OK), 0, engine.maximumWriteSize);
    if (failure) return *failure;
    auto* hook = static_cast<VdWriteHook*>(set->buffer);
    engine.arrival = hook->arrival;
    engine.moduleRecord = hook->moduleRecord;
    hook->engineData = &engine;
    hook->reserveOutput = &EngineReserve;
    hook->append = &EngineAppend;
    hook->write = &EngineWrite;
    hook->appendHeader = &EngineAppendHeader;
    hook->maximumWriteSize = engine.maximumWriteSize;
    return VD_OK;
}

const CitrixVirtualDriverTable ENGINE_PROCEDURES = {{
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &EngineQueryInformation,
    &EngineSetInformation,
}};

// The engine's thread: what the server end wrote goes to the virtual driver in pieces of the
// channel's size, and the virtual driver is polled until it has nothing more to send.
void Engine::Run() {
    while (running) {
        Packet packet;
        {
            std::lock_guard guard(g_lock);
            if (!g_toClient.empty()) {
                packet = std::move(g_toClient.front());
                g_toClient.pop_front();
            }
        }
        const size_t piece = PieceSize();
        for (size_t offset = 0; offset < packet.size() && arrival; offset += piece) {
            const size_t size = std::min(piece, packet.size() - offset);
            Record(WfapiEntry::ENGINE_ARRIVAL, VD_OK, static_cast<int32_t>(size));
            arrival(moduleRecord, WFAPI_STANDIN_CHANNEL, packet.data() + offset, static_cast<uint32_t>(size));
        }
        bool sent = false;
        for (int32_t poll = 0; poll < POLLS_PER_ROUND && running; ++poll) {
            const int32_t answer = Call(VD_PROC_POLL, nullptr, nullptr);
            if (answer == VD_NOTHING_TO_SEND) break;
            Record(WfapiEntry::ENGINE_POLL, answer);
            if (answer != VD_OK) break;
            sent = true;
        }
        if (packet.empty() && !sent) Sleep(ENGINE_IDLE_MS);
    }
}

void DetachClient() {
    Engine* engine = g_engine;
    if (!engine) return;
    engine->running = false;
    if (engine->thread) {
        WaitForSingleObject(engine->thread, INFINITE);
        CloseHandle(engine->thread);
    }
    engine->Call(VD_PROC_CLOSE, nullptr, nullptr);
    engine->Call(VD_PROC_UNLOAD, nullptr, nullptr);
    g_engine = nullptr;
    delete engine;
}

int32_t AttachClient(const CitrixVirtualDriverTable* procedures, uint16_t maximumWriteSize) {
    DetachClient();
    auto* engine = new Engine;
    engine->driver = procedures;
    engine->maximumWriteSize = maximumWriteSize;
    engine->load.lookup = &EngineLookup;
    int32_t result = engine->Call(VD_PROC_LOAD, nullptr, nullptr);
    if (result != VD_OK || engine->load.procedureCount != VD_PROCEDURE_COUNT) {
        delete engine;
        return result != VD_OK ? result : ENGINE_REFUSED;
    }
    engine->link = {&ENGINE_PROCEDURES, engine};
    engine->open.engineLink = &engine->link;
    g_engine = engine;
    uint16_t size = 0;
    result = engine->Call(VD_PROC_OPEN, &engine->open, &size);
    if (result != VD_OK) {
        DetachClient();
        return result;
    }
    engine->running = true;
    engine->thread = CreateThread(nullptr, 0, &Engine::RunThread, engine, 0, nullptr);
    if (!engine->thread) {
        DetachClient();
        return ENGINE_REFUSED;
    }
    return VD_OK;
}

// The server API ------------------------------------------------------------------------------

// The answer a test asked for, as a last error: the call fails with it.
bool Failed(int32_t entry, DWORD& error) {
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(entry)) {
        error = static_cast<DWORD>(*failure);
        return true;
    }
    return false;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

WFAPI_EXPORT HANDLE WINAPI WFVirtualChannelOpen(HANDLE /*server*/, DWORD /*session*/, char* channelName) {
    DWORD error = 0;
    const std::string name = channelName ? channelName : "";
    if (Failed(WfapiEntry::CHANNEL_OPEN, error)) {
        Record(WfapiEntry::CHANNEL_OPEN, 0, 0, 0, name.c_str());
        SetLastError(error);
        return nullptr;
    }
    // The client has only the channel its virtual driver opened.
    if (g_engine && g_engine->channelName != name) {
        Record(WfapiEntry::CHANNEL_OPEN, 0, 0, 0, name.c_str());
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE handle = nullptr;
    {
        std::lock_guard guard(g_lock);
        ++g_generation;
        g_open = true;
        g_toServer.clear();
        g_toClient.clear();
        handle = CurrentHandle();
    }
    Record(WfapiEntry::CHANNEL_OPEN, static_cast<int32_t>(reinterpret_cast<uintptr_t>(handle)), 0, 0,
           name.c_str());
    return handle;
}

WFAPI_EXPORT BOOL WINAPI WFVirtualChannelQuery(HANDLE channel, int32_t infoClass, void** buffer,
                                               DWORD* bytes) {
    DWORD error = 0;
    if (buffer) *buffer = nullptr;
    if (bytes) *bytes = 0;
    if (Failed(WfapiEntry::CHANNEL_QUERY, error)) {
        Record(WfapiEntry::CHANNEL_QUERY, FALSE, 0, infoClass);
        return Fail(error);
    }
    bool known = false;
    CitrixModuleInfo scripted{};
    {
        std::lock_guard guard(g_lock);
        known = g_open && channel == CurrentHandle();
        scripted = g_clientData;
    }
    if (!known || !buffer || !bytes || infoClass != WF_CHANNEL_INFO_CLIENT_DATA) {
        Record(WfapiEntry::CHANNEL_QUERY, FALSE, 0, infoClass);
        return Fail(ERROR_INVALID_PARAMETER);
    }
    auto* data = static_cast<CitrixModuleInfo*>(Allocate(sizeof(CitrixModuleInfo)));
    if (g_engine) {
        // What the client sends for its channel is what its virtual driver tells of itself.
        VdInfoRecord info{data, CITRIX_MODULE_INFO_SIZE, 0};
        uint16_t size = 0;
        const int32_t result = g_engine->Call(VD_PROC_INFORMATION, &info, &size);
        if (result != VD_OK) {
            WFFreeMemory(data);
            Record(WfapiEntry::CHANNEL_QUERY, FALSE, 0, infoClass);
            return Fail(static_cast<DWORD>(result));
        }
    } else {
        *data = scripted;
    }
    *buffer = data;
    *bytes = sizeof(CitrixModuleInfo);
    Record(WfapiEntry::CHANNEL_QUERY, TRUE, sizeof(CitrixModuleInfo), infoClass);
    return TRUE;
}

WFAPI_EXPORT BOOL WINAPI WFQuerySessionInformationA(HANDLE /*server*/, DWORD /*session*/, int32_t infoClass,
                                                    char** buffer, DWORD* bytes) {
    DWORD error = 0;
    if (buffer) *buffer = nullptr;
    if (bytes) *bytes = 0;
    if (Failed(WfapiEntry::SESSION_QUERY, error)) {
        Record(WfapiEntry::SESSION_QUERY, FALSE, 0, infoClass);
        return Fail(error);
    }
    if (!buffer || !bytes || infoClass != WF_SESSION_INFO_SESSION_NUMBER) {
        Record(WfapiEntry::SESSION_QUERY, FALSE, 0, infoClass);
        return Fail(ERROR_INVALID_PARAMETER);
    }
    uint8_t firstByte = 0;
    {
        std::lock_guard guard(g_lock);
        firstByte = g_sessionFirstByte;
    }
    constexpr DWORD SESSION_NUMBER_BYTES = sizeof(DWORD);
    auto* number = static_cast<char*>(Allocate(SESSION_NUMBER_BYTES));
    number[0] = static_cast<char>(firstByte);
    *buffer = number;
    *bytes = SESSION_NUMBER_BYTES;
    Record(WfapiEntry::SESSION_QUERY, TRUE, SESSION_NUMBER_BYTES, infoClass);
    return TRUE;
}

WFAPI_EXPORT BOOL WINAPI WFVirtualChannelClose(HANDLE channel) {
    bool known = false;
    {
        std::lock_guard guard(g_lock);
        known = g_open && channel == CurrentHandle();
        if (known) g_open = false;
    }
    g_changed.notify_all();
    Record(WfapiEntry::CHANNEL_CLOSE, known ? TRUE : FALSE);
    return known ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

WFAPI_EXPORT void WINAPI WFFreeMemory(void* memory) {
    Record(WfapiEntry::FREE_MEMORY, memory ? TRUE : FALSE);
    if (!memory) return;
    --g_outstandingMemory;
    delete[] static_cast<uint8_t*>(memory);
}

WFAPI_EXPORT BOOL WINAPI WFVirtualChannelWrite(HANDLE channel, char* bytes, ULONG length, ULONG* written) {
    DWORD error = 0;
    if (written) *written = 0;
    if (Failed(WfapiEntry::CHANNEL_WRITE, error)) {
        Record(WfapiEntry::CHANNEL_WRITE, FALSE, static_cast<int32_t>(length));
        return Fail(error);
    }
    {
        std::lock_guard guard(g_lock);
        if (!g_open || channel != CurrentHandle())
            error = ERROR_INVALID_HANDLE;
        else if (g_broken)
            error = WFAPI_STANDIN_BROKEN_ERROR;
        else if (!bytes || !written)
            error = ERROR_INVALID_PARAMETER;
        else
            g_toClient.emplace_back(bytes, bytes + length);
    }
    Record(WfapiEntry::CHANNEL_WRITE, error ? FALSE : TRUE, static_cast<int32_t>(length));
    if (error) return Fail(error);
    g_changed.notify_all();
    *written = length;
    return TRUE;
}

WFAPI_EXPORT BOOL WINAPI WFVirtualChannelRead(HANDLE channel, ULONG timeoutMs, char* buffer, ULONG length,
                                              ULONG* read) {
    DWORD error = 0;
    if (read) *read = 0;
    if (Failed(WfapiEntry::CHANNEL_READ, error)) {
        Record(WfapiEntry::CHANNEL_READ, FALSE, static_cast<int32_t>(length),
               static_cast<int32_t>(timeoutMs));
        return Fail(error);
    }
    ULONG count = 0;
    {
        std::unique_lock guard(g_lock);
        const HANDLE handle = CurrentHandle();
        const auto ready = [&] { return !g_open || handle != channel || g_broken || !g_toServer.empty(); };
        if (timeoutMs == WAIT_FOREVER) {
            g_changed.wait(guard, ready);
        } else {
            g_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
        }
        if (!g_open || channel != CurrentHandle())
            error = ERROR_INVALID_HANDLE;
        else if (g_broken)
            error = WFAPI_STANDIN_BROKEN_ERROR;
        else if (!buffer || !read)
            error = ERROR_INVALID_PARAMETER;
        else if (g_toServer.empty())
            error = WAIT_TIMEOUT;
        else {
            Packet& front = g_toServer.front();
            count = static_cast<ULONG>(std::min<size_t>(length, front.size()));
            std::memcpy(buffer, front.data(), count);
            front.erase(front.begin(), front.begin() + count);
            if (front.empty()) g_toServer.pop_front();
        }
    }
    Record(WfapiEntry::CHANNEL_READ, error ? FALSE : TRUE, static_cast<int32_t>(error ? length : count),
           static_cast<int32_t>(timeoutMs));
    if (error) return Fail(error);
    *read = count;
    return TRUE;
}

// The tests' entries --------------------------------------------------------------------------

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, WfapiCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() {
    g_calls.Reset();
    {
        std::lock_guard guard(g_lock);
        g_sessionFirstByte = 0;
        g_clientData = DefaultClientData();
        g_broken = false;
        g_toServer.clear();
        g_toClient.clear();
    }
    g_changed.notify_all();
}

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}

STANDIN_TEST_EXPORT void ISISAPI StandinSetSession(uint8_t firstByte) {
    std::lock_guard guard(g_lock);
    g_sessionFirstByte = firstByte;
}

STANDIN_TEST_EXPORT void ISISAPI StandinSetClientData(const CitrixModuleInfo* data) {
    std::lock_guard guard(g_lock);
    g_clientData = data ? *data : DefaultClientData();
}

STANDIN_TEST_EXPORT void ISISAPI StandinBreakChannel(int32_t broken) {
    {
        std::lock_guard guard(g_lock);
        g_broken = broken != 0;
    }
    g_changed.notify_all();
}

STANDIN_TEST_EXPORT void ISISAPI StandinInject(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return;
    {
        std::lock_guard guard(g_lock);
        g_toServer.emplace_back(bytes, bytes + length);
    }
    g_changed.notify_all();
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinTakeWritten(uint8_t* buffer, int32_t size, int32_t timeoutMs) {
    std::unique_lock guard(g_lock);
    if (!g_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                            [] { return !g_toClient.empty(); })) {
        return -1;
    }
    const Packet packet = std::move(g_toClient.front());
    g_toClient.pop_front();
    if (buffer && size > 0)
        std::memcpy(buffer, packet.data(), std::min<size_t>(static_cast<size_t>(size), packet.size()));
    return static_cast<int32_t>(packet.size());
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinAttachClient(const CitrixVirtualDriverTable* procedures,
                                                        uint16_t maximumWriteSize) {
    return AttachClient(procedures, maximumWriteSize);
}

STANDIN_TEST_EXPORT void ISISAPI StandinDetachClient() { DetachClient(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinOutstandingMemory() { return g_outstandingMemory; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // A test that needs the library absent has it refuse to load.
    if (reason == DLL_PROCESS_ATTACH &&
        GetEnvironmentVariableA(WFAPI_STANDIN_ABSENT_VARIABLE, nullptr, 0) != 0) {
        return FALSE;
    }
    return TRUE;
}
