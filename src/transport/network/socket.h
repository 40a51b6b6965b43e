#pragma once
// The packets of the network protocol over one byte stream. CSDKSocketBase holds everything
// that does not depend on the stream: typed and header-less sending, receiving a packet item by
// item with a time-out, and both halves of the handshake. A stream class supplies Send and Recv
// (and, where it has them, connecting and closing).
//
// Every failure is raised as an ISIS code; a failure leaves the connection as it is, and its
// owner decides whether to close it. A socket has no lock of its own: its owner uses it from
// one thread at a time.
//
// Time-outs are whole seconds; 0 waits as long as the stream does. A request deadline
// (RequestDeadline) bounds every receive made while it lives, whatever time-out each is given,
// so that a peer that trickles a request byte by byte cannot hold the reader longer.

#include <winsock2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "transport/network/packets.h"

// Raises what a Response that is not 0 answers; 0 passes.
void RaiseFailedResponse(int32_t result);

class CSDKSocketBase {
public:
    CSDKSocketBase();
    virtual ~CSDKSocketBase();
    CSDKSocketBase(const CSDKSocketBase&) = delete;
    CSDKSocketBase& operator=(const CSDKSocketBase&) = delete;

    virtual int32_t Close() { return 0; }
    // Streams without these raise PIX_ERR_SOFTWARE.
    virtual int32_t Connect();
    // `address` in network byte order, as the address parser gives it; `port` in host order.
    virtual int32_t ConnectTo(uint32_t address, uint16_t port);
    virtual void Attach(SOCKET /*handle*/) {}

    // Sends a header with the body's size, the type and the mode, then the body (none: only the
    // header, body size 0). Answers 0.
    virtual int32_t SendWithHeader(CSocketPacketBase* packet, EPacketType type, CompressionMode mode);
    // A header and one Data packet holding a copy of the bytes; answers the bytes of the second.
    virtual int32_t SendDataWithHeader(const uint8_t* bytes, uint32_t length, EPacketType type,
                                       CompressionMode mode);
    // A header (its length items within the time-out), then the packet's items in the header's
    // mode, without a time-out.
    virtual int32_t ReceivePacket(CSocketPacketBase& packet, int32_t timeoutSeconds);
    // The packet serialised and sent whole; answers the bytes the stream took.
    virtual int32_t SendPacket(CSocketPacketBase& packet);
    // Sends all `length` bytes or raises; answers `length`.
    virtual int32_t Send(const uint8_t* bytes, int32_t length) = 0;
    // One Data packet without header.
    virtual int32_t SendBytes(const uint8_t* bytes, uint32_t length);
    virtual int32_t SendString(std::string_view text);  // the text and its NUL
    // At least one byte and at most `length`; answers how many arrived.
    virtual int32_t Recv(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) = 0;
    // The packet's items in `mode`, each item's length awaited within the time-out and its bytes
    // without one; errors of the stream and of the items (PIX_ERR_DATA_LENGTH) are raised on.
    virtual int32_t ReceiveItems(CSocketPacketBase& packet, CompressionMode mode, int32_t timeoutSeconds);
    // Exactly `length` bytes; answers `length`.
    virtual int32_t RecvSpecificSize(uint8_t* buffer, int32_t length, int32_t timeoutSeconds);
    virtual int32_t ReceiveHeader(CSocketPacketHeader& header, int32_t timeoutSeconds);
    virtual int32_t ReceiveExec(CSocketPacketExec& packet, CompressionMode mode);
    virtual int32_t ReceiveLockControl(CSocketPacketLockControl& packet, CompressionMode mode);

    // The client's and the server's halves of opening a session; 0 when it is open.
    virtual int32_t DoClientHandshake(const std::string& scannerName, const std::string& userName);
    virtual int32_t DoServerHandshake();

    // The tick count by which every receive must be done while a RequestDeadline lives.
    const std::optional<uint32_t>& Deadline() const { return m_deadline; }

    // Bounds every receive on the socket, for its life, by one deadline `timeoutSeconds` from
    // now (0: no deadline). Deadlines do not nest: the outer one stays.
    class RequestDeadline {
    public:
        RequestDeadline(CSDKSocketBase& socket, int32_t timeoutSeconds);
        ~RequestDeadline();
        RequestDeadline(const RequestDeadline&) = delete;
        RequestDeadline& operator=(const RequestDeadline&) = delete;

    private:
        CSDKSocketBase& m_socket;
        bool m_bSet = false;
    };

protected:
    const int32_t m_lProtocolVersion = ProtocolVersion;
    int32_t m_lHeaderSize = 0;  // the plain size of a packet header

private:
    std::optional<uint32_t> m_deadline;
};

// A TCP connection through Windows sockets. Every connected or attached socket has TCP_NODELAY.
// The socket owns the connection it made or was given: Close and destruction close it.
class CSDKWindowsSocket : public CSDKSocketBase {
public:
    CSDKWindowsSocket() = default;
    ~CSDKWindowsSocket() override;

    int32_t Close() override;
    int32_t ConnectTo(uint32_t address, uint16_t port) override;
    void Attach(SOCKET handle) override;
    int32_t Send(const uint8_t* bytes, int32_t length) override;
    int32_t Recv(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) override;
    // A listening socket of its own at `port` (0: one the system picks, see ListeningPort).
    virtual int32_t Listen(uint16_t port);
    // The next connection on the listening socket; the caller owns the handle.
    virtual SOCKET Accept();

    SOCKET Handle() const { return m_socket; }
    uint16_t ListeningPort() const;

private:
    // Polls the bytes waiting until some arrive, the peer closes or the time-out passes.
    void WaitForBytes(int32_t timeoutSeconds);
    void Replace(SOCKET& held, SOCKET handle);

    SOCKET m_socket = INVALID_SOCKET;
    SOCKET m_listener = INVALID_SOCKET;
};
