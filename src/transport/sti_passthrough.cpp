#include "transport/sti_passthrough.h"

#include <cstring>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "transport/transport_status.h"

namespace {

constexpr uint8_t DEFAULT_SENSE_LENGTH = 14;

}  // namespace

int32_t SDKSTIPassthroughC::Exec(const uint8_t* cdb, void* data, int32_t length, uint32_t flags) {
    if (m_bAspiDeviceOpen) return SDKScsiC::Exec(cdb, 0, data, length, flags);
    return ExecCommand(cdb, 0, data, length, flags);
}

int32_t SDKSTIPassthroughC::ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                        uint32_t flags) {
    if (m_bAspiDeviceOpen) return SDKScsiC::Exec(cdb, cdbLength, data, length, flags);
    Lock();
    try {
        // Only the simulated device answers here: it reads zeros and takes what it is sent.
        if (!m_bSimulatedDevice) Raise(PIX_ERR_NODEV);
        if ((flags & CommandDirection::Mask) == CommandDirection::In && data && length > 0) {
            std::memset(data, 0, static_cast<size_t>(length));
        }
    } catch (IsisError) {
        // The command's error is the one the caller hears about, not one of the unlock.
        try {
            Unlock();
        } catch (IsisError) {
        }
        throw;
    }
    Unlock();
    return 0;
}

void SDKSTIPassthroughC::Initialize(uint32_t flags) {
    SetSenseLength(DEFAULT_SENSE_LENGTH);
    SDKScsiC::Initialize(flags);
}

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
    // No still-image service lists the device this name ends with.
    Raise(PIX_ERR_NODEV);
}

int32_t SDKSTIPassthroughC::SetTimeout(int32_t milliseconds) {
    // Still-image requests carry no time-out of their own; the SCSI level's bounds its commands.
    SDKScsiC::SetTimeout(milliseconds);
    return milliseconds;
}

void SDKSTIPassthroughC::IterateBegin() {
    m_bFirstEnumerationCall = true;
    // While the scanner choice lists devices, the enumeration must not change which device the
    // driver has.
    if (!m_pOwner || !m_pOwner->IsListingDevices()) m_bSimulatedDevice = true;
    m_bAspiWalkStarted = false;
    m_bAspiWalkEnded = false;
}

bool SDKSTIPassthroughC::IterateNext(std::string& name, std::string& description) {
    if (m_bFirstEnumerationCall) {
        m_bFirstEnumerationCall = false;
        if (IsSimulatedDeviceRequested()) {
            name = DeviceName::None;
            description = DeviceName::SimulatedDescription;
            return true;
        }
    }
    // No still-image device of the model was found (none is listed): the SCSI level lists its
    // own, once.
    if (!m_bAspiWalkStarted) {
        SDKScsiC::IterateBegin();
        m_bAspiWalkStarted = true;
    }
    description.clear();
    if (!m_bAspiWalkEnded) {
        if (SDKScsiC::IterateNext(name, description)) return true;
        m_bAspiWalkEnded = true;
    }
    return false;
}

bool SDKSTIPassthroughC::Match(const char* pattern, const char* mask, int32_t length) {
    if (m_bSimulatedDevice) return true;
    return SDKScsiC::Match(pattern, mask, length);
}

int32_t SDKSTIPassthroughC::Read(void* /*buffer*/, int32_t /*length*/) { return 0; }

void SDKSTIPassthroughC::Write(const void* /*buffer*/, int32_t /*length*/) {}

void SDKSTIPassthroughC::CheckError(int32_t code, int32_t request) {
    if (m_bAspiDeviceOpen) return SDKScsiC::CheckError(code, request);
    if (code != 0) Raise(code);
    const uint32_t* status = PointerOf<const uint32_t>(request);
    if (!status) return;
    if (const IsisError error = StiStatusError(*status)) Raise(error);
}
