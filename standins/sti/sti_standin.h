#pragma once
// The tests' side of the STI.DLL stand-in: the still-image devices it lists, what each answers,
// the calls it received, and failures asked for by entry (see common/standin_api.h; a failure
// is the HRESULT the entry answers instead of doing its work).
//
// Unconfigured it lists no device. Each scripted device runs the request records of escape
// code 1 as a scanner's still-image driver would: INQUIRY reads the device's INQUIRY data,
// REQUEST SENSE its sense bytes, any other data-in command its read data (zeros past their
// end); data-out commands take their bytes. Each command ends with the next queued status of
// the device, or 1 (complete) when none is queued; a command ending otherwise also gets the
// sense bytes in its status block. A request whose escape call has an output buffer is taken as
// the pointer-free layout of a 32-bit driver on 64-bit Windows.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <vector>

#include "common/standin_api.h"

constexpr const char* STI_STANDIN_LIBRARY = "STI.DLL";

namespace StiEntry {
constexpr int32_t CREATE_INSTANCE = 1;
constexpr int32_t GET_DEVICE_LIST = 2;
constexpr int32_t GET_LAUNCH_INFORMATION = 3;
constexpr int32_t CREATE_DEVICE = 4;
constexpr int32_t LOCK_DEVICE = 5;
constexpr int32_t UNLOCK_DEVICE = 6;
constexpr int32_t ESCAPE = 7;
constexpr int32_t RELEASE_DEVICE = 8;       // the last reference of a created device went
constexpr int32_t RELEASE_STILL_IMAGE = 9;  // the last reference of the root object went
}  // namespace StiEntry

constexpr size_t STI_STANDIN_CALL_BYTES = 40;

struct StiCall {
    int32_t entry;      // StiEntry
    int32_t result;     // the HRESULT answered
    uint32_t threadId;  // of the calling thread
    int32_t device;     // the scripted device's index; -1 for none
    // CREATE_INSTANCE: the version; GET_DEVICE_LIST: the type; CREATE_DEVICE: the mode;
    // LOCK_DEVICE: the time-out; ESCAPE: the code.
    uint32_t argument;
    uint32_t inSize;                     // ESCAPE: input bytes
    uint32_t outSize;                    // ESCAPE: output bytes offered
    uint32_t actual;                     // ESCAPE: output bytes written
    uint8_t in[STI_STANDIN_CALL_BYTES];  // ESCAPE: the first input bytes
};
static_assert(sizeof(StiCall) == 72);

constexpr size_t STI_STANDIN_INQUIRY_BYTES = 36;
constexpr size_t STI_STANDIN_SENSE_BYTES = 18;

struct StiStandinDevice {
    wchar_t internalName[128];
    wchar_t description[128];
    wchar_t portName[32];
    uint8_t inquiry[STI_STANDIN_INQUIRY_BYTES];
    uint8_t sense[STI_STANDIN_SENSE_BYTES];
    uint32_t queryAnswer;  // the word escape code 2 answers
};
static_assert(sizeof(StiStandinDevice) == 636);

constexpr const char* STI_STANDIN_ADD_DEVICE = "StiStandinAddDevice";
constexpr const char* STI_STANDIN_CLEAR_DEVICES = "StiStandinClearDevices";
constexpr const char* STI_STANDIN_SET_READ_DATA = "StiStandinSetReadData";
constexpr const char* STI_STANDIN_QUEUE_STATUS = "StiStandinQueueStatus";
constexpr const char* STI_STANDIN_SET_LAUNCH_DEVICE = "StiStandinSetLaunchDevice";
constexpr const char* STI_STANDIN_WRITTEN_DATA = "StiStandinWrittenData";

using StiGetCallProc = int32_t(ISISAPI*)(int32_t index, StiCall* call);
// Lists one more device; answers its index.
using StiStandinAddDeviceProc = int32_t(ISISAPI*)(const StiStandinDevice* device);
// Forgets the devices, their scripts and the launch device.
using StiStandinClearDevicesProc = void(ISISAPI*)();
using StiStandinSetReadDataProc = void(ISISAPI*)(int32_t device, const uint8_t* data, int32_t length);
// The status of one more command of the device, after those queued before.
using StiStandinQueueStatusProc = void(ISISAPI*)(int32_t device, uint32_t status);
// The device named an STI event's cause by GetSTILaunchInformation; null: no event launched us.
using StiStandinSetLaunchDeviceProc = void(ISISAPI*)(const wchar_t* internalName);
// The bytes of the device's last data-out command; answers their count.
using StiStandinWrittenDataProc = int32_t(ISISAPI*)(int32_t device, uint8_t* buffer, int32_t capacity);

// The stand-in as a test drives it: loaded for the life of the object, so that its script
// outlives every load and unload of the driver's, and cleared at both ends. An entry that is
// missing (another STI.DLL was loaded) does nothing and answers nothing.
class StiStandinScript {
public:
    StiStandinScript() : m_module(LoadLibraryA(STI_STANDIN_LIBRARY)) { Clear(); }
    ~StiStandinScript() {
        Clear();
        if (m_module) FreeLibrary(m_module);
    }
    StiStandinScript(const StiStandinScript&) = delete;
    StiStandinScript& operator=(const StiStandinScript&) = delete;

    // The stand-in, not the system's copy, was loaded.
    bool IsLoaded() const { return Entry<StiStandinAddDeviceProc>(STI_STANDIN_ADD_DEVICE) != nullptr; }

    int32_t AddDevice(const wchar_t* internalName, const wchar_t* description, uint32_t queryAnswer = 0) {
        StiStandinDevice device{};
        wcsncpy(device.internalName, internalName, std::size(device.internalName) - 1);
        wcsncpy(device.description, description, std::size(device.description) - 1);
        wcsncpy(device.portName, L"\\\\.\\StiScanner0", std::size(device.portName) - 1);
        device.queryAnswer = queryAnswer;
        for (size_t i = 0; i < STI_STANDIN_INQUIRY_BYTES; ++i)
            device.inquiry[i] = static_cast<uint8_t>(0xA0 + i);
        for (size_t i = 0; i < STI_STANDIN_SENSE_BYTES; ++i) device.sense[i] = static_cast<uint8_t>(0x70 + i);
        const auto add = Entry<StiStandinAddDeviceProc>(STI_STANDIN_ADD_DEVICE);
        return add ? add(&device) : -1;
    }
    void SetReadData(int32_t device, const std::vector<uint8_t>& data) {
        if (const auto set = Entry<StiStandinSetReadDataProc>(STI_STANDIN_SET_READ_DATA))
            set(device, data.data(), static_cast<int32_t>(data.size()));
    }
    void QueueStatus(int32_t device, uint32_t status) {
        if (const auto queue = Entry<StiStandinQueueStatusProc>(STI_STANDIN_QUEUE_STATUS))
            queue(device, status);
    }
    void SetLaunchDevice(const wchar_t* internalName) {
        if (const auto set = Entry<StiStandinSetLaunchDeviceProc>(STI_STANDIN_SET_LAUNCH_DEVICE))
            set(internalName);
    }
    std::vector<uint8_t> WrittenData(int32_t device) {
        constexpr int32_t CAPACITY = 256;
        std::vector<uint8_t> bytes(CAPACITY);
        const auto written = Entry<StiStandinWrittenDataProc>(STI_STANDIN_WRITTEN_DATA);
        const int32_t count = written ? written(device, bytes.data(), CAPACITY) : 0;
        bytes.resize(static_cast<size_t>(std::clamp<int32_t>(count, 0, CAPACITY)));
        return bytes;
    }
    // The next call of `entry` answers `result` and does nothing.
    void FailNext(int32_t entry, HRESULT result) {
        if (const auto fail = Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)) fail(entry, result);
    }
    void ResetCalls() {
        if (const auto reset = Entry<StandinResetProc>(STANDIN_RESET)) reset();
    }
    std::vector<StiCall> Calls() {
        const auto count = Entry<StandinCallCountProc>(STANDIN_CALL_COUNT);
        const auto get = Entry<StiGetCallProc>(STANDIN_GET_CALL);
        std::vector<StiCall> calls(count && get ? static_cast<size_t>(std::max(count(), 0)) : 0);
        for (size_t i = 0; i < calls.size(); ++i) get(static_cast<int32_t>(i), &calls[i]);
        return calls;
    }
    // The calls of one entry.
    std::vector<StiCall> Calls(int32_t entry) {
        std::vector<StiCall> calls;
        for (const StiCall& call : Calls()) {
            if (call.entry == entry) calls.push_back(call);
        }
        return calls;
    }

private:
    void Clear() {
        if (const auto clear = Entry<StiStandinClearDevicesProc>(STI_STANDIN_CLEAR_DEVICES)) clear();
        ResetCalls();
    }
    template <class Proc>
    Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(
            reinterpret_cast<void*>(m_module ? GetProcAddress(m_module, name) : nullptr));
    }

    HMODULE m_module;
};
