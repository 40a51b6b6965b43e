#include "transport/sti_device.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/isis.h"
#include "core/log/log.h"
#include "transport/sti_worker.h"

namespace {

constexpr const char* SUPPORTED_SCANNER_NAME = "Test Scanner";
constexpr uint32_t SUPPORT_SCAN_NAMES_ANSWER = 1;
constexpr size_t STI_NAME_SUFFIX_LENGTH = 4;
constexpr int ANSI_NAME_BUFFER = 256;
constexpr uint32_t QUERY_ANSWER_YES = 1;

// Windows NT before 5, and Windows 95 itself, have no still-image service the driver can use.
constexpr DWORD FIRST_NT_MAJOR_WITHOUT_STI = 4;
constexpr DWORD WINDOWS_95_MAJOR = 4;
constexpr DWORD WINDOWS_95_MINOR = 0;

using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE process, PBOOL wow64);

bool IsStillImagePlatform() {
    SDKPrintMask(LogMask::IO_CMD, "STI: Checking platform");
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return false;
    SDKPrintMask(LogMask::IO_CMD, "Id: %x  Major: %x  Minor: %x", static_cast<unsigned>(version.dwPlatformId),
                 static_cast<unsigned>(version.dwMajorVersion),
                 static_cast<unsigned>(version.dwMinorVersion));
    switch (version.dwPlatformId) {
        case VER_PLATFORM_WIN32_NT:
            return version.dwMajorVersion > FIRST_NT_MAJOR_WITHOUT_STI;
        case VER_PLATFORM_WIN32_WINDOWS:
            return !(version.dwMajorVersion == WINDOWS_95_MAJOR &&
                     version.dwMinorVersion == WINDOWS_95_MINOR);
        default:
            return false;
    }
}

// A wide text as the log shows it.
std::string Narrow(const wchar_t* text) {
    if (!text) return std::string();
    char buffer[ANSI_NAME_BUFFER] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    return buffer;
}

}  // namespace

bool RunsUnderWow64() {
    const HMODULE kernel = GetModuleHandleA("kernel32");
    const auto isWow64 = reinterpret_cast<IsWow64ProcessProc>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, "IsWow64Process") : nullptr));
    BOOL wow64 = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

std::string StiAnsiName(const wchar_t* internalName) { return Narrow(internalName); }

std::optional<std::string> StiNameSuffix(const wchar_t* internalName) {
    const std::string name = StiAnsiName(internalName);
    if (name.size() < STI_NAME_SUFFIX_LENGTH) return std::nullopt;
    return name.substr(name.size() - STI_NAME_SUFFIX_LENGTH);
}

ScsiIoTypeSTI::ScsiIoTypeSTI(bool underWow64) : m_bWow64(underWow64), m_bUseWorker(underWow64) {
    if (m_bUseWorker) m_worker = std::make_unique<StiWorkerThread>();
    RunOnWorker([this] { return InitialiseHere() ? 1 : 0; });
}

ScsiIoTypeSTI::~ScsiIoTypeSTI() {
    Release();
    m_worker.reset();
}

int32_t ScsiIoTypeSTI::RunOnWorker(const std::function<int32_t()>& call) {
    if (m_worker) return m_worker->Run(call);
    return call();
}

void ScsiIoTypeSTI::RunOperation(void (ScsiIoTypeSTI::*operation)()) {
    RunOnWorker([this, operation] {
        (this->*operation)();
        return 0;
    });
}

DWORD ScsiIoTypeSTI::WorkerThreadId() const {
    return m_worker ? m_worker->ThreadId() : StiWorkerThread::NO_THREAD;
}

bool ScsiIoTypeSTI::ReadDeviceList() {
    return RunOnWorker([this] { return ReadDeviceListHere() ? 1 : 0; }) != 0;
}

void ScsiIoTypeSTI::ChooseDevice(const wchar_t* internalName) {
    RunOnWorker([this, internalName] {
        const std::wstring name = internalName ? internalName : L"";
        if (name != m_currentName) m_bNameChanged = true;
        m_currentName = name;
        m_bSelected = true;
        return 0;
    });
}

void ScsiIoTypeSTI::CreateDevice() { RunOperation(&ScsiIoTypeSTI::CreateDeviceHere); }

void ScsiIoTypeSTI::CloseDevice() { RunOperation(&ScsiIoTypeSTI::CloseDeviceHere); }

void ScsiIoTypeSTI::Release() { RunOperation(&ScsiIoTypeSTI::ReleaseHere); }

bool ScsiIoTypeSTI::LockDevice(uint32_t timeoutMs) {
    return RunOnWorker([this, timeoutMs] { return LockDeviceHere(timeoutMs) ? 1 : 0; }) != 0;
}

void ScsiIoTypeSTI::UnlockDevice() { RunOperation(&ScsiIoTypeSTI::UnlockDeviceHere); }

bool ScsiIoTypeSTI::QueryCode2() {
    return RunOnWorker([this] { return QueryCode2Here() ? 1 : 0; }) != 0;
}

void ScsiIoTypeSTI::Execute(const StiRequestRecord& request) {
    RunOnWorker([this, &request] {
        ExecuteHere(request);
        return 0;
    });
}

// The operations on the still-image thread ----------------------------------------------

bool ScsiIoTypeSTI::InitialiseHere() {
    ReleaseHere();
    m_bOpen = m_bSelected = m_bLocked = false;
    m_dwStartedByEvent = 0;
    m_currentName.clear();
    m_bNameChanged = m_bQueryAnswer = m_bQueryAnswered = false;
    m_dwLockTimeout = INITIAL_LOCK_TIMEOUT_MS;
    if (!IsStillImagePlatform()) return false;

    SDKPrintMask(LogMask::IO_CMD, "STI: Load STI");
    m_library.reset(LoadLibraryA(STI_LIBRARY));
    if (!m_library) return false;
    m_createInstance = reinterpret_cast<StiCreateInstanceWProc>(
        reinterpret_cast<void*>(GetProcAddress(m_library.get(), STI_CREATE_INSTANCE)));
    if (!m_createInstance) {
        m_library.reset();
        return false;
    }
    SDKPrintMask(LogMask::IO_CMD, "STI: CreateInstance");
    IStillImageW* stillImage = nullptr;
    const HRESULT result =
        m_createInstance(GetModuleHandleA(nullptr), STI_INTERFACE_VERSION, &stillImage, nullptr);
    if (FAILED(result) || !stillImage) return false;
    m_stillImage.reset(stillImage);
    return ReadDeviceListHere();
}

bool ScsiIoTypeSTI::ReadDeviceListHere() {
    SDKPrintMask(LogMask::IO_CMD, "STI: GetDeviceList");
    m_devices.clear();
    m_deviceList.reset();
    if (!m_stillImage) return false;
    DWORD count = 0;
    void* buffer = nullptr;
    if (FAILED(m_stillImage->GetDeviceList(STI_DEVICE_TYPE_ALL, STI_DEVICE_LIST_ALL, &count, &buffer))) {
        SDKPrintMask(LogMask::IO_CMD, "STI: GetDeviceList FAILED!!!");
        return false;
    }
    m_deviceList.reset(buffer);
    if (!buffer) count = 0;
    SDKPrintMask(LogMask::IO_CMD, "STI: GetDeviceList says %d devices", static_cast<int>(count));
    const auto* records = static_cast<const STI_DEVICE_INFORMATIONW*>(buffer);

    const STI_DEVICE_INFORMATIONW* launchDevice = nullptr;
    wchar_t launchName[STI_LAUNCH_TEXT_LENGTH] = L"";
    wchar_t eventName[STI_LAUNCH_TEXT_LENGTH] = L"";
    DWORD eventCode = 0;
    if (SUCCEEDED(m_stillImage->GetSTILaunchInformation(launchName, &eventCode, eventName))) {
        launchName[STI_LAUNCH_TEXT_LENGTH - 1] = L'\0';
        for (DWORD i = 0; i < count; ++i) {
            if (std::wcsncmp(records[i].szDeviceInternalName, launchName, STI_INTERNAL_NAME_LENGTH) == 0) {
                SDKPrintMask(LogMask::IO_CMD, "STI: found");
                launchDevice = &records[i];
                break;
            }
        }
    }

    SDKPrintMask(LogMask::IO_CMD, "STI: before dwEnableAuto check");
    if (launchDevice) {
        SDKPrintMask(LogMask::IO_CMD, "STI: found by event!");
        m_dwStartedByEvent = 1;
        AddDevice(*launchDevice, false);
        return true;
    }
    SDKPrintMask(LogMask::IO_CMD, "STI: before GetSupportScanNames");
    m_dwStartedByEvent = GetSupportScanNames();
    SDKPrintMask(LogMask::IO_CMD, "STI: after GetSupportScanNames (%d)",
                 static_cast<int>(m_dwStartedByEvent));
    for (DWORD i = 0; i < count; ++i) {
        SDKPrintMask(LogMask::IO_CMD, "STI: Device[%d]", static_cast<int>(i));
        AddDevice(records[i], true);
    }
    return true;
}

uint32_t ScsiIoTypeSTI::GetSupportScanNames() {
    m_supportedScannerName = SUPPORTED_SCANNER_NAME;
    return SUPPORT_SCAN_NAMES_ANSWER;
}

void ScsiIoTypeSTI::AddDevice(const STI_DEVICE_INFORMATIONW& information, bool logPort) {
    auto entry = std::make_shared<StiDeviceNameStruct>();
    std::memset(entry.get(), 0, sizeof *entry);
    if (information.pszDeviceDescription) {
        // The conversion stops short of the last byte, so the name always ends.
        std::wcstombs(entry->name, information.pszDeviceDescription, sizeof entry->name - 1);
        entry->name[sizeof entry->name - 1] = '\0';
    }
    std::wcsncpy(entry->internalName, information.szDeviceInternalName, STI_INTERNAL_NAME_LENGTH - 1);
    SDKPrintMask(LogMask::IO_CMD, "STI:   Name         = %s", entry->name);
    SDKPrintMask(LogMask::IO_CMD, "STI:   InternalName = %s", Narrow(entry->internalName).c_str());
    if (logPort)
        SDKPrintMask(LogMask::IO_CMD, "STI:   PortName = %s", Narrow(information.pszPortName).c_str());
    m_devices.push_back(std::move(entry));
}

void ScsiIoTypeSTI::CreateDeviceHere() {
    m_bQueryAnswered = false;
    if (!m_stillImage || !m_library) return;
    if (m_device) {
        if (!m_bNameChanged) return;
        CloseDeviceHere();
    }
    SDKPrintMask(LogMask::IO_CMD, "STI: calling CreateDevice in open");
    if (m_currentName.empty()) return;
    std::wstring name = m_currentName;
    IStiDevice* device = nullptr;
    const HRESULT result =
        m_stillImage->CreateDevice(name.data(), STI_CREATE_STATUS_AND_DATA, &device, nullptr);
    if (FAILED(result) || !device) {
        SDKPrintMask(LogMask::IO_CMD, "STI: CreateDevice() failed. hResult==0x%08x",
                     static_cast<unsigned>(result));
        char text[ANSI_NAME_BUFFER] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(result), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
                       sizeof text, nullptr);
        SDKPrintMask(LogMask::IO_CMD, "Error means: %s", text);
        return;
    }
    m_device.reset(device);
    m_bNameChanged = false;
    m_bOpen = true;
    SDKPrintMask(LogMask::IO_CMD, "STI: done with open");
}

void ScsiIoTypeSTI::CloseDeviceHere() {
    m_device.reset();
    m_bOpen = false;
    // A lock goes with the device that held it.
    m_bLocked = false;
}

void ScsiIoTypeSTI::ReleaseHere() {
    CloseDeviceHere();
    m_devices.clear();
    m_deviceList.reset();
    m_stillImage.reset();
    m_createInstance = nullptr;
    m_library.reset();
}

bool ScsiIoTypeSTI::LockDeviceHere(uint32_t timeoutMs) {
    if (!m_stillImage || !m_library || !m_bOpen || !m_device || m_bLocked) return true;
    if (FAILED(m_device->LockDevice(timeoutMs))) {
        m_bLocked = false;
        return false;
    }
    m_bLocked = true;
    return true;
}

void ScsiIoTypeSTI::UnlockDeviceHere() {
    if (m_bLocked && m_device) m_device->UnLockDevice();
    m_bLocked = false;
}

bool ScsiIoTypeSTI::QueryCode2Here() {
    if (m_bQueryAnswered) return m_bQueryAnswer;
    if (!m_device) return false;
    uint32_t value = 0;
    DWORD actual = 0;
    try {
        if (m_bWow64) {
            m_device->Escape(StiEscape::Query, nullptr, 0, &value, sizeof value, &actual);
        } else {
            m_device->Escape(StiEscape::Query, &value, sizeof value, nullptr, 0, &actual);
        }
    } catch (...) {
        value = 0;
    }
    m_bQueryAnswer = value == QUERY_ANSWER_YES;
    m_bQueryAnswered = true;
    return m_bQueryAnswer;
}

void ScsiIoTypeSTI::ExecuteHere(const StiRequestRecord& request) {
    if (!m_bOpen || !m_device) {
        SDKPrintMask(LogMask::IOCMD_64, "64BIT Custom - NOT OPEN 523\n");
        return;
    }
    try {
        if (!m_bWow64) {
            SDKPrintMask(LogMask::IOCMD_64, "64BIT Custom - NOT 64BIT 545\n");
            StiRequestRecord record = request;
            DWORD actual = 0;
            m_device->Escape(StiEscape::Command, &record, sizeof record, nullptr, 0, &actual);
            return;
        }
        ExecuteConverted(request);
    } catch (...) {
        SDKPrintMask(LogMask::IOCMD_64, "64BIT Custom - 555\n");
    }
}

void ScsiIoTypeSTI::ExecuteConverted(const StiRequestRecord& request) {
    StiWow64Header header{};
    header.direction = request.direction;
    std::memcpy(header.cdb, request.cdb, sizeof header.cdb);
    header.cdbLength = request.cdbLength;
    header.timeout = request.timeout;
    header.dataLength = request.dataLength;
    auto* status = PointerOf<StiCommandStatus>(static_cast<int32_t>(request.statusAddress));
    auto* data = PointerOf<uint8_t>(static_cast<int32_t>(request.dataAddress));
    const size_t dataLength = request.dataLength;

    std::vector<uint8_t> input(sizeof header);
    std::vector<uint8_t> output;
    if (request.direction == StiDirection::In) {
        input.resize(sizeof header + STI_WOW64_IN_PADDING, 0);
        output.resize(sizeof(StiCommandStatus) + dataLength);
    } else {
        if (dataLength != 0 && data) input.insert(input.end(), data, data + dataLength);
        input.resize(sizeof header + dataLength, 0);
        output.resize(STI_WOW64_STATUS_ANSWER);
    }
    std::memcpy(input.data(), &header, sizeof header);
    DWORD actual = 0;
    m_device->Escape(StiEscape::Command, input.data(), static_cast<DWORD>(input.size()), output.data(),
                     static_cast<DWORD>(output.size()), &actual);
    // A short answer carries no status: the request counts as not completed.
    if (actual != output.size()) return;
    if (status) std::memcpy(status, output.data(), sizeof *status);
    if (request.direction == StiDirection::In && data && dataLength != 0) {
        std::memcpy(data, output.data() + sizeof(StiCommandStatus), dataLength);
    }
}
