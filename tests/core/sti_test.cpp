// The still-image level of the transport chain over the STI.DLL stand-in beside this program:
// opening by name, enumeration with its probe, commands and their status, and the still-image
// object's worker thread with the pointer-free request layout of a 32-bit driver on 64-bit
// Windows.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "aspi/aspi_standin.h"
#include "core/isis.h"
#include "setscan_files.h"
#include "standin_entries.h"
#include "sti/sti_standin.h"
#include "tag_fixture.h"
#include "transport/sdk_base.h"
#include "transport/sti_device.h"
#include "transport/sti_worker.h"
#include "transport/transport_status.h"

namespace {

using tagtest::RaisedBy;

constexpr const wchar_t* SCANNER_0007 = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0007";
constexpr const wchar_t* SCANNER_00AB = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\00AB";
constexpr const wchar_t* OTHER_0012 = L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0012";
constexpr const wchar_t* MODEL = L"KM772ZTP";
constexpr const char* MODEL_NAME = "KM772ZTP";

constexpr HRESULT REFUSED = E_FAIL;
constexpr uint32_t MODE_STATUS_AND_DATA = 3;
constexpr uint32_t DIRECTION_IN = 1, DIRECTION_OUT = 2, DIRECTION_NONE = 0;

const uint8_t TEST_UNIT_READY[6] = {};

// A driver of the framework's class that accepts the still-image devices described as the
// model; its error check is the still-image level's, or, like the model's, silent.
class StiDriver : public SDKBaseC {
public:
    bool IsInDialog() override { return false; }
    ConfigRow* GetConfigTable() override { return nullptr; }
    bool MatchDeviceName(const StiDeviceNameStruct& device) override {
        return acceptsModel && std::string(device.name) == MODEL_NAME;
    }
    void CheckError(int32_t code, int32_t request) override {
        try {
            SDKSTIPassthroughC::CheckError(code, request);
        } catch (IsisError) {
            if (!silentCheckError) throw;
        }
    }
    void SetListing(bool on) { m_bListingDevices = on; }
    using SDKSTIPassthroughC::CommandStatusRequest;
    using SDKSTIPassthroughC::LastCommandError;
    using SDKSTIPassthroughC::StoreCommandStatus;

    bool silentCheckError = false;
    bool acceptsModel = true;
};

StiRequestRecord RecordOf(const StiCall& call) {
    StiRequestRecord record;
    std::memcpy(&record, call.in, sizeof record);
    return record;
}

StiWow64Header HeaderOf(const StiCall& call) {
    StiWow64Header header;
    std::memcpy(&header, call.in, sizeof header);
    return header;
}

std::vector<StiCall> Commands(StiStandinScript& sti) {
    std::vector<StiCall> commands;
    for (const StiCall& call : sti.Calls(StiEntry::ESCAPE)) {
        if (call.argument == StiEscape::Command) commands.push_back(call);
    }
    return commands;
}

class StiLevel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sti.IsLoaded()) << "the stand-in must be found before the system's STI.DLL";
        scanner = sti.AddDevice(SCANNER_0007, MODEL);
        other = sti.AddDevice(OTHER_0012, L"Another Scanner");
        driver.Initialize(0);
    }

    std::vector<std::pair<std::string, std::string>> Enumerate() {
        std::vector<std::pair<std::string, std::string>> devices;
        driver.IterateBegin();
        std::string name, description = "untouched";
        while (driver.IterateNext(name, description)) devices.emplace_back(name, description);
        return devices;
    }

    // The device is open and the stand-in's record starts after it.
    void OpenScanner() {
        ASSERT_EQ(RaisedBy([&] { driver.Open("STI - 0007"); }), 0);
        sti.ResetCalls();
    }

    int32_t Exec(const uint8_t* cdb, int32_t cdbLength, void* data, int32_t length, uint32_t flags) {
        return RaisedBy([&] { driver.ExecCommand(cdb, cdbLength, data, length, flags); });
    }

    StiStandinScript sti;
    int32_t scanner = -1;
    int32_t other = -1;
    SetscanFiles files;
    StiDriver driver;
};

}  // namespace

TEST_F(StiLevel, OpensTheDeviceWhoseInternalNameEndsInTheGivenFourCharacters) {
    const int32_t upperCase = sti.AddDevice(SCANNER_00AB, MODEL);
    sti.AddDevice(L"ab", MODEL);  // too short ever to be named
    const struct {
        const char* name;
        IsisError error;
        int32_t device;
    } cases[] = {
        {"STI - 0007", 0, scanner},        {"sti - 0007", 0, scanner},        {"STI - 00ab", 0, upperCase},
        {"STI - 0012", PIX_ERR_PARAM, -1},  // not the model's
        {"STI - ab", PIX_ERR_PARAM, -1},   {"STI - 9999", PIX_ERR_PARAM, -1}, {"STI - ", PIX_ERR_PARAM, -1},
    };
    for (const auto& c : cases) {
        driver.Terminate();  // a fresh still-image object: each case creates its device anew
        sti.ResetCalls();
        EXPECT_EQ(RaisedBy([&] { driver.Open(c.name); }), c.error) << c.name;
        const std::vector<StiCall> created = sti.Calls(StiEntry::CREATE_DEVICE);
        if (c.error != 0) {
            EXPECT_TRUE(created.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(created.size(), 1u) << c.name;
        EXPECT_EQ(created[0].device, c.device) << c.name;
        EXPECT_EQ(created[0].argument, MODE_STATUS_AND_DATA) << c.name;
        EXPECT_FALSE(driver.IsAspiDeviceOpen()) << c.name;
        EXPECT_FALSE(driver.GetStateFlag()) << c.name;
        EXPECT_TRUE(driver.Match("", "", 36)) << c.name << ": the driver class accepted it by name";
    }
}

TEST_F(StiLevel, ADeviceThatCannotBeCreatedIsBusy) {
    sti.FailNext(StiEntry::CREATE_DEVICE, REFUSED);
    EXPECT_EQ(RaisedBy([&] { driver.Open("STI - 0007"); }), PIX_ERR_BUSY);
    EXPECT_EQ(RaisedBy([&] { driver.Open("STI - 0007"); }), 0) << "the next try creates it";
}

TEST_F(StiLevel, EnumerationListsTheModelsProbedDeviceAndNoScsiDevice) {
    const std::vector<std::pair<std::string, std::string>> expected = {{"STI - 0007", "untouched"}};
    EXPECT_EQ(Enumerate(), expected) << "no description of its own, and nothing of the SCSI walk";
    EXPECT_EQ(driver.LockCount(), 0);

    // The probe: created, locked, asked whether it wants one, read INQUIRY data, unlocked.
    const std::vector<StiCall> created = sti.Calls(StiEntry::CREATE_DEVICE);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].device, scanner);
    const std::vector<StiCall> locks = sti.Calls(StiEntry::LOCK_DEVICE);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].argument, SDKSTIPassthroughC::LOCK_TIMEOUT_MS);
    EXPECT_EQ(sti.Calls(StiEntry::UNLOCK_DEVICE).size(), 1u);
    const std::vector<StiCall> commands = Commands(sti);
    ASSERT_EQ(commands.size(), 1u);
    const StiRequestRecord inquiry = RecordOf(commands[0]);
    const uint8_t inquiryCdb[6] = {0x12, 0, 0, 0, 36, 0};
    EXPECT_EQ(std::memcmp(inquiry.cdb, inquiryCdb, sizeof inquiryCdb), 0);
    EXPECT_EQ(inquiry.cdbLength, 6);
    EXPECT_EQ(inquiry.direction, DIRECTION_IN);
    EXPECT_EQ(inquiry.dataLength, 36u);

    // A still-image driver that answers 1 to the query is not probed.
    sti.AddDevice(L"{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0042", MODEL, 1);
    driver.Terminate();
    sti.ResetCalls();
    const std::vector<std::pair<std::string, std::string>> both = {{"STI - 0007", "untouched"},
                                                                   {"STI - 0042", "untouched"}};
    EXPECT_EQ(Enumerate(), both);
    EXPECT_EQ(Commands(sti).size(), 1u) << "only the first device read INQUIRY data";
}

TEST_F(StiLevel, TheModelsStillImageDeviceHidesTheScsiDevicesAndWithoutOneTheyAreListed) {
    // A device on the ASPI layer beside this program, scripted before the level loads the layer;
    // the script lives as long as this test holds the layer.
    const HMODULE aspi = LoadLibraryA(ASPI_STANDIN_LIBRARY);
    ASSERT_NE(aspi, nullptr);
    StandinEntry<StandinResetProc>(ASPI_STANDIN_LIBRARY, STANDIN_RESET)();
    const AspiStandinAdapter adapter;
    StandinEntry<AspiStandinAddAdapterProc>(ASPI_STANDIN_LIBRARY, ASPI_STANDIN_ADD_ADAPTER)(&adapter);
    AspiStandinDevice device;
    device.target = 3;
    device.inquiryLength = 36;
    std::memcpy(device.inquiry + 8, "TRELMAR KM772ZTP        1.00", 28);
    StandinEntry<AspiStandinAddDeviceProc>(ASPI_STANDIN_LIBRARY, ASPI_STANDIN_ADD_DEVICE)(&device);
    driver.Initialize(0);

    const std::vector<std::pair<std::string, std::string>> stillImage = {{"STI - 0007", "untouched"}};
    EXPECT_EQ(Enumerate(), stillImage);

    // A driver class that accepts no still-image device gets the SCSI walk, with its descriptions.
    driver.acceptsModel = false;
    driver.Terminate();  // a fresh still-image object: none selected
    driver.Initialize(0);
    const std::vector<std::pair<std::string, std::string>> scsi = {
        {"SCSI 3", "000TRELMAR KM772ZTP        1.00"}};
    EXPECT_EQ(Enumerate(), scsi);
    std::string name, description;
    EXPECT_FALSE(driver.IterateNext(name, description)) << "the end stays the end";

    driver.Terminate();
    StandinEntry<StandinResetProc>(ASPI_STANDIN_LIBRARY, STANDIN_RESET)();
    FreeLibrary(aspi);
}

TEST_F(StiLevel, ADeviceFailingItsProbeIsLeftOut) {
    const struct {
        const char* what;
        int32_t failingEntry;
        uint32_t inquiryStatus;
        size_t unlocks;
    } cases[] = {
        {"refused lock", StiEntry::LOCK_DEVICE, 1, 0},
        {"failed INQUIRY", 0, RequestStatus::Aborted, 1},
        {"not created", StiEntry::CREATE_DEVICE, 1, 0},
    };
    for (const auto& c : cases) {
        driver.Terminate();
        sti.ResetCalls();
        if (c.failingEntry) sti.FailNext(c.failingEntry, REFUSED);
        if (c.inquiryStatus != RequestStatus::Complete) sti.QueueStatus(scanner, c.inquiryStatus);
        EXPECT_TRUE(Enumerate().empty()) << c.what;
        EXPECT_EQ(driver.LockCount(), 0) << c.what;
        EXPECT_EQ(sti.Calls(StiEntry::UNLOCK_DEVICE).size(), c.unlocks)
            << c.what << ": only a lock got is given back";
    }
}

TEST_F(StiLevel, TheScannerChoiceListsWithoutProbing) {
    driver.SetListing(true);
    const std::vector<std::pair<std::string, std::string>> expected = {{"STI - 0007", "untouched"}};
    EXPECT_EQ(Enumerate(), expected);
    EXPECT_TRUE(sti.Calls(StiEntry::CREATE_DEVICE).empty());
    EXPECT_TRUE(driver.Match("", "", 36)) << "the listed device is the selected one";
}

TEST_F(StiLevel, CommandsCarryTheirDirectionBlockAndData) {
    OpenScanner();
    const std::vector<uint8_t> readData = {1, 2, 3, 4, 5, 6, 7, 8};
    sti.SetReadData(scanner, readData);
    const struct {
        const char* what;
        std::vector<uint8_t> cdb;
        int32_t cdbLength;
        uint32_t flags;
        int32_t length;
        uint32_t direction;
        uint16_t sentLength;
    } cases[] = {
        {"READ(10), length from group 1",
         {0x28, 0, 0, 0, 0, 0, 0, 0, 8, 0},
         0,
         CommandDirection::In,
         8,
         DIRECTION_IN,
         10},
        {"SEND(6), length from group 0",
         {0x0A, 0, 0, 0, 4, 0},
         0,
         CommandDirection::Out,
         4,
         DIRECTION_OUT,
         6},
        {"TEST UNIT READY, length given", {0, 0, 0, 0, 0, 0}, 6, 0, 0, DIRECTION_NONE, 6},
        {"a vendor block of group 6", {0xC1, 1, 2, 3, 4, 5}, 0, CommandDirection::In, 8, DIRECTION_IN, 6},
    };
    for (const auto& c : cases) {
        sti.ResetCalls();
        std::vector<uint8_t> data(static_cast<size_t>(c.length), 0xEE);
        if (c.direction == DIRECTION_OUT) data = {9, 8, 7, 6};
        EXPECT_EQ(Exec(c.cdb.data(), c.cdbLength, data.data(), c.length, c.flags), 0) << c.what;
        const std::vector<StiCall> commands = Commands(sti);
        ASSERT_EQ(commands.size(), 1u) << c.what;
        EXPECT_EQ(commands[0].inSize, sizeof(StiRequestRecord)) << c.what;
        EXPECT_EQ(commands[0].outSize, 0u) << c.what;
        const StiRequestRecord record = RecordOf(commands[0]);
        EXPECT_EQ(record.direction, c.direction) << c.what;
        EXPECT_EQ(record.cdbLength, c.sentLength) << c.what;
        std::vector<uint8_t> sent(std::begin(record.cdb), std::end(record.cdb));
        std::vector<uint8_t> expected = c.cdb;
        expected.resize(STI_CDB_BYTES, 0);
        EXPECT_EQ(sent, expected) << c.what;
        EXPECT_EQ(record.dataLength, static_cast<uint32_t>(c.length)) << c.what;
        EXPECT_EQ(record.dataAddress, static_cast<uint32_t>(ValueOf(data.data()))) << c.what;
        EXPECT_EQ(record.statusAddress, static_cast<uint32_t>(driver.CommandStatusRequest())) << c.what;
        EXPECT_EQ(record.timeout, 0u) << c.what;
        if (c.direction == DIRECTION_IN) {
            EXPECT_EQ(data, readData) << c.what;
        }
        if (c.direction == DIRECTION_OUT) {
            EXPECT_EQ(sti.WrittenData(scanner), data) << c.what;
        }
        EXPECT_EQ(driver.LockCount(), 0) << c.what;
        EXPECT_EQ(sti.Calls(StiEntry::LOCK_DEVICE).size(), 1u) << c.what << ": each command locks the device";
        EXPECT_EQ(sti.Calls(StiEntry::UNLOCK_DEVICE).size(), 1u) << c.what;
    }
}

TEST_F(StiLevel, AFailedCommandFetchesItsSenseAndEndsAsFailed) {
    OpenScanner();
    const struct {
        uint32_t status;
        IsisError error;
        bool senseFetched;
    } cases[] = {
        {1, 0, false},       {3, 0, false},    {0xE0, 0, false},    {0xE4, 0, false},
        {0xE6, 0, false},    {2, -4561, true}, {0x80, -4561, true}, {0x81, -4561, true},
        {0x82, -4561, true}, {4, -4561, true}, {0x42, -4561, true},
    };
    for (const auto& c : cases) {
        sti.ResetCalls();
        sti.QueueStatus(scanner, c.status);
        EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), c.error) << c.status;
        EXPECT_EQ(driver.LastCommandError(), c.error) << c.status;
        EXPECT_EQ(driver.LockCount(), 0) << c.status;
        const std::vector<StiCall> commands = Commands(sti);
        ASSERT_EQ(commands.size(), c.senseFetched ? 2u : 1u) << c.status;
        if (!c.senseFetched) continue;
        // REQUEST SENSE of the default 14 bytes, into the bytes after the status word.
        const StiRequestRecord sense = RecordOf(commands[1]);
        const uint8_t senseCdb[6] = {0x03, 0, 0, 0, 14, 0};
        EXPECT_EQ(std::memcmp(sense.cdb, senseCdb, sizeof senseCdb), 0) << c.status;
        EXPECT_EQ(sense.direction, DIRECTION_IN);
        EXPECT_EQ(sense.dataLength, 14u);
        EXPECT_EQ(sense.dataAddress, sense.statusAddress + 4);
        const auto* status = PointerOf<const StiCommandStatus>(driver.CommandStatusRequest());
        EXPECT_EQ(status->status, 4u) << "a command whose sense was read";
        EXPECT_EQ(status->sense[0], 0x70);
        EXPECT_EQ(status->sense[13], 0x70 + 13);
    }
}

TEST_F(StiLevel, ASenseLengthOtherThanTheDefaultIsToldToTheDevice) {
    OpenScanner();
    driver.SetSenseLength(14);
    EXPECT_TRUE(Commands(sti).empty()) << "the default needs no request";

    driver.SetSenseLength(18);
    EXPECT_EQ(driver.SenseLength(), 18);
    std::vector<StiCall> commands = Commands(sti);
    ASSERT_EQ(commands.size(), 1u);
    const StiRequestRecord request = RecordOf(commands[0]);
    EXPECT_EQ(request.direction, 3u);
    EXPECT_EQ(request.cdbLength, 2);
    EXPECT_EQ(request.cdb[0], 18);
    EXPECT_EQ(request.cdb[1], 0);
    EXPECT_EQ(request.dataLength, 0u);
    EXPECT_EQ(sti.Calls(StiEntry::LOCK_DEVICE).size(), 1u);
    EXPECT_EQ(sti.Calls(StiEntry::UNLOCK_DEVICE).size(), 1u);
    EXPECT_EQ(driver.LockCount(), 0);

    // A failed command now asks for 18 sense bytes.
    sti.ResetCalls();
    sti.QueueStatus(scanner, RequestStatus::Aborted);
    EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), -4561);
    commands = Commands(sti);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(RecordOf(commands[1]).cdb[4], 18);
}

TEST_F(StiLevel, CommandBlocksARequestCannotCarryAreRefusedBeforeAnythingIsSent) {
    OpenScanner();
    // The model's error check lets every error pass; the refusal must not depend on it.
    driver.silentCheckError = true;
    const uint8_t read12[12] = {0xA8, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0};
    const uint8_t group3[10] = {0x60};
    const struct {
        const char* what;
        const uint8_t* cdb;
        int32_t cdbLength;
    } cases[] = {
        {"a 12-byte block by its group", read12, 0},
        {"a 12-byte block by its length", read12, 12},
        {"a group without a length", group3, 0},
        {"a negative length", read12, -2},
    };
    for (const auto& c : cases) {
        uint8_t data[8] = {};
        EXPECT_EQ(Exec(c.cdb, c.cdbLength, data, sizeof data, CommandDirection::In), PIX_ERR_PARAM) << c.what;
        EXPECT_EQ(driver.LockCount(), 0) << c.what;
    }
    // INQUIRY's allocation length is one byte: 256 bytes cannot be asked for.
    EXPECT_EQ(RaisedBy([&] { driver.Inquiry(256); }), PIX_ERR_PARAM);
    EXPECT_TRUE(Commands(sti).empty());
    EXPECT_EQ(sti.Calls(StiEntry::LOCK_DEVICE).size(), sti.Calls(StiEntry::UNLOCK_DEVICE).size());

    ASSERT_EQ(RaisedBy([&] { driver.Inquiry(255); }), 0);
    ASSERT_EQ(Commands(sti).size(), 1u);
    EXPECT_EQ(RecordOf(Commands(sti)[0]).cdb[4], 255);
    EXPECT_EQ(RecordOf(Commands(sti)[0]).dataLength, 255u);
}

TEST_F(StiLevel, ARequestThatNeverReachedTheDeviceReadsAsNotCompleted) {
    OpenScanner();
    ASSERT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), 0);
    sti.FailNext(StiEntry::ESCAPE, REFUSED);
    EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), CommandError::Pending)
        << "not the last command's success";
    EXPECT_EQ(Commands(sti).size(), 2u) << "no sense is asked of a device that got no command";

    ASSERT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), 0);
    driver.StillImage()->CloseDevice();
    EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), CommandError::Pending) << "the device is not open";
    EXPECT_EQ(driver.LockCount(), 0);
}

TEST_F(StiLevel, ARefusedDeviceLockFailsTheCommandWithoutAnUnlock) {
    OpenScanner();
    sti.FailNext(StiEntry::LOCK_DEVICE, REFUSED);
    EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), SDKSTIPassthroughC::STI_LOCK_REFUSED);
    EXPECT_EQ(driver.LockCount(), 0);
    EXPECT_TRUE(sti.Calls(StiEntry::UNLOCK_DEVICE).empty());
    EXPECT_TRUE(Commands(sti).empty());
    EXPECT_EQ(Exec(TEST_UNIT_READY, 0, nullptr, 0, 0), 0) << "the next command locks again";
}

TEST_F(StiLevel, AStoredRemoteStatusIsJudgedAsAStillImageStatus) {
    RaisedBy([&] { driver.Open("SCSI 3"); });  // an ASPI device, whether or not ASPI answers
    driver.StoreCommandStatus(RequestStatus::Aborted);
    EXPECT_FALSE(driver.IsAspiDeviceOpen()) << "from now on a pass-through device";
    EXPECT_EQ(driver.LastCommandError(), -4557);
    EXPECT_EQ(RaisedBy([&] { driver.CheckError(0, driver.CommandStatusRequest()); }), -4557);
    driver.StoreCommandStatus(RequestStatus::StiSuccessE4);
    EXPECT_EQ(driver.LastCommandError(), 0);
}

// The still-image object ------------------------------------------------------------------

namespace {

class StiObject : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sti.IsLoaded());
        scanner = sti.AddDevice(SCANNER_0007, MODEL);
        sti.AddDevice(OTHER_0012, L"Another Scanner");
    }

    // A request for the object, with its status block.
    StiRequestRecord Request(uint32_t direction, std::vector<uint8_t> cdb, void* data, uint32_t length) {
        StiRequestRecord request{};
        request.direction = direction;
        std::memcpy(request.cdb, cdb.data(), cdb.size());
        request.cdbLength = static_cast<uint16_t>(cdb.size());
        request.dataLength = length;
        request.dataAddress = static_cast<uint32_t>(ValueOf(data));
        request.statusAddress = static_cast<uint32_t>(ValueOf(&status));
        return request;
    }

    StiStandinScript sti;
    int32_t scanner = -1;
    StiCommandStatus status{};
};

}  // namespace

TEST_F(StiObject, TheLaunchingDeviceIsTheOnlyOneListed) {
    {
        ScsiIoTypeSTI object(false);
        ASSERT_EQ(object.Devices().size(), 2u);
        EXPECT_EQ(std::string(object.Devices()[0]->name), MODEL_NAME);
        EXPECT_EQ(std::wstring(object.Devices()[1]->internalName), OTHER_0012);
    }
    sti.SetLaunchDevice(OTHER_0012);
    ScsiIoTypeSTI object(false);
    ASSERT_EQ(object.Devices().size(), 1u);
    EXPECT_EQ(std::wstring(object.Devices()[0]->internalName), OTHER_0012);
    EXPECT_EQ(object.StartedByEvent(), 1u);
}

TEST_F(StiObject, TheLevelUsesTheWorkerOnlyUnderWow64) {
    // Asked of the system here, not of the level's own test.
    using IsWow64ProcessProc = BOOL(WINAPI*)(HANDLE, PBOOL);
    const auto isWow64 = reinterpret_cast<IsWow64ProcessProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    const bool underWow64 = isWow64 && isWow64(GetCurrentProcess(), &wow64) && wow64;

    StiDriver driver;
    driver.Match("", "", 36);
    ASSERT_NE(driver.StillImage(), nullptr);
    EXPECT_EQ(driver.StillImage()->UsesWorker(), underWow64);
    EXPECT_EQ(driver.StillImage()->WorkerThreadId() != StiWorkerThread::NO_THREAD, underWow64);
}

TEST_F(StiObject, UnderWow64EveryStillImageCallRunsOnTheWorker) {
    std::vector<StiCall> calls;
    DWORD worker = 0;
    {
        ScsiIoTypeSTI object(true);
        ASSERT_TRUE(object.UsesWorker());
        worker = object.WorkerThreadId();
        ASSERT_NE(worker, StiWorkerThread::NO_THREAD);
        ASSERT_NE(worker, GetCurrentThreadId());
        object.ReadDeviceList();
        object.ChooseDevice(SCANNER_0007);
        object.CreateDevice();
        ASSERT_TRUE(object.IsOpen());
        EXPECT_TRUE(object.LockDevice(1000));
        EXPECT_FALSE(object.QueryCode2());
        object.Execute(Request(DIRECTION_NONE, {0, 0, 0, 0, 0, 0}, nullptr, 0));
        EXPECT_EQ(status.status, 1u);
        object.UnlockDevice();
        calls = sti.Calls();
    }
    const std::vector<int32_t> expected = {
        StiEntry::CREATE_INSTANCE,
        StiEntry::GET_DEVICE_LIST,
        StiEntry::GET_LAUNCH_INFORMATION,
        StiEntry::GET_DEVICE_LIST,
        StiEntry::GET_LAUNCH_INFORMATION,
        StiEntry::CREATE_DEVICE,
        StiEntry::LOCK_DEVICE,
        StiEntry::ESCAPE,
        StiEntry::ESCAPE,
        StiEntry::UNLOCK_DEVICE,
    };
    std::vector<int32_t> entries;
    for (const StiCall& call : calls) {
        entries.push_back(call.entry);
        EXPECT_EQ(call.threadId, worker) << "entry " << call.entry;
    }
    EXPECT_EQ(entries, expected);
    // The query comes back in an output buffer: a 64-bit still-image driver writes no input.
    EXPECT_EQ(calls[7].argument, StiEscape::Query);
    EXPECT_EQ(calls[7].inSize, 0u);
    EXPECT_EQ(calls[7].outSize, 4u);
    // Releasing STI ran there too.
    for (const StiCall& call : sti.Calls()) EXPECT_EQ(call.threadId, worker) << "entry " << call.entry;
}

TEST_F(StiObject, ACommandIssuedOnTheWorkerRunsThereWithoutWaitingForItself) {
    ScsiIoTypeSTI object(true);
    object.ChooseDevice(SCANNER_0007);
    object.CreateDevice();
    sti.ResetCalls();
    const StiRequestRecord request = Request(DIRECTION_NONE, {0, 0, 0, 0, 0, 0}, nullptr, 0);
    const int32_t answer = object.RunOnWorker([&] {
        object.Execute(request);
        return object.RunOnWorker([] { return 7; });
    });
    EXPECT_EQ(answer, 7);
    const std::vector<StiCall> escapes = sti.Calls(StiEntry::ESCAPE);
    ASSERT_EQ(escapes.size(), 1u);
    EXPECT_EQ(escapes[0].threadId, object.WorkerThreadId());
    EXPECT_EQ(status.status, 1u);
}

TEST_F(StiObject, UnderWow64RequestsTravelInThePointerFreeLayout) {
    ScsiIoTypeSTI object(true);
    object.ChooseDevice(SCANNER_0007);
    object.CreateDevice();
    const std::vector<uint8_t> out = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    const struct {
        const char* what;
        uint32_t direction;
        std::vector<uint8_t> cdb;
        uint32_t length;
        uint32_t inSize, outSize;
    } cases[] = {
        {"a read of 0 bytes", DIRECTION_IN, {0x12, 0, 0, 0, 0, 0}, 0, 28, 68},
        {"INQUIRY", DIRECTION_IN, {0x12, 0, 0, 0, 36, 0}, 36, 28, 104},
        {"8 bytes out", DIRECTION_OUT, {0x0A, 0, 0, 0, 8, 0}, 8, 32, 72},
        {"READ(10) with ten command bytes", DIRECTION_IN, {0x28, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 28, 72},
        {"no data", DIRECTION_NONE, {0, 0, 0, 0, 0, 0}, 0, 24, 72},
    };
    for (const auto& c : cases) {
        sti.ResetCalls();
        status = StiCommandStatus{};
        std::vector<uint8_t> data(c.length, 0xEE);
        if (c.direction == DIRECTION_OUT) data = out;
        object.Execute(Request(c.direction, c.cdb, data.data(), c.length));
        const std::vector<StiCall> escapes = sti.Calls(StiEntry::ESCAPE);
        ASSERT_EQ(escapes.size(), 1u) << c.what;
        EXPECT_EQ(escapes[0].inSize, c.inSize) << c.what;
        EXPECT_EQ(escapes[0].outSize, c.outSize) << c.what;
        EXPECT_EQ(escapes[0].actual, c.outSize) << c.what;
        const StiWow64Header header = HeaderOf(escapes[0]);
        EXPECT_EQ(header.direction, c.direction) << c.what;
        EXPECT_EQ(std::memcmp(header.cdb, c.cdb.data(), c.cdb.size()), 0) << c.what;
        EXPECT_EQ(header.cdbLength, c.cdb.size()) << c.what;
        EXPECT_EQ(header.timeout, 0u) << c.what;
        EXPECT_EQ(header.dataLength, c.length) << c.what;
        EXPECT_EQ(status.status, 1u) << c.what;
        if (c.cdb[0] == 0x12 && c.length == 36) {
            EXPECT_EQ(data[0], 0xA0) << c.what;
            EXPECT_EQ(data[35], 0xA0 + 35) << c.what;
        }
        if (c.direction == DIRECTION_OUT) {
            EXPECT_EQ(std::memcmp(escapes[0].in + sizeof header, out.data(), out.size()), 0) << c.what;
            EXPECT_EQ(sti.WrittenData(scanner), out) << c.what;
        }
    }

    // A failed command's sense bytes come back in the status block.
    sti.QueueStatus(scanner, RequestStatus::Aborted);
    object.Execute(Request(DIRECTION_NONE, {0, 0, 0, 0, 0, 0}, nullptr, 0));
    EXPECT_EQ(status.status, RequestStatus::Aborted);
    EXPECT_EQ(status.sense[0], 0x70);

    // A short answer carries no status.
    status.status = 0x55;
    sti.FailNext(StiEntry::ESCAPE, REFUSED);
    object.Execute(Request(DIRECTION_IN, {0x12, 0, 0, 0, 0, 0}, nullptr, 0));
    EXPECT_EQ(status.status, 0x55u);
}
