// STI.DLL: the still-image library with scripted devices whose still-image drivers run SCSI
// request records, and a record of every call for the tests.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "common/call_recorder.h"
#include "platform/critical_section.h"
#include "platform/still_image.h"
#include "sti/sti_standin.h"
#include "transport/sti_request.h"

namespace {

constexpr uint8_t OP_REQUEST_SENSE = 0x03;
constexpr uint8_t OP_INQUIRY = 0x12;
constexpr uint32_t STATUS_COMPLETE = 1;
constexpr int32_t NO_DEVICE = -1;

CallRecorder<StiCall> g_calls;

// One scripted device and what its commands leave behind.
struct Device {
    StiStandinDevice script{};
    std::vector<uint8_t> readData;
    std::deque<uint32_t> statuses;
    std::vector<uint8_t> written;
};

CriticalSection g_lock;  // guards the devices and the launch device
std::vector<Device> g_devices;
std::wstring g_launchDevice;
bool g_launched = false;

StiCall CallOf(int32_t entry, int32_t device = NO_DEVICE, uint32_t argument = 0) {
    StiCall call{};
    call.entry = entry;
    call.threadId = GetCurrentThreadId();
    call.device = device;
    call.argument = argument;
    return call;
}

HRESULT Answer(StiCall call, HRESULT result) {
    if (const std::optional<int32_t> failure = g_calls.TakeFailure(call.entry)) result = *failure;
    call.result = result;
    g_calls.Record(call);
    return result;
}

// The failure asked for, recorded as the call's answer; nothing when the call is to work.
std::optional<HRESULT> Failure(StiCall call) {
    const std::optional<int32_t> failure = g_calls.TakeFailure(call.entry);
    if (!failure) return std::nullopt;
    call.result = *failure;
    g_calls.Record(call);
    return *failure;
}

void Record(StiCall call, HRESULT result) {
    call.result = result;
    g_calls.Record(call);
}

int32_t FindDevice(const wchar_t* internalName) {
    if (!internalName) return NO_DEVICE;
    for (size_t i = 0; i < g_devices.size(); ++i) {
        if (std::wcsncmp(g_devices[i].script.internalName, internalName, STI_INTERNAL_NAME_LENGTH) == 0)
            return static_cast<int32_t>(i);
    }
    return NO_DEVICE;
}

template <size_t N>
std::wstring TextOf(const wchar_t (&text)[N]) {
    return std::wstring(text, wcsnlen(text, N));
}

// One command on a device: the data it reads into `data`, or takes from it, and its status
// block.
void RunCommand(Device& device, const uint8_t* cdb, uint32_t direction, uint8_t* data, uint32_t length,
                StiCommandStatus& status) {
    if (direction == StiDirection::In && data && length != 0) {
        std::vector<uint8_t> source;
        if (cdb[0] == OP_INQUIRY) {
            source.assign(device.script.inquiry, device.script.inquiry + STI_STANDIN_INQUIRY_BYTES);
        } else if (cdb[0] == OP_REQUEST_SENSE) {
            source.assign(device.script.sense, device.script.sense + STI_STANDIN_SENSE_BYTES);
        } else {
            source = device.readData;
            source.resize(length, 0);
        }
        std::memcpy(data, source.data(), std::min<size_t>(length, source.size()));
    } else if (direction == StiDirection::Out) {
        device.written.assign(data, data + (data ? length : 0));
    }
    uint32_t result = STATUS_COMPLETE;
    if (direction != StiDirection::SetSenseLength && !device.statuses.empty()) {
        result = device.statuses.front();
        device.statuses.pop_front();
    }
    // A command that succeeds leaves the sense bytes alone: they may be the data of a REQUEST
    // SENSE.
    status.status = result;
    if (result != STATUS_COMPLETE) {
        std::memset(status.sense, 0, sizeof status.sense);
        std::memcpy(status.sense, device.script.sense, STI_STANDIN_SENSE_BYTES);
    }
}

// The reference count of a COM object of the library, whose last Release is recorded as
// `releaseEntry`. It answers no other interface.
template <class Interface, int32_t releaseEntry>
class Counted : public Interface {
public:
    explicit Counted(int32_t index) : m_index(index) {}
    virtual ~Counted() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            Record(CallOf(releaseEntry, m_index), S_OK);
            delete this;
        }
        return left;
    }

protected:
    const int32_t m_index;  // the scripted device's; NO_DEVICE for the root object

private:
    std::atomic<ULONG> m_references{1};
};

class StandinDevice final : public Counted<IStiDevice, StiEntry::RELEASE_DEVICE> {
public:
    explicit StandinDevice(int32_t index) : Counted(index) {}

    HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, LPCWSTR, DWORD, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetCapabilities(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStatus(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeviceReset() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Diagnostic(void*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE Escape(STI_RAW_CONTROL_CODE code, LPVOID in, DWORD inSize, LPVOID out,
                                     DWORD outSize, LPDWORD actualBytes) override {
        StiCall call = CallOf(StiEntry::ESCAPE, m_index, code);
        call.inSize = inSize;
        call.outSize = outSize;
        if (in) std::memcpy(call.in, in, std::min<size_t>(inSize, sizeof call.in));
        if (actualBytes) *actualBytes = 0;
        if (const std::optional<HRESULT> failure = Failure(call)) return *failure;

        std::lock_guard guard(g_lock);
        if (m_index < 0 || static_cast<size_t>(m_index) >= g_devices.size()) {
            Record(call, E_HANDLE);
            return E_HANDLE;
        }
        Device& device = g_devices[static_cast<size_t>(m_index)];
        HRESULT result = S_OK;
        if (code == StiEscape::Query) {
            const uint32_t answer = device.script.queryAnswer;
            if (out && outSize >= sizeof answer) {
                std::memcpy(out, &answer, sizeof answer);
                call.actual = sizeof answer;
            } else if (in && inSize >= sizeof answer) {
                std::memcpy(in, &answer, sizeof answer);
            } else {
                result = E_INVALIDARG;
            }
        } else if (code == StiEscape::Command) {
            result = out ? RunConverted(device, static_cast<const uint8_t*>(in), inSize,
                                        static_cast<uint8_t*>(out), outSize, call.actual)
                         : RunRecord(device, in, inSize);
        } else {
            result = E_INVALIDARG;
        }
        if (actualBytes) *actualBytes = call.actual;
        Record(call, result);
        return result;
    }

    HRESULT STDMETHODCALLTYPE GetLastError(LPDWORD error) override {
        if (error) *error = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LockDevice(DWORD timeout) override {
        return Answer(CallOf(StiEntry::LOCK_DEVICE, m_index, timeout), S_OK);
    }
    HRESULT STDMETHODCALLTYPE UnLockDevice() override {
        return Answer(CallOf(StiEntry::UNLOCK_DEVICE, m_index), S_OK);
    }
    HRESULT STDMETHODCALLTYPE RawReadData(LPVOID, LPDWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RawWriteData(LPVOID, DWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RawReadCommand(LPVOID, LPDWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RawWriteCommand(LPVOID, DWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Subscribe(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLastNotificationData(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnSubscribe() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLastErrorInfo(void*) override { return E_NOTIMPL; }

private:
    // The record of a 32-bit still-image driver: data and status through its addresses.
    static HRESULT RunRecord(Device& device, const void* in, DWORD inSize) {
        if (!in || inSize != sizeof(StiRequestRecord)) return E_INVALIDARG;
        StiRequestRecord record;
        std::memcpy(&record, in, sizeof record);
        auto* status = reinterpret_cast<StiCommandStatus*>(static_cast<uintptr_t>(record.statusAddress));
        auto* data = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(record.dataAddress));
        if (!status) return E_POINTER;
        RunCommand(device, record.cdb, record.direction, data, record.dataLength, *status);
        return S_OK;
    }

    // The pointer-free layout: the header (and the data out), answered by the status block
    // (and the data in).
    static HRESULT RunConverted(Device& device, const uint8_t* in, DWORD inSize, uint8_t* out, DWORD outSize,
                                uint32_t& actual) {
        StiWow64Header header;
        if (!in || inSize < sizeof header) return E_INVALIDARG;
        std::memcpy(&header, in, sizeof header);
        StiCommandStatus status{};
        if (header.direction == StiDirection::In) {
            if (outSize < sizeof status + header.dataLength) return E_INVALIDARG;
            RunCommand(device, header.cdb, header.direction, out + sizeof status, header.dataLength, status);
            std::memcpy(out, &status, sizeof status);
            actual = static_cast<uint32_t>(sizeof status + header.dataLength);
            return S_OK;
        }
        if (inSize < sizeof header + header.dataLength || outSize < STI_WOW64_STATUS_ANSWER)
            return E_INVALIDARG;
        std::vector<uint8_t> data(in + sizeof header, in + sizeof header + header.dataLength);
        RunCommand(device, header.cdb, header.direction, data.data(), header.dataLength, status);
        std::memset(out, 0, STI_WOW64_STATUS_ANSWER);
        std::memcpy(out, &status, sizeof status);
        actual = static_cast<uint32_t>(STI_WOW64_STATUS_ANSWER);
        return S_OK;
    }
};

class StandinStillImage final : public Counted<IStillImageW, StiEntry::RELEASE_STILL_IMAGE> {
public:
    StandinStillImage() : Counted(NO_DEVICE) {}

    HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE GetDeviceList(DWORD type, DWORD, DWORD* count, LPVOID* buffer) override {
        const StiCall call = CallOf(StiEntry::GET_DEVICE_LIST, NO_DEVICE, type);
        if (count) *count = 0;
        if (buffer) *buffer = nullptr;
        if (const std::optional<HRESULT> failure = Failure(call)) return *failure;
        if (!count || !buffer) return Answer(call, E_POINTER);
        std::lock_guard guard(g_lock);
        // The records first, then their texts, in one block.
        size_t textChars = 0;
        for (const Device& device : g_devices) {
            textChars += TextOf(device.script.description).size() + TextOf(device.script.portName).size() + 2;
        }
        const size_t recordBytes = g_devices.size() * sizeof(STI_DEVICE_INFORMATIONW);
        void* block = LocalAlloc(LPTR, recordBytes + textChars * sizeof(wchar_t) + sizeof(wchar_t));
        if (!block) return Answer(call, E_OUTOFMEMORY);
        auto* records = static_cast<STI_DEVICE_INFORMATIONW*>(block);
        auto* text = reinterpret_cast<wchar_t*>(static_cast<uint8_t*>(block) + recordBytes);
        const auto place = [&text](const std::wstring& value) {
            wchar_t* start = text;
            std::wmemcpy(text, value.c_str(), value.size() + 1);
            text += value.size() + 1;
            return start;
        };
        for (size_t i = 0; i < g_devices.size(); ++i) {
            STI_DEVICE_INFORMATIONW& record = records[i];
            record.dwSize = sizeof record;
            std::wmemcpy(record.szDeviceInternalName, g_devices[i].script.internalName,
                         STI_INTERNAL_NAME_LENGTH);
            record.szDeviceInternalName[STI_INTERNAL_NAME_LENGTH - 1] = L'\0';
            record.pszDeviceDescription = place(TextOf(g_devices[i].script.description));
            record.pszPortName = place(TextOf(g_devices[i].script.portName));
        }
        *count = static_cast<DWORD>(g_devices.size());
        *buffer = block;
        return Answer(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPWSTR, LPVOID*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE CreateDevice(LPWSTR deviceName, DWORD mode, IStiDevice** device,
                                           IUnknown*) override {
        std::unique_lock guard(g_lock);
        const int32_t index = FindDevice(deviceName);
        guard.unlock();
        const StiCall call = CallOf(StiEntry::CREATE_DEVICE, index, mode);
        if (device) *device = nullptr;
        if (const std::optional<HRESULT> failure = Failure(call)) return *failure;
        if (!device) return Answer(call, E_POINTER);
        if (index == NO_DEVICE) return Answer(call, E_INVALIDARG);
        *device = new StandinDevice(index);
        return Answer(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE GetDeviceValue(LPWSTR, LPWSTR, LPDWORD, LPBYTE, LPDWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetDeviceValue(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GetSTILaunchInformation(LPWSTR deviceName, DWORD* eventCode,
                                                      LPWSTR eventName) override {
        const StiCall call = CallOf(StiEntry::GET_LAUNCH_INFORMATION);
        if (const std::optional<HRESULT> failure = Failure(call)) return *failure;
        std::lock_guard guard(g_lock);
        if (!g_launched) return Answer(call, E_FAIL);
        if (deviceName) {
            const size_t chars = std::min(g_launchDevice.size(), STI_LAUNCH_TEXT_LENGTH - 1);
            std::wmemcpy(deviceName, g_launchDevice.c_str(), chars);
            deviceName[chars] = L'\0';
        }
        if (eventCode) *eventCode = 0;
        if (eventName) eventName[0] = L'\0';
        return Answer(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE RegisterLaunchApplication(LPWSTR, LPWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterLaunchApplication(LPWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableHwNotifications(LPCWSTR, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHwNotificationState(LPCWSTR, BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RefreshDeviceBus(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LaunchApplicationForDevice(LPWSTR, LPWSTR, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetupDeviceParameters(STI_DEVICE_INFORMATIONW*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WriteToErrorLog(DWORD, LPCWSTR) override { return E_NOTIMPL; }
};

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT WINAPI
    StiCreateInstanceW(HINSTANCE, DWORD version, IStillImageW** stillImage, IUnknown*) {
    const StiCall call = CallOf(StiEntry::CREATE_INSTANCE, NO_DEVICE, version);
    if (stillImage) *stillImage = nullptr;
    if (const std::optional<HRESULT> failure = Failure(call)) return *failure;
    if (!stillImage) return Answer(call, E_POINTER);
    *stillImage = new StandinStillImage;
    return Answer(call, S_OK);
}

STANDIN_TEST_EXPORT int32_t ISISAPI StandinCallCount() { return g_calls.Count(); }

STANDIN_TEST_EXPORT int32_t ISISAPI StandinGetCall(int32_t index, StiCall* call) {
    return g_calls.Get(index, call) ? 0 : -1;
}

STANDIN_TEST_EXPORT void ISISAPI StandinReset() { g_calls.Reset(); }

STANDIN_TEST_EXPORT void ISISAPI StandinFailNext(int32_t entry, int32_t result) {
    g_calls.FailNext(entry, result);
}

STANDIN_TEST_EXPORT int32_t ISISAPI StiStandinAddDevice(const StiStandinDevice* device) {
    if (!device) return NO_DEVICE;
    std::lock_guard guard(g_lock);
    Device added;
    added.script = *device;
    g_devices.push_back(std::move(added));
    return static_cast<int32_t>(g_devices.size() - 1);
}

STANDIN_TEST_EXPORT void ISISAPI StiStandinClearDevices() {
    std::lock_guard guard(g_lock);
    g_devices.clear();
    g_launchDevice.clear();
    g_launched = false;
}

STANDIN_TEST_EXPORT void ISISAPI StiStandinSetReadData(int32_t device, const uint8_t* data, int32_t length) {
    std::lock_guard guard(g_lock);
    if (device < 0 || static_cast<size_t>(device) >= g_devices.size() || length < 0) return;
    g_devices[static_cast<size_t>(device)].readData.assign(data, data + (data ? length : 0));
}

STANDIN_TEST_EXPORT void ISISAPI StiStandinQueueStatus(int32_t device, uint32_t status) {
    std::lock_guard guard(g_lock);
    if (device < 0 || static_cast<size_t>(device) >= g_devices.size()) return;
    g_devices[static_cast<size_t>(device)].statuses.push_back(status);
}

STANDIN_TEST_EXPORT void ISISAPI StiStandinSetLaunchDevice(const wchar_t* internalName) {
    std::lock_guard guard(g_lock);
    g_launched = internalName != nullptr;
    g_launchDevice = internalName ? internalName : L"";
}

STANDIN_TEST_EXPORT int32_t ISISAPI StiStandinWrittenData(int32_t device, uint8_t* buffer, int32_t capacity) {
    std::lock_guard guard(g_lock);
    if (device < 0 || static_cast<size_t>(device) >= g_devices.size()) return -1;
    const std::vector<uint8_t>& written = g_devices[static_cast<size_t>(device)].written;
    const size_t count = std::min(written.size(), static_cast<size_t>(std::max(capacity, 0)));
    if (buffer && count) std::memcpy(buffer, written.data(), count);
    return static_cast<int32_t>(written.size());
}

}  // extern "C"
