// In place of the networking server program. It listens on a loopback port, accepts one
// connection, opens the session with the client in the protocol's own bytes, loads the driver
// module it is given through the ISIS runtime as a host does, hands it the connection and the
// device to serve, and runs the driver's serve loop until the client shuts the session down.
//
//   netserver --driver PATH [--device NAME] [--port N] [--port-file FILE] [--timeout SECONDS]
//             [--accept-timeout SECONDS]
//
// The device defaults to the scanner name the client asks for; port 0 (the default) lets the
// system pick one, which is printed and, with --port-file, written to that file. --timeout is
// how long the session's opening and then the driver wait for the client (0: for as long as it
// takes; 30 by default). The exit code is the ISIS result of the serve loop (or of whatever
// failed before it).

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/isis.h"
#include "isis_host.h"

namespace {

// What the client and the server say first; the same 22 characters at both ends.
constexpr char CLIENT_GREETING[] = "NETSCAN PROTOCOL HELLO";
constexpr char SERVER_GREETING[] = "NETSCAN PROTOCOL READY";
constexpr char REFUSAL_GREETING[] = "NETSCAN PROTOCOL ERROR";
constexpr int32_t PROTOCOL_VERSION = 0x00010002;
constexpr int32_t PACKET_HEADER_SIZE = 24;  // three items of 4 bytes, each with its length
constexpr int32_t PACKET_TYPE_DATA = 0;
constexpr int32_t PACKET_TYPE_CONNECTION = 2;
constexpr uint32_t INT_WIDTH = 4;
constexpr uint32_t MAX_HANDSHAKE_ITEM = 4096;  // no greeting or name is longer
constexpr int ACCEPTED_CONNECTIONS = 1;       // the program serves one client and ends
constexpr WORD WINSOCK_VERSION_2_2 = MAKEWORD(2, 2);

constexpr uint16_t TAG_NETWORK_CONNECTION_INFO = 5748;
constexpr uint16_t TAG_NETWORK_SOCKET_HANDLE = 5790;
constexpr uint16_t TAG_NETWORK_SOCKET_TIMEOUT = 5791;

struct Options {
    std::string driver;
    std::string device;  // empty: the scanner name the client asks for
    uint16_t port = 0;
    std::string portFile;
    int32_t timeoutSeconds = 30;
    int32_t acceptTimeoutSeconds = 60;
};

struct Failure {
    int32_t code;
};

class UniqueSocket {
public:
    explicit UniqueSocket(SOCKET handle = INVALID_SOCKET) : m_handle(handle) {}
    ~UniqueSocket() {
        if (m_handle != INVALID_SOCKET) closesocket(m_handle);
    }
    UniqueSocket(const UniqueSocket&) = delete;
    UniqueSocket& operator=(const UniqueSocket&) = delete;
    SOCKET Get() const { return m_handle; }
    // The connection belongs to the driver once it has it.
    SOCKET Release() { return std::exchange(m_handle, INVALID_SOCKET); }

private:
    SOCKET m_handle;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--driver") {
            options.driver = value;
        } else if (name == "--device") {
            options.device = value;
        } else if (name == "--port") {
            options.port = static_cast<uint16_t>(std::atoi(value));
        } else if (name == "--port-file") {
            options.portFile = value;
        } else if (name == "--timeout") {
            options.timeoutSeconds = std::atoi(value);
        } else if (name == "--accept-timeout") {
            options.acceptTimeoutSeconds = std::atoi(value);
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || options.driver.empty()) return std::nullopt;
    return options;
}

// The wire ----------------------------------------------------------------------------------

void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
    for (uint32_t i = 0; i < INT_WIDTH; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

int32_t GetInt(const uint8_t* bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < INT_WIDTH; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    return static_cast<int32_t>(value);
}

void SendAll(SOCKET connection, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const int result = send(connection, reinterpret_cast<const char*>(bytes.data() + sent),
                                static_cast<int>(bytes.size() - sent), 0);
        if (result <= 0) throw Failure{PIX_ERR_SOCKET_SEND};
        sent += static_cast<size_t>(result);
    }
}

void ReceiveAll(SOCKET connection, uint8_t* bytes, uint32_t count, int32_t timeoutSeconds) {
    uint32_t received = 0;
    while (received < count) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        // A time-out of 0 waits for as long as the client takes.
        timeval wait{timeoutSeconds, 0};
        if (select(0, &readable, nullptr, nullptr, timeoutSeconds > 0 ? &wait : nullptr) <= 0)
            throw Failure{PIX_ERR_SOCKET_TIMEOUT};
        const int result = recv(connection, reinterpret_cast<char*>(bytes + received),
                                static_cast<int>(count - received), 0);
        if (result == 0) throw Failure{PIX_ERR_SOCKET_CLOSED};
        if (result < 0) throw Failure{PIX_ERR_SOCKET_RECV};
        received += static_cast<uint32_t>(result);
    }
}

std::vector<uint8_t> ReceiveItem(SOCKET connection, int32_t timeoutSeconds) {
    uint8_t length[INT_WIDTH];
    ReceiveAll(connection, length, INT_WIDTH, timeoutSeconds);
    const auto size = static_cast<uint32_t>(GetInt(length));
    if (size > MAX_HANDSHAKE_ITEM) throw Failure{PIX_ERR_HANDSHAKE};
    std::vector<uint8_t> item(size);
    if (size != 0) ReceiveAll(connection, item.data(), size, timeoutSeconds);
    return item;
}

int32_t ReceiveIntItem(SOCKET connection, int32_t timeoutSeconds) {
    const std::vector<uint8_t> item = ReceiveItem(connection, timeoutSeconds);
    if (item.size() != INT_WIDTH) throw Failure{PIX_ERR_HANDSHAKE};
    return GetInt(item.data());
}

void PutItem(std::vector<uint8_t>& bytes, const void* data, uint32_t size) {
    PutInt(bytes, static_cast<int32_t>(size));
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
}

void PutIntItem(std::vector<uint8_t>& bytes, int32_t value) {
    PutInt(bytes, static_cast<int32_t>(INT_WIDTH));
    PutInt(bytes, value);
}

void SendGreeting(SOCKET connection, const char* greeting) {
    std::vector<uint8_t> bytes;
    PutItem(bytes, greeting, static_cast<uint32_t>(std::strlen(greeting) + 1));
    SendAll(connection, bytes);
}

void SendResponse(SOCKET connection, int32_t result, bool withHeader) {
    std::vector<uint8_t> bytes;
    if (withHeader) {
        PutIntItem(bytes, static_cast<int32_t>(2 * INT_WIDTH));  // the body: one item of 4 bytes
        PutIntItem(bytes, PACKET_TYPE_DATA);
        PutIntItem(bytes, 0);
    }
    PutIntItem(bytes, result);
    SendAll(connection, bytes);
}

std::string TextOf(const std::vector<uint8_t>& item) {
    const auto* text = reinterpret_cast<const char*>(item.data());
    return {text, strnlen(text, item.size())};
}

// The server's half of opening a session; answers the scanner name the client asks for.
std::string OpenSession(SOCKET connection, int32_t timeoutSeconds) {
    const std::vector<uint8_t> greeting = ReceiveItem(connection, timeoutSeconds);
    if (greeting.size() != sizeof CLIENT_GREETING || std::memcmp(greeting.data(), CLIENT_GREETING, sizeof CLIENT_GREETING) != 0) {
        SendGreeting(connection, REFUSAL_GREETING);
        throw Failure{PIX_ERR_HANDSHAKE};
    }
    SendGreeting(connection, SERVER_GREETING);
    ReceiveIntItem(connection, timeoutSeconds);  // the main header's own size, not checked
    const int32_t headerSize = ReceiveIntItem(connection, timeoutSeconds);
    const int32_t version = ReceiveIntItem(connection, timeoutSeconds);
    if (headerSize != PACKET_HEADER_SIZE || version != PROTOCOL_VERSION) {
        SendResponse(connection, PIX_ERR_PROTOCOL_VERSION, false);
        throw Failure{PIX_ERR_PROTOCOL_VERSION};
    }
    SendResponse(connection, 0, false);
    ReceiveIntItem(connection, timeoutSeconds);  // body size
    const int32_t type = ReceiveIntItem(connection, timeoutSeconds);
    ReceiveIntItem(connection, timeoutSeconds);  // mode: every client sends plain items
    if (type != PACKET_TYPE_CONNECTION) throw Failure{PIX_ERR_UNEXPECTED_PACKET};
    const std::string scanner = TextOf(ReceiveItem(connection, timeoutSeconds));
    const std::string user = TextOf(ReceiveItem(connection, timeoutSeconds));
    std::printf("netserver: %s asks for %s\n", user.c_str(), scanner.c_str());
    return scanner;
}

// A driver's answer as an ISIS code: a combined code carries it in its high half.
int32_t IsisCodeOf(int32_t result) {
    const auto value = static_cast<uint32_t>(result);
    constexpr uint32_t LOW_HALF = 0xFFFF, HIGH_HALF = 0xFFFF0000, HALF_RANGE = 0x10000;
    if (value > LOW_HALF && value < HIGH_HALF) return static_cast<int32_t>(value >> 16) - static_cast<int32_t>(HALF_RANGE);
    if (result < 0) return static_cast<int32_t>(value & LOW_HALF) - static_cast<int32_t>(HALF_RANGE);
    return result;
}

void WritePortFile(const std::string& file, uint16_t port) {
    // Written aside and renamed, so that a reader never sees half a number.
    const std::string partial = file + ".partial";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (!out) throw Failure{PIX_ERR_PARAM};
    std::fprintf(out, "%u\n", static_cast<unsigned>(port));
    std::fclose(out);
    if (!MoveFileExA(partial.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) throw Failure{PIX_ERR_PARAM};
}

SOCKET AcceptOne(const Options& options) {
    UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (listener.Get() == INVALID_SOCKET) throw Failure{PIX_ERR_SOCKET_CREATE};
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(options.port);
    if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        listen(listener.Get(), ACCEPTED_CONNECTIONS) == SOCKET_ERROR) {
        throw Failure{PIX_ERR_SOCKET_BIND};
    }
    int size = sizeof local;
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&local), &size);
    const uint16_t port = ntohs(local.sin_port);
    std::printf("netserver: listening on port %u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
    if (!options.portFile.empty()) WritePortFile(options.portFile, port);

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener.Get(), &readable);
    timeval wait{options.acceptTimeoutSeconds, 0};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) throw Failure{PIX_ERR_SOCKET_TIMEOUT};
    const SOCKET connection = accept(listener.Get(), nullptr, nullptr);
    if (connection == INVALID_SOCKET) throw Failure{PIX_ERR_SOCKET_ACCEPT};
    return connection;
}

int32_t Serve(const Options& options) {
    UniqueSocket connection(AcceptOne(options));
    const std::string asked = OpenSession(connection.Get(), options.timeoutSeconds);
    const std::string device = options.device.empty() ? asked : options.device;

    isishost::DriverModule module(options.driver);
    if (!module.IsLoaded()) {
        std::printf("netserver: %s\n", module.LoadError().c_str());
        SendResponse(connection.Get(), PIX_ERR_SOFTWARE, true);
        return PIX_ERR_SOFTWARE;
    }
    isishost::DriverInstance driver(module);
    const int32_t loaded = IsisCodeOf(driver.Load());
    if (loaded != 0) {
        SendResponse(connection.Get(), loaded, true);
        return loaded;
    }
    driver.SetAscii(TAG_NETWORK_CONNECTION_INFO, device.c_str());
    driver.SetLong(TAG_NETWORK_SOCKET_HANDLE, 0, static_cast<int32_t>(connection.Get()));
    driver.SetLong(TAG_NETWORK_SOCKET_TIMEOUT, 0, options.timeoutSeconds);
    const SOCKET handedOver = connection.Release();
    const int32_t opened = IsisCodeOf(driver.Send(PIX_DRV_NETWORK_OPEN, 0, 0));
    std::printf("netserver: network open of %s: %ld\n", device.c_str(), static_cast<long>(opened));
    SendResponse(handedOver, opened, true);
    if (opened != 0) return opened;
    const int32_t served = IsisCodeOf(driver.Send(PIX_DRV_NETWORK_RESPOND, 0, 0));
    std::printf("netserver: served: %ld\n", static_cast<long>(served));
    return served;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: netserver --driver PATH [--device NAME] [--port N] [--port-file FILE] "
                             "[--timeout SECONDS] [--accept-timeout SECONDS]\n");
        return PIX_ERR_PARAM;
    }
    WSADATA data;
    if (WSAStartup(WINSOCK_VERSION_2_2, &data) != 0) return PIX_ERR_SOCKET_CREATE;
    int32_t result = 0;
    try {
        result = Serve(*options);
    } catch (const Failure& failure) {
        std::printf("netserver: failed: %ld\n", static_cast<long>(failure.code));
        result = failure.code;
    } catch (...) {
        // Whatever else went wrong still ends the program with an ISIS code its caller can read.
        std::printf("netserver: failed unexpectedly\n");
        result = PIX_ERR_SOFTWARE;
    }
    std::fflush(stdout);
    WSACleanup();
    return result;
}
