// wnaspi32.dll, the ASPI for Win32 layer: scripted host adapters and devices behind the four
// entries of the layer, completing commands at once, from a thread of its own by the request's
// event, or never, and a record of every call for the tests.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "aspi/aspi_standin.h"
#include "common/call_recorder.h"
#include "platform/critical_section.h"

namespace {

constexpr uint8_t INQUIRY = 0x12;
constexpr uint8_t READ_6 = 0x08;
constexpr size_t INQUIRY_ALLOCATION_BYTE = 4;
constexpr const char* MANAGER_ID = "ASPI for WIN32";
constexpr uint32_t DEFAULT_BUFFER_LIMIT = 0x80000;

using Address = std::tuple<uint8_t, uint8_t, uint8_t>;

struct Device {
    AspiStandinDevice script;
    std::vector<uint8_t> readData;
};

// A command's outcome, put into its request when it completes.
struct Outcome {
    AspiExecRequest* request = nullptr;
    std::vector<uint8_t> data;  // into the request's data buffer
    uint8_t status = AspiStatus::Complete;
    uint8_t hostStatus = 0;
    uint8_t targetStatus = 0;
    DWORD delayMs = 0;
};

CallRecorder<AspiCall> g_calls;
CriticalSection g_lock;  // guards everything below
std::vector<AspiStandinAdapter> g_adapters;
std::map<Address, Device> g_devices;
uint8_t g_supportStatus = AspiStatus::Complete;
uint32_t g_bufferLimit = DEFAULT_BUFFER_LIMIT;
std::vector<Outcome> g_neverCompleted;
std::atomic<int32_t> g_pending{0};

void Complete(const Outcome& outcome) {
    AspiExecRequest& request = *outcome.request;
    if (!outcome.data.empty()) {
        std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(request.dataPointer)), outcome.data.data(),
                    outcome.data.size());
    }
    request.hostStatus = outcome.hostStatus;
    request.targetStatus = outcome.targetStatus;
    // The status last: the driver reads the rest once it sees it.
    std::atomic_ref<uint8_t>(request.status).store(outcome.status, std::memory_order_release);
    if ((request.flags & AspiFlag::PostByEvent) && request.postEvent != 0) {
        SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(request.postEvent)));
    }
}

// The layer's completion thread. It holds a reference to the layer, so that the code it runs
// stays loaded until it is done.
DWORD WINAPI CompletionThread(void* parameter) {
    std::unique_ptr<Outcome> outcome(static_cast<Outcome*>(parameter));
    Sleep(outcome->delayMs);
    Complete(*outcome);
    --g_pending;
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&CompletionThread), &self);
    outcome.reset();
    FreeLibraryAndExitThread(self, 0);
}

bool StartCompletionThread(Outcome outcome) {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&CompletionThread), &self)) {
        return false;
    }
    auto parameter = std::make_unique<Outcome>(std::move(outcome));
    HANDLE thread = CreateThread(nullptr, 0, &CompletionThread, parameter.get(), 0, nullptr);
    if (!thread) {
        FreeLibrary(self);
        return false;
    }
    parameter.release();
    CloseHandle(thread);
    return true;
}

// The data a device gives for a data-in command.
std::vector<uint8_t> DataIn(const Device& device, const AspiExecRequest& request) {
    const uint8_t operation = request.cdbAndSense[0];
    size_t available = 0;
    const uint8_t* source = nullptr;
    if (operation == INQUIRY) {
        available = std::min<size_t>(device.script.inquiryLength, ASPI_STANDIN_INQUIRY_SIZE);
        available = std::min<size_t>(available, request.cdbAndSense[INQUIRY_ALLOCATION_BYTE]);
        source = device.script.inquiry;
    } else if (operation == READ_6) {
        available = device.readData.size();
        source = device.readData.data();
    }
    const size_t count = std::min<size_t>(available, request.dataLength);
    if (count == 0 || request.dataPointer == 0) return {};
    return std::vector<uint8_t>(source, source + count);
}

uint8_t HostAdapterInquiry(AspiHostAdapterInquiry& inquiry) {
    std::lock_guard guard(g_lock);
    if (inquiry.adapter >= g_adapters.size()) return inquiry.status = AspiStatus::InvalidAdapter;
    const AspiStandinAdapter& adapter = g_adapters[inquiry.adapter];
    inquiry.adapterCount = static_cast<uint8_t>(g_adapters.size());
    inquiry.adapterScsiId = adapter.scsiId;
    std::memset(inquiry.managerId, 0, sizeof inquiry.managerId);
    std::memcpy(inquiry.managerId, MANAGER_ID, std::strlen(MANAGER_ID));
    std::memcpy(inquiry.identifier, adapter.identifier, sizeof inquiry.identifier);
    std::memcpy(inquiry.unique, adapter.unique, sizeof inquiry.unique);
    return inquiry.status = AspiStatus::Complete;
}

uint8_t ExecScsiCommand(AspiExecRequest& request, AspiCall& call) {
    call.target = request.target;
    call.lun = request.lun;
    call.flags = request.flags;
    call.cdbLength = request.cdbLength;
    call.senseLength = request.senseLength;
    call.dataLength = request.dataLength;
    std::memcpy(call.cdb, request.cdbAndSense, std::min<size_t>(request.cdbLength, sizeof call.cdb));
    if ((request.flags & AspiFlag::DirectionMask) == AspiFlag::DataOut && request.dataPointer != 0) {
        call.keptData = std::min<uint32_t>(request.dataLength, ASPI_STANDIN_KEPT_DATA);
        std::memcpy(call.data, reinterpret_cast<const void*>(static_cast<uintptr_t>(request.dataPointer)),
                    call.keptData);
    }

    std::unique_lock guard(g_lock);
    if (request.adapter >= g_adapters.size()) return request.status = AspiStatus::InvalidAdapter;
    const auto found = g_devices.find({request.adapter, request.target, request.lun});
    if (found == g_devices.end()) return request.status = AspiStatus::NoDevice;
    const Device& device = found->second;
    Outcome outcome;
    outcome.request = &request;
    if ((request.flags & AspiFlag::DirectionMask) == AspiFlag::DataIn) outcome.data = DataIn(device, request);
    outcome.status = device.script.status;
    outcome.hostStatus = device.script.hostStatus;
    outcome.targetStatus = device.script.targetStatus;
    outcome.delayMs = device.script.delayMs;

    switch (device.script.completion) {
        case AspiCompletion::Never:
            request.status = AspiStatus::Pending;
            ++g_pending;
            g_neverCompleted.push_back(std::move(outcome));
            return AspiStatus::Pending;
        case AspiCompletion::ByEvent:
            request.status = AspiStatus::Pending;
            ++g_pending;
            guard.unlock();
            if (StartCompletionThread(std::move(outcome))) return AspiStatus::Pending;
            --g_pending;
            return request.status = AspiStatus::Aborted;
        default:
            guard.unlock();
            Complete(outcome);
            return outcome.status;
    }
}

}  // namespace

extern "C" {

// The layer with an entry missing has no way to run a request.
#ifndef ASPI_STANDIN_WITHOUT_SEND
__declspec(dllexport)
#endif
    uint32_t ASPIAPI SendASPI32Command(void* srb) {
    AspiCall call{};
    call.entry = AspiStandinEntry::SEND_COMMAND;
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(AspiStandinEntry::SEND_COMMAND)) {
        call.result = *failure;
        g_calls.Record(call);
        return static_cast<uint32_t>(*failure);
    }
    if (!srb) {
        call.result = AspiStatus::InvalidCommand;
        g_calls.Record(call);
        return AspiStatus::InvalidCommand;
    }
    uint8_t* header = static_cast<uint8_t*>(srb);
    call.command = header[0];
    call.adapter = header[2];
    call.flags = header[3];
    uint8_t answer = AspiStatus::InvalidCommand;
    switch (call.command) {
        case AspiCommand::HostAdapterInquiry:
            answer = HostAdapterInquiry(*static_cast<AspiHostAdapterInquiry*>(srb));
            break;
        case AspiCommand::ExecScsiCommand:
            answer = ExecScsiCommand(*static_cast<AspiExecRequest*>(srb), call);
            break;
        case AspiCommand::RescanBus: {
            auto& rescan = *static_cast<AspiRescanRequest*>(srb);
            std::lock_guard guard(g_lock);
            answer = rescan.status =
                rescan.adapter < g_adapters.size() ? AspiStatus::Complete : AspiStatus::InvalidAdapter;
            break;
        }
        case AspiCommand::SetTimeouts: {
            auto& timeouts = *static_cast<AspiSetTimeoutsRequest*>(srb);
            call.target = timeouts.target;
            call.lun = timeouts.lun;
            call.timeoutSeconds = timeouts.timeoutSeconds;
            std::lock_guard guard(g_lock);
            answer = timeouts.status =
                timeouts.adapter < g_adapters.size() ? AspiStatus::Complete : AspiStatus::InvalidAdapter;
            break;
        }
        default:
            header[1] = AspiStatus::InvalidCommand;
            break;
    }
    call.result = answer;
    g_calls.Record(call);
    return answer;
}

__declspec(dllexport) uint32_t ASPIAPI GetASPI32SupportInfo() {
    AspiCall call{};
    call.entry = AspiStandinEntry::SUPPORT_INFO;
    uint32_t answer = 0;
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(AspiStandinEntry::SUPPORT_INFO)) {
        answer = static_cast<uint32_t>(*failure);
    } else {
        std::lock_guard guard(g_lock);
        const uint32_t count =
            g_supportStatus == AspiStatus::Complete ? static_cast<uint32_t>(g_adapters.size()) : 0;
        answer = static_cast<uint32_t>(g_supportStatus) << ASPI_SUPPORT_STATUS_SHIFT |
                 (count & ASPI_SUPPORT_BYTE_MASK);
    }
    call.result = static_cast<int32_t>(answer);
    g_calls.Record(call);
    return answer;
}

__declspec(dllexport) int32_t ASPIAPI GetASPI32Buffer(AspiBufferRecord* buffer) {
    AspiCall call{};
    call.entry = AspiStandinEntry::GET_BUFFER;
    call.bufferLength = buffer ? buffer->length : 0;
    int32_t answer = 0;
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(AspiStandinEntry::GET_BUFFER)) {
        answer = *failure;
    } else if (buffer && buffer->length > 0) {
        std::lock_guard guard(g_lock);
        if (buffer->length <= g_bufferLimit) {
            void* memory = VirtualAlloc(nullptr, buffer->length, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            if (memory) {
                buffer->bufferPointer = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory));
                answer = ASPI_BUFFER_DONE;
            }
        }
    }
    call.result = answer;
    g_calls.Record(call);
    return answer;
}

__declspec(dllexport) int32_t ASPIAPI FreeASPI32Buffer(AspiBufferRecord* buffer) {
    AspiCall call{};
    call.entry = AspiStandinEntry::FREE_BUFFER;
    call.bufferLength = buffer ? buffer->length : 0;
    int32_t answer = 0;
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(AspiStandinEntry::FREE_BUFFER)) {
        answer = *failure;
    } else if (buffer && buffer->bufferPointer != 0) {
        VirtualFree(reinterpret_cast<void*>(static_cast<uintptr_t>(buffer->bufferPointer)), 0, MEM_RELEASE);
        buffer->bufferPointer = 0;
        answer = ASPI_BUFFER_DONE;
    }
    call.result = answer;
    g_calls.Record(call);
    return answer;
}

}  // extern "C"

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, AspiCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() {
    g_calls.Reset();
    std::lock_guard guard(g_lock);
    g_adapters.clear();
    g_devices.clear();
    g_supportStatus = AspiStatus::Complete;
    g_bufferLimit = DEFAULT_BUFFER_LIMIT;
    g_pending -= static_cast<int32_t>(g_neverCompleted.size());
    g_neverCompleted.clear();
}

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}

STANDIN_TEST_EXPORT int32_t ISISAPI AspiStandinAddAdapter(const AspiStandinAdapter* adapter) {
    if (!adapter) return -1;
    std::lock_guard guard(g_lock);
    g_adapters.push_back(*adapter);
    return static_cast<int32_t>(g_adapters.size() - 1);
}

STANDIN_TEST_EXPORT void ISISAPI AspiStandinAddDevice(const AspiStandinDevice* device) {
    if (!device) return;
    std::lock_guard guard(g_lock);
    Device& placed = g_devices[{device->adapter, device->target, device->lun}];
    placed.script = *device;
}

STANDIN_TEST_EXPORT void ISISAPI AspiStandinSetReadData(uint8_t adapter, uint8_t target, uint8_t lun,
                                                        const uint8_t* data, int32_t length) {
    std::lock_guard guard(g_lock);
    const auto found = g_devices.find({adapter, target, lun});
    if (found == g_devices.end()) return;
    found->second.readData.assign(data, data + (data && length > 0 ? length : 0));
}

STANDIN_TEST_EXPORT void ISISAPI AspiStandinSetSupportStatus(uint8_t status) {
    std::lock_guard guard(g_lock);
    g_supportStatus = status;
}

STANDIN_TEST_EXPORT void ISISAPI AspiStandinSetBufferLimit(uint32_t bytes) {
    std::lock_guard guard(g_lock);
    g_bufferLimit = bytes;
}

STANDIN_TEST_EXPORT int32_t ISISAPI AspiStandinCompletePending() {
    std::vector<Outcome> outcomes;
    {
        std::lock_guard guard(g_lock);
        outcomes.swap(g_neverCompleted);
    }
    for (const Outcome& outcome : outcomes) {
        Complete(outcome);
        --g_pending;
    }
    return static_cast<int32_t>(outcomes.size());
}

STANDIN_TEST_EXPORT int32_t ISISAPI AspiStandinPendingCount() { return g_pending.load(); }
