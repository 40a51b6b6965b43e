#include "transport/sti_passthrough.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "transport/sti_device.h"
#include "transport/transport_status.h"

namespace {

constexpr uint8_t DEFAULT_SENSE_LENGTH = 14;
constexpr int32_t PROBE_INQUIRY_LENGTH = 36;
constexpr size_t SENSE_LENGTH_BYTES = 2;
constexpr uint32_t SENSE_FETCHED = 4;  // the status of a failed command once its sense is read
// Inquiry fills the buffer with this before reading, so that untouched bytes can be told.
constexpr uint8_t UNREAD_INQUIRY_BYTE = 0xFF;

// A request for sense data is itself a command; while one runs, a failure of it must not ask
// for sense again. One flag serves every driver instance of the process.
std::atomic<bool> g_senseRequestRunning{false};

uint32_t StiDirectionOf(uint32_t flags) {
    if (flags & CommandDirection::In) return StiDirection::In;
    if (flags & CommandDirection::Out) return StiDirection::Out;
    return StiDirection::None;
}

}  // namespace

SDKSTIPassthroughC::SDKSTIPassthroughC() = default;

SDKSTIPassthroughC::~SDKSTIPassthroughC() = default;

// Set-up ----------------------------------------------------------------------------------

void SDKSTIPassthroughC::Initialize(uint32_t flags) {
    {
        ScopedValue<bool> terminating(m_bTerminating, true);
        Terminate();
    }
    m_dwInitFlags = flags;
    SetSenseLength(DEFAULT_SENSE_LENGTH);
    // The SCSI level terminates before it loads ASPI; the still-image object must survive that.
    ScopedValue<bool> initialising(m_bInitialisingAspi, true);
    try {
        SDKScsiC::Initialize(flags);
    } catch (IsisError) {
        // Without ASPI the still-image devices still work.
    }
}

void SDKSTIPassthroughC::Terminate() {
    if (!m_bInitialisingAspi) m_pSti.reset();
    if (m_bTerminating) return;
    try {
        SDKScsiC::Terminate();
    } catch (IsisError) {
    }
}

void SDKSTIPassthroughC::RescanBus() { SDKScsiC::RescanBus(); }

void SDKSTIPassthroughC::MakeStillImageObject() {
    if (m_pSti) return;
    m_pSti = std::make_unique<ScsiIoTypeSTI>(RunsUnderWow64());
    m_pSti->SetLockTimeout(m_dwLockTimeout);
}

int32_t SDKSTIPassthroughC::SetTimeout(int32_t milliseconds) {
    // Still-image requests carry a time-out of their own; the SCSI level's bounds its commands.
    // The SCSI level answers the time-out it replaces, while this level answers the one it was
    // given: set twice, the SCSI level's answer is the new time-out, and the chain answers that.
    SDKScsiC::SetTimeout(milliseconds);
    return SDKScsiC::SetTimeout(milliseconds);
}

// Opening ---------------------------------------------------------------------------------

void SDKSTIPassthroughC::Open(const char* deviceName) {
    const char* name = deviceName ? deviceName : "";
    SDKPrintMask(LogMask::IO_CMD, "KVD: Open got [%s]", name);
    if (IsSimulatedDeviceName(name)) {
        m_bSimulatedDevice = true;
        return;
    }
    m_bSimulatedDevice = false;
    if (!IsStiDeviceName(name)) {
        m_bAspiDeviceOpen = true;
        SDKScsiC::Open(name);
        return;
    }
    m_bAspiDeviceOpen = false;
    MakeStillImageObject();
    const char* wanted = name + std::strlen(DeviceNameScheme::StiPrefix);
    bool chosen = false;
    for (const std::shared_ptr<StiDeviceNameStruct>& device : m_pSti->Devices()) {
        if (!MatchDeviceName(*device)) continue;
        const std::optional<std::string> suffix = StiNameSuffix(device->internalName);
        if (!suffix || lstrcmpiA(suffix->c_str(), wanted) != 0) continue;
        m_pSti->ChooseDevice(device->internalName);
        chosen = true;
        break;
    }
    if (!chosen) Raise(PIX_ERR_PARAM);
    m_pSti->CreateDevice();
    if (!m_pSti->IsOpen()) Raise(PIX_ERR_BUSY);
}

void SDKSTIPassthroughC::Close() {
    if (m_bAspiDeviceOpen) SDKScsiC::Close();
}

bool SDKSTIPassthroughC::Match(const char* pattern, const char* mask, int32_t length) {
    if (m_bSimulatedDevice) return true;
    MakeStillImageObject();
    // The driver class accepted the still-image device when it was chosen.
    if (m_pSti->IsSelected()) return true;
    return SDKScsiC::Match(pattern, mask, length);
}

// Enumeration -----------------------------------------------------------------------------

void SDKSTIPassthroughC::IterateBegin() {
    m_bFirstEnumerationCall = true;
    // While the scanner choice lists devices, the enumeration must not change which device the
    // driver has.
    if (!m_pOwner || !m_pOwner->IsListingDevices()) m_bSimulatedDevice = true;
    m_bDeviceAccepted = false;
    MakeStillImageObject();
    m_pSti->ReadDeviceList();
    m_lDeviceCount = static_cast<int32_t>(m_pSti->Devices().size());
    m_lCursor = 0;
    m_bAspiWalkStarted = false;
    m_bAspiWalkEnded = false;
}

bool SDKSTIPassthroughC::IterateNext(std::string& name, std::string& description) {
    if (m_bFirstEnumerationCall) {
        m_bFirstEnumerationCall = false;
        if (IsSimulatedDeviceRequested()) {
            name = DeviceNameScheme::None;
            description = DeviceNameScheme::SimulatedDescription;
            return true;
        }
    }
    MakeStillImageObject();
    const bool listing = m_pOwner && m_pOwner->IsListingDevices();
    while (m_lCursor < m_lDeviceCount && static_cast<size_t>(m_lCursor) < m_pSti->Devices().size()) {
        const std::shared_ptr<StiDeviceNameStruct> device = m_pSti->Devices()[static_cast<size_t>(m_lCursor)];
        if (!MatchDeviceName(*device)) {
            ++m_lCursor;
            continue;
        }
        m_pSti->ChooseDevice(device->internalName);
        const std::string deviceName =
            std::string(DeviceNameScheme::StiPrefix) + StiNameSuffix(device->internalName).value_or(std::string());
        if (!listing && !PassesEnumerationTest(deviceName)) {
            ++m_lCursor;
            continue;
        }
        name = deviceName;
        m_bDeviceAccepted = true;
        ++m_lCursor;
        return true;
    }

    // A still-image device of the model hides the SCSI devices: they are the same scanners.
    if (!m_bAspiWalkStarted && !m_bDeviceAccepted && !m_pSti->IsSelected()) {
        SDKScsiC::IterateBegin();
        m_bAspiWalkStarted = true;
        m_bFirstEnumerationCall = false;
    }
    description.clear();
    if (m_bAspiWalkStarted && !m_bDeviceAccepted && !m_pSti->IsSelected() && !m_bAspiWalkEnded) {
        if (SDKScsiC::IterateNext(name, description)) return true;
        m_bAspiWalkEnded = true;
    }
    return false;
}

bool SDKSTIPassthroughC::PassesEnumerationTest(const std::string& name) {
    try {
        Open(name.c_str());
        Lock();
        try {
            if (!m_pSti || !m_pSti->QueryCode2()) Inquiry(PROBE_INQUIRY_LENGTH);
        } catch (IsisError) {
            UnlockAfterError();
            throw;
        }
        Unlock();
        Close();
    } catch (IsisError code) {
        SDKPrintMask(LogMask::IO_CMD, "STI: %s failed its test (%d)", name.c_str(), static_cast<int>(code));
        return false;
    }
    return true;
}

// Data ------------------------------------------------------------------------------------

int32_t SDKSTIPassthroughC::Read(void* /*buffer*/, int32_t /*length*/) { return 0; }

void SDKSTIPassthroughC::Write(const void* /*buffer*/, int32_t /*length*/) {}

bool SDKSTIPassthroughC::AllocAspiBuffer(uint32_t bytes) {
    return m_bAspiDeviceOpen && SDKScsiC::AllocAspiBuffer(bytes);
}

int32_t SDKSTIPassthroughC::Exec(const uint8_t* cdb, void* data, int32_t length, uint32_t flags) {
    if (m_bAspiDeviceOpen) return SDKScsiC::Exec(cdb, 0, data, length, flags);
    return ExecCommand(cdb, 0, data, length, flags);
}

int32_t SDKSTIPassthroughC::ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                        uint32_t flags) {
    if (m_bAspiDeviceOpen) return SDKScsiC::Exec(cdb, cdbLength, data, length, flags);
    // A refused lock leaves nothing to give back.
    Lock();
    try {
        if (m_bSimulatedDevice) {
            ReadSimulated(data, length, flags);
        } else {
            RunStillImageCommand(cdb, cdbLength, data, length, flags);
        }
    } catch (IsisError) {
        UnlockAfterError();
        throw;
    }
    Unlock();
    return 0;
}

void SDKSTIPassthroughC::RunStillImageCommand(const uint8_t* cdb, int32_t cdbLength, void* data,
                                              int32_t length, uint32_t flags) {
    // The request has room for ten command bytes: a longer block (group 5) cannot be carried.
    const uint8_t blockLength = CommandBlockLength(cdb, cdbLength, STI_CDB_BYTES);

    m_request = StiRequestRecord{};
    m_request.direction = StiDirectionOf(flags);
    std::memcpy(m_request.cdb, cdb, blockLength);
    m_request.cdbLength = blockLength;
    m_request.dataLength = static_cast<uint32_t>(length);
    m_request.dataAddress = static_cast<uint32_t>(ValueOf(data));
    m_request.statusAddress = static_cast<uint32_t>(ValueOf(&m_status));
    m_request.timeout = m_dwTimeout;
    // A request that never reaches the still-image driver must not read as the last one's
    // outcome: it stays pending.
    m_status.status = RequestStatus::Pending;
    if (m_pSti) m_pSti->Execute(m_request);
    SDKPrintMask(LogMask::IO_CMD, "Command done; status == 0x%x\n", static_cast<unsigned>(m_status.status));

    // Sense bytes belong to a command the device failed: not to one that never reached it
    // (still pending), nor to one of the still-image driver's other successes.
    const bool deviceFailed =
        m_status.status != RequestStatus::Pending && StiStatusError(m_status.status) != 0;
    if (deviceFailed && !g_senseRequestRunning.exchange(true)) {
        ScopeExit done([] { g_senseRequestRunning = false; });
        FetchSense();
        m_status.status = SENSE_FETCHED;
    }
    CheckError(0, CommandStatusRequest());
}

void SDKSTIPassthroughC::FetchSense() {
    SenseCDB sense;
    const uint8_t length = std::min<uint8_t>(SenseLength(), STI_SENSE_BYTES);
    sense.SetByte(SenseCDB::Length, length);
    ExecRead(sense, m_status.sense, length);
}

int32_t SDKSTIPassthroughC::ExecRead(const SDKCmdC& record, void* data, int32_t length) {
    // Through the interface: a network connection carries the command, and an ASPI device's
    // goes to the SCSI level.
    return LoggedRead(record, data, length, [&] {
        return ExecCommand(record.GetBuffer().data(), static_cast<int32_t>(record.GetSize()), data, length,
                           CommandDirection::In);
    });
}

void SDKSTIPassthroughC::Inquiry(int32_t length) {
    m_lInquiryLength = 0;
    SDKPrintMask(LogMask::IO_CMD, "About to run Inquiry on Device %d Target %d", Address().adapter,
                 Address().target);
    // The buffer holds what one allocation length (a byte) can ask for, no more.
    if (length < 0 || length > MAX_INQUIRY_LENGTH) Raise(PIX_ERR_PARAM);
    std::memset(m_inquiryBuffer, UNREAD_INQUIRY_BYTE, m_inquiryData.GetSize());
    m_inquiryCdb.SetByte(InquiryCDB::ucAllocationLength, static_cast<uint32_t>(length));
    ExecRead(m_inquiryCdb, m_inquiryBuffer, length);
    m_lInquiryLength = length;
}

void SDKSTIPassthroughC::SetSenseLength(uint8_t length) {
    SDKScsiC::SetSenseLength(length);
    if (m_bAspiDeviceOpen || !m_pSti || length == DEFAULT_SENSE_LENGTH) return;
    Lock();
    try {
        m_request = StiRequestRecord{};
        m_request.direction = StiDirection::SetSenseLength;
        const uint16_t senseLength = length;
        std::memcpy(m_request.cdb, &senseLength, SENSE_LENGTH_BYTES);
        m_request.cdbLength = SENSE_LENGTH_BYTES;
        m_request.statusAddress = static_cast<uint32_t>(ValueOf(&m_status));
        m_request.timeout = m_dwTimeout;
        m_status.status = RequestStatus::Pending;
        m_pSti->Execute(m_request);
    } catch (IsisError) {
        UnlockAfterError();
        throw;
    }
    Unlock();
}

// Errors and the lock ---------------------------------------------------------------------

void SDKSTIPassthroughC::CheckError(int32_t code, int32_t request) {
    if (m_bAspiDeviceOpen) return SDKScsiC::CheckError(code, request);
    if (code != 0) Raise(code);
    const uint32_t* status = PointerOf<const uint32_t>(request);
    if (!status) return;
    if (const IsisError error = StiStatusError(*status)) Raise(error);
}

void SDKSTIPassthroughC::DoLock() {
    if (m_bAspiDeviceOpen || !m_pSti) return;
    if (!m_pSti->LockDevice(m_dwLockTimeout)) {
        SDKPrintMask(LogMask::IO_CMD, "Lock failed!  Returning error.\n");
        Raise(STI_LOCK_REFUSED);
    }
    SDKPrintMask(LogMask::IO_CMD, "Lock succeeded!\n");
}

void SDKSTIPassthroughC::DoUnlock() {
    if (m_bAspiDeviceOpen || !m_pSti) return;
    m_pSti->UnlockDevice();
    SDKPrintMask(LogMask::IO_CMD, "Unlock succeeded!\n");
}

void SDKSTIPassthroughC::UnlockAfterError() {
    try {
        Unlock();
    } catch (IsisError) {
    }
}

IsisError SDKSTIPassthroughC::LastCommandError() const {
    // The simulated device runs nothing, so its commands leave no status that could fail.
    if (m_bSimulatedDevice) return 0;
    if (m_bAspiDeviceOpen) return LastRequestError();
    return StiStatusError(m_status.status);
}

void SDKSTIPassthroughC::StoreCommandStatus(uint32_t status) {
    m_status.status = status;
    m_bAspiDeviceOpen = false;
}

int32_t SDKSTIPassthroughC::CommandStatusRequest() const { return ValueOf(&m_status); }
