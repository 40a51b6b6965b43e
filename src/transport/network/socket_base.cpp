#include <windows.h>

#include "core/isis.h"
#include "core/log/log.h"
#include "transport/network/socket.h"

namespace {

constexpr uint32_t MILLISECONDS_PER_SECOND = 1000;

}  // namespace

void RaiseFailedResponse(int32_t result) {
    if (result < 0) Raise(result);
    // A positive value is no ISIS code and must not reach a caller as success.
    if (result > 0) Raise(PIX_ERR_UNEXPECTED_PACKET);
}

CSDKSocketBase::CSDKSocketBase() : m_lHeaderSize(static_cast<int32_t>(CSocketPacketHeader().GetSize(false))) {
    SDKPrintMask(LogMask::NETWORK, "CSDKSocketBase");
}

CSDKSocketBase::~CSDKSocketBase() { SDKPrintMask(LogMask::NETWORK, "~CSDKSocketBase"); }

int32_t CSDKSocketBase::Connect() { Raise(PIX_ERR_SOFTWARE); }

int32_t CSDKSocketBase::ConnectTo(uint32_t /*address*/, uint16_t /*port*/) { Raise(PIX_ERR_SOFTWARE); }

CSDKSocketBase::RequestDeadline::RequestDeadline(CSDKSocketBase& socket, int32_t timeoutSeconds)
    : m_socket(socket) {
    if (timeoutSeconds <= 0 || socket.m_deadline) return;
    socket.m_deadline = GetTickCount() + static_cast<uint32_t>(timeoutSeconds) * MILLISECONDS_PER_SECOND;
    m_bSet = true;
}

CSDKSocketBase::RequestDeadline::~RequestDeadline() {
    if (m_bSet) m_socket.m_deadline.reset();
}

// Sending ----------------------------------------------------------------------------------

int32_t CSDKSocketBase::SendPacket(CSocketPacketBase& packet) {
    SDKPrintMask(LogMask::NETWORK, "Enter Send Packet");
    const std::vector<uint8_t> bytes = packet.Serialize(true);
    int32_t sent = 0;
    try {
        sent = Send(bytes.data(), static_cast<int32_t>(bytes.size()));
    } catch (IsisError) {
        SDKPrintMask(LogMask::NETWORK, "Exit Send Packet error");
        throw;
    }
    SDKPrintMask(LogMask::NETWORK, "Exit Send Packet");
    return sent;
}

int32_t CSDKSocketBase::SendWithHeader(CSocketPacketBase* packet, EPacketType type, CompressionMode mode) {
    if (packet) packet->SetMode(mode);
    const uint32_t bodySize = packet ? packet->GetSize(true) : 0;
    CSocketPacketHeader header(static_cast<int32_t>(bodySize), type, mode);
    SendPacket(header);
    if (packet) SendPacket(*packet);
    return 0;
}

int32_t CSDKSocketBase::SendDataWithHeader(const uint8_t* bytes, uint32_t length, EPacketType type,
                                           CompressionMode mode) {
    CSocketPacketData data;
    data.SetMode(mode);
    data.SetBytes({bytes, length});
    CSocketPacketHeader header(static_cast<int32_t>(data.GetSize(true)), type, mode);
    SendPacket(header);
    return SendPacket(data);
}

int32_t CSDKSocketBase::SendBytes(const uint8_t* bytes, uint32_t length) {
    CSocketPacketData data({bytes, length});
    return SendPacket(data);
}

int32_t CSDKSocketBase::SendString(std::string_view text) {
    const std::string copy(text);
    return SendBytes(reinterpret_cast<const uint8_t*>(copy.c_str()), static_cast<uint32_t>(copy.size() + 1));
}

// Receiving --------------------------------------------------------------------------------

int32_t CSDKSocketBase::RecvSpecificSize(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) {
    SDKPrintMask(LogMask::NETWORK, "Enter RecvSpecificSize");
    int32_t received = 0;
    while (received < length) received += Recv(buffer + received, length - received, timeoutSeconds);
    SDKPrintMask(LogMask::NETWORK, "Exit RecvSpecificSize");
    return length;
}

int32_t CSDKSocketBase::ReceiveItems(CSocketPacketBase& packet, CompressionMode mode,
                                     int32_t timeoutSeconds) {
    // The time-out is for the next item to begin; its bytes follow without one. A request
    // deadline, where one lives, still bounds them.
    ::ReceiveItems(packet, mode, [this, timeoutSeconds](uint8_t* bytes, uint32_t count, ItemPart part) {
        RecvSpecificSize(bytes, static_cast<int32_t>(count), part == ItemPart::Length ? timeoutSeconds : 0);
    });
    return 0;
}

int32_t CSDKSocketBase::ReceivePacket(CSocketPacketBase& packet, int32_t timeoutSeconds) {
    CSocketPacketHeader header;
    ReceiveItems(header, CompressionMode::Plain, timeoutSeconds);
    return ReceiveItems(packet, BodyMode(header), 0);
}

int32_t CSDKSocketBase::ReceiveHeader(CSocketPacketHeader& header, int32_t timeoutSeconds) {
    return ReceiveItems(header, CompressionMode::Plain, timeoutSeconds);
}

int32_t CSDKSocketBase::ReceiveExec(CSocketPacketExec& packet, CompressionMode mode) {
    return ReceiveItems(packet, mode, 0);
}

int32_t CSDKSocketBase::ReceiveLockControl(CSocketPacketLockControl& packet, CompressionMode mode) {
    return ReceiveItems(packet, mode, 0);
}

// Handshakes -------------------------------------------------------------------------------

int32_t CSDKSocketBase::DoClientHandshake(const std::string& scannerName, const std::string& userName) {
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 1");
    SendString(ClientGreeting);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 2");
    CSocketPacketData greeting;
    ReceiveItems(greeting, CompressionMode::Plain, 0);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 3");
    if (!NetworkSession::HoldsGreeting(greeting, ServerGreeting)) {
        SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 4");
        Raise(PIX_ERR_HANDSHAKE);
    }
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 5");
    CSocketPacketMainHeader mainHeader;
    SendPacket(mainHeader);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 6");
    CSocketPacketResponse protocolAnswer;
    ReceiveItems(protocolAnswer, CompressionMode::Plain, 0);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 7");
    if (protocolAnswer.Value() != 0) {
        SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 8");
        RaiseFailedResponse(protocolAnswer.Value());
    }
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 9");
    CSocketPacketConnection connection(scannerName, userName);
    SendWithHeader(&connection, EPacketType::EPacketTypeConnection, CompressionMode::Plain);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 10");
    CSocketPacketResponse openAnswer;
    ReceivePacket(openAnswer, 0);
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 11");
    if (openAnswer.Value() != 0) {
        SDKPrintMask(LogMask::NETWORK, "DoClientHandshake 12");
        RaiseFailedResponse(openAnswer.Value());
    }
    SDKPrintMask(LogMask::NETWORK, "DoClientHandshake exit.");
    return 0;
}

int32_t CSDKSocketBase::DoServerHandshake() {
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 1");
    CSocketPacketData greeting;
    ReceiveItems(greeting, CompressionMode::Plain, 0);
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 2");
    if (!NetworkSession::HoldsGreeting(greeting, ClientGreeting)) {
        SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 3");
        SendString(RefusalGreeting);
        SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 4");
        Raise(PIX_ERR_HANDSHAKE);
    }
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 5");
    SendString(ServerGreeting);
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 6");
    CSocketPacketMainHeader mainHeader;
    ReceiveItems(mainHeader, CompressionMode::Plain, 0);
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 7");
    if (NetworkSession::CheckMainHeader(mainHeader, m_lProtocolVersion, m_lHeaderSize) == 0) {
        SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 9");
        CSocketPacketResponse accepted(0);
        SendPacket(accepted);
        SDKPrintMask(LogMask::NETWORK, "DoServerHandshake exit");
        return 0;
    }
    CSocketPacketResponse refused(PIX_ERR_PROTOCOL_VERSION);
    SDKPrintMask(LogMask::NETWORK, "DoServerHandshake 8");
    SendPacket(refused);
    Raise(PIX_ERR_PROTOCOL_VERSION);
}
