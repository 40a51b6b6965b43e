#pragma once
// What the network tests share: loopback connections through plain Windows sockets, and the
// protocol's bytes written out by hand, so that a test's peer never speaks through the classes
// it checks.

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

// Windows sockets for the life of a test.
class Winsock {
public:
    Winsock() { WSAStartup(MAKEWORD(2, 2), &m_data); }
    ~Winsock() { WSACleanup(); }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;

private:
    WSADATA m_data{};
};

class UniqueSocket {
public:
    explicit UniqueSocket(SOCKET handle = INVALID_SOCKET) : m_handle(handle) {}
    ~UniqueSocket() { Reset(); }
    UniqueSocket(UniqueSocket&& other) noexcept : m_handle(other.Release()) {}
    UniqueSocket& operator=(UniqueSocket&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = other.Release();
        }
        return *this;
    }
    SOCKET Get() const { return m_handle; }
    SOCKET Release() { return std::exchange(m_handle, INVALID_SOCKET); }
    void Reset() {
        if (m_handle != INVALID_SOCKET) closesocket(std::exchange(m_handle, INVALID_SOCKET));
    }

private:
    SOCKET m_handle;
};

// A listening socket on a loopback port the system picks.
class Listener {
public:
    Listener() : m_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_socket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        EXPECT_EQ(listen(m_socket.Get(), 1), 0);
        int size = sizeof local;
        getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&local), &size);
        m_port = ntohs(local.sin_port);
    }
    uint16_t Port() const { return m_port; }
    UniqueSocket Accept() const { return UniqueSocket(accept(m_socket.Get(), nullptr, nullptr)); }

private:
    UniqueSocket m_socket;
    uint16_t m_port = 0;
};

inline UniqueSocket ConnectTo(uint16_t port) {
    UniqueSocket connection(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    peer.sin_port = htons(port);
    EXPECT_EQ(connect(connection.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer), 0);
    const BOOL on = TRUE;
    setsockopt(connection.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return connection;
}

// Both ends of one loopback connection.
struct Connection {
    UniqueSocket peer;   // the test's end
    UniqueSocket local;  // the end handed to the code under test
};
inline Connection Connect() {
    Listener listener;
    Connection connection;
    connection.peer = ConnectTo(listener.Port());
    connection.local = listener.Accept();
    return connection;
}

inline void SendAll(SOCKET s, const Bytes& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const int result =
            send(s, reinterpret_cast<const char*>(bytes.data() + sent), static_cast<int>(bytes.size() - sent), 0);
        if (result <= 0) return;
        sent += static_cast<size_t>(result);
    }
}

// Whatever arrives until the other end closes or nothing comes for `quietMs`.
inline Bytes ReceiveUntilQuiet(SOCKET s, int quietMs = 300, bool* closed = nullptr) {
    Bytes all;
    char buffer[65536];
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait{quietMs / 1000, quietMs % 1000 * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) {
            if (closed) *closed = false;
            return all;
        }
        const int result = recv(s, buffer, sizeof buffer, 0);
        if (result <= 0) {
            if (closed) *closed = true;
            return all;
        }
        all.insert(all.end(), buffer, buffer + result);
    }
}

// Reads and drops whatever arrives until the other end closes or nothing comes for `quietMs`;
// answers how many bytes came. A reply may be as long as the protocol allows, so none is kept.
inline size_t Drain(SOCKET s, int quietMs) {
    size_t count = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait{quietMs / 1000, quietMs % 1000 * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) return count;
        const int result = recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
        if (result <= 0) return count;
        count += static_cast<size_t>(result);
    }
}

// Exactly `count` bytes, or what came before the other end closed or went quiet.
inline Bytes ReceiveExactly(SOCKET s, size_t count, int quietMs = 5000) {
    Bytes all(count);
    size_t received = 0;
    while (received < count) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait{quietMs / 1000, quietMs % 1000 * 1000};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0) break;
        const int result = recv(s, reinterpret_cast<char*>(all.data() + received), static_cast<int>(count - received), 0);
        if (result <= 0) break;
        received += static_cast<size_t>(result);
    }
    all.resize(received);
    return all;
}

// The protocol's bytes ----------------------------------------------------------------------

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Int(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}
inline Bytes Item(const Bytes& bytes) { return Cat({Int(static_cast<int32_t>(bytes.size())), bytes}); }
inline Bytes IntItem(int32_t value) { return Item(Int(value)); }
inline Bytes Text(const std::string& text) { return Bytes(text.c_str(), text.c_str() + text.size() + 1); }

constexpr int32_t TYPE_DATA = 0, TYPE_EXEC = 1, TYPE_CONNECTION = 2, TYPE_GET_SENSE = 3, TYPE_LOCK_CONTROL = 4,
                  TYPE_SHUTDOWN = 5;
constexpr uint8_t READ = 8, WRITE = 16;
constexpr int32_t COMPLETED = 1, FAILED = 4;

inline Bytes Header(int32_t bodySize, int32_t type, int32_t mode = 0) {
    return Cat({IntItem(bodySize), IntItem(type), IntItem(mode)});
}
inline Bytes Typed(int32_t type, const Bytes& body) { return Cat({Header(static_cast<int32_t>(body.size()), type), body}); }

// An Exec request; an empty command, and the data of a read or of no data, travel as 4 zeros.
inline Bytes ExecBody(const Bytes& command, int32_t dataLength, const Bytes& data, uint8_t direction,
                      int32_t commandLength) {
    const Bytes zeros(4, 0);
    return Cat({IntItem(commandLength), Item(command.empty() ? zeros : command), IntItem(dataLength),
                Item(data.empty() ? zeros : data), Item({direction})});
}
inline Bytes Exec(const Bytes& command, int32_t dataLength, const Bytes& data, uint8_t direction) {
    return Typed(TYPE_EXEC, ExecBody(command, dataLength, data, direction, static_cast<int32_t>(command.size())));
}
inline Bytes Lock(int32_t flag) { return Typed(TYPE_LOCK_CONTROL, IntItem(flag)); }
inline Bytes Shutdown() { return Header(0, TYPE_SHUTDOWN); }
inline Bytes GetSense() { return Header(0, TYPE_GET_SENSE); }

// The server's replies.
inline Bytes Response(int32_t result) { return Typed(TYPE_DATA, IntItem(result)); }
inline Bytes DataReply(const Bytes& bytes) { return Typed(TYPE_DATA, Item(bytes)); }
inline Bytes ExecResult(int32_t status) { return Typed(TYPE_DATA, IntItem(status)); }

// The session's opening.
inline const std::string CLIENT_GREETING = "NETSCAN PROTOCOL HELLO";
inline const std::string SERVER_GREETING = "NETSCAN PROTOCOL READY";
inline const std::string REFUSAL_GREETING = "NETSCAN PROTOCOL ERROR";
inline Bytes Greeting(const std::string& text) { return Item(Text(text)); }
inline Bytes MainHeader(int32_t version = 0x00010002, int32_t headerSize = 24) {
    return Cat({IntItem(24), IntItem(headerSize), IntItem(version)});
}
inline Bytes PlainResponse(int32_t result) { return IntItem(result); }
inline Bytes ConnectionRequest(const std::string& scanner, const std::string& user) {
    return Typed(TYPE_CONNECTION, Cat({Item(Text(scanner)), Item(Text(user))}));
}

inline uint32_t Elapsed(uint32_t since) { return GetTickCount() - since; }

}  // namespace wire
