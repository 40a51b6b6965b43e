#pragma once
// The SCSI level of the transport chain: devices named "SCSI ..." on the ASPI layer
// (wnaspi32.dll, loaded at run time when it is installed), and the simulated device "None". It
// is the lowest level: every name the levels above do not know arrives here, and a name that is
// neither "None" nor a SCSI name is refused.
//
// State: not loaded (after construction, Terminate or a failed load) -> loaded with N adapters
// (Initialize) -> a device selected (Open: simulated or an address) -> INQUIRY data known (after
// Match, enumeration or Inquiry; Open forgets them). The completion event lives from Initialize
// to Terminate.
//
// One command at a time per object: the request block, the INQUIRY area and the enumeration
// texts are the object's. ASPI completes a command from a thread of its own and signals the
// completion event; the calling thread waits on it.

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "core/device.h"
#include "core/device_names.h"
#include "core/isis.h"
#include "platform/aspi.h"
#include "platform/kernel_handles.h"

class SDKCmdC;

// The user holds Shift and Control while devices are listed: the transports then offer the
// simulated device first, so that the driver can be configured without a scanner.
bool IsSimulatedDeviceRequested();

// The host adapters the level keeps track of.
constexpr uint8_t SCSI_MAX_ADAPTERS = 8;
// The INQUIRY data are read into the first address of this area that is a multiple of the
// buffer alignment, which is at most 256.
constexpr size_t SCSI_INQUIRY_AREA_SIZE = 401;

// The length of a command block from its operation code's group (the top three bits); groups 3
// and 4 have no fixed length (NO_CDB_LENGTH). Both the SCSI and the still-image level use it.
constexpr int32_t NO_CDB_LENGTH = -1;
int32_t CdbLengthByGroup(uint8_t operationCode);
// The length to send of a command block: `cdbLength`, or 0 for the length of its group. A block
// without a length, or longer than `capacity` bytes, is refused with PIX_ERR_PARAM here and not
// through CheckError: a driver class that keeps quiet would otherwise let the command go out
// with a length it does not have.
uint8_t CommandBlockLength(const uint8_t* cdb, int32_t cdbLength, size_t capacity);

// Initialize's flags.
namespace ScsiInitFlag {
constexpr uint32_t EnumerateLuns = 0x1;  // enumeration walks LUNs 0 to 7 of every target
}

class SDKScsiC : public virtual SDKDevC {
public:
    SDKScsiC();
    ~SDKScsiC() override;

    // Loads ASPI and reads its adapters; always creates the completion event.
    void Initialize(uint32_t flags) override;
    // Closes the completion event, gives back a held ASPI buffer and unloads ASPI.
    void Terminate() override;
    // Every usable adapter rescans its bus.
    void RescanBus() override;
    void Open(const char* deviceName) override;
    // Answers the previous command time-out.
    int32_t SetTimeout(int32_t milliseconds) override;
    void IterateBegin() override;
    bool IterateNext(std::string& name, std::string& description) override;
    // Compares the INQUIRY data with a hexadecimal pattern where the mask has a '1'.
    bool Match(const char* pattern, const char* mask, int32_t length) override;
    // READ(6) of up to `length` bytes; answers the length asked for.
    int32_t Read(void* buffer, int32_t length) override;
    // SEND(6) of `length` bytes.
    void Write(const void* buffer, int32_t length) override;
    // A non-zero code is raised; otherwise `request` (an AspiExecRequest, 0 for none) is judged.
    void CheckError(int32_t code, int32_t request) override;
    // The ASPI layer's file version: major in the high 16 bits, minor in the low 16.
    int32_t GetAspiVersion() override { return static_cast<int32_t>(m_dwAspiVersion); }
    void StoreId() override;
    void RestoreId() override;

    // Runs one command block on the selected device (flags: CommandDirection); `cdbLength` 0
    // takes the length from the command's group. The simulated device reads zeros. Answers what
    // the CheckError that judges the command answers.
    int32_t Exec(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length, uint32_t flags);
    // Exec with a command record's block, reading or writing, with the record and the data in
    // the debug log.
    int32_t ExecRead(const SDKCmdC& command, void* data, int32_t length);
    int32_t ExecWrite(const SDKCmdC& command, const void* data, int32_t length);
    // Reads `length` bytes of INQUIRY data into the INQUIRY area.
    void Inquiry(int32_t length);

    // Obtains an ASPI transfer buffer of up to `bytes`; false when none can be had.
    virtual bool AllocAspiBuffer(uint32_t bytes);
    void* AspiBuffer() const { return PointerOf<void>(static_cast<int32_t>(m_aspiBuffer.bufferPointer)); }
    uint32_t AspiBufferSize() const { return m_dwAspiBufferSize; }

    // What this level's own error check makes of the last command's request, without raising
    // (0 for success, when no command ran, or for the simulated device): the network server
    // judges a command by it whatever the driver class's CheckError does.
    IsisError LastRequestError() const;

    // The next command waits for its completion by polling instead of the completion event.
    void PollNextCommand() { m_bPollNextCommand = true; }

    const ScsiAddress& Address() const { return m_address; }
    int32_t CommandTimeout() const { return static_cast<int32_t>(m_dwTimeout); }
    // The sense bytes asked for with every command.
    uint8_t SenseLength() const { return m_ucSenseLength; }
    void SetSenseLength(uint8_t length) { m_ucSenseLength = length; }
    // The alignment of the INQUIRY data, and the largest data length of one command.
    uint16_t BufferAlignment() const { return m_wBufferAlignment; }
    uint32_t MaximumTransfer() const { return m_dwMaximumTransfer; }
    uint8_t AdapterCount() const { return m_ucAdapterCount; }
    // The valid INQUIRY data; empty since Open or when none were read.
    std::string InquiryBytes() const;

protected:
    // What a command reads from the simulated device: zeros.
    static void ReadSimulated(void* data, int32_t length, uint32_t flags);
    // A data-in command block that `run` sends, with the record and the data in the debug log.
    int32_t LoggedRead(const SDKCmdC& command, void* data, int32_t length,
                       const std::function<int32_t()>& run);

private:
    // Initialize's steps.
    void LoadAspi();
    void UnloadAspi(bool entryMissing);
    // Forgets the layer's entries and adapters and lets the library go.
    void ReleaseLibrary();
    void ReadAspiVersion();
    void ReadAdapters();
    // The answer of a host adapter inquiry of one adapter.
    AspiHostAdapterInquiry InquireAdapter(uint8_t adapter);
    // Alignment mask + 1 when the mask is usable and larger than the alignment so far.
    void TakeAlignment(const AspiHostAdapterInquiry& answer);
    void ReadAdapterLimits();

    // Exec's steps.
    void SendTimeoutIfChanged();
    void FillExecRequest(const uint8_t* cdb, uint8_t cdbLength, void* data, uint32_t dataLength,
                         uint32_t flags, bool polling);
    // False when the command did not complete within the time-out and its grace period.
    bool WaitForCompletion(bool polling);
    void AskUserAboutHungCommand();
    // The virtual CheckError, or this level's own while a probe runs; answers 0.
    int32_t Judge(int32_t code, int32_t request);

    bool IsAspiLoaded() const { return m_library != nullptr; }
    bool CompareInquiry(const char* pattern, const char* mask, int32_t length) const;
    // Inquiry with the probe flag set; false when it raised.
    bool Probe(int32_t length);
    // The next address of the walk; false past the last adapter.
    bool StepCursor();
    bool EnumeratesLuns() const { return (m_dwInitFlags & ScsiInitFlag::EnumerateLuns) != 0; }
    uint8_t* InquiryArea();
    const uint8_t* InquiryArea() const;
    // The bytes of the INQUIRY area after its aligned start.
    size_t InquiryCapacity() const;

    AspiBufferRecord m_aspiBuffer{};
    uint32_t m_dwAspiBufferSize = 0;
    bool m_bPollNextCommand = false;
    uint32_t m_dwInitFlags = 0;
    uint32_t m_dwTimeout = 0;      // milliseconds
    uint32_t m_dwAspiTimeout = 0;  // the last time-out sent to ASPI, milliseconds
    uint8_t m_ucSenseLength = 0;
    uint16_t m_wBufferAlignment = 1;
    bool m_bProbe = false;
    std::array<bool, SCSI_MAX_ADAPTERS> m_adapterUsable{};
    uint8_t m_ucAdapterCount = 0;
    ScsiAddress m_address;
    std::array<uint8_t, SCSI_INQUIRY_AREA_SIZE> m_inquiryArea{};
    int32_t m_lInquiryLength = 0;
    AspiExecRequest m_request{};
    bool m_bCommandRan = false;  // m_request holds the outcome of a command
    SendAspi32CommandProc m_sendCommand = nullptr;
    GetAspi32SupportInfoProc m_supportInfo = nullptr;
    GetAspi32BufferProc m_getBuffer = nullptr;
    FreeAspi32BufferProc m_freeBuffer = nullptr;
    OwnedHandle m_completion;
    OwnedLibrary m_library;
    bool m_bNewAspi = false;  // file version 4.5 or later
    uint32_t m_dwMaximumTransfer = 0;
    bool m_bAspiMissing = false;
    bool m_bAspiEntryMissing = false;  // an entry was missing or the support query failed
    bool m_bFirstEnumerationCall = false;
    bool m_bWalkEnded = false;  // the walk answered false; it stays ended until IterateBegin
    uint32_t m_dwAspiVersion = 0;
    uint32_t m_dwStoredAddress = 0;
    std::string m_enumerationName;
    std::string m_enumerationDescription;
};
