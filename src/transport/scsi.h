#pragma once
// The SCSI level of the transport chain: devices named "SCSI ..." on the ASPI layer, and the
// simulated device "None". It is the lowest level: every name the levels above do not know
// arrives here, and a name that is neither "None" nor a SCSI name is refused.
//
// This build drives no ASPI layer. A SCSI name is parsed and then refused with PIX_ERR_NODEV,
// the level lists no device of its own, and Match answers only for the simulated device.

#include <cstdint>
#include <string>

#include "core/device.h"
#include "core/device_names.h"

// The user holds Shift and Control while devices are listed: the transports then offer the
// simulated device first, so that the driver can be configured without a scanner.
bool IsSimulatedDeviceRequested();

class SDKScsiC : public virtual SDKDevC {
public:
    SDKScsiC() = default;
    ~SDKScsiC() override = default;

    void Initialize(uint32_t flags) override;
    void Open(const char* deviceName) override;
    // Answers the previous command time-out.
    int32_t SetTimeout(int32_t milliseconds) override;
    void IterateBegin() override;
    bool IterateNext(std::string& name, std::string& description) override;
    bool Match(const char* pattern, const char* mask, int32_t length) override;
    int32_t Read(void* buffer, int32_t length) override;
    void Write(const void* buffer, int32_t length) override;
    // A non-zero code is raised; otherwise `request` (an AspiExecRequest, 0 for none) is judged.
    void CheckError(int32_t code, int32_t request) override;
    void StoreId() override;
    void RestoreId() override;

    // Runs one command block on the selected device (flags: CommandDirection); `cdbLength` 0
    // takes the length from the command's group. The simulated device reads zeros.
    int32_t Exec(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length, uint32_t flags);

    const ScsiAddress& Address() const { return m_address; }
    int32_t CommandTimeout() const { return static_cast<int32_t>(m_dwTimeout); }
    // The sense bytes asked for with every command.
    uint8_t SenseLength() const { return m_ucSenseLength; }
    void SetSenseLength(uint8_t length) { m_ucSenseLength = length; }

private:
    uint32_t m_dwTimeout = 0;
    uint8_t m_ucSenseLength = 0;
    bool m_bFirstEnumerationCall = false;
    ScsiAddress m_address;
    uint32_t m_dwStoredAddress = 0;
};
