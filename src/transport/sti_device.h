#pragma once
// ScsiIoTypeSTI: everything that talks to STI.DLL. It loads the library, lists the still-image
// devices, creates the chosen one, locks it and hands SCSI request records to its escape call.
//
// A 32-bit driver on 64-bit Windows (WOW64) makes every still-image call on a worker thread of
// this object and sends requests in the pointer-free layout that a 64-bit still-image driver
// reads (transport/sti_request.h). Otherwise every call runs on the caller's thread and the
// escape call receives the request record itself. None of the operations raises.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/device.h"
#include "platform/kernel_handles.h"
#include "platform/still_image.h"
#include "transport/sti_request.h"

class StiWorkerThread;

// IsWow64Process, where kernel32 has it, answers true for this process.
bool RunsUnderWow64();

// The converted ANSI form of a still-image internal name, and the four characters by which the
// driver names the device ("STI - " and them); none when the name is shorter.
std::string StiAnsiName(const wchar_t* internalName);
std::optional<std::string> StiNameSuffix(const wchar_t* internalName);

class ScsiIoTypeSTI {
public:
    static constexpr uint32_t INITIAL_LOCK_TIMEOUT_MS = 5000;

    // `underWow64`: run every call on a worker thread and convert the requests. Loads STI.DLL
    // and reads the device list; a failure leaves the object without devices.
    explicit ScsiIoTypeSTI(bool underWow64);
    // Releases STI, then ends the worker.
    ~ScsiIoTypeSTI();
    ScsiIoTypeSTI(const ScsiIoTypeSTI&) = delete;
    ScsiIoTypeSTI& operator=(const ScsiIoTypeSTI&) = delete;

    // Reads the device list again; false when STI gave none.
    bool ReadDeviceList();
    // The device whose internal name is `internalName` is the one to create.
    void ChooseDevice(const wchar_t* internalName);
    // Creates the chosen device, unless it is created already; IsOpen tells whether it is.
    void CreateDevice();
    void CloseDevice();
    // Closes the device, frees the list, releases the still-image object and unloads STI.DLL.
    void Release();
    // True when the device is locked afterwards, or there is nothing to lock.
    bool LockDevice(uint32_t timeoutMs);
    void UnlockDevice();
    // The still-image driver's answer to escape code 2 is 1; asked once per created device.
    bool QueryCode2();
    // Hands one request to the device. The still-image driver writes the status block at the
    // request's status address; when the request cannot be carried, nothing is written.
    void Execute(const StiRequestRecord& request);

    // Runs `call` where this object makes its still-image calls: on the worker when there is
    // one, else at once.
    int32_t RunOnWorker(const std::function<int32_t()>& call);

    bool IsOpen() const { return m_bOpen; }
    bool IsSelected() const { return m_bSelected; }
    bool IsLocked() const { return m_bLocked; }
    bool UsesWorker() const { return m_bUseWorker; }
    // NO_THREAD without a worker.
    DWORD WorkerThreadId() const;
    // The devices in list order (only the launching device when an STI event started us).
    const std::vector<std::shared_ptr<StiDeviceNameStruct>>& Devices() const { return m_devices; }
    uint32_t StartedByEvent() const { return m_dwStartedByEvent; }
    void SetLockTimeout(uint32_t milliseconds) { m_dwLockTimeout = milliseconds; }

private:
    struct LocalCloser {
        void operator()(void* block) const {
            if (block) LocalFree(block);
        }
    };
    struct ComReleaser {
        void operator()(IUnknown* object) const {
            if (object) object->Release();
        }
    };

    // RunOnWorker of an operation without arguments or answer.
    void RunOperation(void (ScsiIoTypeSTI::*operation)());
    // The operations as they run on the thread that makes the still-image calls.
    bool InitialiseHere();
    bool ReadDeviceListHere();
    void CreateDeviceHere();
    void CloseDeviceHere();
    void ReleaseHere();
    bool LockDeviceHere(uint32_t timeoutMs);
    void UnlockDeviceHere();
    bool QueryCode2Here();
    void ExecuteHere(const StiRequestRecord& request);
    void ExecuteConverted(const StiRequestRecord& request);
    // The stand-in for a list of supported scanner names; answers 1.
    uint32_t GetSupportScanNames();
    void AddDevice(const STI_DEVICE_INFORMATIONW& information, bool logPort);

    bool m_bOpen = false;
    bool m_bSelected = false;
    bool m_bLocked = false;
    std::unique_ptr<IStillImage, ComReleaser> m_stillImage;
    std::unique_ptr<void, LocalCloser> m_deviceList;
    uint32_t m_dwStartedByEvent = 0;
    std::unique_ptr<IStiDevice, ComReleaser> m_device;
    OwnedLibrary m_library;
    StiCreateInstanceWProc m_createInstance = nullptr;
    std::string m_supportedScannerName;
    std::wstring m_currentName;
    std::vector<std::shared_ptr<StiDeviceNameStruct>> m_devices;
    bool m_bNameChanged = false;
    bool m_bQueryAnswer = false;
    bool m_bQueryAnswered = false;
    uint32_t m_dwLockTimeout = INITIAL_LOCK_TIMEOUT_MS;
    bool m_bWow64 = false;
    bool m_bUseWorker = false;
    std::unique_ptr<StiWorkerThread> m_worker;
};
