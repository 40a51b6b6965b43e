// The transport chain of the framework's own driver class: which level takes a device name and
// what it answers when no device is behind it, the simulated device, and the enumeration.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/isis.h"
#include "core/text.h"
#include "setscan_files.h"
#include "tag_fixture.h"
#include "transport/sdk_base.h"
#include "transport/transport_status.h"

namespace {

using tagtest::RaisedBy;

constexpr uint16_t DISABLE_NETWORKING = 5834;
constexpr uint16_t CITRIX_PERMISSION = 5923;

// A driver of the framework's own class: the driver base joined with the transport chain.
class ChainDriver : public SDKBaseC {
public:
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return nullptr; }
    // The ids the driver's start would store, so that the transports find their tags.
    void PublishTagIds() {
        for (SDKTagEntry& row : m_tagTable) row.wTagID = row.tag->GetID();
    }
    void SetListing(bool on) { m_bListingDevices = on; }
};

// The chain with the tags the network level reads, switched as a test needs.
class TransportChain : public testing::Test {
protected:
    TransportChain() {
        for (SDKTagBaseC* tag :
             {static_cast<SDKTagBaseC*>(&disableNetworking), static_cast<SDKTagBaseC*>(&citrix)}) {
            tag->Initialize();
            tag->SetAllDefaults();
        }
        driver.PublishTagIds();
    }

    // Every name the enumeration gives until it answers false, with its description.
    std::vector<std::pair<std::string, std::string>> Enumerate() {
        std::vector<std::pair<std::string, std::string>> devices;
        driver.IterateBegin();
        std::string name, description = "untouched";
        while (driver.IterateNext(name, description)) devices.emplace_back(name, description);
        EXPECT_FALSE(driver.IterateNext(name, description)) << "the end stays the end";
        return devices;
    }

    struct OpenCase {
        const char* name;
        IsisError error;  // raised by Open, 0 for none
    };
    // Opens each name after the simulated device: the name's code is raised, and the simulated
    // device is left for a device that does not answer.
    void ExpectOpens(const std::vector<OpenCase>& cases) {
        for (const OpenCase& c : cases) {
            driver.Open("None");
            EXPECT_EQ(RaisedBy([&] { driver.Open(c.name); }), c.error) << c.name;
            EXPECT_FALSE(driver.GetStateFlag()) << c.name << " leaves the simulated device";
            EXPECT_FALSE(driver.Match("", "", 36)) << c.name << " is no device that answers";
        }
    }

    SetscanFiles files;
    ChainDriver driver;
    tagtest::RangeTag disableNetworking{&driver, "NetworkDisableNetworking", 0, 1, 1, 0,
                                        {},      DISABLE_NETWORKING};
    tagtest::RangeTag citrix{&driver, "SupportsCitrix", 0, 1, 1, 0, {}, CITRIX_PERMISSION};
};

}  // namespace

TEST_F(TransportChain, NoneInAnyCaseSelectsTheSimulatedDevice) {
    for (const char* name : {"None", "NONE", "none", "nOnE"}) {
        driver.RestoreStateFlag(false);
        driver.Open(name);
        EXPECT_TRUE(driver.GetStateFlag()) << name;
        EXPECT_TRUE(driver.Match("", "", 36)) << name;
    }
}

TEST_F(TransportChain, EachTransportTakesItsOwnNamesAndAnswersForTheDeviceBehindThem) {
    const std::vector<OpenCase> cases = {
        // A SCSI name opens without touching the device; no layer was loaded to answer it.
        {"SCSI 3", 0},
        {"SCSI 1-2:3", 0},
        {"SCSI ", 0},
        {"STI - 0001", PIX_ERR_PARAM},  // no still-image device of that name is listed
        {"sti - 0001", PIX_ERR_PARAM},
        {"Network - 127.0.0.1:1\\SCANNER1", PIX_ERR_SOCKET_CONNECT},  // nothing listens there
        {"NETWORK - 127.0.0.1:1\\SCANNER1", PIX_ERR_SOCKET_CONNECT},
        {"Citrix", PIX_ERR_NET_DISABLED},  // no permission tag of the driver allows it
    };
    ExpectOpens(cases);
}

TEST_F(TransportChain, ANameNoTransportTakesIsABadParameter) {
    const std::vector<OpenCase> cases = {
        {"scsi 3", PIX_ERR_PARAM},  // the SCSI prefix is compared exactly
        {"SCSI 3x", PIX_ERR_PARAM},
        {"Nonesuch", PIX_ERR_PARAM},
        {"", PIX_ERR_PARAM},
    };
    ExpectOpens(cases);
}

TEST_F(TransportChain, NetworkNamesFailAsDisabledWhileNetworkingIsOff) {
    disableNetworking.SetLong(0, 1);
    citrix.SetLong(0, 1);
    EXPECT_EQ(RaisedBy([&] { driver.Open("Network - 10.0.0.5:57262\\SCANNER1"); }), PIX_ERR_NET_DISABLED);
    EXPECT_EQ(RaisedBy([&] { driver.Open("Citrix"); }), PIX_ERR_NET_DISABLED);
    disableNetworking.SetLong(0, 0);
    EXPECT_NE(RaisedBy([&] { driver.Open("Citrix"); }), 0) << "permitted, but no channel to open";
}

TEST_F(TransportChain, TheSimulatedDeviceMovesNoDataOutsideCommands) {
    driver.Open("None");
    std::array<uint8_t, 16> buffer;
    buffer.fill(0x5A);
    EXPECT_EQ(driver.Read(buffer.data(), static_cast<int32_t>(buffer.size())), 0);
    for (uint8_t byte : buffer) EXPECT_EQ(byte, 0x5A) << "Read leaves the buffer untouched";
    driver.Write(buffer.data(), static_cast<int32_t>(buffer.size()));

    // A command reads zeros and gives the device lock back.
    const uint8_t inquiry[6] = {0x12, 0, 0, 0, 16, 0};
    EXPECT_EQ(driver.Exec(inquiry, buffer.data(), static_cast<int32_t>(buffer.size()), CommandDirection::In),
              0);
    for (uint8_t byte : buffer) EXPECT_EQ(byte, 0);
    EXPECT_EQ(driver.LockCount(), 0);
}

TEST_F(TransportChain, ACommandWithoutADeviceFailsAndKeepsTheLockBalanced) {
    EXPECT_EQ(RaisedBy([&] { driver.Open("STI - 0001"); }), PIX_ERR_PARAM);
    uint8_t data[4] = {};
    const uint8_t testUnitReady[6] = {};
    EXPECT_EQ(RaisedBy([&] { driver.Exec(testUnitReady, data, sizeof data, CommandDirection::In); }),
              CommandError::Pending)
        << "no device completed it";
    EXPECT_EQ(driver.LockCount(), 0);
}

TEST_F(TransportChain, TheFinishedChainAnswersTheTimeoutItWasGiven) {
    EXPECT_EQ(driver.SetTimeout(1000), 1000);
    EXPECT_EQ(driver.SetTimeout(25000), 25000);
    EXPECT_EQ(driver.CommandTimeout(), 25000);
}

TEST_F(TransportChain, EnumerationListsTheConfiguredNetworkConnections) {
    const std::string section = GetDriverBaseName();
    files.perUser.Write(section.c_str(), "Network.Connection/001",
                        (section + " on Network - 10.0.0.5:57262\\SCAN1").c_str());
    files.perUser.Write(section.c_str(), "Network.UserName/001", "");
    files.perUser.Write(section.c_str(), "Network.Connection/002", "");  // deleted
    files.perUser.Write(section.c_str(), "Network.UserName/002", "");
    files.perUser.Write(section.c_str(), "Network.Connection/003", "no device here");
    files.perUser.Write(section.c_str(), "Network.UserName/003", "");
    files.perUser.Write(section.c_str(), "Network.Connection/004",
                        (section + " on Network - \\\\SERVER1\\SCAN2").c_str());
    files.perUser.Write(section.c_str(), "Network.UserName/004", "operator");
    // The list ends where an entry lacks either key.
    files.perUser.Write(section.c_str(), "Network.Connection/005",
                        (section + " on Network - \\\\SERVER2\\SCAN3").c_str());
    files.perUser.Write(section.c_str(), "Network.Connection/006",
                        (section + " on Network - \\\\SERVER3\\SCAN4").c_str());
    files.perUser.Write(section.c_str(), "Network.UserName/006", "");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Network - 10.0.0.5:57262\\SCAN1", ""},
        {"Network - \\\\SERVER1\\SCAN2", ""},
    };
    EXPECT_EQ(Enumerate(), expected);

    disableNetworking.SetLong(0, 1);
    EXPECT_TRUE(Enumerate().empty()) << "no network entries while networking is off";
}

TEST_F(TransportChain, AWalkStartsAtTheSimulatedDeviceUnlessTheScannerChoiceLists) {
    driver.RestoreStateFlag(false);
    driver.IterateBegin();
    EXPECT_TRUE(driver.GetStateFlag());

    driver.RestoreStateFlag(false);
    driver.SetListing(true);
    driver.IterateBegin();
    EXPECT_FALSE(driver.GetStateFlag()) << "listing the choices must not select a device";
}

TEST_F(TransportChain, ShiftAndControlOfferTheSimulatedDeviceFirst) {
    const auto press = [](BYTE key, DWORD flags) { keybd_event(key, 0, flags, 0); };
    press(VK_SHIFT, 0);
    press(VK_CONTROL, 0);
    const bool held = IsSimulatedDeviceRequested();
    std::vector<std::pair<std::string, std::string>> devices;
    if (held) devices = Enumerate();
    press(VK_CONTROL, KEYEVENTF_KEYUP);
    press(VK_SHIFT, KEYEVENTF_KEYUP);
    if (!held) GTEST_SKIP() << "this display takes no synthesised keys";
    // The still-image level offers it, and the SCSI level again when its walk begins.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"None", "Simulated Connection"},
        {"None", "Simulated Connection"},
    };
    EXPECT_EQ(devices, expected);
}

TEST(TransportStatus, StillImageStatusWordsBecomeIsisCodes) {
    const struct {
        uint32_t status;
        IsisError error;
    } cases[] = {
        {0, -4556}, {1, 0},        {3, 0},        {0xE0, 0},     {0xE4, 0},
        {0xE6, 0},  {2, -4557},    {0x80, -4558}, {0x81, -4559}, {0x82, PIX_ERR_ASPI_NOTFOUND},
        {4, -4561}, {0xFF, -4561},
    };
    for (const auto& c : cases) EXPECT_EQ(StiStatusError(c.status), c.error) << c.status;
}

TEST(TransportStatus, AspiRequestStatesBecomeIsisCodes) {
    const struct {
        uint8_t status, hostStatus, targetStatus;
        IsisError error;
    } cases[] = {
        {0, 0, 0, -4556},
        {1, 0, 0, 0},
        {1, 0x11, 0, -4561},
        {1, 0, 2, -4561},
        {1, 0, 8, PIX_ERR_BUSY},
        {1, 0, 0x18, -4579},
        {1, 0, 0x28, -4561},
        {2, 0, 0, -4557},
        {0x80, 0, 0, -4558},
        {0x81, 0, 0, -4559},
        {0x82, 0, 0, PIX_ERR_ASPI_NOTFOUND},
        {0x04, 0, 0, -4561},
    };
    for (const auto& c : cases) {
        AspiExecRequest request{};
        request.status = c.status;
        request.hostStatus = c.hostStatus;
        request.targetStatus = c.targetStatus;
        EXPECT_EQ(AspiRequestError(request), c.error)
            << int(c.status) << "/" << int(c.hostStatus) << "/" << int(c.targetStatus);
    }
}

TEST_F(TransportChain, CheckErrorRaisesACodeAndJudgesAStatusWord) {
    EXPECT_EQ(RaisedBy([&] { driver.CheckError(PIX_ERR_NODEV, 0); }), PIX_ERR_NODEV);
    EXPECT_EQ(RaisedBy([&] { driver.CheckError(0, 0); }), 0) << "no request, nothing to judge";
    uint32_t status = 2;
    EXPECT_EQ(RaisedBy([&] { driver.CheckError(0, ValueOf(&status)); }), -4557);
    status = 1;
    EXPECT_EQ(RaisedBy([&] { driver.CheckError(0, ValueOf(&status)); }), 0);
}
