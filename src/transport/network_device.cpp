#include "transport/network_device.h"

#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "core/device_names.h"
#include "core/driver_base.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/callconv.h"
#include "transport/command_record.h"
#include "transport/network/citrix_channel.h"
#include "transport/network/citrix_socket.h"
#include "transport/network/connection_files.h"
#include "transport/network/socket.h"
#include "transport/scsi.h"
#include "transport/transport_status.h"

namespace {

constexpr const char* CITRIX_SCANNER_NAME = "Citrix";
constexpr const char* CITRIX_USER_NAME = "Citrix Client";
constexpr int32_t SHUTDOWN_ANSWER_WAIT_SECONDS = 1;
constexpr int32_t HIGHEST_PORT = 65535;

// The longest command block a transport carries: a client sends none longer, and a served
// command is copied into a block of this size, zero-filled, so a device that takes the length
// from the operation code's group reads nothing beyond what the peer sent.
constexpr int32_t MAX_COMMAND_BLOCK_LENGTH = 16;

// Called by the serve loop after every request header; a non-zero answer ends the loop with it.
using NetworkYieldProc = int32_t(ISISAPI*)(int32_t parameter);

}  // namespace

WinsockSession::WinsockSession() {
    constexpr WORD WINSOCK_VERSION_2_2 = MAKEWORD(2, 2);
    WSADATA data;
    m_bStarted = WSAStartup(WINSOCK_VERSION_2_2, &data) == 0;
}

WinsockSession::~WinsockSession() {
    if (m_bStarted) WSACleanup();
}

// The serve loop ---------------------------------------------------------------------------

// One connection served from its first request to its end. It counts the device locks that the
// peer holds, so that neither a surplus unlock nor a lost connection leaves the device locked or
// unlocked under another user.
class SDKNetworkDevC::ServeSession {
public:
    ServeSession(SDKNetworkDevC& device, CSDKSocketBase& socket)
        : m_device(device),
          m_socket(socket),
          m_yield(reinterpret_cast<NetworkYieldProc>(
              static_cast<uintptr_t>(static_cast<uint32_t>(device.TagLong(TagId::NetworkYieldProc))))),
          m_lYieldParameter(device.TagLong(TagId::NetworkYieldProcParam)),
          m_lTimeout(device.TagLong(TagId::NetworkSocketTimeout)) {}

    int32_t Run() {
        int32_t result = 0;
        try {
            result = Serve();
        } catch (IsisError code) {
            result = code;
        } catch (const std::bad_alloc&) {
            result = PIX_ERR_NOMEM;
        } catch (...) {
            result = PIX_ERR_SOFTWARE;
        }
        ReleaseLocks();
        // After a length that does not fit, the stream is out of step with the requests.
        if (result == PIX_ERR_DATA_LENGTH) m_socket.Close();
        return result;
    }

private:
    enum class Outcome { Serving, Ended };

    int32_t Serve() {
        for (;;) {
            // One deadline covers the whole request, header and body.
            CSDKSocketBase::RequestDeadline deadline(m_socket, m_lTimeout);
            CSocketPacketHeader header;
            m_socket.ReceiveHeader(header, m_lTimeout);
            const uint32_t arrived = GetTickCount();
            SDKPrintMask(LogMask::NETWORK, "Server - Got Header");
            if (m_yield) {
                const int32_t stop = m_yield(m_lYieldParameter);
                if (stop != 0) {
                    SDKPrintMask(LogMask::NETWORK, "Server - Yield throwing error %ld", static_cast<long>(stop));
                    return stop;
                }
            }
            switch (header.PacketType()) {
                case static_cast<int32_t>(EPacketType::EPacketTypeData):
                    SDKPrintMask(LogMask::NETWORK, "Server - Got EPacketTypeData");
                    SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeData Done");
                    return PIX_ERR_UNEXPECTED_PACKET;
                case static_cast<int32_t>(EPacketType::EPacketTypeExec):
                    ServeExec(BodyMode(header));
                    break;
                case static_cast<int32_t>(EPacketType::EPacketTypeConnection):
                    SDKPrintMask(LogMask::NETWORK, "Server - Got EPacketTypeConnection");
                    SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeConnection Done");
                    return PIX_ERR_UNEXPECTED_PACKET;
                case static_cast<int32_t>(EPacketType::EPacketTypeGetSense):
                    SDKPrintMask(LogMask::NETWORK, "Server - Got EPacketTypeGetSense");
                    m_socket.SendWithHeader(&m_device.m_senseData, EPacketType::EPacketTypeData,
                                            CompressionMode::Plain);
                    SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeGetSense Done");
                    break;
                case static_cast<int32_t>(EPacketType::EPacketTypeLockControl):
                    ServeLockControl(BodyMode(header));
                    break;
                case static_cast<int32_t>(EPacketType::EPacketTypeShutdown): {
                    SDKPrintMask(LogMask::NETWORK, "Server - Got EPacketTypeShutdown");
                    CSocketPacketResponse accepted(0);
                    m_socket.SendWithHeader(&accepted, EPacketType::EPacketTypeData, CompressionMode::Plain);
                    SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeShutdown Done");
                    return 0;
                }
                default:
                    break;  // a request this side does not know: its body, if any, is not read
            }
            SDKPrintMask(LogMask::NETWORK, "Server - packet processing time: %ld",
                         static_cast<long>(GetTickCount() - arrived));
        }
    }

    void ServeExec(CompressionMode mode) {
        CSocketPacketExec exec;
        m_socket.ReceiveExec(exec, mode);
        SDKPrintMask(LogMask::NETWORK, "Server - Got exec command");
        const uint8_t direction = exec.Direction();
        const bool reading = direction == ::ExecRead;
        const int32_t dataLength = exec.DataLength();
        // The buffer of a read is as long as the peer asks: it must stay within what any item
        // of the protocol may hold.
        if (reading && dataLength > static_cast<int32_t>(MAX_ITEM_LENGTH)) Raise(PIX_ERR_DATA_LENGTH);

        // The device gets a buffer of exactly the stated length: zeros to read into, or a copy
        // of the bytes that really arrived. Lengths beyond what the peer sent are refused.
        const std::span<const uint8_t> sent = exec.Data();
        const bool dataFits = dataLength >= 0 && (reading || sent.size() == static_cast<size_t>(dataLength));
        std::vector<uint8_t> data;
        if (dataFits) {
            data = reading ? std::vector<uint8_t>(static_cast<size_t>(dataLength))
                           : std::vector<uint8_t>(sent.begin(), sent.end());
        }
        const int32_t commandLength = exec.CommandLength();
        const bool commandFits = commandLength >= 0 && commandLength <= MAX_COMMAND_BLOCK_LENGTH &&
                                 exec.Command().size() == static_cast<size_t>(commandLength);

        int32_t status = CSocketPacketExecResult::Failed;
        if (commandFits && dataFits) {
            status = RunCommand(exec.Command(), data, direction);
        } else {
            SDKPrintMask(LogMask::NETWORK, "Server - Exec lengths beyond the bytes sent: command %ld, data %ld",
                         static_cast<long>(commandLength), static_cast<long>(dataLength));
        }
        SDKPrintMask(LogMask::NETWORK, "Server - Exec done");
        if (reading) {
            m_socket.SendDataWithHeader(data.data(), static_cast<uint32_t>(data.size()),
                                        EPacketType::EPacketTypeData, CompressionMode::Plain);
            SDKPrintMask(LogMask::NETWORK, "Server - Exec read data sent");
        }
        CSocketPacketExecResult result(status);
        m_socket.SendWithHeader(&result, EPacketType::EPacketTypeData, CompressionMode::Plain);
        SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeExec Done");
    }

    int32_t RunCommand(std::span<const uint8_t> command, std::vector<uint8_t>& data, uint8_t direction) {
        std::array<uint8_t, MAX_COMMAND_BLOCK_LENGTH> block{};
        std::copy(command.begin(), command.end(), block.begin());
        try {
            m_device.ExecCommand(block.data(), static_cast<int32_t>(command.size()),
                                 data.empty() ? nullptr : data.data(), static_cast<int32_t>(data.size()),
                                 direction);
        } catch (...) {
            return CSocketPacketExecResult::Failed;
        }
        // The driver class's error check may be silent; the transport's own judges the command.
        return m_device.LastCommandError() != 0 ? CSocketPacketExecResult::Failed
                                                : CSocketPacketExecResult::Completed;
    }

    void ServeLockControl(CompressionMode mode) {
        SDKPrintMask(LogMask::NETWORK, "Server - Got EPacketTypeLockControl");
        CSocketPacketLockControl request;
        m_socket.ReceiveLockControl(request, mode);
        IsisError answer = 0;
        try {
            if (request.Value() != CSocketPacketLockControl::Unlock) {
                TakeLock();
            } else {
                ReleaseLock();
            }
        } catch (IsisError code) {
            answer = code;
        }
        CSocketPacketResponse response(answer);
        m_socket.SendWithHeader(&response, EPacketType::EPacketTypeData, CompressionMode::Plain);
        SDKPrintMask(LogMask::NETWORK, "Server - EPacketTypeLockControl Done");
    }

    void TakeLock() {
        const int32_t before = m_device.LockCount();
        try {
            m_device.Lock();
        } catch (...) {
            // A failed lock is not held: the count goes back to what it was.
            if (m_device.LockCount() > before) {
                try {
                    m_device.Unlock();
                } catch (...) {
                }
            }
            throw;
        }
        ++m_lHeld;
    }

    void ReleaseLock() {
        // Only locks this peer took are its to release.
        if (m_lHeld == 0) Raise(PIX_ERR_UNLOCK);
        --m_lHeld;
        m_device.Unlock();
    }

    void ReleaseLocks() {
        while (m_lHeld > 0) {
            --m_lHeld;
            try {
                m_device.Unlock();
            } catch (...) {
            }
        }
    }

    SDKNetworkDevC& m_device;
    CSDKSocketBase& m_socket;
    const NetworkYieldProc m_yield;
    const int32_t m_lYieldParameter;
    const int32_t m_lTimeout;
    int32_t m_lHeld = 0;  // device locks taken for this peer and not yet released
};

// The device ----------------------------------------------------------------------------------

SDKNetworkDevC::SDKNetworkDevC()
    : m_citrixSocket(std::make_unique<CSDKCitrixSocket>()), m_tcpSocket(std::make_unique<CSDKWindowsSocket>()) {}

SDKNetworkDevC::~SDKNetworkDevC() { SDKPrintMask(LogMask::IO_CMD, "SOCK - SDKNetworkDevC destr"); }

CSDKSocketBase& SDKNetworkDevC::CurrentSocket() {
    if (m_connectionKind == ConnectionKind::Citrix) return *m_citrixSocket;
    return *m_tcpSocket;
}

int32_t SDKNetworkDevC::TagLong(uint16_t id) const {
    SDKTagBaseC* tag = m_pOwner ? m_pOwner->FindTag(id) : nullptr;
    return tag ? tag->GetLong(0) : 0;
}

std::string SDKNetworkDevC::TagText(uint16_t id) const {
    SDKTagBaseC* tag = m_pOwner ? m_pOwner->FindTag(id) : nullptr;
    return tag ? tag->GetAscii() : std::string();
}

bool SDKNetworkDevC::IsNetworkingDisabled() const { return TagLong(TagId::NetworkDisableNetworking) != 0; }

bool SDKNetworkDevC::IsCitrixPermitted() const { return TagLong(TagId::CitrixPermission) != 0; }

void SDKNetworkDevC::CloseCurrentSocket() { CurrentSocket().Close(); }

template <class Step>
void SDKNetworkDevC::RemoteStep(Step&& step) {
    try {
        step();
    } catch (IsisError code) {
        // A length that did not fit leaves the rest of the reply unread: nothing that follows
        // on this connection could be read in step.
        if (code == PIX_ERR_DATA_LENGTH) CloseCurrentSocket();
        throw;
    }
}

// Opening and closing ----------------------------------------------------------------------

void SDKNetworkDevC::Open(const char* deviceName) {
    const char* name = deviceName ? deviceName : "";
    const bool network = IsNetworkDeviceName(name);
    if (!network && !IsCitrixDeviceName(name)) {
        m_bConnected = false;
        SDKSTIPassthroughC::Open(name);
        return;
    }
    m_bSimulatedDevice = false;
    if (IsNetworkingDisabled() || (!network && !IsCitrixPermitted())) Raise(PIX_ERR_NET_DISABLED);
    m_bConnected = true;
    try {
        if (network) {
            OpenNetworkAddress(name);
        } else {
            OpenCitrix();
        }
    } catch (...) {
        m_bConnected = false;
        // A connection whose opening failed is of no further use; it is not left open.
        try {
            CloseCurrentSocket();
        } catch (...) {
        }
        throw;
    }
}

void SDKNetworkDevC::OpenNetworkAddress(const char* deviceName) {
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket close 4");
    CloseCurrentSocket();
    m_connectionKind = ConnectionKind::Tcp;
    const std::string userName = StoredUserName(deviceName);
    const std::optional<NetworkAddress> address =
        ParseNetworkAddress(deviceName + std::strlen(DeviceNameScheme::NetworkPrefix), false);
    if (!address || address->address == INADDR_NONE || address->port <= 0 || address->port > HIGHEST_PORT ||
        address->scannerName.empty()) {
        Raise(PIX_ERR_BADNETSETUP);
    }
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket connect 1");
    m_tcpSocket->ConnectTo(address->address, static_cast<uint16_t>(address->port));
    m_tcpSocket->DoClientHandshake(address->scannerName, userName);
    // The remote command status is a pass-through status word from now on.
    MarkPassThroughDevice();
}

void SDKNetworkDevC::OpenCitrix() {
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket close 5");
    CloseCurrentSocket();
    m_connectionKind = ConnectionKind::Citrix;
    m_citrixSocket->Connect();
    m_citrixSocket->DoClientHandshake(CITRIX_SCANNER_NAME, CITRIX_USER_NAME);
    MarkPassThroughDevice();
}

std::string SDKNetworkDevC::StoredUserName(const char* deviceName) {
    const std::string section = GetDriverBaseName();
    const std::string connection = section + DeviceNameScheme::ChoiceSeparator + deviceName;
    for (int32_t number = 1;; ++number) {
        const std::optional<StoredNetworkConnection> stored = ReadNetworkConnection(number, section.c_str());
        if (!stored) return std::string();
        if (EqualsIgnoringCase(stored->connection, connection)) return stored->userName;
    }
}

void SDKNetworkDevC::Close() {
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket close 6");
    CSDKSocketBase& socket = CurrentSocket();
    if (m_bConnected) {
        // The server may be gone: its answer is waited for briefly and its absence is no error.
        try {
            CSDKSocketBase::RequestDeadline deadline(socket, SHUTDOWN_ANSWER_WAIT_SECONDS);
            socket.SendWithHeader(nullptr, EPacketType::EPacketTypeShutdown, CompressionMode::Plain);
            CSocketPacketResponse answer;
            socket.ReceivePacket(answer, SHUTDOWN_ANSWER_WAIT_SECONDS);
        } catch (...) {
        }
    }
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket close 2");
    socket.Close();
    SDKPrintMask(LogMask::IO_CMD, "SOCK - socket close 3");
    SDKSTIPassthroughC::Close();
}

// Commands, sense and locks ----------------------------------------------------------------

int32_t SDKNetworkDevC::ExecCommand(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                    uint32_t flags) {
    if (m_bConnected) return ExecNetwork(cdb, cdbLength, data, length, flags);
    return SDKSTIPassthroughC::ExecCommand(cdb, cdbLength, data, length, flags);
}

int32_t SDKNetworkDevC::ExecNetwork(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length,
                                    uint32_t direction) {
    const auto directionByte = static_cast<uint8_t>(direction & CommandDirection::Mask);
    if (length < 0 || (length > 0 && !data)) Raise(PIX_ERR_PARAM);
    // A command given without its length (as the pass-through level's Exec gives them) travels
    // with the length of its group, as the local levels send it; an empty command item would
    // reach the device as another. Only the absence of a command travels empty.
    if (cdb) {
        cdbLength = CommandBlockLength(cdb, cdbLength, MAX_COMMAND_BLOCK_LENGTH);
    } else if (cdbLength != 0) {
        Raise(PIX_ERR_PARAM);
    }
    RemoteStep([&] {
        CSDKSocketBase& socket = CurrentSocket();
        CSocketPacketExec exec;
        exec.SetCommand({cdb, static_cast<size_t>(cdbLength)});
        exec.SetData(static_cast<const uint8_t*>(data), static_cast<uint32_t>(length), directionByte);
        socket.SendWithHeader(&exec, EPacketType::EPacketTypeExec, CompressionMode::Plain);
        if (directionByte == ::ExecRead) {
            CSocketPacketData reply;
            socket.ReceivePacket(reply, 0);
            if (reply.Bytes().size() != static_cast<size_t>(length)) Raise(PIX_ERR_DATA_LENGTH);
            if (length > 0) std::memcpy(data, reply.Bytes().data(), static_cast<size_t>(length));
        }
        CSocketPacketExecResult result;
        socket.ReceivePacket(result, 0);
        const auto status = static_cast<uint32_t>(result.Value());
        StoreCommandStatus(status);
        SDKPrintMask(LogMask::IO_CMD, "Command done; status == 0x%x\n", static_cast<unsigned>(status));
        if (status != static_cast<uint32_t>(CSocketPacketExecResult::Completed))
            SDKPrintMask(LogMask::IO_CMD, "SCSI command did NOT complete successfully\n");
    });
    CheckError(0, CommandStatusRequest());
    return 0;
}

int32_t SDKNetworkDevC::GetSense(SDKCmdC& record) {
    RemoteStep([&] {
        CSDKSocketBase& socket = CurrentSocket();
        socket.SendWithHeader(nullptr, EPacketType::EPacketTypeGetSense, CompressionMode::Plain);
        CSocketPacketData sense;
        socket.ReceivePacket(sense, 0);
        const std::span<uint8_t> buffer = record.GetBuffer();
        const size_t count = std::min(buffer.size(), sense.Bytes().size());
        std::copy_n(sense.Bytes().begin(), count, buffer.begin());
    });
    SDKPrintMask(LogMask::IO_CMD, "Got Sense Data:\n");
    record.Dump(LogMask::IO_DATA);
    return 0;
}

int32_t SDKNetworkDevC::StoreSense(const SDKCmdC& record) {
    m_senseData.SetBytes(record.GetBuffer());
    return 0;
}

int32_t SDKNetworkDevC::LockControl(bool lock) {
    if (!m_bConnected) return 0;
    RemoteStep([&] {
        CSDKSocketBase& socket = CurrentSocket();
        CSocketPacketLockControl request(lock ? CSocketPacketLockControl::Lock : CSocketPacketLockControl::Unlock);
        socket.SendWithHeader(&request, EPacketType::EPacketTypeLockControl, CompressionMode::Plain);
        CSocketPacketResponse answer;
        socket.ReceivePacket(answer, 0);
        RaiseFailedResponse(answer.Value());
    });
    return 0;
}

// While connected the remote device is locked with LockControl requests instead.
void SDKNetworkDevC::DoLock() {
    if (!m_bConnected) SDKSTIPassthroughC::DoLock();
}

void SDKNetworkDevC::DoUnlock() {
    if (!m_bConnected) SDKSTIPassthroughC::DoUnlock();
}

bool SDKNetworkDevC::Match(const char* pattern, const char* mask, int32_t length) {
    if (m_bConnected) return true;
    return SDKSTIPassthroughC::Match(pattern, mask, length);
}

// Enumeration --------------------------------------------------------------------------------

void SDKNetworkDevC::IterateBegin() {
    SDKSTIPassthroughC::IterateBegin();
    m_lIterationIndex = 1;
    m_moduleBaseName = GetDriverBaseName();
    m_bLocalEnumerationDone = false;
    m_bCitrixOffered = false;
}

bool SDKNetworkDevC::IterateNext(std::string& name, std::string& description) {
    // Inside a Citrix session the scanner is the one at the user's end of the channel, alone.
    if (IsCitrixPermitted() && IsCitrixSession()) {
        if (m_bCitrixOffered) return false;
        m_bCitrixOffered = true;
        name = DeviceNameScheme::Citrix;
        return true;
    }
    if (!m_bLocalEnumerationDone) {
        if (SDKSTIPassthroughC::IterateNext(name, description)) return true;
        m_bLocalEnumerationDone = true;
    }
    if (IsNetworkingDisabled()) return false;
    description.clear();
    // The index stops at the first missing entry, so that the end stays the end even where
    // the file holds entries past a gap.
    while (const std::optional<StoredNetworkConnection> stored =
               ReadNetworkConnection(m_lIterationIndex, m_moduleBaseName.c_str())) {
        ++m_lIterationIndex;
        const size_t device = stored->connection.find(DeviceNameScheme::NetworkPrefix);
        if (device != std::string::npos) {
            name = stored->connection.substr(device);
            return true;
        }
    }
    return false;
}

// Serving ------------------------------------------------------------------------------------

int32_t SDKNetworkDevC::NetworkOpen() {
    const std::string name = TagText(TagId::NetworkConnectionInfo);
    m_connectionKind = name == CITRIX_SCANNER_NAME ? ConnectionKind::Citrix : ConnectionKind::Tcp;
    try {
        if (m_connectionKind == ConnectionKind::Tcp) {
            m_tcpSocket->Attach(
                static_cast<SOCKET>(static_cast<uint32_t>(TagLong(TagId::NetworkSocketHandle))));
            if (m_pOwner) m_pOwner->InitializeDeviceLayerWithoutTimeout();
            // A local name goes to the levels below: the served device runs here, not connected.
            Open(name.c_str());
        } else {
            if (!m_pOwner) Raise(PIX_ERR_SOFTWARE);
            m_pOwner->CheckConfiguration();
        }
    } catch (IsisError code) {
        return code == PIX_ERR_PARAM ? PIX_ERR_NET_OPEN_PARAM : PIX_ERR_BADNETSETUP;
    } catch (...) {
        return PIX_ERR_BADNETSETUP;
    }
    return 0;
}

int32_t SDKNetworkDevC::NetworkRespond() { return ServeSession(*this, CurrentSocket()).Run(); }
