#pragma once
// STI.DLL, the Windows still-image library: the entry point the driver resolves by name, the
// two COM interfaces it calls through, and the device record of the device list. The tables
// follow the system's slot order; the driver calls only some slots, but every slot before the
// last one it calls must be in its place.

#include <windows.h>
// The build leaves COM out of windows.h.
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

constexpr const char* STI_LIBRARY = "STI.DLL";
constexpr const char* STI_CREATE_INSTANCE = "StiCreateInstanceW";

// The interface version the driver asks for.
constexpr DWORD STI_INTERFACE_VERSION = 2;
// Device list: every type of device, attached or not.
constexpr DWORD STI_DEVICE_TYPE_ALL = 0;
constexpr DWORD STI_DEVICE_LIST_ALL = 0;
// CreateDevice: the device is opened for status and data.
constexpr DWORD STI_CREATE_STATUS_AND_DATA = 3;

// The longest internal device name, in characters with the terminating zero.
constexpr size_t STI_INTERNAL_NAME_LENGTH = 128;
// GetSTILaunchInformation writes the device name and the event name into buffers of this many
// characters.
constexpr size_t STI_LAUNCH_TEXT_LENGTH = 128;

// One device of the list that GetDeviceList allocates; the texts lie in the same allocation.
struct STI_DEVICE_INFORMATIONW {
    DWORD dwSize;
    DWORD DeviceType;
    WCHAR szDeviceInternalName[STI_INTERNAL_NAME_LENGTH];
    DWORD DeviceCapabilities;
    DWORD dwHardwareConfiguration;
    LPWSTR pszVendorDescription;
    LPWSTR pszDeviceDescription;
    LPWSTR pszPortName;
    LPWSTR pszPropProvider;
    LPWSTR pszLocalName;
};
static_assert(sizeof(STI_DEVICE_INFORMATIONW) == 292);
static_assert(offsetof(STI_DEVICE_INFORMATIONW, szDeviceInternalName) == 8);
static_assert(offsetof(STI_DEVICE_INFORMATIONW, pszDeviceDescription) == 276);
static_assert(offsetof(STI_DEVICE_INFORMATIONW, pszPortName) == 280);

struct IStiDevice;

// The still-image library's root object.
struct IStillImageW : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE instance, DWORD version) = 0;
    // A buffer of `*count` device records, allocated with LocalAlloc; the caller frees it.
    virtual HRESULT STDMETHODCALLTYPE GetDeviceList(DWORD type, DWORD flags, DWORD* count,
                                                    LPVOID* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPWSTR deviceName, LPVOID* buffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(LPWSTR deviceName, DWORD mode, IStiDevice** device,
                                                   IUnknown* outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceValue(LPWSTR deviceName, LPWSTR valueName, LPDWORD type,
                                                     LPBYTE data, LPDWORD dataSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDeviceValue(LPWSTR deviceName, LPWSTR valueName, DWORD type,
                                                     LPBYTE data, DWORD dataSize) = 0;
    // The device and event that launched this process, when an event of a device did.
    virtual HRESULT STDMETHODCALLTYPE GetSTILaunchInformation(LPWSTR deviceName, DWORD* eventCode,
                                                              LPWSTR eventName) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterLaunchApplication(LPWSTR appName, LPWSTR commandLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterLaunchApplication(LPWSTR appName) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableHwNotifications(LPCWSTR deviceName, BOOL newState) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHwNotificationState(LPCWSTR deviceName, BOOL* currentState) = 0;
    virtual HRESULT STDMETHODCALLTYPE RefreshDeviceBus(LPCWSTR deviceName) = 0;
    virtual HRESULT STDMETHODCALLTYPE LaunchApplicationForDevice(LPWSTR deviceName, LPWSTR appName,
                                                                 void* notify) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetupDeviceParameters(STI_DEVICE_INFORMATIONW* information) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteToErrorLog(DWORD messageType, LPCWSTR message) = 0;
};

// The code of an escape call.
using STI_RAW_CONTROL_CODE = DWORD;

// One created still-image device.
struct IStiDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE instance, LPCWSTR deviceName, DWORD version,
                                                 DWORD mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCapabilities(void* capabilities) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStatus(void* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceReset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Diagnostic(void* buffer) = 0;
    // Hands a request to the device's still-image driver; `*actualBytes` is what it wrote into
    // the output buffer.
    virtual HRESULT STDMETHODCALLTYPE Escape(STI_RAW_CONTROL_CODE code, LPVOID in, DWORD inSize, LPVOID out,
                                             DWORD outSize, LPDWORD actualBytes) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastError(LPDWORD lastDeviceError) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockDevice(DWORD timeout) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnLockDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE RawReadData(LPVOID buffer, LPDWORD bytes, LPOVERLAPPED overlapped) = 0;
    virtual HRESULT STDMETHODCALLTYPE RawWriteData(LPVOID buffer, DWORD bytes, LPOVERLAPPED overlapped) = 0;
    virtual HRESULT STDMETHODCALLTYPE RawReadCommand(LPVOID buffer, LPDWORD bytes,
                                                     LPOVERLAPPED overlapped) = 0;
    virtual HRESULT STDMETHODCALLTYPE RawWriteCommand(LPVOID buffer, DWORD bytes,
                                                      LPOVERLAPPED overlapped) = 0;
    virtual HRESULT STDMETHODCALLTYPE Subscribe(void* subscription) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastNotificationData(void* notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnSubscribe() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLastErrorInfo(void* errorInfo) = 0;
};

// The root object is IStillImage; the driver speaks only its wide-character form.
using IStillImage = IStillImageW;

using StiCreateInstanceWProc = HRESULT(WINAPI*)(HINSTANCE instance, DWORD version, IStillImageW** stillImage,
                                                IUnknown* outer);
