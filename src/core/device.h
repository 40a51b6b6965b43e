#pragma once
// The one interface through which the driver reaches its scanner. It is a virtual base of the
// driver base and of every transport, so the driver object holds exactly one device part.
// The bodies here are what a class gets when it overrides nothing.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/critical_section.h"

class SDKDriverBaseC;

// One still-image device as the still-image transport lists it; the driver class tells its own
// model's devices by it (MatchDeviceName).
struct StiDeviceNameStruct {
    char name[128];             // the device's description, in the ANSI code page
    wchar_t internalName[128];  // the still-image internal device name
    uint32_t reserved;
};
static_assert(sizeof(StiDeviceNameStruct) == 388);

class SDKDevC {
public:
    SDKDevC() = default;
    virtual ~SDKDevC() = default;
    SDKDevC(const SDKDevC&) = delete;
    SDKDevC& operator=(const SDKDevC&) = delete;

    virtual void Initialize(uint32_t /*flags*/) {}
    virtual void Terminate() {}
    virtual void RescanBus() {}
    // Opens a device by its connection name ("None", "SCSI 3", "STI - 0007", "Network - ...").
    virtual void Open(const char* /*deviceName*/) {}
    virtual void Close() {}
    virtual int32_t SetTimeout(int32_t milliseconds) { return milliseconds; }
    virtual void IterateBegin() { m_bEnumerationDone = false; }
    // Yields "None" ("n/a") once after IterateBegin, then answers false.
    virtual bool IterateNext(std::string& name, std::string& description);
    virtual bool Match(const char* /*pattern*/, const char* /*mask*/, int32_t /*length*/) { return true; }
    virtual bool MatchDeviceName(const StiDeviceNameStruct& /*device*/) { return false; }
    // Fills `length` bytes with zeros.
    virtual int32_t Read(void* buffer, int32_t length);
    virtual void Write(const void* /*buffer*/, int32_t /*length*/) {}
    // Turns a transport status into a raised ISIS code: a negative `code` is raised.
    virtual void CheckError(int32_t code, int32_t request);
    virtual int32_t GetAspiVersion() { return 0; }
    virtual void StoreId() {}
    virtual void RestoreId() {}
    virtual int32_t NetworkRespond() { return 0; }
    virtual int32_t NetworkOpen() { return 0; }
    virtual int32_t NetworkOpenDialog(int32_t /*lParam1*/, int32_t /*lParam2*/) { return 0; }
    virtual int32_t LockControl(bool /*lock*/) { return 0; }
    // The counted lock: every call asks the transport to lock (DoLock); only the outermost
    // Unlock releases it. A Lock whose DoLock raises leaves the count as it was. An Unlock
    // without a Lock raises PIX_ERR_UNLOCK and changes nothing.
    virtual int32_t Lock();
    virtual void DoLock() {}
    virtual void DoUnlock() {}
    void Unlock();

    bool GetStateFlag() const { return m_bSimulatedDevice; }
    // Puts the simulated-device flag back after a walk over the transports that moved it.
    void RestoreStateFlag(bool simulated) { m_bSimulatedDevice = simulated; }
    int32_t LockCount() const { return m_lLockCount.load(); }
    SDKDriverBaseC* OwningDriver() const { return m_pOwner; }
    void SetOwningDriver(SDKDriverBaseC* driver) { m_pOwner = driver; }

protected:
    SDKDriverBaseC* m_pOwner = nullptr;
    bool m_bSimulatedDevice = false;  // the simulated device "None" is selected

private:
    std::atomic<int32_t> m_lLockCount{0};
    CriticalSection m_lock;
    bool m_bEnumerationDone = false;
};
