// Network packets: their bytes on the wire, the run-length coding of items, taking packets in
// from a stream, what a peer cannot make us do while doing so, and the session's checks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/isis.h"
#include "transport/network/packets.h"
#include "transport/network/run_length.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Of(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

Bytes TextBytes(const std::string& text) { return Bytes(text.c_str(), text.c_str() + text.size() + 1); }

// A stream over fixed bytes that fails with `error` once it runs dry.
struct FixedStream {
    Bytes bytes;
    IsisError error = PIX_ERR_TIMEOUT;
    size_t at = 0;

    PacketReader Reader() {
        return [this](uint8_t* out, uint32_t count, ItemPart) {
            if (count > bytes.size() - at) Raise(error);
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), count, out);
            at += count;
        };
    }
};

IsisError ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (IsisError code) {
        return code;
    }
    return 0;
}

CSocketPacketExec& Fill(CSocketPacketExec& exec, const Bytes& command, const Bytes& data, uint32_t dataLength,
                        uint8_t direction) {
    exec.SetCommand(command);
    exec.SetData(data.empty() ? nullptr : data.data(), dataLength, direction);
    return exec;
}

TEST(NetworkPackets, EachKindHasItsWireLayout) {
    CSocketPacketHeader header(8, EPacketType::EPacketTypeLockControl, CompressionMode::Plain);
    CSocketPacketMainHeader mainHeader;
    CSocketPacketResponse response(-4642);
    CSocketPacketLockControl lock(CSocketPacketLockControl::Lock);
    CSocketPacketExecResult result(CSocketPacketExecResult::Completed);
    CSocketPacketData greeting(TextBytes("NETSCAN PROTOCOL HELLO"));
    CSocketPacketData data(Bytes{0xAA, 0xBB, 0xCC});
    CSocketPacketConnection connection("FS-7", "ann");
    CSocketPacketExec emptyRead, commandWrite, commandNoData;
    Fill(emptyRead, {}, {}, 512, ExecRead);
    Fill(commandWrite, {0x2A, 0x00, 0x01}, {1, 2, 3, 4, 5}, 5, ExecWrite);
    Fill(commandNoData, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {}, 0, ExecWrite);

    const struct {
        const char* name;
        CSocketPacketBase& packet;
        Bytes wire;
    } cases[] = {
        {"header", header, {4, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}},
        {"main header", mainHeader, {4,  0, 0, 0, 24, 0, 0, 0, 4, 0, 0, 0,
                                     24, 0, 0, 0, 4,  0, 0, 0, 2, 0, 1, 0}},
        {"Response", response, {4, 0, 0, 0, 0xDE, 0xED, 0xFF, 0xFF}},
        {"LockControl", lock, {4, 0, 0, 0, 1, 0, 0, 0}},
        {"ExecResult", result, {4, 0, 0, 0, 1, 0, 0, 0}},
        {"greeting", greeting, Cat({{23, 0, 0, 0}, TextBytes("NETSCAN PROTOCOL HELLO")})},
        {"Data", data, {3, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
        {"Connection", connection, {5, 0, 0, 0, 'F', 'S', '-', '7', 0, 4, 0, 0, 0, 'a', 'n', 'n', 0}},
        {"Exec empty command, read 512", emptyRead, {4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,  //
                                                     4, 0, 0, 0, 0, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0,
                                                     1, 0, 0, 0, 8}},
        {"Exec command, write 5", commandWrite, {4, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0x2A, 0x00, 0x01,  //
                                                 4, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 1,    2,    3,
                                                 4, 5, 1, 0, 0, 0, 16}},
        {"Exec command, no data", commandNoData, {4, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                                  4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0,
                                                  0, 0, 16}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet.Serialize(true), c.wire) << c.name;
        EXPECT_EQ(c.packet.GetSize(true), c.wire.size()) << c.name;
    }
}

TEST(NetworkPackets, RunLengthCodingOfHandWorkedItems) {
    const struct {
        const char* name;
        Bytes plain;
        Bytes coded;
    } cases[] = {
        {"300 zeros: a 16-bit run", Bytes(300, 0), {0x01, 0x00, 0x00, 0x00, 0x2C, 0x01}},
        {"a short run between plain bytes",
         Cat({{0x41}, Bytes(12, 0x42), {0x43}}),
         {0x01, 0x42, 0x41, 0x42, 0x0C, 0x43}},
        {"nothing repeats often enough", {1, 2, 3, 3, 3, 4}, {0x00, 1, 2, 3, 3, 3, 4}},
        {"empty", {}, {0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeRunLength(c.plain), c.coded) << c.name;
        EXPECT_EQ(DecodeRunLength(c.coded, MAX_ITEM_LENGTH), c.plain) << c.name;
    }
}

TEST(NetworkPackets, RunLengthCodingRoundTrips) {
    Bytes everyValue;  // every value qualifies, but the table holds only 255 of them
    for (int value = 0; value < 256; ++value)
        everyValue.insert(everyValue.end(), 20, static_cast<uint8_t>(value));
    Bytes mixed;
    for (uint32_t i = 0; i < 5000; ++i) mixed.push_back(static_cast<uint8_t>(i % 7 == 0 ? i * 31 : 0x55));
    const Bytes inputs[] = {everyValue, mixed, Bytes(70000, 0xFF), Bytes(255, 9), Bytes(256, 9)};
    for (const Bytes& plain : inputs) {
        const Bytes coded = EncodeRunLength(plain);
        EXPECT_LE(coded.size(), 2 * plain.size() + 256);
        EXPECT_EQ(DecodeRunLength(coded, MAX_ITEM_LENGTH), plain) << plain.size();
    }
    EXPECT_EQ(EncodeRunLength(everyValue)[0], 255);
}

TEST(NetworkPackets, TruncatedCodedFormsDecodeAsFarAsTheyGo) {
    const struct {
        const char* name;
        Bytes coded;
        Bytes plain;
    } cases[] = {
        {"ends on a table byte", {0x01, 0x42, 0x41, 0x42}, {0x41}},
        {"16-bit count cut off", {0x01, 0x42, 0x42, 0x00, 0x2C}, {0x2C}},
        {"table does not fit", {0x05, 0x01, 0x02}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeRunLength(c.coded, MAX_ITEM_LENGTH), c.plain) << c.name;
}

TEST(NetworkPackets, ReceivesAHeaderAndItsBody) {
    FixedStream stream{Cat({{4, 0, 0, 0, 37, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0},
                            {4, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0, 0x12, 0, 0, 0, 0x24, 0},
                            {4, 0, 0, 0, 0x24, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 8}})};
    CSocketPacketHeader header;
    ReceiveItems(header, CompressionMode::Plain, stream.Reader());
    EXPECT_EQ(header.PacketType(), static_cast<int32_t>(EPacketType::EPacketTypeExec));
    CSocketPacketExec exec;
    ReceiveItems(exec, BodyMode(header), stream.Reader());
    EXPECT_EQ(Of(exec.Command()), (Bytes{0x12, 0, 0, 0, 0x24, 0}));
    EXPECT_EQ(exec.DataLength(), 0x24);
    EXPECT_EQ(exec.Direction(), ExecRead);
    EXPECT_TRUE(exec.Data().empty());
    EXPECT_EQ(stream.at, stream.bytes.size());
}

TEST(NetworkPackets, ReceivedItemsInRunLengthModeAreDecoded) {
    FixedStream stream{{4, 0, 0, 0, 10,   0,    0,    0,    4,    0,   0, 0,
                        0, 0, 0, 0, 4,    0,    0,    0,    1,    0,   0, 0,  //
                        6, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x2C, 0x01}};
    CSocketPacketHeader header;
    ReceiveItems(header, CompressionMode::Plain, stream.Reader());
    CSocketPacketData data;
    ReceiveItems(data, BodyMode(header), stream.Reader());
    EXPECT_EQ(Of(data.Bytes()), Bytes(300, 0));
}

TEST(NetworkPackets, OverLongVariableItemBecomesTheEmptyTextAndReadsNothing) {
    for (const Bytes& length : {Bytes{1, 0, 0, 0x10}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
        FixedStream stream{Cat({length, {4, 0, 0, 0, 'b', 'o', 'b', 0}})};
        CSocketPacketConnection connection;
        ReceiveItems(connection, CompressionMode::Plain, stream.Reader());
        EXPECT_EQ(Of(connection.Item(0).Bytes()), Bytes{0});
        EXPECT_EQ(connection.UserName(), "bob");
    }
}

TEST(NetworkPackets, IllFormedInputIsRefused) {
    const Bytes headerMode2 = {4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0};
    const struct {
        const char* name;
        Bytes wire;
        IsisError error;
    } responses[] = {
        {"over-long fixed-width item", {0xFF, 0xFF, 0xFF, 0xFF}, PIX_ERR_DATA_LENGTH},
        {"fixed-width item too short", {2, 0, 0, 0, 1, 0}, PIX_ERR_DATA_LENGTH},
        {"fixed-width item empty", {0, 0, 0, 0}, PIX_ERR_DATA_LENGTH},
        {"stream fails inside the bytes", {4, 0, 0, 0, 1, 0}, PIX_ERR_TIMEOUT},
        {"stream fails inside the length", {4, 0}, PIX_ERR_TIMEOUT},
    };
    for (const auto& c : responses) {
        FixedStream stream{c.wire};
        CSocketPacketResponse response;
        EXPECT_EQ(ErrorOf([&] { ReceiveItems(response, CompressionMode::Plain, stream.Reader()); }), c.error)
            << c.name;
    }

    FixedStream shortData{{10, 0, 0, 0, 1, 2, 3}, PIX_ERR_CANCEL};
    CSocketPacketData data;
    EXPECT_EQ(ErrorOf([&] { ReceiveItems(data, CompressionMode::Plain, shortData.Reader()); }),
              PIX_ERR_CANCEL);

    FixedStream unknownMode{Cat({headerMode2, {1, 0, 0, 0, 0}})};
    CSocketPacketHeader header;
    ReceiveItems(header, CompressionMode::Plain, unknownMode.Reader());
    EXPECT_EQ(ErrorOf([&] { ReceiveItems(data, BodyMode(header), unknownMode.Reader()); }), PIX_ERR_DATA_LENGTH);

    // A few coded bytes may not ask for more than the limit: each group here asks for 65535.
    Bytes bomb = {0x01, 0x00};
    for (int i = 0; i < 20; ++i) bomb.insert(bomb.end(), {0x00, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(ErrorOf([&] { DecodeRunLength(bomb, 1000000); }), PIX_ERR_DATA_LENGTH);
    EXPECT_EQ(DecodeRunLength(bomb, 20 * 65535).size(), 20u * 65535);
}

TEST(NetworkPackets, SessionChecksGreetingsAndMainHeader) {
    using NetworkSession::HoldsGreeting;
    EXPECT_TRUE(HoldsGreeting(CSocketPacketData(TextBytes("NETSCAN PROTOCOL HELLO")), ClientGreeting));
    EXPECT_FALSE(HoldsGreeting(CSocketPacketData(TextBytes("NETSCAN PROTOCOL ERROR")), ServerGreeting));
    EXPECT_FALSE(HoldsGreeting(CSocketPacketData(Bytes(ClientGreeting.begin(), ClientGreeting.end())),
                               ClientGreeting));
    EXPECT_FALSE(HoldsGreeting(CSocketPacketData(), ClientGreeting));

    const struct {
        int32_t mainHeaderSize, packetHeaderSize, version;
        IsisError answer;
    } mainHeaders[] = {
        {24, 24, 0x00010002, 0},
        {99, 24, 0x00010002, 0},  // the main-header size is not compared
        {24, 28, 0x00010002, PIX_ERR_PROTOCOL_VERSION},
        {24, 24, 0x00010001, PIX_ERR_PROTOCOL_VERSION},
    };
    for (const auto& c : mainHeaders) {
        CSocketPacketMainHeader mainHeader;
        mainHeader.Set(c.mainHeaderSize, c.packetHeaderSize, c.version);
        EXPECT_EQ(NetworkSession::CheckMainHeader(mainHeader, 0x00010002, 24), c.answer)
            << c.packetHeaderSize << " " << c.version;
    }
}

}  // namespace
