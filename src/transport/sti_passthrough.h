#pragma once
// The still-image level of the transport chain: devices named "STI - " and four characters,
// with SCSI command blocks passed through the still-image device's escape call, and the
// simulated device "None". Every other name, and every command for a device opened by that
// name, goes to the SCSI level below.
//
// The level lists the still-image devices that the driver class accepts (MatchDeviceName) and
// that answer a probe; only when none was accepted does it hand the walk to the SCSI level.
// Everything that talks to STI lives in one ScsiIoTypeSTI object, made on first use.

#include <cstdint>
#include <memory>
#include <string>

#include "transport/command_record.h"
#include "transport/scsi.h"
#include "transport/sti_request.h"

class ScsiIoTypeSTI;

class SDKSTIPassthroughC : public virtual SDKScsiC {
public:
    SDKSTIPassthroughC();
    ~SDKSTIPassthroughC() override;

    // Runs one command block on the open device: an ASPI device's through the SCSI level, any
    // other's through ExecCommand.
    virtual int32_t Exec(const uint8_t* cdb, void* data, int32_t length, uint32_t flags);
    // Runs one command block under the device lock and judges it with CheckError; `cdbLength` 0
    // takes the length from the command's group. The simulated device reads zeros. A failed
    // command's sense bytes are fetched first. A command block longer than a request carries is
    // refused with PIX_ERR_PARAM before anything is sent.
    virtual int32_t ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                uint32_t flags);

    void Initialize(uint32_t flags) override;
    void Terminate() override;
    void RescanBus() override;
    void Open(const char* deviceName) override;
    // A still-image device stays created; the next one chosen replaces it.
    void Close() override;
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
    // The still-image device's own lock, held for the outermost counted lock; a refusal raises
    // STI_LOCK_REFUSED.
    void DoLock() override;
    void DoUnlock() override;
    bool AllocAspiBuffer(uint32_t bytes) override;

    // The sense bytes asked for with every command; a still-image device is told a length
    // other than the default.
    void SetSenseLength(uint8_t length);
    // Reads `length` bytes (at most 255) of INQUIRY data into the level's buffer.
    void Inquiry(int32_t length);
    // Runs a data-in command block made of `record` through ExecCommand, with logging.
    int32_t ExecRead(const SDKCmdC& record, void* data, int32_t length);

    // The open device was opened by the SCSI level.
    bool IsAspiDeviceOpen() const { return m_bAspiDeviceOpen; }
    // The still-image object; none before its first use.
    ScsiIoTypeSTI* StillImage() const { return m_pSti.get(); }

    static constexpr IsisError STI_LOCK_REFUSED = -4630;
    static constexpr uint32_t LOCK_TIMEOUT_MS = 1000;

protected:
    // For the network level. What this level's own error check (the SCSI level's for an ASPI
    // device) makes of the last command, without raising; 0 for success.
    IsisError LastCommandError() const;
    // A remote command's status word, as the network client receives it; from then on the
    // open device counts as a pass-through device, so CheckError reads that word.
    void StoreCommandStatus(uint32_t status);
    void MarkPassThroughDevice() { m_bAspiDeviceOpen = false; }
    // The request argument of CheckError for the stored status word.
    int32_t CommandStatusRequest() const;

private:
    void MakeStillImageObject();
    void RunStillImageCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                              uint32_t flags);
    void FetchSense();
    // Open, lock and probe a device found by the walk; false when any of it raised.
    bool PassesEnumerationTest(const std::string& name);
    // Unlock after an error, keeping that error the one the caller hears about.
    void UnlockAfterError();

    static constexpr int32_t MAX_INQUIRY_LENGTH = 255;
    static constexpr size_t INQUIRY_BUFFER_BYTES = MAX_INQUIRY_LENGTH + 1;

    uint32_t m_dwInitFlags = 0;
    bool m_bFirstEnumerationCall = false;
    bool m_bDeviceAccepted = false;
    bool m_bTerminating = false;
    bool m_bInitialisingAspi = false;
    std::unique_ptr<ScsiIoTypeSTI> m_pSti;
    StiRequestRecord m_request{};
    StiCommandStatus m_status{};
    bool m_bAspiDeviceOpen = false;
    int32_t m_lDeviceCount = 0;
    int32_t m_lCursor = 0;
    bool m_bAspiWalkStarted = false;
    bool m_bAspiWalkEnded = false;
    uint32_t m_dwTimeout = 0;  // placed in every request; nothing changes it
    uint32_t m_dwLockTimeout = LOCK_TIMEOUT_MS;
    InquiryCDB m_inquiryCdb{CmdLevel::Sti};
    InquiryData m_inquiryData{CmdLevel::Sti};
    uint8_t m_inquiryBuffer[INQUIRY_BUFFER_BYTES] = {};
    int32_t m_lInquiryLength = 0;
};
