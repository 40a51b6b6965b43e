#include "transport/scsi.h"

#include <windows.h>

#include <cstring>

#include "core/isis.h"
#include "core/log/log.h"
#include "transport/transport_status.h"

namespace {

constexpr uint32_t INITIAL_TIMEOUT_MS = 5000;
constexpr uint8_t DEFAULT_SENSE_LENGTH = 14;
constexpr SHORT KEY_DOWN = static_cast<SHORT>(0x8000);

// The stored address packs adapter, target and LUN into one word.
constexpr uint32_t ADAPTER_SHIFT = 16;
constexpr uint32_t TARGET_SHIFT = 8;
constexpr uint32_t BYTE_MASK = 0xFF;

}  // namespace

bool IsSimulatedDeviceRequested() {
    return (GetAsyncKeyState(VK_SHIFT) & KEY_DOWN) != 0 && (GetAsyncKeyState(VK_CONTROL) & KEY_DOWN) != 0;
}

void SDKScsiC::Initialize(uint32_t /*flags*/) {
    SDKScsiC::SetTimeout(INITIAL_TIMEOUT_MS);
    m_ucSenseLength = DEFAULT_SENSE_LENGTH;
}

void SDKScsiC::Open(const char* deviceName) {
    const char* name = deviceName ? deviceName : "";
    SDKPrintMask(LogMask::IO_CMD, "KVD: Open got [%s]", name);
    if (IsSimulatedDeviceName(name)) {
        m_bSimulatedDevice = true;
        return;
    }
    m_bSimulatedDevice = false;
    m_address = ScsiAddress{};
    SDKPrintMask(LogMask::IO_CMD, "KVD: setting m_ucLun to zero");
    const std::optional<ScsiAddress> address = ParseScsiDeviceName(name);
    if (!address) Raise(PIX_ERR_PARAM);
    m_address = *address;
    if (m_address.lun != 0) SDKPrintMask(LogMask::IO_CMD, "KVD: got m_ucLun of %d", m_address.lun);
    // The name is sound, but no ASPI layer can reach the device it names.
    Raise(PIX_ERR_NODEV);
}

int32_t SDKScsiC::SetTimeout(int32_t milliseconds) {
    const uint32_t previous = m_dwTimeout;
    m_dwTimeout = static_cast<uint32_t>(milliseconds);
    return static_cast<int32_t>(previous);
}

void SDKScsiC::IterateBegin() {
    StoreId();
    m_bFirstEnumerationCall = true;
    m_bSimulatedDevice = true;
}

bool SDKScsiC::IterateNext(std::string& name, std::string& description) {
    if (m_bFirstEnumerationCall) {
        m_bFirstEnumerationCall = false;
        if (IsSimulatedDeviceRequested()) {
            SDKPrintMask(LogMask::IO_CMD, "KVD: IterateNext returns true here");
            name = DeviceName::None;
            description = DeviceName::SimulatedDescription;
            return true;
        }
    }
    // Past the simulated entry: whatever the walk gives now is a real device.
    m_bSimulatedDevice = false;
    RestoreId();
    return false;
}

bool SDKScsiC::Match(const char* /*pattern*/, const char* /*mask*/, int32_t /*length*/) {
    SDKPrintMask(LogMask::IO_CMD, "KVD: Match called");
    // Only the simulated device answers; no INQUIRY data can be read without ASPI.
    return m_bSimulatedDevice;
}

int32_t SDKScsiC::Read(void* buffer, int32_t length) {
    Exec(nullptr, 0, buffer, length, CommandDirection::In);
    return length;
}

void SDKScsiC::Write(const void* buffer, int32_t length) {
    Exec(nullptr, 0, const_cast<void*>(buffer), length, CommandDirection::Out);
}

void SDKScsiC::CheckError(int32_t code, int32_t request) {
    if (code != 0) Raise(code);
    const AspiExecRequest* block = PointerOf<const AspiExecRequest>(request);
    if (!block) return;
    if (const IsisError error = AspiRequestError(*block)) Raise(error);
}

void SDKScsiC::StoreId() {
    m_dwStoredAddress = (static_cast<uint32_t>(m_address.adapter) << ADAPTER_SHIFT) |
                        (static_cast<uint32_t>(m_address.target) << TARGET_SHIFT) | m_address.lun;
    SDKPrintMask(LogMask::IO_CMD, "Storing SCSI ID %d-%d.%d (0x%06x)", m_address.adapter, m_address.target,
                 m_address.lun, static_cast<unsigned>(m_dwStoredAddress));
}

void SDKScsiC::RestoreId() {
    m_address.adapter = static_cast<uint8_t>((m_dwStoredAddress >> ADAPTER_SHIFT) & BYTE_MASK);
    m_address.target = static_cast<uint8_t>((m_dwStoredAddress >> TARGET_SHIFT) & BYTE_MASK);
    m_address.lun = static_cast<uint8_t>(m_dwStoredAddress & BYTE_MASK);
    SDKPrintMask(LogMask::IO_CMD, "Restoring SCSI ID to %d-%d.%d", m_address.adapter, m_address.target,
                 m_address.lun);
}

int32_t SDKScsiC::Exec(const uint8_t* /*cdb*/, int32_t /*cdbLength*/, void* data, int32_t length,
                       uint32_t flags) {
    if (m_bSimulatedDevice) {
        if ((flags & CommandDirection::Mask) == CommandDirection::In && data && length > 0) {
            std::memset(data, 0, static_cast<size_t>(length));
        }
        return 0;
    }
    // No command reaches a device without the ASPI layer; claiming it ran would be a lie.
    Raise(PIX_ERR_NODEV);
}
