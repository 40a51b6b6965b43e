// The socket layer over real loopback TCP: exact reads over split arrivals, time-outs and
// closed peers, whole sends, and both halves of the handshake against peers written by hand.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/isis.h"
#include "network_wire.h"
#include "tag_fixture.h"
#include "transport/network/socket.h"

namespace {

using tagtest::RaisedBy;
using namespace wire;

// Exercises the socket class against a peer that the test scripts byte by byte. The fixture
// attaches one end of a connection to a CountingSocket, which counts Recv calls and passes them
// on; the test keeps the other end, and works it from a thread where both sides must act at once.
// Errors come as exceptions, which RaisedBy turns into a code, 0 meaning that nothing was raised.
// Threads capture the test's locals by reference, so they are joined before their results are read
// or the locals go away.
class CountingSocket : public CSDKWindowsSocket {
public:
    int32_t Recv(uint8_t* buffer, int32_t length, int32_t timeoutSeconds) override {
        ++receives;
        return CSDKWindowsSocket::Recv(buffer, length, timeoutSeconds);
    }
    int receives = 0;
};

class SocketLayer : public testing::Test {
protected:
    SocketLayer() { socket.Attach(connection.local.Release()); }

    // Must stay first: members are built in order and destroyed in reverse, and Connect needs
    // Windows sockets started.
    Winsock winsock;
    Connection connection = Connect();
    CountingSocket socket;
};

TEST_F(SocketLayer, AnExactReadGathersBytesThatArriveInPieces) {
    std::thread peer([&] {
        SendAll(connection.peer.Get(), {1, 2, 3});
        // Keeps the pieces apart: the first Recv should return with 3 bytes and a second bring the
        // other 5, which makes the count of 2 below. Were both waiting, one call could take them
        // all.
        Sleep(150);
        SendAll(connection.peer.Get(), {4, 5, 6, 7, 8});
    });
    uint8_t buffer[8] = {};
    EXPECT_EQ(socket.RecvSpecificSize(buffer, sizeof buffer, 2), 8);
    peer.join();
    EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(socket.receives, 2);
}

TEST_F(SocketLayer, ASilentPeerTimesOutAfterALittleMoreThanTheTimeout) {
    uint8_t buffer[4];
    const uint32_t start = GetTickCount();
    EXPECT_EQ(RaisedBy([&] { socket.Recv(buffer, sizeof buffer, 1); }), PIX_ERR_SOCKET_TIMEOUT);
    EXPECT_GE(Elapsed(start), 1000u);
    EXPECT_LT(Elapsed(start), 2000u);
}

TEST_F(SocketLayer, APeerThatClosesIsReportedAtOnceWhetherOrNotTheReadWaits) {
    const struct {
        const char* when;
        DWORD closeAfterMs;
        int32_t timeout;
    } cases[] = {
        {"before the read, without a time-out", 0, 0},
        {"before the read, with a time-out", 0, 5},
        {"while the read polls often", 300, 5},
        {"while the read polls once a second", 1300, 5},
    };
    for (const auto& c : cases) {
        Connection pair = Connect();
        CSDKWindowsSocket reader;
        reader.Attach(pair.local.Release());
        std::thread peer([&] {
            Sleep(c.closeAfterMs);
            pair.peer.Reset();
        });
        uint8_t buffer[4];
        const uint32_t start = GetTickCount();
        EXPECT_EQ(RaisedBy([&] { reader.Recv(buffer, sizeof buffer, c.timeout); }), PIX_ERR_SOCKET_CLOSED) << c.when;
        // Closing must end the wait itself: in the last row the limit is 1700 ms, which a read
        // that looked only at each full second would miss, noticing at 2000.
        EXPECT_LT(Elapsed(start), c.closeAfterMs + 400) << c.when;
        peer.join();
    }
}

TEST_F(SocketLayer, ARequestDeadlineBoundsAPeerThatTricklesItsBytes) {
    std::atomic<bool> stop = false;
    std::thread peer([&] {
        // One byte every 200 ms puts the 24th at about 4.6 seconds, and no gap comes near the
        // one-second time-out, so only the deadline can stop this read.
        for (int i = 0; i < 40 && !stop; ++i) {
            SendAll(connection.peer.Get(), {0});
            Sleep(200);
        }
    });
    uint8_t buffer[24];
    const uint32_t start = GetTickCount();
    {
        // Lives only in this block; its end must take the deadline off the socket again, as the
        // last check confirms.
        CSDKSocketBase::RequestDeadline deadline(socket, 1);
        EXPECT_EQ(RaisedBy([&] { socket.RecvSpecificSize(buffer, sizeof buffer, 1); }), PIX_ERR_SOCKET_TIMEOUT);
    }
    EXPECT_LT(Elapsed(start), 2200u) << "each piece would otherwise have started a time-out of its own";
    stop = true;
    peer.join();
    EXPECT_FALSE(socket.Deadline().has_value());
}

TEST_F(SocketLayer, ALargeSendArrivesWholeAtASlowReader) {
    // Far more than the system's buffers take at once, read slowly: the send goes on until
    // every byte has gone.
    constexpr size_t SIZE = 2 << 20;
    Bytes bytes(SIZE);
    // The first term repeats every 256 bytes; the second adds one for each 4096-byte block, so a
    // lost or doubled block changes what follows.
    for (size_t i = 0; i < SIZE; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    const int small = 4096;
    setsockopt(socket.Handle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
    Bytes received;
    std::thread peer([&] {
        Sleep(300);
        received = ReceiveExactly(connection.peer.Get(), SIZE);
    });
    EXPECT_EQ(socket.Send(bytes.data(), static_cast<int32_t>(SIZE)), static_cast<int32_t>(SIZE));
    peer.join();
    EXPECT_TRUE(received == bytes) << received.size() << " bytes arrived";
}

TEST_F(SocketLayer, SendingOrReceivingWithoutAConnectionFails) {
    CSDKWindowsSocket closed;
    uint8_t byte = 0;
    EXPECT_EQ(RaisedBy([&] { closed.Send(&byte, 1); }), PIX_ERR_SOCKET_INVALID);
    EXPECT_EQ(RaisedBy([&] { closed.Recv(&byte, 1, 0); }), PIX_ERR_SOCKET_INVALID);
    EXPECT_EQ(RaisedBy([&] { CSDKWindowsSocket().ConnectTo(htonl(INADDR_LOOPBACK), 1); }), PIX_ERR_SOCKET_CONNECT);
}

TEST_F(SocketLayer, TypedPacketsGoOutBehindAHeaderWithTheirBodySize) {
    CSocketPacketResponse accepted(0);
    socket.SendWithHeader(&accepted, EPacketType::EPacketTypeData, CompressionMode::Plain);
    socket.SendWithHeader(nullptr, EPacketType::EPacketTypeGetSense, CompressionMode::Plain);
    const uint8_t sense[] = {0x70, 0, 5};
    // The result counts the body only: a 4-byte length and 3 bytes of data, without the 24 bytes
    // of the header.
    EXPECT_EQ(socket.SendDataWithHeader(sense, sizeof sense, EPacketType::EPacketTypeData, CompressionMode::Plain),
              7);
    const Bytes expected = {
        4, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,  // Response
        4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,  // GetSense
        4, 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0x70, 0, 5,  // Data
    };
    EXPECT_EQ(ReceiveExactly(connection.peer.Get(), expected.size()), expected);
}

TEST_F(SocketLayer, TheTimeOutIsForAnItemToBeginNotForItsBytes) {
    std::thread peer([&] {
        SendAll(connection.peer.Get(), {4, 0, 0, 0});
        // Longer than the one-second time-out, yet no error comes, because the item's length had
        // already arrived. A limit on the whole read takes a RequestDeadline.
        Sleep(1600);
        SendAll(connection.peer.Get(), {0xEE, 0xED, 0xFF, 0xFF});
    });
    CSocketPacketResponse response;
    EXPECT_EQ(RaisedBy([&] { socket.ReceiveItems(response, CompressionMode::Plain, 1); }), 0);
    peer.join();
    // The bytes EE ED FF FF, lowest first, are 0xFFFFEDEE, or -4626 as a signed number.
    EXPECT_EQ(response.Value(), -4626);
}

// Handshakes ---------------------------------------------------------------------------------

TEST_F(SocketLayer, BothHalvesOfTheHandshakeOpenASession) {
    Connection pair = Connect();
    CSDKWindowsSocket server;
    server.Attach(pair.local.Release());
    CSDKWindowsSocket client;
    client.Attach(pair.peer.Release());
    std::string scanner, user;
    IsisError serverResult = 1;
    // Each half waits for the other's answers, so they cannot share a thread. RaisedBy is inside
    // it because an exception leaving a std::thread ends the process.
    std::thread serving([&] {
        serverResult = RaisedBy([&] {
            server.DoServerHandshake();
            CSocketPacketConnection connection;
            // DoServerHandshake stops before the Connection packet; the server reads and answers
            // that itself, and the client's handshake does not finish without the answer.
            server.ReceivePacket(connection, 5);
            scanner = connection.ScannerName();
            user = connection.UserName();
            CSocketPacketResponse accepted(0);
            server.SendWithHeader(&accepted, EPacketType::EPacketTypeData, CompressionMode::Plain);
        });
    });
    EXPECT_EQ(RaisedBy([&] { EXPECT_EQ(client.DoClientHandshake("SCAN1", "ann"), 0); }), 0);
    serving.join();
    EXPECT_EQ(serverResult, 0);
    EXPECT_EQ(scanner, "SCAN1");
    EXPECT_EQ(user, "ann");
}

TEST_F(SocketLayer, TheClientSendsTheSessionOpeningByteForByte) {
    std::thread server([&] {
        SOCKET s = connection.peer.Get();
        EXPECT_EQ(ReceiveExactly(s, 27), Greeting(CLIENT_GREETING));
        SendAll(s, Greeting(SERVER_GREETING));
        EXPECT_EQ(ReceiveExactly(s, 24), MainHeader());
        // This answer is a bare 8-byte item; only the answer to the Connection request comes
        // behind a 24-byte header.
        SendAll(s, PlainResponse(0));
        const Bytes connectionRequest = ConnectionRequest("SCAN1", "ann");
        EXPECT_EQ(ReceiveExactly(s, connectionRequest.size()), connectionRequest);
        SendAll(s, Response(0));
    });
    EXPECT_EQ(RaisedBy([&] { socket.DoClientHandshake("SCAN1", "ann"); }), 0);
    server.join();
}

TEST_F(SocketLayer, AClientFailsOnARefusalOrAnAnswerThatIsNotASuccess) {
    const struct {
        const char* what;
        Bytes greeting;
        Bytes protocolAnswer;  // empty: the client stops before it
        Bytes openAnswer;
        // Only 0 is a success: an error code in an answer is passed on as it came, while a
        // positive answer becomes PIX_ERR_UNEXPECTED_PACKET.
        IsisError error;
    } cases[] = {
        {"refused greeting", Greeting(REFUSAL_GREETING), {}, {}, PIX_ERR_HANDSHAKE},
        {"other protocol", Greeting(SERVER_GREETING), PlainResponse(PIX_ERR_PROTOCOL_VERSION), {},
         PIX_ERR_PROTOCOL_VERSION},
        {"positive protocol answer", Greeting(SERVER_GREETING), PlainResponse(7), {}, PIX_ERR_UNEXPECTED_PACKET},
        {"refused open", Greeting(SERVER_GREETING), PlainResponse(0), Response(PIX_ERR_NET_OPEN_PARAM),
         PIX_ERR_NET_OPEN_PARAM},
        {"positive open answer", Greeting(SERVER_GREETING), PlainResponse(0), Response(1), PIX_ERR_UNEXPECTED_PACKET},
    };
    for (const auto& c : cases) {
        Connection pair = Connect();
        CSDKWindowsSocket client;
        client.Attach(pair.local.Release());
        Bytes heard;
        std::thread server([&] {
            SOCKET s = pair.peer.Get();
            SendAll(s, Cat({c.greeting, c.protocolAnswer, c.openAnswer}));
            heard = ReceiveUntilQuiet(s, 2000);
        });
        EXPECT_EQ(RaisedBy([&] { client.DoClientHandshake("SCAN1", ""); }), c.error) << c.what;
        // Ends the server's reading at once; otherwise it would wait two quiet seconds.
        client.Close();
        server.join();
        // The greeting goes out in each row; the 24-byte protocol header follows only an accepted
        // greeting, and the 39-byte Connection request only an accepted protocol, so a refused
        // open makes 27 + 24 + 39 = 90.
        size_t expected = 27;
        if (!c.protocolAnswer.empty()) expected += 24;
        if (!c.openAnswer.empty()) expected += ConnectionRequest("SCAN1", "").size();
        EXPECT_EQ(heard.size(), expected) << c.what << ": nothing more is sent after the failure";
    }
}

TEST_F(SocketLayer, AServerRefusesAStrangerAndAnotherProtocolAfterAnsweringIt) {
    const struct {
        const char* what;
        // Sent whole before the server runs, so one thread is enough. The wrong greeting is as
        // long as the right one, 27 bytes with its length, so the text itself must be compared;
        // the next one lacks only the final zero.
        Bytes sent;
        Bytes answer;
        IsisError error;
    } cases[] = {
        {"wrong greeting", Greeting("NETSCAN PROTOCOL HOLA!"), Greeting(REFUSAL_GREETING), PIX_ERR_HANDSHAKE},
        {"greeting without its end", Item(Bytes(CLIENT_GREETING.begin(), CLIENT_GREETING.end())),
         Greeting(REFUSAL_GREETING), PIX_ERR_HANDSHAKE},
        {"other version", Cat({Greeting(CLIENT_GREETING), MainHeader(0x00010001)}),
         Cat({Greeting(SERVER_GREETING), PlainResponse(PIX_ERR_PROTOCOL_VERSION)}), PIX_ERR_PROTOCOL_VERSION},
        {"other header size", Cat({Greeting(CLIENT_GREETING), MainHeader(0x00010002, 28)}),
         Cat({Greeting(SERVER_GREETING), PlainResponse(PIX_ERR_PROTOCOL_VERSION)}), PIX_ERR_PROTOCOL_VERSION},
        {"the same protocol", Cat({Greeting(CLIENT_GREETING), MainHeader()}),
         Cat({Greeting(SERVER_GREETING), PlainResponse(0)}), 0},
    };
    for (const auto& c : cases) {
        Connection pair = Connect();
        CSDKWindowsSocket server;
        server.Attach(pair.local.Release());
        SendAll(pair.peer.Get(), c.sent);
        EXPECT_EQ(RaisedBy([&] { server.DoServerHandshake(); }), c.error) << c.what;
        EXPECT_EQ(ReceiveUntilQuiet(pair.peer.Get(), 200), c.answer) << c.what;
    }
}

TEST_F(SocketLayer, AnItemThatEndsEarlyPassesTheStreamsErrorOn) {
    // A Response whose value stops after two bytes, then the peer closes.
    SendAll(connection.peer.Get(), {4, 0, 0, 0, 1, 2});
    // Ends the stream behind the two bytes, so the read meets a closed peer and not the two-second
    // time-out.
    shutdown(connection.peer.Get(), SD_SEND);
    CSocketPacketResponse response;
    EXPECT_EQ(RaisedBy([&] { socket.ReceiveItems(response, CompressionMode::Plain, 2); }), PIX_ERR_SOCKET_CLOSED);
}

}  // namespace
