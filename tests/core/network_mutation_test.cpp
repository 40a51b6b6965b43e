// Seeded mutations of valid conversations, against both ends: bytes flipped, lengths changed,
// the stream cut short. Whatever arrives, neither end crashes or waits past its time-out, the
// served device is never handed more than was sent, and a client's buffer is never written
// beyond its length.
//
// NETWORK_MUTATION_RUNS (default 24, for each end) and NETWORK_MUTATION_SEED (default 1) in the
// environment set how many runs and from which seed (run n uses seed + n); for a long run by
// hand, where Wine runs natively (NETWORK_MUTATION_TRACE=1 prints each run as it starts):
//   NETWORK_MUTATION_RUNS=10000 ./dev wine build/tests/core_tests.exe --gtest_filter='NetworkMutation*'

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "../common/environment.h"
#include "network_device_fixture.h"
#include "network_wire.h"
#include "setscan_files.h"

namespace {

using namespace wire;
using nettest::RECORDER;

const Bytes INQUIRY_36 = {0x12, 0, 0, 0, 36, 0};
const Bytes WRITE_8 = {0x0A, 0, 0, 0, 8, 0};
const Bytes EIGHT_BYTES = {10, 20, 30, 40, 50, 60, 70, 80};
constexpr int32_t SERVE_TIMEOUT_SECONDS = 2;
// A run that ends by itself ends at once; what is left is the time to move the largest buffer a
// length may ask for.
constexpr uint32_t RUN_LIMIT_MS = 15000;

// One to three changes of a valid byte sequence, described for the failure message.
struct Mutation {
    Bytes bytes;
    std::string description;
};

Mutation Mutate(Bytes bytes, std::mt19937& random) {
    std::string description;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes && !bytes.empty(); ++i) {
        const size_t at = random() % bytes.size();
        switch (random() % 3) {
            case 0: {  // a flipped byte
                bytes[at] ^= static_cast<uint8_t>(1 + random() % 255);
                description += " flip@" + std::to_string(at);
                break;
            }
            case 1: {  // a changed length: a 32-bit value where one starts every 4 bytes
                const int32_t lengths[] = {0, 1, 3, 5, -1, 0x7FFFFFFF, 0x10000000, 0x10000001, 0x00FFFFFF, 40000};
                const int32_t value = lengths[random() % std::size(lengths)];
                const size_t start = at - at % 4;
                for (size_t b = 0; b < 4 && start + b < bytes.size(); ++b)
                    bytes[start + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
                description += " length@" + std::to_string(start) + "=" + std::to_string(value);
                break;
            }
            default: {  // cut short
                bytes.resize(at);
                description += " cut@" + std::to_string(at);
                break;
            }
        }
    }
    return {std::move(bytes), description};
}

void Trace(uint32_t seed, const Mutation& mutation) {
    static const bool tracing = std::getenv("NETWORK_MUTATION_TRACE") != nullptr;
    if (tracing) std::fprintf(stderr, "seed %u:%s\n", static_cast<unsigned>(seed), mutation.description.c_str());
}

bool Contains(const Bytes& haystack, const std::vector<uint8_t>& needle) {
    return needle.empty() || std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// What a client of the served recorder sends in a valid session.
Bytes ValidRequests() {
    return Cat({Exec(INQUIRY_36, 36, {}, READ), Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), GetSense(), Lock(1),
                Exec({}, 0, {}, WRITE), Lock(0), Header(0, 7), Shutdown()});
}

// What a server sends a client that opens, reads 36 bytes, writes 8, locks and closes.
Bytes ValidReplies() {
    Bytes answer(36);
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i);
    return Cat({Greeting(SERVER_GREETING), PlainResponse(0), Response(0), DataReply(answer), ExecResult(COMPLETED),
                ExecResult(COMPLETED), Response(0), Response(0)});
}

class NetworkMutation : public testing::Test {
protected:
    Winsock winsock;
    uint32_t runs = EnvironmentNumber("NETWORK_MUTATION_RUNS", 24);
    uint32_t seed = EnvironmentNumber("NETWORK_MUTATION_SEED", 1);
};

TEST_F(NetworkMutation, TheServeLoopHandsTheDeviceNoMoreThanArrivedAndEndsInTime) {
    const Bytes valid = ValidRequests();
    // One driver serves every run, each on a new connection, as a networking server would use it.
    nettest::ServedDriver served;
    for (uint32_t run = 0; run < runs; ++run) {
        std::mt19937 random(seed + run);
        const Mutation mutation = Mutate(valid, random);
        SCOPED_TRACE(testing::Message() << "seed " << seed + run << ":" << mutation.description);
        Trace(seed + run, mutation);
        served.driver.ForgetHanded();
        Connection connection = Connect();
        served.connectionInfo.SetAscii(RECORDER);
        served.socketHandle.SetLong(0, static_cast<int32_t>(connection.local.Release()));
        served.socketTimeout.SetLong(0, SERVE_TIMEOUT_SECONDS);
        ASSERT_EQ(served.driver.NetworkOpen(), 0);
        // The client sends its requests, stops sending and reads whatever is answered.
        std::thread client([&] {
            SendAll(connection.peer.Get(), mutation.bytes);
            shutdown(connection.peer.Get(), SD_SEND);
            Drain(connection.peer.Get(), static_cast<int>(RUN_LIMIT_MS));
        });
        const uint32_t start = GetTickCount();
        const int32_t result = served.driver.NetworkRespond();
        EXPECT_LT(Elapsed(start), RUN_LIMIT_MS);
        EXPECT_LE(result, 0);
        served.driver.Close();  // the client's read ends
        client.join();

        EXPECT_EQ(served.driver.LockCount(), 0);
        for (const nettest::HandedCommand& handed : served.driver.Handed()) {
            EXPECT_GE(handed.commandLength, 0);
            EXPECT_LE(handed.commandLength, 16);
            EXPECT_TRUE(Contains(mutation.bytes, handed.command)) << "a command that was never sent";
            if ((handed.direction & 0xFF) != READ) {
                EXPECT_EQ(handed.data.size(), static_cast<size_t>(handed.dataLength));
                EXPECT_TRUE(Contains(mutation.bytes, handed.data)) << "data that was never sent";
            }
        }
        if (HasFailure()) break;
    }
}

TEST_F(NetworkMutation, TheClientWritesNoMoreThanItsBuffersAndEndsInTime) {
    SetscanFiles files;
    const Bytes valid = ValidReplies();
    nettest::ServedDriver client;  // one driver opens the device anew in every run
    for (uint32_t run = 0; run < runs; ++run) {
        std::mt19937 random(seed + run);
        const Mutation mutation = Mutate(valid, random);
        SCOPED_TRACE(testing::Message() << "seed " << seed + run << ":" << mutation.description);
        Trace(seed + run, mutation);
        Listener listener;
        // The server answers everything at once, stops sending and reads until the client goes.
        std::thread server([&] {
            UniqueSocket connection = listener.Accept();
            SendAll(connection.Get(), mutation.bytes);
            shutdown(connection.Get(), SD_SEND);
            Drain(connection.Get(), static_cast<int>(RUN_LIMIT_MS));
        });
        const uint32_t start = GetTickCount();
        constexpr size_t GUARD = 16;
        Bytes buffer(36 + GUARD, 0x5A);
        Bytes data = EIGHT_BYTES;
        try {
            client.driver.Open(("Network - 127.0.0.1:" + std::to_string(listener.Port()) + "\\SCAN1").c_str());
            client.driver.ExecCommand(INQUIRY_36.data(), 6, buffer.data(), 36, CommandDirection::In);
            client.driver.ExecCommand(WRITE_8.data(), 6, data.data(), 8, CommandDirection::Out);
            client.driver.LockControl(true);
        } catch (IsisError) {
        } catch (const std::bad_alloc&) {  // a length up to the protocol's limit may ask too much
        }
        client.driver.Close();
        EXPECT_LT(Elapsed(start), RUN_LIMIT_MS);
        server.join();
        EXPECT_EQ(Bytes(buffer.end() - GUARD, buffer.end()), Bytes(GUARD, 0x5A)) << "written beyond the buffer";
        EXPECT_EQ(data, EIGHT_BYTES) << "a write's data is the client's own";
        if (HasFailure()) break;
    }
}

}  // namespace
