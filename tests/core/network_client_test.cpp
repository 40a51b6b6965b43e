// The network device as a client: against a server whose bytes are written by hand, and against
// a driver served by another process in place of the networking server program.

#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <thread>

#include "core/text.h"
#include "network_device_fixture.h"
#include "network_wire.h"
#include "setscan_files.h"
#include "transport/command_record.h"

namespace {

using namespace wire;
using tagtest::RaisedBy;

const Bytes INQUIRY_36 = {0x12, 0, 0, 0, 36, 0};
const Bytes WRITE_8 = {0x0A, 0, 0, 0, 8, 0};
const Bytes EIGHT_BYTES = {10, 20, 30, 40, 50, 60, 70, 80};

// One request the server waits for whole, and what it answers.
struct Step {
    Bytes request;
    Bytes reply;
};

std::vector<Step> Opening(const std::string& scanner, const std::string& user) {
    return {{Greeting(CLIENT_GREETING), Greeting(SERVER_GREETING)},
            {MainHeader(), PlainResponse(0)},
            {ConnectionRequest(scanner, user), Response(0)}};
}

class NetworkClient : public testing::Test {
protected:
    ~NetworkClient() override {
        if (m_server.joinable()) m_server.join();
    }

    std::string DeviceName(const char* scanner = "SCAN1") const {
        return "Network - 127.0.0.1:" + std::to_string(listener.Port()) + "\\" + scanner;
    }

    // Serves the next connection with the steps, on a thread of its own, then waits `lingerMs`
    // and closes; `heard` gets what each step received.
    void Serve(std::vector<Step> steps, int lingerMs = 0) {
        m_server = std::thread([this, steps = std::move(steps), lingerMs] {
            UniqueSocket connection = listener.Accept();
            for (const Step& step : steps) {
                heard.push_back(ReceiveExactly(connection.Get(), step.request.size()));
                SendAll(connection.Get(), step.reply);
            }
            if (lingerMs) Sleep(lingerMs);
        });
    }

    void Finish() {
        if (m_server.joinable()) m_server.join();
    }

    void ExpectHeard(const std::vector<Step>& steps) {
        Finish();
        ASSERT_EQ(heard.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(heard[i], steps[i].request) << "step " << i;
    }

    Winsock winsock;
    SetscanFiles files;
    Listener listener;
    nettest::ServedDriver served;
    nettest::NetworkDriver& driver = served.driver;
    std::vector<Bytes> heard;

private:
    std::thread m_server;
};

TEST_F(NetworkClient, CommandsLocksAndSenseTravelToTheServer) {
    const std::string section = GetDriverBaseName();
    files.perUser.Write(section.c_str(), "Network.Connection/001", (section + " on " + DeviceName()).c_str());
    files.perUser.Write(section.c_str(), "Network.UserName/001", "operator");
    std::vector<Step> steps = Opening("SCAN1", "operator");
    const Bytes readRequest = Exec(INQUIRY_36, 36, {}, READ);
    const Bytes answer = [] {
        Bytes bytes(36);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xC0 + i);
        return bytes;
    }();
    steps.push_back({readRequest, Cat({DataReply(answer), ExecResult(COMPLETED)})});
    steps.push_back({readRequest, Cat({DataReply(answer), ExecResult(COMPLETED)})});  // without its length
    steps.push_back({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), ExecResult(COMPLETED)});
    steps.push_back({Lock(1), Response(0)});
    steps.push_back({GetSense(), DataReply({0x70, 0, 5, 0, 0, 0, 0, 10})});
    steps.push_back({Lock(0), Response(0)});
    steps.push_back({Shutdown(), Response(0)});
    Serve(steps);

    driver.Open(DeviceName().c_str());
    EXPECT_TRUE(driver.IsConnected());
    EXPECT_TRUE(driver.Match("", "", 36));
    Bytes buffer(40, 0xA5);
    EXPECT_EQ(driver.ExecCommand(INQUIRY_36.data(), 6, buffer.data(), 36, CommandDirection::In), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 36), answer);
    EXPECT_EQ(Bytes(buffer.begin() + 36, buffer.end()), Bytes(4, 0xA5)) << "nothing beyond the length";
    Bytes again(36, 0);
    EXPECT_EQ(driver.Exec(INQUIRY_36.data(), again.data(), 36, CommandDirection::In), 0);
    EXPECT_EQ(again, answer);
    Bytes data = EIGHT_BYTES;
    EXPECT_EQ(driver.ExecCommand(WRITE_8.data(), 6, data.data(), 8, CommandDirection::Out), 0);
    EXPECT_EQ(driver.LockControl(true), 0);
    SenseCDB sense;  // six bytes: the first six of what the server holds
    EXPECT_EQ(driver.GetSense(sense), 0);
    EXPECT_EQ(Bytes(sense.GetBuffer().begin(), sense.GetBuffer().end()), (Bytes{0x70, 0, 5, 0, 0, 0}));
    EXPECT_EQ(driver.LockControl(false), 0);
    driver.Close();
    ExpectHeard(steps);
}

TEST_F(NetworkClient, AReadAnsweredShortFailsAndEndsTheConnection) {
    std::vector<Step> steps = Opening("SCAN1", "");
    steps.push_back({Exec(INQUIRY_36, 36, {}, READ), Cat({DataReply(Bytes(35, 1)), ExecResult(COMPLETED)})});
    Serve(steps, 300);
    driver.Open(DeviceName().c_str());
    Bytes buffer(36, 0xA5);
    EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(INQUIRY_36.data(), 6, buffer.data(), 36, CommandDirection::In); }),
              PIX_ERR_DATA_LENGTH);
    EXPECT_EQ(buffer, Bytes(36, 0xA5));
    EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(INQUIRY_36.data(), 6, buffer.data(), 36, CommandDirection::In); }),
              PIX_ERR_SOCKET_INVALID)
        << "the rest of the reply is never read as the next one";
    ExpectHeard(steps);
}

// The server's status 4 is a pass-through status that is no success, which the still-image
// level's error check makes the general command failure, -4561; a driver class that silences its
// errors hears nothing. Either way the connection goes on.
TEST_F(NetworkClient, AFailedCommandStatusIsTheDriversToJudge) {
    const struct {
        bool silent;
        IsisError error;
    } cases[] = {{false, -4561}, {true, 0}};
    for (const auto& c : cases) {
        driver.silentErrors = c.silent;
        std::vector<Step> steps = Opening("SCAN1", "");
        steps.push_back({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), ExecResult(FAILED)});
        steps.push_back({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), ExecResult(COMPLETED)});
        Serve(steps, 300);
        driver.Open(DeviceName().c_str());
        Bytes data = EIGHT_BYTES;
        EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(WRITE_8.data(), 6, data.data(), 8, CommandDirection::Out); }),
                  c.error)
            << "silent " << c.silent;
        EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(WRITE_8.data(), 6, data.data(), 8, CommandDirection::Out); }), 0)
            << "silent " << c.silent;
        ExpectHeard(steps);
        heard.clear();
    }
}

// What the local levels refuse does not travel either: a command longer than any command block,
// and one given without its length whose group has none (operation codes 0x60 to 0x9F).
TEST_F(NetworkClient, ACommandWithoutAUsableLengthIsRefusedBeforeItTravels) {
    std::vector<Step> steps = Opening("SCAN1", "");
    steps.push_back({Exec(WRITE_8, 8, EIGHT_BYTES, WRITE), ExecResult(COMPLETED)});
    Serve(steps, 300);
    driver.Open(DeviceName().c_str());
    Bytes data = EIGHT_BYTES;
    const Bytes longCommand(17, 0x2A);
    const Bytes groupThree = {0x7F, 0, 0, 0, 0, 0};
    EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(longCommand.data(), 17, data.data(), 8, CommandDirection::Out); }),
              PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(groupThree.data(), 0, data.data(), 8, CommandDirection::Out); }),
              PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { driver.ExecCommand(WRITE_8.data(), 0, data.data(), 8, CommandDirection::Out); }), 0)
        << "a group with a length gives it";
    ExpectHeard(steps);
}

TEST_F(NetworkClient, ALockAnswerThatIsNotZeroFails) {
    const struct {
        int32_t answer;
        IsisError error;
    } cases[] = {{PIX_ERR_BUSY, PIX_ERR_BUSY}, {1, PIX_ERR_UNEXPECTED_PACKET}};
    for (const auto& c : cases) {
        std::vector<Step> steps = Opening("SCAN1", "");
        steps.push_back({Lock(1), Response(c.answer)});
        Serve(steps, 300);
        driver.Open(DeviceName().c_str());
        EXPECT_EQ(RaisedBy([&] { driver.LockControl(true); }), c.error) << c.answer;
        Finish();
        heard.clear();
    }
}

TEST_F(NetworkClient, ClosingWaitsBrieflyForAServerThatNoLongerAnswers) {
    std::vector<Step> steps = Opening("SCAN1", "");
    steps.push_back({Shutdown(), {}});
    Serve(steps, 3000);
    driver.Open(DeviceName().c_str());
    const uint32_t start = GetTickCount();
    driver.Close();
    EXPECT_GE(Elapsed(start), 900u);
    EXPECT_LT(Elapsed(start), 2000u);
    ExpectHeard(steps);
}

TEST_F(NetworkClient, AFailedOpenLeavesTheDeviceNotConnected) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        IsisError error;
    } cases[] = {
        {"refused", {{Greeting(CLIENT_GREETING), Greeting(REFUSAL_GREETING)}}, PIX_ERR_HANDSHAKE},
        {"another protocol",
         {{Greeting(CLIENT_GREETING), Greeting(SERVER_GREETING)}, {MainHeader(), PlainResponse(PIX_ERR_PROTOCOL_VERSION)}},
         PIX_ERR_PROTOCOL_VERSION},
        {"a positive open answer",
         {{Greeting(CLIENT_GREETING), Greeting(SERVER_GREETING)},
          {MainHeader(), PlainResponse(0)},
          {ConnectionRequest("SCAN1", ""), Response(3)}},
         PIX_ERR_UNEXPECTED_PACKET},
    };
    for (const auto& c : cases) {
        Serve(c.steps, 200);
        EXPECT_EQ(RaisedBy([&] { driver.Open(DeviceName().c_str()); }), c.error) << c.what;
        EXPECT_FALSE(driver.IsConnected()) << c.what;
        EXPECT_FALSE(driver.Match("", "", 36)) << c.what;
        ExpectHeard(c.steps);
        heard.clear();
    }
}

TEST_F(NetworkClient, AnAddressWithoutAPortOrWhileNetworkingIsOffIsRefusedBeforeConnecting) {
    EXPECT_EQ(RaisedBy([&] { driver.Open("Network - 127.0.0.1\\SCAN1"); }), PIX_ERR_BADNETSETUP);
    EXPECT_EQ(RaisedBy([&] { driver.Open("NETWORK - 127.0.0.1:0\\SCAN1"); }), PIX_ERR_BADNETSETUP);
    EXPECT_EQ(RaisedBy([&] { driver.Open(("Network - 127.0.0.1:" + std::to_string(listener.Port()) + "\\").c_str()); }),
              PIX_ERR_BADNETSETUP);
    served.disableNetworking.SetLong(0, 1);
    EXPECT_EQ(RaisedBy([&] { driver.Open(DeviceName().c_str()); }), PIX_ERR_NET_DISABLED);
    EXPECT_FALSE(driver.IsConnected());
}

// Another process serves ---------------------------------------------------------------------

// The program in place of the networking server, serving a driver module; ended when the test
// ends, whatever happened.
class NetworkServerProcess {
public:
    NetworkServerProcess(const std::string& driver, const std::string& device, const std::string& portFile) {
        DeleteFileA(portFile.c_str());
        std::string command = "\"" + std::string(TEST_STAGE_DIR) + "/netserver.exe\" --driver \"" + driver +
                              "\" --device " + device + " --port-file \"" + portFile +
                              "\" --timeout 20 --accept-timeout 30";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        m_started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &m_process) != 0;
        if (m_started) CloseHandle(m_process.hThread);
    }
    ~NetworkServerProcess() {
        if (!m_started) return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hProcess);
    }
    NetworkServerProcess(const NetworkServerProcess&) = delete;
    NetworkServerProcess& operator=(const NetworkServerProcess&) = delete;

    bool Started() const { return m_started; }
    // The exit code, or nothing when the program has not ended within the wait.
    std::optional<int32_t> Wait(DWORD milliseconds) {
        if (WaitForSingleObject(m_process.hProcess, milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        return static_cast<int32_t>(code);
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

uint16_t WaitForPort(const std::string& portFile, DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 100) {
        std::ifstream in(portFile);
        unsigned port = 0;
        if (in >> port) return static_cast<uint16_t>(port);
        Sleep(100);
    }
    return 0;
}

TEST_F(NetworkClient, ADriverServedByAnotherProcessRunsTheCommandsOfThisOne) {
    const std::string portFile = TempFolder() + "netserver-port.txt";
    NetworkServerProcess server(std::string(TEST_STAGE_DIR) + "/KM772ZTP.pxn", "None", portFile);
    ASSERT_TRUE(server.Started());
    const uint16_t port = WaitForPort(portFile, 30000);
    ASSERT_NE(port, 0) << "the server never listened";
    DeleteFileA(portFile.c_str());

    driver.Open(("Network - 127.0.0.1:" + std::to_string(port) + "\\None").c_str());
    ASSERT_TRUE(driver.IsConnected());
    // A batch: the remote device is locked, read from and written to, and given back.
    EXPECT_EQ(driver.LockControl(true), 0);
    Bytes buffer(36, 0xA5);
    EXPECT_EQ(driver.ExecCommand(INQUIRY_36.data(), 6, buffer.data(), 36, CommandDirection::In), 0);
    EXPECT_EQ(buffer, Bytes(36, 0)) << "the simulated device reads zeros";
    Bytes data = EIGHT_BYTES;
    EXPECT_EQ(driver.ExecCommand(WRITE_8.data(), 6, data.data(), 8, CommandDirection::Out), 0);
    EXPECT_EQ(driver.LockControl(false), 0);
    EXPECT_EQ(RaisedBy([&] { driver.LockControl(false); }), PIX_ERR_UNLOCK) << "only the locks this client took";
    driver.Close();
    EXPECT_EQ(server.Wait(20000), std::optional<int32_t>(0)) << "the serve loop ends with the shutdown";
}

}  // namespace
