#pragma once
// The still-image level of the transport chain: devices named "STI - " and four characters,
// with SCSI command blocks passed through the still-image device, and the simulated device
// "None". Every other name, and every command for a device opened by that name, goes to the
// SCSI level below.
//
// This build drives no still-image service: an "STI - " name is refused with PIX_ERR_NODEV, the
// level lists no device of its own before it hands the walk to the SCSI level, and with no
// still-image device ever open, locking, closing and the bus rescan are the device interface's.

#include <cstdint>
#include <string>

#include "transport/scsi.h"

class SDKSTIPassthroughC : public virtual SDKScsiC {
public:
    SDKSTIPassthroughC() = default;
    ~SDKSTIPassthroughC() override = default;

    // Runs one command block on the open device: an ASPI device's through the SCSI level, any
    // other's through ExecCommand.
    virtual int32_t Exec(const uint8_t* cdb, void* data, int32_t length, uint32_t flags);
    // Runs one command block under the device lock; the simulated device reads zeros.
    virtual int32_t ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                uint32_t flags);

    void Initialize(uint32_t flags) override;
    void Open(const char* deviceName) override;
    // Answers the new command time-out.
    int32_t SetTimeout(int32_t milliseconds) override;
    void IterateBegin() override;
    bool IterateNext(std::string& name, std::string& description) override;
    bool Match(const char* pattern, const char* mask, int32_t length) override;
    // Data moves only through command blocks: Read reads nothing and Write writes nothing.
    int32_t Read(void* buffer, int32_t length) override;
    void Write(const void* buffer, int32_t length) override;
    // A non-zero code is raised; otherwise an ASPI device's `request` goes to the SCSI level,
    // and any other device's is the address of a still-image status word (0 for none).
    void CheckError(int32_t code, int32_t request) override;

    // The open device was opened by the SCSI level.
    bool IsAspiDeviceOpen() const { return m_bAspiDeviceOpen; }

private:
    bool m_bFirstEnumerationCall = false;
    bool m_bAspiDeviceOpen = false;
    bool m_bAspiWalkStarted = false;
    bool m_bAspiWalkEnded = false;
};
