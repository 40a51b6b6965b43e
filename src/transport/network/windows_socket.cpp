#include <windows.h>
#include <winsock2.h>

#include <algorithm>

#include "core/isis.h"
#include "core/log/log.h"
#include "transport/network/socket.h"

namespace {

constexpr uint32_t MILLISECONDS_PER_SECOND = 1000;
constexpr uint32_t MICROSECONDS_PER_MILLISECOND = 1000;
// How often the bytes waiting are asked for: often during the first second, then once a second.
constexpr uint32_t SMALL_WAIT_PERIOD_MS = 20;
constexpr uint32_t LARGE_WAIT_PERIOD_MS = 1000;
constexpr uint32_t SMALL_WAIT_SPAN_MS = 1000;
constexpr int LISTEN_BACKLOG = 5;

void SetNoDelay(SOCKET handle) {
    const BOOL on = TRUE;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

// Whether the socket becomes readable within `milliseconds`: bytes arrived, or the peer closed.
bool BecomesReadable(SOCKET handle, uint32_t milliseconds) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(handle, &readable);
    timeval wait{static_cast<long>(milliseconds / MILLISECONDS_PER_SECOND),
                 static_cast<long>(milliseconds % MILLISECONDS_PER_SECOND * MICROSECONDS_PER_MILLISECOND)};
    return select(0, &readable, nullptr, nullptr, &wait) != 0;  // an error: let the receive tell it
}

// A tick count that may have wrapped is past `deadline`.
bool IsPast(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) > 0; }

}  // namespace

CSDKWindowsSocket::~CSDKWindowsSocket() {
    Replace(m_socket, INVALID_SOCKET);
    Replace(m_listener, INVALID_SOCKET);
}

void CSDKWindowsSocket::Replace(SOCKET& held, SOCKET handle) {
    if (held != INVALID_SOCKET && held != handle) closesocket(held);
    held = handle;
}

int32_t CSDKWindowsSocket::Close() {
    Replace(m_socket, INVALID_SOCKET);
    return 0;
}

int32_t CSDKWindowsSocket::ConnectTo(uint32_t address, uint16_t port) {
    const SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) Raise(PIX_ERR_SOCKET_CREATE);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR) {
        closesocket(handle);
        Raise(PIX_ERR_SOCKET_CONNECT);
    }
    SetNoDelay(handle);
    Replace(m_socket, handle);
    return 0;
}

void CSDKWindowsSocket::Attach(SOCKET handle) {
    Replace(m_socket, handle);
    if (handle != INVALID_SOCKET) SetNoDelay(handle);
}

int32_t CSDKWindowsSocket::Listen(uint16_t port) {
    const SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) Raise(PIX_ERR_SOCKET_CREATE);
    Replace(m_listener, handle);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR)
        Raise(PIX_ERR_SOCKET_BIND);
    if (listen(handle, LISTEN_BACKLOG) == SOCKET_ERROR) Raise(PIX_ERR_SOCKET_LISTEN);
    return 0;
}

SOCKET CSDKWindowsSocket::Accept() {
    const SOCKET handle = accept(m_listener, nullptr, nullptr);
    if (handle == INVALID_SOCKET) Raise(PIX_ERR_SOCKET_ACCEPT);
    return handle;
}

uint16_t CSDKWindowsSocket::ListeningPort() const {
    sockaddr_in local{};
    int size = sizeof local;
    if (getsockname(m_listener, reinterpret_cast<sockaddr*>(&local), &size) == SOCKET_ERROR) return 0;
    return ntohs(local.sin_port);
}

int32_t CSDKWindowsSocket::Send(const uint8_t* bytes, int32_t length) {
    SDKPrintMask(LogMask::NETWORK, "Enter Send");
    if (m_socket == INVALID_SOCKET) {
        SDKPrintMask(LogMask::NETWORK, "Exit Send bad socket");
        Raise(PIX_ERR_SOCKET_INVALID);
    }
    // The system may take only part of the bytes; a packet must go whole or not be counted.
    int32_t sent = 0;
    while (sent < length) {
        const int result = send(m_socket, reinterpret_cast<const char*>(bytes + sent), length - sent, 0);
        if (result == SOCKET_ERROR || result == 0) {
            SDKPrintMask(LogMask::NETWORK, "Exit Send failed");
            Raise(PIX_ERR_SOCKET_SEND);
        }
        sent += result;
    }
    SDKPrintMask(LogMask::NETWORK, "Exit Send %ld bytes sent", static_cast<long>(sent));
    return sent;
}

void CSDKWindowsSocket::WaitForBytes(int32_t timeoutSeconds) {
    const uint32_t start = GetTickCount();
    std::optional<uint32_t> deadline = Deadline();
    if (!deadline && timeoutSeconds > 0)
        deadline = start + static_cast<uint32_t>(timeoutSeconds) * MILLISECONDS_PER_SECOND;
    if (!deadline) return;  // no time-out: the receive itself waits
    for (;;) {
        u_long waiting = 0;
        if (ioctlsocket(m_socket, FIONREAD, &waiting) == SOCKET_ERROR || waiting != 0) return;
        const uint32_t now = GetTickCount();
        if (IsPast(now, *deadline)) {
            SDKPrintMask(LogMask::NETWORK, "Exit Recv timeout");
            Raise(PIX_ERR_SOCKET_TIMEOUT);
        }
        uint32_t period = LARGE_WAIT_PERIOD_MS;
        if (now - start < SMALL_WAIT_SPAN_MS) {
            SDKPrintMask(LogMask::NETWORK, "Recv small wait");
            period = SMALL_WAIT_PERIOD_MS;
        } else {
            SDKPrintMask(LogMask::NETWORK, "Recv large wait");
        }
        // No wait runs past the deadline: a large wait begun on the deadline's own tick would
        // otherwise stretch the time-out by a second.
        period = std::min(period, *deadline - now + 1);
        // A closed peer leaves the socket readable with nothing waiting: the receive then tells
        // it at once, instead of the wait running into the time-out.
        if (BecomesReadable(m_socket, period)) return;
    }
}

int32_t CSDKWindowsSocket::Recv(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) {
    SDKPrintMask(LogMask::NETWORK, "Enter Recv, timeout = %ld seconds", static_cast<long>(timeoutSeconds));
    if (m_socket == INVALID_SOCKET) {
        SDKPrintMask(LogMask::NETWORK, "Exit Recv bad socket");
        Raise(PIX_ERR_SOCKET_INVALID);
    }
    WaitForBytes(timeoutSeconds);
    const int received = recv(m_socket, reinterpret_cast<char*>(buffer), length, 0);
    if (received == 0) {
        SDKPrintMask(LogMask::NETWORK, "Exit Recv socket closed");
        Raise(PIX_ERR_SOCKET_CLOSED);
    }
    if (received == SOCKET_ERROR) {
        SDKPrintMask(LogMask::NETWORK, "Exit Recv failed");
        Raise(PIX_ERR_SOCKET_RECV);
    }
    SDKPrintMask(LogMask::NETWORK, "Exit Recv got %ld bytes", static_cast<long>(received));
    return received;
}
