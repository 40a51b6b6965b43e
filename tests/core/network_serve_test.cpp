// The serve loop of the network device against a client whose bytes are written by hand: what
// it answers, what ends it, and what a client's lengths, locks and pauses cannot make it do.

#include <gtest/gtest.h>

#include <thread>

#include "network_device_fixture.h"
#include "network_wire.h"
#include "platform/callconv.h"
#include "transport/command_record.h"

namespace {

using namespace wire;
using nettest::LockFailure;
using nettest::RECORDER;

// Drives the driver's serve loop over a loopback connection, with requests written as raw bytes.
// Attach opens the driver on the server end and hands back the client end; the test queues its
// requests there, and NetworkRespond then runs on the same thread until a shutdown or an error
// ends it. So whatever is to end the loop must be in place before the call, and replies are
// collected afterwards. Beside the reply bytes, the tests check what the driver recorded: the
// commands handed to the device and the locks still held.
const Bytes INQUIRY_36 = {0x12, 0, 0, 0, 36, 0};
const Bytes WRITE_8 = {0x0A, 0, 0, 0, 8, 0};
const Bytes EIGHT_BYTES = {10, 20, 30, 40, 50, 60, 70, 80};

// Gives 1, 4, 7 and so on, cut to a byte; as 3 shares no factor with 256, a value comes back only
// after 256 bytes, so a shifted or dropped byte shows. The recorder must fill its reads by the
// same formula.
Bytes Pattern(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(3 * i + 1);
    return bytes;
}

Bytes Prefix(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

class ServeLoop : public testing::Test {
protected:
    // A new connection whose server end the driver serves, with the device opened as the
    // networking server opens it; answers the client's end.
    UniqueSocket Attach(const char* device, int32_t timeoutSeconds = 5) {
        Connection connection = Connect();
        served.connectionInfo.SetAscii(device);
        // Release gives up ownership, so the local Connection does not close the handle when
        // Attach returns.
        served.socketHandle.SetLong(0, static_cast<int32_t>(connection.local.Release()));
        served.socketTimeout.SetLong(0, timeoutSeconds);
        EXPECT_EQ(driver.NetworkOpen(), 0);
        return std::move(connection.peer);
    }

    // Sends the requests at once, serves them, and answers the replies.
    Bytes Serve(SOCKET client, const Bytes& requests, IsisError expected, const char* what = "") {
        SendAll(client, requests);
        EXPECT_EQ(driver.NetworkRespond(), expected) << what;
        return ReceiveUntilQuiet(client, 200);
    }

    // Declared first, so Windows sockets start before the driver is built and are shut down after
    // it is gone.
    Winsock winsock;
    nettest::ServedDriver served;
    nettest::NetworkDriver& driver = served.driver;
};

TEST_F(ServeLoop, TheSimulatedDeviceAnswersAReadWithItsBytesAndAShutdown) {
    UniqueSocket client = Attach("None");
    SendAll(client.Get(), Exec(INQUIRY_36, 36, {}, READ));
    const Bytes read = ReceiveExactly(client.Get(), 96, 100);
    EXPECT_EQ(read.size(), 0u) << "nothing is answered before the loop runs";
    SendAll(client.Get(), Shutdown());
    EXPECT_EQ(driver.NetworkRespond(), 0);
    const Bytes replies = ReceiveUntilQuiet(client.Get(), 200);
    // A header (24) and the Data packet of 36 bytes (4 + 36), a header and the ExecResult (8),
    // then a header and the Response of the shutdown (8).
    ASSERT_EQ(replies.size(), 96u + 32u);
    EXPECT_EQ(replies, Cat({DataReply(Bytes(36, 0)), ExecResult(COMPLETED), Response(0)}));
    EXPECT_EQ(driver.LockCount(), 0);
}

TEST_F(ServeLoop, TheRecorderGetsExactlyWhatWasSentAndItsDataComesBack) {
    UniqueSocket client = Attach(RECORDER);
    // Type 9 is none of the protocol types that the wire helpers name: it gets no reply and the
    // loop goes on. The sense request, with nothing stored, gets a Data packet with an empty item.
    // So six requests give five answers, the read's being a Data packet and an ExecResult.
    const Bytes replies = Serve(client.Get(),
                                Cat({Exec(INQUIRY_36, 36, {}, READ), Exec(WRITE_8, 8, EIGHT_BYTES, WRITE),
                                     Exec({}, 0, {}, WRITE), GetSense(), Header(0, 9), Shutdown()}),
                                0);
    EXPECT_EQ(replies, Cat({DataReply(Pattern(36)), ExecResult(COMPLETED), ExecResult(COMPLETED),
                            ExecResult(COMPLETED), DataReply({}), Response(0)}));
    ASSERT_EQ(driver.Handed().size(), 3u);
    EXPECT_EQ(driver.Handed()[0].command, INQUIRY_36);
    EXPECT_EQ(driver.Handed()[0].dataLength, 36);
    EXPECT_EQ(driver.Handed()[0].direction, READ);
    EXPECT_EQ(driver.Handed()[1].command, WRITE_8);
    EXPECT_EQ(driver.Handed()[1].data, EIGHT_BYTES);
    // The item on the wire still holds four zero bytes; the stated length of 0 decides, not the
    // item's size.
    EXPECT_EQ(driver.Handed()[2].commandLength, 0) << "an empty command stays empty";
    EXPECT_EQ(driver.Handed()[2].dataLength, 0);
}

TEST_F(ServeLoop, StoredSenseDataAnswersASenseRequest) {
    driver.StoreSense(SenseCDB());
    UniqueSocket client = Attach("None");
    EXPECT_EQ(Serve(client.Get(), Cat({GetSense(), Shutdown()}), 0),
              Cat({DataReply({0x03, 0, 0, 0, 0, 0}), Response(0)}));
}

TEST_F(ServeLoop, WhatEndsTheLoop) {
    // The cut at 40 bytes leaves the 24-byte header and 16 of the body: the command length item
    // (8), the command's length 6 and four of its six bytes. In the last row an item promises four
    // bytes and one comes.
    const struct {
        const char* what;
        Bytes requests;
        bool closeAfter;
        int32_t timeout;
        IsisError result;
        // Bounds on how long NetworkRespond runs: a one-second time-out must be waited out, while
        // a wrong packet or a closed client must end the loop long before its five seconds.
        uint32_t atLeastMs, belowMs;
    } cases[] = {
        {"a Data request", Header(0, TYPE_DATA), false, 5, PIX_ERR_UNEXPECTED_PACKET, 0, 1000},
        {"a Connection request", ConnectionRequest("SCAN1", ""), false, 5, PIX_ERR_UNEXPECTED_PACKET, 0, 1000},
        {"silence", {}, false, 1, PIX_ERR_SOCKET_TIMEOUT, 1000, 2000},
        {"half a header, then silence", Prefix(Shutdown(), 10), false, 1, PIX_ERR_SOCKET_TIMEOUT, 1000, 2000},
        {"half an Exec body, then silence", Prefix(Exec(INQUIRY_36, 36, {}, READ), 40), false, 1,
         PIX_ERR_SOCKET_TIMEOUT, 1000, 2000},
        {"a client that closes", {}, true, 5, PIX_ERR_SOCKET_CLOSED, 0, 500},
        {"a client that closes inside an item", Cat({Header(40, TYPE_EXEC), {4, 0, 0, 0, 6}}), true, 5,
         PIX_ERR_SOCKET_CLOSED, 0, 500},
    };
    for (const auto& c : cases) {
        UniqueSocket client = Attach(RECORDER, c.timeout);
        SendAll(client.Get(), c.requests);
        // Ends only the sending half: the loop reads the queued bytes and then the end of the
        // stream, and the client can still receive, which the check for no answer needs.
        if (c.closeAfter) shutdown(client.Get(), SD_SEND);
        const uint32_t start = GetTickCount();
        EXPECT_EQ(driver.NetworkRespond(), c.result) << c.what;
        EXPECT_GE(Elapsed(start), c.atLeastMs) << c.what;
        EXPECT_LT(Elapsed(start), c.belowMs) << c.what;
        EXPECT_EQ(ReceiveUntilQuiet(client.Get(), 100), Bytes()) << c.what << " is not answered";
    }
    EXPECT_TRUE(driver.Handed().empty());
}

// Lengths a client states beyond what it sent are refused without running the command: the
// device is never handed more than arrived.
TEST_F(ServeLoop, StatedLengthsBeyondTheBytesSentAreRefused) {
    const Bytes sixBytes = INQUIRY_36;
    const struct {
        const char* what;
        Bytes request;
        // A refused read still gets a Data packet of the stated length, 36 zeros here or none for
        // -1, before its FAILED result; a refused write gets the result alone. The shutdown
        // answered after it shows that the stream stayed in step.
        Bytes reply;
    } cases[] = {
        {"a command length over its item", Typed(TYPE_EXEC, ExecBody(sixBytes, 36, {}, READ, 200)),
         Cat({DataReply(Bytes(36, 0)), ExecResult(FAILED)})},
        {"a negative command length", Typed(TYPE_EXEC, ExecBody(sixBytes, 8, EIGHT_BYTES, WRITE, -1)),
         ExecResult(FAILED)},
        {"a command longer than any command block", Exec(Bytes(20, 0x2A), 8, EIGHT_BYTES, WRITE), ExecResult(FAILED)},
        {"a write length over its item", Exec(WRITE_8, 100, EIGHT_BYTES, WRITE), ExecResult(FAILED)},
        {"a negative write length", Exec(WRITE_8, -5, EIGHT_BYTES, WRITE), ExecResult(FAILED)},
        {"a negative read length", Exec(INQUIRY_36, -1, {}, READ), Cat({DataReply({}), ExecResult(FAILED)})},
    };
    for (const auto& c : cases) {
        UniqueSocket client = Attach(RECORDER);
        EXPECT_EQ(Serve(client.Get(), Cat({c.request, Shutdown()}), 0, c.what), Cat({c.reply, Response(0)}))
            << c.what;
        EXPECT_TRUE(driver.Handed().empty()) << c.what;
    }
}

TEST_F(ServeLoop, AReadLongerThanAnyItemEndsTheLoopAndTheConnection) {
    UniqueSocket client = Attach(RECORDER);
    SendAll(client.Get(), Cat({Exec(INQUIRY_36, 0x10000001, {}, READ), Shutdown()}));
    EXPECT_EQ(driver.NetworkRespond(), PIX_ERR_DATA_LENGTH);
    bool closed = false;
    // Silence and a closed connection both give no bytes; the flag tells them apart, and it is set
    // for a reset as well as for an orderly close. The Shutdown behind the read stays unanswered.
    EXPECT_EQ(ReceiveUntilQuiet(client.Get(), 1000, &closed), Bytes());
    EXPECT_TRUE(closed) << "the stream is out of step, so the connection ends";
    EXPECT_TRUE(driver.Handed().empty());
}

TEST_F(ServeLoop, AFailedCommandIsAnsweredAsFailedEvenWhereTheDriverSilencesErrors) {
    const struct {
        bool fail, silent;
        int32_t status;
    } cases[] = {{false, false, COMPLETED}, {true, false, FAILED}, {true, true, FAILED}, {false, true, COMPLETED}};
    // The status follows the fail flag alone, and the loop still ends with 0: a failed command
    // does not end the session.
    for (const auto& c : cases) {
        driver.failCommands = c.fail;
        driver.silentErrors = c.silent;
        UniqueSocket client = Attach(RECORDER);
        EXPECT_EQ(Serve(client.Get(), Cat({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), Shutdown()}), 0),
                  Cat({ExecResult(c.status), Response(0)}))
            << "failing " << c.fail << ", silent " << c.silent;
    }
}

// A client holds only the locks it took: a surplus unlock is refused, a failed lock holds
// nothing, and whatever is held when the connection ends is given back.
TEST_F(ServeLoop, TheLocksAClientHoldsAreCountedAndGivenBack) {
    const struct {
        const char* what;
        LockFailure failure;
        Bytes requests;
        bool shutdownAfter;
        Bytes replies;
        IsisError result;
    } cases[] = {
        {"lock, unlock", LockFailure::None, Cat({Lock(1), Lock(0)}), true, Cat({Response(0), Response(0)}), 0},
        {"an unlock without a lock", LockFailure::None, Lock(0), true, Response(PIX_ERR_UNLOCK), 0},
        {"lock, unlock, unlock", LockFailure::None, Cat({Lock(1), Lock(0), Lock(0)}), true,
         Cat({Response(0), Response(0), Response(PIX_ERR_UNLOCK)}), 0},
        {"two locks, then the client goes", LockFailure::None, Cat({Lock(1), Lock(1)}), false,
         Cat({Response(0), Response(0)}), PIX_ERR_SOCKET_CLOSED},
        {"two locks, then shutdown", LockFailure::None, Cat({Lock(1), Lock(1)}), true, Cat({Response(0), Response(0)}),
         0},
        {"a refused lock", LockFailure::Isis, Cat({Lock(1), Lock(0)}), true,
         Cat({Response(PIX_ERR_BUSY), Response(PIX_ERR_UNLOCK)}), 0},
        {"a lock that fails otherwise", LockFailure::Exception, Lock(1), true, {}, PIX_ERR_SOFTWARE},
        {"a lock without memory", LockFailure::OutOfMemory, Lock(1), true, {}, PIX_ERR_NOMEM},
    };
    for (const auto& c : cases) {
        driver.lockFailure = c.failure;
        UniqueSocket client = Attach("None");
        SendAll(client.Get(), c.requests);
        if (c.shutdownAfter) {
            SendAll(client.Get(), Shutdown());
        } else {
            shutdown(client.Get(), SD_SEND);
        }
        EXPECT_EQ(driver.NetworkRespond(), c.result) << c.what;
        // A lock that ends the loop with an error leaves the queued Shutdown unanswered, so no
        // Response(0) follows.
        const Bytes expected = c.shutdownAfter && c.result == 0 ? Cat({c.replies, Response(0)}) : c.replies;
        EXPECT_EQ(ReceiveUntilQuiet(client.Get(), 200), expected) << c.what;
        // In the rows with two locks the client sends no unlock, so the loop itself must give back
        // both.
        EXPECT_EQ(driver.LockCount(), 0) << c.what;
    }
}

// Called through its bare address, so its calling convention must match the caller's. It returns
// its parameter, which makes the 5 set below the code that ends the loop.
int32_t ISISAPI StopServing(int32_t code) { return code; }

TEST_F(ServeLoop, AYieldProcedureStopsTheLoopBeforeTheRequestIsServed) {
    served.yieldProc.SetLong(0, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&StopServing)));
    served.yieldParam.SetLong(0, 5);
    UniqueSocket client = Attach(RECORDER);
    EXPECT_EQ(Serve(client.Get(), Cat({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), Shutdown()}), 5), Bytes());
    EXPECT_TRUE(driver.Handed().empty());
}

TEST_F(ServeLoop, AServedNameThatNoLevelKnowsIsAnOpenParameterError) {
    // Set up by hand because Attach expects the open to succeed.
    Connection connection = Connect();
    served.connectionInfo.SetAscii("Nonesuch");
    served.socketHandle.SetLong(0, static_cast<int32_t>(connection.local.Release()));
    EXPECT_EQ(driver.NetworkOpen(), PIX_ERR_NET_OPEN_PARAM);
}

}  // namespace
