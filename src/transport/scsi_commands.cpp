// One SCSI command through the ASPI layer: the command block and its data into the request
// block, the time-out, the wait for completion (and the user's say when a command hangs), and
// the judgement of its outcome. Reads, writes and ASPI buffers ride on it.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "core/log/log.h"
#include "core/text.h"
#include "transport/command_record.h"
#include "transport/scsi.h"
#include "transport/transport_status.h"

namespace {

// The CDB length of each command group (operation code >> 5).
constexpr int32_t CDB_LENGTH_OF_GROUP[] = {6, 10, 10, NO_CDB_LENGTH, NO_CDB_LENGTH, 12, 6, 10};
constexpr int GROUP_SHIFT = 5;

// A command gets its time-out and this much more before the user is asked about it.
constexpr uint32_t COMPLETION_GRACE_MS = 10000;
// The longest wait that is still a wait with an end.
constexpr uint32_t LONGEST_WAIT_MS = INFINITE - 1;
// Polling reads the clock once every this many looks at the status.
constexpr uint32_t SPINS_PER_CLOCK_READ = 1001;
constexpr uint32_t MS_PER_SECOND = 1000;
// After Retry the command gets this long to finish or abort before the user is asked again.
constexpr DWORD RETRY_WAIT_MS = 5000;

constexpr const char* HUNG_CAPTION = "SCSI Command Hung";
constexpr const char* HUNG_TEXT =
    "Retry means wait for command to abort, Cancel means exit loop.  Note that cancelling may cause "
    "unexpected results including crashing your computer";

// READ(6) and SEND(6) count their data in 24 bits.
constexpr uint32_t LONGEST_SIX_BYTE_TRANSFER = 0xFFFFFF;

// ASPI buffers: a request of 0, or of this or more, asks for this; each refusal asks for a
// step less.
constexpr uint32_t LARGEST_ASPI_BUFFER = 0x80000;
constexpr int64_t ASPI_BUFFER_STEP = 8192;

// The layer writes the status from a thread of its own.
uint8_t StatusOf(AspiExecRequest& request) {
    return std::atomic_ref<uint8_t>(request.status).load(std::memory_order_acquire);
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return a > LONGEST_WAIT_MS - b ? LONGEST_WAIT_MS : a + b; }

}  // namespace

int32_t SDKScsiC::Exec(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length, uint32_t flags) {
    const bool pollRequested = std::exchange(m_bPollNextCommand, false);
    m_bCommandRan = false;
    if (m_bSimulatedDevice) {
        ReadSimulated(data, length, flags);
        return 0;
    }
    if (length < 0) Raise(PIX_ERR_PARAM);
    const uint32_t dataLength = std::min(static_cast<uint32_t>(length), m_dwMaximumTransfer);
    const uint8_t blockLength = CommandBlockLength(cdb, cdbLength, ASPI_CDB_CAPACITY);
    // Without the layer there is nobody to send the command to.
    if (!m_sendCommand) Raise(PIX_ERR_ASPI_NOTFOUND);
    // Without a completion event the wait can only poll.
    const bool polling = pollRequested || !m_completion;

    SendTimeoutIfChanged();
    FillExecRequest(cdb, blockLength, data, dataLength, flags, polling);
    if (!polling) ResetEvent(m_completion.get());
    m_bCommandRan = true;
    m_sendCommand(&m_request);

    if (!WaitForCompletion(polling)) {
        SDKPrintMask(LogMask::IO_CMD, "timed out command; SHOULD NEVER HAPPEN.  about to abort\n");
        AskUserAboutHungCommand();
        Judge(m_bProbe ? 0 : PIX_ERR_TIMEOUT, ValueOf(&m_request));
    }
    SDKPrintMask(LogMask::IO_CMD, "Command done; status == 0x%x(srb), 0x%x(ha), 0x%x(targ)\n",
                 StatusOf(m_request), m_request.hostStatus, m_request.targetStatus);
    return Judge(0, ValueOf(&m_request));
}

int32_t CdbLengthByGroup(uint8_t operationCode) { return CDB_LENGTH_OF_GROUP[operationCode >> GROUP_SHIFT]; }

uint8_t CommandBlockLength(const uint8_t* cdb, int32_t cdbLength, size_t capacity) {
    if (!cdb) Raise(PIX_ERR_PARAM);
    const int32_t blockLength = cdbLength == 0 ? CdbLengthByGroup(cdb[0]) : cdbLength;
    if (blockLength == NO_CDB_LENGTH) {
        SDKPrintMask(LogMask::IO_CMD,
                     "throwing PIX_ERR_PARAM.  Couldn't calculate CDB Length.  must specify");
        Raise(PIX_ERR_PARAM);
    }
    if (blockLength < 0 || static_cast<size_t>(blockLength) > capacity) Raise(PIX_ERR_PARAM);
    return static_cast<uint8_t>(blockLength);
}

void SDKScsiC::ReadSimulated(void* data, int32_t length, uint32_t flags) {
    if ((flags & CommandDirection::Mask) == CommandDirection::In && data && length > 0) {
        std::memset(data, 0, static_cast<size_t>(length));
    }
}

void SDKScsiC::SendTimeoutIfChanged() {
    if (m_dwTimeout == m_dwAspiTimeout) return;
    m_dwAspiTimeout = m_dwTimeout;
    const uint32_t seconds = m_dwTimeout / MS_PER_SECOND + (m_dwTimeout % MS_PER_SECOND != 0 ? 1 : 0);
    SDKPrintMask(LogMask::IO_CMD,
                 "About to set new timeout to %dms or %d seconds (why not half-seconds?\?)\n",
                 static_cast<int>(m_dwTimeout), static_cast<int>(seconds));
    AspiSetTimeoutsRequest request{};
    request.command = AspiCommand::SetTimeouts;
    request.adapter = m_address.adapter;
    request.flags = AspiFlag::SetTimeout;
    request.target = m_address.target;
    request.lun = m_address.lun;
    request.timeoutSeconds = seconds;
    const uint32_t result = m_sendCommand(&request);
    SDKPrintMask(LogMask::IO_CMD, "Timeout set; return code %d SRB_Status %d\n", static_cast<int>(result),
                 request.status);
}

void SDKScsiC::FillExecRequest(const uint8_t* cdb, uint8_t cdbLength, void* data, uint32_t dataLength,
                               uint32_t flags, bool polling) {
    m_request = AspiExecRequest{};
    m_request.command = AspiCommand::ExecScsiCommand;
    m_request.adapter = m_address.adapter;
    m_request.flags =
        static_cast<uint8_t>((flags & AspiFlag::DirectionMask) | (polling ? 0 : AspiFlag::PostByEvent));
    m_request.target = m_address.target;
    m_request.lun = m_address.lun;
    m_request.dataLength = dataLength;
    m_request.dataPointer = static_cast<uint32_t>(ValueOf(data));
    // The sense data follow the command block in the same area, so they get the room it leaves.
    m_request.senseLength =
        static_cast<uint8_t>(std::min<size_t>(m_ucSenseLength, ASPI_CDB_AND_SENSE_SIZE - cdbLength));
    m_request.cdbLength = cdbLength;
    m_request.postEvent = polling ? 0 : static_cast<uint32_t>(ValueOf(m_completion.get()));
    std::memcpy(m_request.cdbAndSense, cdb, cdbLength);
}

bool SDKScsiC::WaitForCompletion(bool polling) {
    const uint32_t limit = SaturatingAdd(m_dwTimeout, COMPLETION_GRACE_MS);
    if (!polling) {
        if (StatusOf(m_request) == AspiStatus::Pending) WaitForSingleObject(m_completion.get(), limit);
        return StatusOf(m_request) != AspiStatus::Pending;
    }
    const DWORD start = GetTickCount();
    uint32_t spins = 0;
    while (StatusOf(m_request) == AspiStatus::Pending) {
        if (++spins % SPINS_PER_CLOCK_READ == 0 && GetTickCount() - start > limit) return false;
        YieldProcessor();
    }
    return true;
}

void SDKScsiC::AskUserAboutHungCommand() {
    while (StatusOf(m_request) == AspiStatus::Pending) {
        SDKPrintMask(LogMask::IO_CMD, "Prompting user for abort/retry\n");
        const std::string text = m_pOwner ? LocalizeWord(m_pOwner, HUNG_TEXT) : LocalizeWord(HUNG_TEXT);
        const std::string caption =
            m_pOwner ? LocalizeWord(m_pOwner, HUNG_CAPTION) : LocalizeWord(HUNG_CAPTION);
        if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONWARNING | MB_RETRYCANCEL) == IDRETRY) {
            SDKPrintMask(LogMask::IO_CMD, "User answered try again.\n");
            Sleep(RETRY_WAIT_MS);
        } else {
            SDKPrintMask(LogMask::IO_CMD, "User answered cancel; this may not be safe.\n");
            break;
        }
    }
}

int32_t SDKScsiC::Judge(int32_t code, int32_t request) {
    // A probe must see the device's errors whatever the driver class's CheckError does.
    if (m_bProbe) {
        SDKScsiC::CheckError(code, request);
    } else {
        CheckError(code, request);
    }
    return 0;
}

int32_t SDKScsiC::ExecRead(const SDKCmdC& command, void* data, int32_t length) {
    return LoggedRead(command, data, length, [&] {
        return Exec(command.GetBuffer().data(), static_cast<int32_t>(command.GetSize()), data, length,
                    CommandDirection::In);
    });
}

int32_t SDKScsiC::LoggedRead(const SDKCmdC& command, void* data, int32_t length,
                             const std::function<int32_t()>& run) {
    SDKPrintMask(LogMask::IO_CMD, "KVD: ExecRead here [%d]", m_address.lun);
    SDKPrintMask(LogMask::IO_CMD, "Read Data Command:\n");
    command.Dump(LogMask::IO_CMD);
    int32_t result = 0;
    try {
        result = run();
    } catch (IsisError) {
        // What a failed read left behind is worth its room in the log only at the fullest level.
        if (SDKIsMaxLogging()) SDKPrintHexDump(LogMask::IO_DATA, "Read Data", data, length);
        throw;
    }
    SDKPrintMask(LogMask::IO_CMD, "KVD: ExecRead here2 [%d]", m_address.lun);
    SDKPrintHexDump(LogMask::IO_DATA, "Read Data", data, length);
    return result;
}

int32_t SDKScsiC::ExecWrite(const SDKCmdC& command, const void* data, int32_t length) {
    SDKPrintMask(LogMask::IO_CMD, "Write Command:\n");
    command.Dump(LogMask::IO_CMD);
    SDKPrintHexDump(LogMask::IO_DATA, "Write Data", data, length);
    // The layer only reads the data of a command whose data go out.
    return Exec(command.GetBuffer().data(), static_cast<int32_t>(command.GetSize()), const_cast<void*>(data),
                length, CommandDirection::Out);
}

int32_t SDKScsiC::Read(void* buffer, int32_t length) {
    if (length < 0) Raise(PIX_ERR_PARAM);
    // What one command can carry, and no more than its 24-bit length field can say.
    const uint32_t asked =
        std::min({static_cast<uint32_t>(length), m_dwMaximumTransfer, LONGEST_SIX_BYTE_TRANSFER});
    ReadCDB command;
    command.Set24(ReadCDB::TransferLength, asked);
    ExecRead(command, buffer, static_cast<int32_t>(asked));
    return static_cast<int32_t>(asked);
}

void SDKScsiC::Write(const void* buffer, int32_t length) {
    // Data cut short would reach the device as if whole.
    if (length < 0 ||
        static_cast<uint32_t>(length) > std::min(m_dwMaximumTransfer, LONGEST_SIX_BYTE_TRANSFER)) {
        Raise(PIX_ERR_PARAM);
    }
    SendCDB command;
    command.Set24(SendCDB::Field::TransferLength, static_cast<uint32_t>(length));
    ExecWrite(command, buffer, length);
}

bool SDKScsiC::AllocAspiBuffer(uint32_t bytes) {
    if (!m_getBuffer || !m_freeBuffer) return false;
    // A buffer held already goes back first: its description is about to be reused.
    if (m_aspiBuffer.bufferPointer != 0) m_freeBuffer(&m_aspiBuffer);
    m_aspiBuffer = {};
    m_dwAspiBufferSize = 0;
    const uint32_t wanted = bytes == 0 || bytes >= LARGEST_ASPI_BUFFER ? LARGEST_ASPI_BUFFER : bytes;
    for (int64_t size = std::min(wanted, m_dwMaximumTransfer); size > 0; size -= ASPI_BUFFER_STEP) {
        AspiBufferRecord record{};
        record.length = static_cast<uint32_t>(size);
        if (m_getBuffer(&record) == ASPI_BUFFER_DONE) {
            m_aspiBuffer = record;
            m_dwAspiBufferSize = static_cast<uint32_t>(size);
            return true;
        }
    }
    return false;
}
