// The Citrix channel: frames and queues, the channel's name, the server end over the WFAPI.DLL
// stand-in, the Citrix socket, and the client end played against the stand-in's client engine.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <future>
#include <numeric>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "core/isis.h"
#include "standin_entries.h"
#include "transport/network/citrix_channel.h"
#include "transport/network/citrix_socket.h"
#include "wfapi/wfapi_standin.h"

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Pattern(size_t count, uint8_t start = 0) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
    return bytes;
}

std::vector<uint8_t> LengthBytes(uint32_t length) {
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
}

template <class Call>
IsisError ErrorOf(Call&& call) {
    try {
        call();
    } catch (IsisError error) {
        return error;
    }
    return 0;
}

// The channel's base with its queues in view.
class ProbeChannel : public CCitrixBase {
public:
    ProbeChannel(uint16_t pieceSize, bool connected) {
        m_maxPieceSize = pieceSize;
        m_bConnected = connected;
    }
    std::vector<std::vector<uint8_t>> SendQueue() const {
        std::vector<std::vector<uint8_t>> nodes;
        for (const auto& node : m_sendQueue)
            nodes.emplace_back(node->data.get(), node->data.get() + node->size);
        return nodes;
    }
};

// The stand-in, held loaded for the test and put back as it was.
class WfapiLibrary {
public:
    WfapiLibrary() : m_module(LoadLibraryA(WFAPI_STANDIN_LIBRARY)) {
        EXPECT_NE(m_module, nullptr);
        if (m_module) Entry<StandinResetProc>(STANDIN_RESET)();
    }
    ~WfapiLibrary() {
        if (!m_module) return;
        Entry<WfapiDetachClientProc>(WFAPI_DETACH_CLIENT)();
        Entry<StandinResetProc>(STANDIN_RESET)();
        FreeLibrary(m_module);
    }
    WfapiLibrary(const WfapiLibrary&) = delete;
    WfapiLibrary& operator=(const WfapiLibrary&) = delete;

    template <class Proc>
    Proc Entry(const char* name) const {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    std::vector<WfapiCall> Calls() const {
        return RecordedCalls<WfapiCall, WfapiGetCallProc>(WFAPI_STANDIN_LIBRARY);
    }
    std::vector<WfapiCall> CallsOf(int32_t entry) const {
        std::vector<WfapiCall> found;
        for (const WfapiCall& call : Calls()) {
            if (call.entry == entry) found.push_back(call);
        }
        return found;
    }
    void FailNext(int32_t entry, int32_t error) const {
        Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(entry, error);
    }
    void SetSession(uint8_t firstByte) const { Entry<WfapiSetSessionProc>(WFAPI_SET_SESSION)(firstByte); }
    void SetMaxData(uint16_t size) const {
        CitrixModuleInfo data{};
        data.byteCount = CITRIX_MODULE_INFO_SIZE;
        data.maxDataSize = size;
        Entry<WfapiSetClientDataProc>(WFAPI_SET_CLIENT_DATA)(&data);
    }
    void Inject(const std::vector<uint8_t>& bytes) const {
        Entry<WfapiInjectProc>(WFAPI_INJECT)(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // The next write of the server end, or nothing within the time-out.
    std::vector<uint8_t> TakeWritten(int32_t timeoutMs = 2000) const {
        std::vector<uint8_t> bytes(0x10000);
        const int32_t length = Entry<WfapiTakeWrittenProc>(WFAPI_TAKE_WRITTEN)(
            bytes.data(), static_cast<int32_t>(bytes.size()), timeoutMs);
        bytes.resize(length < 0 ? 0 : static_cast<size_t>(length));
        return bytes;
    }
    int32_t OutstandingMemory() const {
        return Entry<WfapiOutstandingMemoryProc>(WFAPI_OUTSTANDING_MEMORY)();
    }
    int32_t Attach(uint16_t maximumWriteSize) const {
        return Entry<WfapiAttachClientProc>(WFAPI_ATTACH_CLIENT)(&CitrixClientProcedures(), maximumWriteSize);
    }
    void Detach() const { Entry<WfapiDetachClientProc>(WFAPI_DETACH_CLIENT)(); }
    void Break() const { Entry<WfapiBreakChannelProc>(WFAPI_BREAK_CHANNEL)(1); }

private:
    HMODULE m_module;
};

template <class Predicate>
bool Eventually(Predicate&& predicate, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(5);
    }
    return true;
}

}  // namespace

// Frames and queues ---------------------------------------------------------------------------

TEST(CitrixFrames, ASendQueuesItsLengthThenPiecesOfThePieceSize) {
    ProbeChannel channel(1600, true);
    const std::vector<uint8_t> payload = Pattern(70000);
    EXPECT_EQ(channel.Send(payload.data(), 70000), 70000);
    const auto nodes = channel.SendQueue();
    ASSERT_EQ(nodes.size(), 45u) << "one length node and 44 payload nodes";
    EXPECT_EQ(nodes[0], LengthBytes(70000));
    std::vector<uint8_t> joined;
    for (size_t k = 1; k < nodes.size(); ++k) {
        EXPECT_EQ(nodes[k].size(), k < 44 ? 1600u : 1200u) << k;
        joined.insert(joined.end(), nodes[k].begin(), nodes[k].end());
    }
    EXPECT_EQ(joined, payload);
}

TEST(CitrixFrames, AReceiveTakesExactSizesOfTheOldestPayloadAndThenWaits) {
    ProbeChannel channel(1600, true);
    const std::vector<uint8_t> payload = Pattern(300);
    channel.GotData(payload.data(), 300);
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> part(100);
        ASSERT_EQ(channel.Recv(part.data(), 100), 100);
        EXPECT_TRUE(std::equal(part.begin(), part.end(), payload.begin() + k * 100)) << k;
    }
    std::vector<uint8_t> fourth(100);
    auto waiting = std::async(std::launch::async, [&] { return channel.Recv(fourth.data(), 100); });
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout) << "the queue is empty: it waits";
    const std::vector<uint8_t> next = Pattern(100, 9);
    channel.GotData(next.data(), 100);
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 100);
    EXPECT_EQ(fourth, next);
}

TEST(CitrixFrames, ATooLongReceiveDropsThePayloadAndAStopEndsTheWait) {
    ProbeChannel channel(1600, true);
    const std::vector<uint8_t> shortOne = Pattern(50), following = Pattern(10, 3);
    channel.GotData(shortOne.data(), 50);
    channel.GotData(following.data(), 10);
    std::vector<uint8_t> buffer(80);
    EXPECT_EQ(ErrorOf([&] { channel.Recv(buffer.data(), 80); }), PIX_ERR_SOCKET_RECV);
    ASSERT_EQ(channel.Recv(buffer.data(), 10), 10) << "the next payload is whole";
    EXPECT_TRUE(std::equal(following.begin(), following.end(), buffer.begin()));

    auto waiting =
        std::async(std::launch::async, [&] { return ErrorOf([&] { channel.Recv(buffer.data(), 1); }); });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    channel.Disconnect();
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), PIX_ERR_SOCKET_RECV);
}

TEST(CitrixFrames, NothingMovesWhileNotConnected) {
    ProbeChannel channel(1600, false);
    uint8_t byte = 1;
    EXPECT_EQ(ErrorOf([&] { channel.Send(&byte, 1); }), PIX_ERR_SOCKET_RECV);
    EXPECT_EQ(ErrorOf([&] { channel.Recv(&byte, 1); }), PIX_ERR_SOCKET_RECV);
    EXPECT_TRUE(channel.SendQueue().empty());
}

TEST(CitrixFrames, TheUnpackerDeliversOnlyWholeFramesOfAllowedLengths) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> pieces;
        std::vector<uint8_t> delivered;  // empty: nothing delivered
    };
    const std::vector<Case> cases = {
        {"a frame in two pieces", {LengthBytes(5), {1, 2, 3}, {4, 5}}, {1, 2, 3, 4, 5}},
        {"length 0", {LengthBytes(0), {1, 2, 3, 4}}, {}},
        {"length over the limit", {LengthBytes(CitrixFrame::MaxLength + 1), {1, 2, 3, 4}}, {}},
        {"a first piece that is no length", {{1, 2, 3}, {4, 5, 6, 7, 8}}, {}},
        {"a piece past the frame's end is dropped", {LengthBytes(3), {1, 2}, {3, 4}, {5}}, {1, 2, 5}},
        {"the longest frame is allowed to start", {LengthBytes(CitrixFrame::MaxLength)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataUnpacker unpacker;
        std::vector<uint8_t> delivered;
        for (const auto& piece : c.pieces) {
            if (unpacker.AddData(piece.data(), static_cast<uint32_t>(piece.size()))) {
                uint32_t length = 0;
                std::unique_ptr<uint8_t[]> frame = unpacker.TakeBuffer(length);
                delivered.assign(frame.get(), frame.get() + length);
            }
        }
        EXPECT_EQ(delivered, c.delivered);
    }
}

// The channel's name --------------------------------------------------------------------------

TEST(CitrixChannelName, IsSevenCapitalsFromTheModuleNameAndStaysTheSame) {
    // The letters of this test program's base name, "core_tests", worked out by hand.
    char name[SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE] = {};
    SDKDriverBaseC::CitrixChannelName(name);
    EXPECT_STREQ(name, "XIJKODA");
    char again[SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE] = {};
    SDKDriverBaseC::CitrixChannelName(again);
    EXPECT_STREQ(again, name);
    char kept[SDKDriverBaseC::CITRIX_CHANNEL_NAME_SIZE] = "OWNNAME";
    SDKDriverBaseC::CitrixChannelName(kept);
    EXPECT_STREQ(kept, "OWNNAME") << "a buffer that holds a name keeps it";
    CCitrixServer server;
    EXPECT_STREQ(server.ChannelName(), name);
}

// The server end --------------------------------------------------------------------------------

TEST(CitrixServer, ConnectAnswersMinusOneAndKeepsNothingWhenTheSessionOrChannelFails) {
    WfapiLibrary wfapi;
    const struct {
        const char* name;
        void (*script)(const WfapiLibrary&);
        bool channelOpened;
    } cases[] = {
        {"the console session", [](const WfapiLibrary& w) { w.SetSession(0); }, false},
        {"the session query fails",
         [](const WfapiLibrary& w) {
             w.SetSession(1);
             w.FailNext(WfapiEntry::SESSION_QUERY, 5);
         },
         false},
        {"no channel",
         [](const WfapiLibrary& w) {
             w.SetSession(1);
             w.FailNext(WfapiEntry::CHANNEL_OPEN, 2);
         },
         false},
        {"no client data",
         [](const WfapiLibrary& w) {
             w.SetSession(1);
             w.FailNext(WfapiEntry::CHANNEL_QUERY, 5);
         },
         true},
        {"a client that takes 0 bytes at a time",
         [](const WfapiLibrary& w) {
             w.SetSession(1);
             w.SetMaxData(0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(wfapi);
        CCitrixServer server;
        EXPECT_EQ(server.Connect(), -1);
        EXPECT_FALSE(server.IsConnected());
        const auto opens = wfapi.CallsOf(WfapiEntry::CHANNEL_OPEN);
        EXPECT_EQ(!opens.empty() && opens.back().result != 0, c.channelOpened);
        EXPECT_EQ(wfapi.CallsOf(WfapiEntry::CHANNEL_CLOSE).size(), c.channelOpened ? 1u : 0u)
            << "an opened channel is closed again";
        EXPECT_EQ(wfapi.OutstandingMemory(), 0) << "the API's memory went back";
        wfapi.Entry<StandinResetProc>(STANDIN_RESET)();
    }
}

TEST(CitrixServer, WithoutTheLibraryConnectFailsAndNoSessionIsSeen) {
    if (GetModuleHandleA(WFAPI_STANDIN_LIBRARY)) GTEST_SKIP() << "the library is loaded already";
    SetEnvironmentVariableA(WFAPI_STANDIN_ABSENT_VARIABLE, "1");
    CCitrixServer server;
    const int32_t result = server.Connect();
    const bool session = IsCitrixSession();
    SetEnvironmentVariableA(WFAPI_STANDIN_ABSENT_VARIABLE, nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(session);
}

TEST(CitrixServer, ASessionIsSeenByTheFirstByteOfItsNumber) {
    WfapiLibrary wfapi;
    wfapi.SetSession(0);
    EXPECT_FALSE(IsCitrixSession());
    wfapi.SetSession(1);
    EXPECT_TRUE(IsCitrixSession());
    EXPECT_EQ(wfapi.OutstandingMemory(), 0);
}

class ConnectedServer : public testing::Test {
protected:
    void SetUp() override {
        wfapi.SetSession(1);
        ASSERT_EQ(server.Connect(), 0);
        ASSERT_EQ(server.MaxPieceSize(), WFAPI_STANDIN_MAX_DATA);
    }
    void InjectFrame(const std::vector<uint8_t>& payload) {
        wfapi.Inject(LengthBytes(static_cast<uint32_t>(payload.size())));
        for (size_t offset = 0; offset < payload.size(); offset += WFAPI_STANDIN_MAX_DATA) {
            const size_t size = std::min<size_t>(WFAPI_STANDIN_MAX_DATA, payload.size() - offset);
            wfapi.Inject({payload.begin() + static_cast<ptrdiff_t>(offset),
                          payload.begin() + static_cast<ptrdiff_t>(offset + size)});
        }
    }

    WfapiLibrary wfapi;
    CCitrixServer server;
};

TEST_F(ConnectedServer, WritesFramesInPiecesAndDeliversOnlyFramesOfAllowedLengths) {
    const std::vector<uint8_t> sent = Pattern(5000);
    EXPECT_EQ(server.Send(sent.data(), 5000), 5000);
    EXPECT_EQ(wfapi.TakeWritten(), LengthBytes(5000));
    std::vector<uint8_t> written;
    for (size_t size : {1600u, 1600u, 1600u, 200u}) {
        const std::vector<uint8_t> piece = wfapi.TakeWritten();
        EXPECT_EQ(piece.size(), size);
        written.insert(written.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(written, sent);

    wfapi.Inject(LengthBytes(0));
    wfapi.Inject(LengthBytes(CitrixFrame::MaxLength + 1));
    const std::vector<uint8_t> frame = Pattern(3500, 1);
    InjectFrame(frame);
    std::vector<uint8_t> received(3500);
    ASSERT_EQ(server.Recv(received.data(), 3500), 3500);
    EXPECT_EQ(received, frame) << "the frames of length 0 and over the limit were never delivered";
}

TEST_F(ConnectedServer, DisconnectEndsAHalfReadFrameAndGivesEverythingBack) {
    wfapi.Inject(LengthBytes(5000));
    wfapi.Inject(Pattern(1600));
    Sleep(100);
    const auto start = std::chrono::steady_clock::now();
    server.Disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the payload's retries heed the stop";
    EXPECT_FALSE(server.IsConnected());
    EXPECT_EQ(wfapi.OutstandingMemory(), 0);
    EXPECT_EQ(wfapi.CallsOf(WfapiEntry::CHANNEL_CLOSE).size(), 1u);
    uint8_t byte = 0;
    EXPECT_EQ(ErrorOf([&] { server.Recv(&byte, 1); }), PIX_ERR_SOCKET_RECV);

    EXPECT_EQ(server.Connect(), 0) << "a disconnected channel connects again";
    const std::vector<uint8_t> frame = Pattern(20);
    InjectFrame(frame);
    std::vector<uint8_t> received(20);
    ASSERT_EQ(server.Recv(received.data(), 20), 20);
    EXPECT_EQ(received, frame);
}

TEST_F(ConnectedServer, ABrokenChannelDisconnectsAndWakesTheReceiver) {
    uint8_t byte = 0;
    auto waiting = std::async(std::launch::async, [&] { return ErrorOf([&] { server.Recv(&byte, 1); }); });
    wfapi.Break();
    EXPECT_TRUE(Eventually([&] { return !server.IsConnected(); }));
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), PIX_ERR_SOCKET_RECV);
    EXPECT_EQ(ErrorOf([&] { server.Send(&byte, 1); }), PIX_ERR_SOCKET_RECV);
}

// The socket ----------------------------------------------------------------------------------

TEST(CitrixSocket, AFailedConnectRaisesAConnectionFailure) {
    WfapiLibrary wfapi;  // the console session
    CSDKCitrixSocket socket;
    EXPECT_EQ(ErrorOf([&] { socket.Connect(); }), PIX_ERR_SOCKET_CONNECT);
    EXPECT_EQ(socket.Close(), 0);
}

TEST(CitrixSocket, TheUsersSideWithoutAClientEndRaisesASoftwareError) {
    ASSERT_EQ(CitrixClient(), nullptr);
    CSDKCitrixSocket socket;
    uint8_t byte = 0;
    EXPECT_EQ(ErrorOf([&] { socket.Send(&byte, 1); }), PIX_ERR_SOFTWARE);
    EXPECT_EQ(ErrorOf([&] { socket.Recv(&byte, 1, 5); }), PIX_ERR_SOFTWARE);
}

// The client end --------------------------------------------------------------------------------

TEST(CitrixClient, AnEngineWhoseWritesHoldOnlyAHeaderIsRefused) {
    WfapiLibrary wfapi;
    EXPECT_EQ(wfapi.Attach(VD_HEADER_SIZE), VD_BUFFER_TOO_SMALL);
    EXPECT_EQ(CitrixClient(), nullptr) << "the refused client end was closed";
}

TEST(CitrixClient, TheInformationProceduresCheckTheirBuffers) {
    const CitrixVirtualDriverTable& procedures = CitrixClientProcedures();
    uint16_t size = 0;
    CitrixModuleInfo module{};
    VdInfoRecord small{&module, CITRIX_MODULE_INFO_SIZE - 1, 0};
    EXPECT_EQ(procedures.procedures[VD_PROC_INFORMATION](nullptr, &small, &size), VD_BUFFER_TOO_SMALL);
    EXPECT_EQ(small.byteCount, CITRIX_MODULE_INFO_SIZE);
    EXPECT_EQ(size, sizeof(VdInfoRecord));
    EXPECT_EQ(procedures.procedures[VD_PROC_INFORMATION](nullptr, nullptr, &size), VD_MISSING_ARGUMENT);

    VdLastError error{};
    VdInformationRecord query{VD_INFO_LAST_ERROR, 0, &error, sizeof error - 1, 0};
    EXPECT_EQ(procedures.procedures[VD_PROC_QUERY_INFORMATION](nullptr, &query, &size), VD_BUFFER_TOO_SMALL);
    query.length = sizeof error;
    EXPECT_EQ(procedures.procedures[VD_PROC_QUERY_INFORMATION](nullptr, &query, &size), VD_OK);
    EXPECT_EQ(query.returnedLength, sizeof(VdLastError));
    EXPECT_EQ(procedures.procedures[VD_PROC_CLOSE](nullptr, nullptr, nullptr), VD_OK);
    EXPECT_EQ(CitrixClient(), nullptr);
}

// Both ends in one process: the handshake crosses the channel both ways; this program has no
// driver module for the client end to load, so the session side hears that it could not.
TEST(CitrixClient, TheHandshakeCrossesTheChannelAndAnUnloadableDriverIsReported) {
    WfapiLibrary wfapi;
    wfapi.SetSession(1);
    ASSERT_EQ(wfapi.Attach(WFAPI_STANDIN_MAX_WRITE), VD_OK);
    ASSERT_NE(CitrixClient(), nullptr);

    const auto lookups = wfapi.CallsOf(WfapiEntry::ENGINE_LOOKUP);
    const char* expected[] = {"CTXMEM",    "CTXMODULE", "CTXCLIB",  "CTXMOUSE", "CTXTMR", "CTXLOG",
                              "CTXMEMINI", "CTXKBD",    "CTXOS",    "CTXWND",   "CTXENG", "VP.LIB.SUBLST",
                              "CTXFILE",   "CTXPATH",   "CTXGRAPH", "CTXSCA",   "CTXMMA"};
    ASSERT_EQ(lookups.size(), std::size(expected));
    for (size_t k = 0; k < lookups.size(); ++k) EXPECT_STREQ(lookups[k].name, expected[k]);
    const auto opened = wfapi.CallsOf(WfapiEntry::ENGINE_OPEN_CHANNEL);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_STREQ(opened[0].name, "XIJKODA");

    // The engine refuses one write: the piece stays queued and goes with the next poll.
    wfapi.FailNext(WfapiEntry::ENGINE_WRITE, 7);
    CSDKCitrixSocket socket;
    ASSERT_EQ(ErrorOf([&] { socket.Connect(); }), 0) << "the channel opens under the client's own name";
    EXPECT_EQ(ErrorOf([&] { socket.DoClientHandshake("Citrix", "Citrix Client"); }), -4538);
    EXPECT_EQ(socket.Close(), 0);

    const auto writes = wfapi.CallsOf(WfapiEntry::ENGINE_WRITE);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].result, 7);
    wfapi.Detach();
    EXPECT_EQ(CitrixClient(), nullptr);
    EXPECT_EQ(wfapi.OutstandingMemory(), 0);
}

TEST(CitrixClient, TheClientDataTellsTheChannelMaskAndThePieceSize) {
    WfapiLibrary wfapi;
    wfapi.SetSession(1);
    ASSERT_EQ(wfapi.Attach(1604), VD_OK);
    CCitrixServer server;
    ASSERT_EQ(server.Connect(), 0);
    EXPECT_EQ(server.MaxPieceSize(), 1600) << "the engine's largest write less its header";
    CitrixModuleInfo module{};
    module.moduleName[0] = 'Z';
    VdInfoRecord info{&module, CITRIX_MODULE_INFO_SIZE, 0};
    uint16_t size = 0;
    ASSERT_EQ(CitrixClientProcedures().procedures[VD_PROC_INFORMATION](nullptr, &info, &size), VD_OK);
    EXPECT_EQ(module.byteCount, 50);
    EXPECT_EQ(module.moduleClass, 3);
    EXPECT_EQ(module.versionLow, 1);
    EXPECT_EQ(module.versionHigh, 1);
    EXPECT_STREQ(module.hostModuleName, "ICA");
    EXPECT_EQ(module.channelMask, 1u << WFAPI_STANDIN_CHANNEL);
    EXPECT_EQ(module.maxDataSize, 1600);
    EXPECT_EQ(module.moduleName[0], 'Z') << "the engine's own bytes stay";
    server.Disconnect();
    wfapi.Detach();
}
