// The SCSI level over the ASPI layer's stand-in: loading the layer and its adapters, names and
// the walk over the bus, recognising a device by its INQUIRY data, commands with their
// time-outs and outcomes, a command that hangs, ASPI buffers, and a layer that cannot be used.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../common/error_boxes.h"
#include "aspi/aspi_standin.h"
#include "core/isis.h"
#include "standin_entries.h"
#include "tag_fixture.h"
#include "transport/scsi.h"
#include "transport/transport_status.h"

namespace {

using tagtest::RaisedBy;

// SCSI operation codes, the first byte of a command block. AspiLayer::Commands picks the recorded
// requests by that byte.
constexpr uint8_t INQUIRY = 0x12;
constexpr uint8_t READ_6 = 0x08;
constexpr uint8_t SEND_6 = 0x0A;
// Eight header bytes, 8 of vendor, 16 of product and 4 of revision make 36, just what InquiryData
// fills.
constexpr int32_t INQUIRY_LENGTH = 36;

// A driver class whose CheckError keeps quiet, as the model's does, and counts its calls.
class QuietScsi : public SDKScsiC {
public:
    // Nothing is raised from here, so a command that failed at the device returns to its caller as
    // if it had worked. LastRequestError and `checks` then tell what happened.
    void CheckError(int32_t, int32_t) override { ++checks; }
    int checks = 0;
};

// INQUIRY data: device type, vendor, product and revision at their places.
std::vector<uint8_t> InquiryData(uint8_t deviceType, const char* vendor, const char* product,
                                 const char* revision) {
    // The filling with spaces pads short names to their field, "TRELMAR" to eight characters for
    // example. Longer names are cut, and no terminator is written. The header bytes 1 to 7 are not
    // text and are set to zero afterwards.
    std::vector<uint8_t> data(INQUIRY_LENGTH, ' ');
    data[0] = deviceType;
    std::fill(data.begin() + 1, data.begin() + 8, 0);
    std::memcpy(&data[8], vendor, std::min<size_t>(std::strlen(vendor), 8));
    std::memcpy(&data[16], product, std::min<size_t>(std::strlen(product), 16));
    std::memcpy(&data[32], revision, std::min<size_t>(std::strlen(revision), 4));
    return data;
}

// Without `inquiry` the length is 0 and the device gives no INQUIRY data. Longer data are cut to
// what the device's array holds. Status, completion and the rest keep the defaults of
// AspiStandinDevice until the test changes them.
AspiStandinDevice Device(uint8_t adapter, uint8_t target, uint8_t lun,
                         const std::vector<uint8_t>& inquiry = {}) {
    AspiStandinDevice device;
    device.adapter = adapter, device.target = target, device.lun = lun;
    device.inquiryLength = static_cast<uint32_t>(std::min(inquiry.size(), sizeof device.inquiry));
    std::memcpy(device.inquiry, inquiry.data(), device.inquiryLength);
    return device;
}

// The mask goes into bytes 0 and 1 of `unique`, low byte first, and the page count into the four
// bytes from 8. The transfer limit expected from a count is one page less than it says, at 4096
// bytes a page: 3 pages give (3 - 1) * 4096 = 8192 bytes.
AspiStandinAdapter Adapter(uint16_t alignmentMask = 0, const char* identifier = "ADAPTER",
                           uint32_t pages = 0) {
    AspiStandinAdapter adapter;
    std::memcpy(adapter.identifier, identifier, std::min(std::strlen(identifier), sizeof adapter.identifier));
    adapter.unique[0] = static_cast<uint8_t>(alignmentMask);
    adapter.unique[1] = static_cast<uint8_t>(alignmentMask >> 8);
    std::memcpy(&adapter.unique[8], &pages, sizeof pages);
    return adapter;
}

// The layer beside the test program, held for the life of a test so that its script outlives
// the level's own loads and unloads.
class AspiLayer : public testing::Test {
protected:
    // The script lives in the library, so this handle has to be taken before a test adds adapters
    // and kept until the level under test is gone.
    void SetUp() override {
        m_library = LoadLibraryA(ASPI_STANDIN_LIBRARY);
        ASSERT_NE(m_library, nullptr);
        ASSERT_NE(GetProcAddress(m_library, ASPI_STANDIN_ADD_ADAPTER), nullptr)
            << "Wine's own layer was loaded";
        Entry<StandinResetProc>(STANDIN_RESET)();
    }
    void TearDown() override {
        // The handle is null when SetUp could not load the library, since TearDown runs even then,
        // and when a test has freed the library itself.
        if (!m_library) return;
        Entry<StandinResetProc>(STANDIN_RESET)();
        FreeLibrary(m_library);
    }

    template <class Proc>
    Proc Entry(const char* name) {
        return StandinEntry<Proc>(ASPI_STANDIN_LIBRARY, name);
    }
    int32_t AddAdapter(const AspiStandinAdapter& adapter) {
        return Entry<AspiStandinAddAdapterProc>(ASPI_STANDIN_ADD_ADAPTER)(&adapter);
    }
    void AddDevice(const AspiStandinDevice& device) {
        Entry<AspiStandinAddDeviceProc>(ASPI_STANDIN_ADD_DEVICE)(&device);
    }
    // The data belong to LUN 0 of the target; a read from another LUN has no data set here.
    void SetReadData(uint8_t adapter, uint8_t target, const std::vector<uint8_t>& data) {
        Entry<AspiStandinSetReadDataProc>(ASPI_STANDIN_SET_READ_DATA)(adapter, target, 0, data.data(),
                                                                      static_cast<int32_t>(data.size()));
    }
    std::vector<AspiCall> Calls() {
        return RecordedCalls<AspiCall, AspiStandinGetCallProc>(ASPI_STANDIN_LIBRARY);
    }
    // Only moves the mark that NewCalls starts from. Calls() still returns the whole record.
    void ForgetCalls() {
        // The reset forgets the script too; only the calls are to go.
        const int32_t count = Entry<StandinCallCountProc>(STANDIN_CALL_COUNT)();
        m_callsSeen = count;
    }
    // The calls since ForgetCalls.
    std::vector<AspiCall> NewCalls() {
        std::vector<AspiCall> calls = Calls();
        // After a reset the record can be shorter than the mark. With a mark of 5 and 3 calls all
        // three are dropped, so a test that resets the layer has to call ForgetCalls again before
        // it looks at new calls.
        calls.erase(calls.begin(), calls.begin() + std::min<size_t>(m_callsSeen, calls.size()));
        return calls;
    }
    // The execute requests since ForgetCalls whose command block begins with `operation`.
    std::vector<AspiCall> Commands(uint8_t operation) {
        std::vector<AspiCall> found;
        for (const AspiCall& call : NewCalls()) {
            if (call.command == AspiCommand::ExecScsiCommand && call.cdb[0] == operation)
                found.push_back(call);
        }
        return found;
    }
    // Picks by the ASPI request code, not by the SCSI operation, so
    // Requests(AspiCommand::ExecScsiCommand) finds every command sent whatever its first byte is.
    std::vector<AspiCall> Requests(uint8_t command) {
        std::vector<AspiCall> found;
        for (const AspiCall& call : NewCalls()) {
            if (call.entry == AspiStandinEntry::SEND_COMMAND && call.command == command)
                found.push_back(call);
        }
        return found;
    }

    // Adapters 0 and 1, and an unusable adapter 2.
    void AddThreeAdapters() {
        // Adapters are numbered in the order they are added. The third one still counts in
        // AdapterCount, but the bus rescan and the walk pass it over.
        AddAdapter(Adapter());
        AddAdapter(Adapter());
        AspiStandinAdapter unusable = Adapter();
        unusable.scsiId = ASPI_ADAPTER_UNUSABLE_ID;
        AddAdapter(unusable);
    }

    HMODULE m_library = nullptr;
    // Index of the first call that NewCalls returns. Each test gets a new fixture object and so
    // starts from 0.
    size_t m_callsSeen = 0;
};

using ScsiOverAspi = AspiLayer;

// Begins the walk anew on each call, so one level can be enumerated again after its settings have
// changed, as the test with LUNs does.
std::vector<std::pair<std::string, std::string>> Enumerate(SDKScsiC& scsi) {
    std::vector<std::pair<std::string, std::string>> devices;
    scsi.IterateBegin();
    std::string name, description;
    while (scsi.IterateNext(name, description)) devices.emplace_back(name, description);
    EXPECT_FALSE(scsi.IterateNext(name, description)) << "the end stays the end";
    return devices;
}

}  // namespace

TEST_F(ScsiOverAspi, InitializeReadsTheLayersVersionAndItsUsableAdapters) {
    AddThreeAdapters();
    SDKScsiC scsi;
    scsi.Initialize(0);
    EXPECT_EQ(scsi.AdapterCount(), 3);
    // The major version is in the upper 16 bits and the minor version in the lower ones.
    EXPECT_EQ(scsi.GetAspiVersion(), (4 << 16) | 60) << "the file version of the layer, 4.60";
    EXPECT_EQ(scsi.SenseLength(), 14);
    EXPECT_EQ(scsi.CommandTimeout(), 5000);

    ForgetCalls();
    scsi.RescanBus();
    const std::vector<AspiCall> rescans = Requests(AspiCommand::RescanBus);
    ASSERT_EQ(rescans.size(), 2u) << "the unusable adapter is left alone";
    EXPECT_EQ(rescans[0].adapter, 0);
    EXPECT_EQ(rescans[1].adapter, 1);
}

// A mask has the low bits set that an address must have clear, so the alignment is the mask plus
// one: 0x0003 gives 4 and 0x00FF gives 256. Of several adapters the strictest counts, so 0x0001
// and 0x0007 give 8 in either order of size. No adapter, a mask of 0, or 0x0200, which would come
// to 513, give 16.
TEST_F(ScsiOverAspi, TheInquiryAlignmentFollowsTheAdaptersMasks) {
    const struct {
        std::vector<uint16_t> masks;
        uint16_t alignment;
    } cases[] = {
        {{}, 16},
        {{0}, 16},
        {{0x0003}, 4},
        {{0x0003, 0x0001}, 4},
        {{0x0001, 0x0007}, 8},
        {{0x0200}, 16},  // beyond 256: not believed
        {{0x00FF, 0x0003}, 256},
    };
    for (const auto& c : cases) {
        // Drops the adapters and the device of the row before, whose masks would otherwise count
        // in this row.
        Entry<StandinResetProc>(STANDIN_RESET)();
        for (uint16_t mask : c.masks) AddAdapter(Adapter(mask));
        SDKScsiC scsi;
        scsi.Initialize(0);
        EXPECT_EQ(scsi.BufferAlignment(), c.alignment) << testing::PrintToString(c.masks);

        // The INQUIRY data land on an aligned address whatever the alignment.
        AddDevice(Device(0, 2, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));
        // Without an adapter there is nobody to carry the INQUIRY, so only the alignment is
        // checked.
        if (c.masks.empty()) continue;
        scsi.Open("SCSI 2");
        // An empty pattern with an empty mask compares no byte, so the match depends only on the
        // device answering with 36 bytes.
        EXPECT_TRUE(scsi.Match("", "", INQUIRY_LENGTH));
        EXPECT_EQ(scsi.InquiryBytes().substr(8, 7), "TRELMAR");
    }
}

// Adapter 0 tells 17 pages, which gives 16 * 4096 bytes. Adapters 1 and 2 tell the same number,
// but with their identifiers it is not used and the limit stays at 0xFFFFFFFF. Adapter 3 tells
// 0x100000 pages: one page less gives 0xFFFFF000, which still fits 32 bits, where the full count
// would wrap to 0.
TEST_F(ScsiOverAspi, OpenTakesAddressesAndTheAdaptersTransferLimit) {
    AddAdapter(Adapter(0, "SOMEHBA", 17));
    AddAdapter(Adapter(0, "ADPU160M", 17));
    AddAdapter(Adapter(0, "kf650", 17));
    AddAdapter(Adapter(0, "SOMEHBA", 0x100000));  // a limit beyond any transfer
    SDKScsiC scsi;
    scsi.Initialize(0);
    // A single number is a target on adapter 0, two are adapter and target, and a LUN follows a
    // colon. "SCSI " without a number opens target 0. The prefix is compared with case, unlike the
    // "None" of the simulated device, and a character left over after the numbers refuses the
    // name.
    const struct {
        const char* name;
        IsisError error;
        ScsiAddress address;
        uint32_t maximumTransfer;
    } cases[] = {
        {"SCSI 3", 0, {0, 3, 0}, 16 * 4096},      {"SCSI 1-5", 0, {1, 5, 0}, 0xFFFFFFFF},
        {"SCSI 2-2:3", 0, {2, 2, 3}, 0xFFFFFFFF}, {"SCSI 3-1", 0, {3, 1, 0}, 0xFFFFF000},
        {"SCSI ", 0, {0, 0, 0}, 16 * 4096},       {"scsi 3", PIX_ERR_PARAM, {}, 0},
        {"SCSI 3x", PIX_ERR_PARAM, {}, 0},        {"Nonesuch", PIX_ERR_PARAM, {}, 0},
    };
    for (const auto& c : cases) {
        ForgetCalls();
        EXPECT_EQ(RaisedBy([&] { scsi.Open(c.name); }), c.error) << c.name;
        if (c.error) continue;
        EXPECT_EQ(scsi.Address(), c.address) << c.name;
        EXPECT_EQ(scsi.MaximumTransfer(), c.maximumTransfer) << c.name;
        // Each Open asks the adapter for its properties once, and asks only the adapter named,
        // since the transfer limit belongs to that adapter.
        const std::vector<AspiCall> inquiries = Requests(AspiCommand::HostAdapterInquiry);
        ASSERT_EQ(inquiries.size(), 1u) << c.name;
        EXPECT_EQ(inquiries[0].adapter, c.address.adapter) << c.name;
        EXPECT_TRUE(Requests(AspiCommand::ExecScsiCommand).empty())
            << c.name << ": Open does not touch the device";
    }
    scsi.Open("nOnE");
    EXPECT_TRUE(scsi.GetStateFlag());
    EXPECT_TRUE(scsi.Match("00", "1", 1)) << "the simulated device matches anything";
}

TEST_F(ScsiOverAspi, TheWalkListsRespondingDevicesAdapterByAdapter) {
    AddThreeAdapters();
    AddDevice(Device(0, 3, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));
    AddDevice(Device(1, 5, 0, InquiryData(0x03, "HALVO", "KM772ZTP SCANNER", "2.1")));
    AddDevice(Device(2, 1, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));  // unusable adapter
    // LUN 2 of a target that is listed anyway: it must stay out of the first walk and appear in
    // the one over LUNs.
    AddDevice(Device(0, 3, 2, InquiryData(0x06, "TRELMAR", "UNIT TWO", "1.00")));
    // A device whose INQUIRY fails after it gave its data is listed; one that gave none is not.
    AspiStandinDevice overrun = Device(1, 9, 0, InquiryData(0x06, "OVERRUN", "DEVICE", "0.1"));
    overrun.targetStatus = TargetStatus::CheckCondition;
    AddDevice(overrun);
    AspiStandinDevice silent = Device(1, 10, 0);
    silent.targetStatus = TargetStatus::CheckCondition;
    AddDevice(silent);

    QuietScsi scsi;  // a quiet driver class must not make a failing device answer
    scsi.Initialize(0);
    // No device is here, and all three parts of the address differ from 0, so the walk has to put
    // back each of them and not just the target.
    scsi.Open("SCSI 1-2:3");
    ForgetCalls();
    // A description is the device type in three digits, then bytes 8 to 35 of the INQUIRY data
    // with their spaces kept. "KM772ZTP SCANNER" fills its 16 characters, so the revision follows
    // without a gap. Adapter 0 is left out of a name.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SCSI 3", "006TRELMAR KM772ZTP        1.00"},
        {"SCSI 1-5", "003HALVO   KM772ZTP SCANNER2.1 "},
        {"SCSI 1-9", "006OVERRUN DEVICE          0.1 "},
    };
    EXPECT_EQ(Enumerate(scsi), expected);
    EXPECT_EQ(scsi.Address(), (ScsiAddress{1, 2, 3})) << "the walk puts the open device's address back";

    // Every target of adapters 0 and 1, in order, each asked for 36 bytes.
    const std::vector<AspiCall> probes = Commands(INQUIRY);
    ASSERT_EQ(probes.size(), 32u);
    // Probe 21, for example, is adapter 21 / 16 = 1 and target 21 % 16 = 5.
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(probes[i].adapter, i / 16) << i;
        EXPECT_EQ(probes[i].target, i % 16) << i;
        EXPECT_EQ(probes[i].lun, 0) << i;
        EXPECT_EQ(probes[i].cdb[4], INQUIRY_LENGTH) << i;
    }

    // With LUNs enumerated every LUN of every target is asked, and the names carry the LUN.
    scsi.Initialize(ScsiInitFlag::EnumerateLuns);
    ForgetCalls();
    const std::vector<std::string> names = [&] {
        std::vector<std::string> result;
        for (const auto& [name, description] : Enumerate(scsi)) result.push_back(name);
        return result;
    }();
    EXPECT_EQ(names, (std::vector<std::string>{"SCSI 3:0", "SCSI 3:2", "SCSI 1-5:0", "SCSI 1-9:0"}));
    // Silent targets save no requests: two adapters, 16 targets and 8 LUNs make 256 probes
    // although four devices are listed.
    EXPECT_EQ(Commands(INQUIRY).size(), 2u * 16u * 8u);
}

TEST_F(ScsiOverAspi, MatchComparesTheMaskedInquiryBytesWithTheHexPattern) {
    AddAdapter(Adapter());
    std::vector<uint8_t> inquiry = InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00");
    // Bytes 36 to 79 give the longer comparisons something to read; the device has nothing from
    // byte 80 on.
    inquiry.resize(80, 0x5A);
    AddDevice(Device(0, 4, 0, inquiry));
    SDKScsiC scsi;
    scsi.Initialize(0);

    // The INQUIRY data as upper-case hexadecimal.
    std::string hex;
    for (uint8_t byte : inquiry) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    std::string lowerHex = hex;
    for (char& c : lowerHex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string otherVendor = hex;
    otherVendor.replace(16, 2, "41");  // byte 8: 'A' for 'T'
    // The mask has one character for each byte, where '1' means compare. This one takes byte 0,
    // skips the header bytes 1 to 7 and takes 8 to 31, the vendor and the product. The revision
    // lies past its end and is not compared.
    const std::string deviceAndName = "1" + std::string(7, '0') + std::string(24, '1');

    // Bytes past the end of the mask are not compared, but a pattern that ends before a compared
    // byte fails. Four hex digits cover bytes 0 and 1: mask "0001" wants byte 3 and does not
    // match, while "01" wants byte 1 and does. A length greater than what the device returns fails
    // too, whatever the mask says.
    const struct {
        const char* what;
        std::string pattern, mask;
        int32_t length;
        bool matches;
    } cases[] = {
        {"the device type and the name", hex, deviceAndName, 36, true},
        {"another vendor", otherVendor, deviceAndName, 36, false},
        {"another vendor, not compared", otherVendor, "1" + std::string(35, '0'), 36, true},
        {"lower-case hexadecimal", lowerHex, deviceAndName, 36, false},
        {"a mask ending early", otherVendor, "1", 36, true},
        {"a pattern ending early", hex.substr(0, 20), deviceAndName, 36, false},
        {"a pattern ending before a compared byte", hex.substr(0, 4), "0001", 36, false},
        {"a pattern ending after the last compared byte", hex.substr(0, 4), "01", 36, true},
        {"more bytes than first read", hex, std::string(80, '1'), 80, true},
        {"more bytes than the device has", hex, std::string(81, '1'), 81, false},
        {"more than the INQUIRY area takes", hex, "1", 300, false},
    };
    for (const auto& c : cases) {
        scsi.Open("SCSI 4");
        ForgetCalls();
        EXPECT_EQ(scsi.Match(c.pattern.c_str(), c.mask.c_str(), c.length), c.matches) << c.what;
        // The command carries the length in the single byte cdb[4], so 300 could not be asked for.
        if (c.length > 255) {
            EXPECT_TRUE(Commands(INQUIRY).empty()) << c.what << ": never sent";
        }
    }

    // Data read once are compared again without another INQUIRY while they are long enough.
    scsi.Open("SCSI 4");
    ASSERT_TRUE(scsi.Match(hex.c_str(), deviceAndName.c_str(), 36));
    ForgetCalls();
    // The 36 bytes already read cover a length of 20, so nothing is sent. The 40 below go beyond
    // them, and the new INQUIRY asks for all 40 and not just for the missing four.
    EXPECT_TRUE(scsi.Match(hex.c_str(), deviceAndName.c_str(), 20));
    EXPECT_TRUE(Commands(INQUIRY).empty());
    EXPECT_TRUE(scsi.Match(hex.c_str(), deviceAndName.c_str(), 40));
    ASSERT_EQ(Commands(INQUIRY).size(), 1u);
    EXPECT_EQ(Commands(INQUIRY)[0].cdb[4], 40);

    // A device that is not there does not match, even under a quiet driver class.
    QuietScsi quiet;
    quiet.Initialize(0);
    quiet.Open("SCSI 5");
    EXPECT_FALSE(quiet.Match("", "", 36));
}

TEST_F(ScsiOverAspi, CommandOutcomesBecomeIsisCodes) {
    AddAdapter(Adapter());
    // The ASPI status is looked at first; when it is Complete, the host and target status decide.
    // A host status other than 0, a check condition, and target or ASPI statuses without a code of
    // their own all come out as -4561.
    const struct {
        uint8_t status, hostStatus, targetStatus;
        IsisError error;
    } cases[] = {
        {AspiStatus::Complete, 0, 0, 0},
        {AspiStatus::Complete, 0x11, 0, -4561},
        {AspiStatus::Complete, 0, TargetStatus::CheckCondition, -4561},
        {AspiStatus::Complete, 0, TargetStatus::Busy, PIX_ERR_BUSY},
        {AspiStatus::Complete, 0, TargetStatus::ReservationConflict, -4579},
        {AspiStatus::Complete, 0, 0x28, -4561},
        {AspiStatus::Aborted, 0, 0, -4557},
        {AspiStatus::InvalidCommand, 0, 0, -4558},
        {AspiStatus::InvalidAdapter, 0, 0, -4559},
        {AspiStatus::NoDevice, 0, 0, PIX_ERR_ASPI_NOTFOUND},
        {0x04, 0, 0, -4561},
    };
    // Six zero bytes are TEST UNIT READY, which moves no data, so the outcome depends on the
    // statuses alone.
    const uint8_t testUnitReady[6] = {};
    for (const auto& c : cases) {
        AspiStandinDevice device = Device(0, 1, 0);
        device.status = c.status, device.hostStatus = c.hostStatus, device.targetStatus = c.targetStatus;
        // Every row uses the same address without a reset in between, so the test relies on the
        // device added last being the one that answers.
        AddDevice(device);
        SCOPED_TRACE(testing::Message()
                     << int(c.status) << "/" << int(c.hostStatus) << "/" << int(c.targetStatus));

        SDKScsiC scsi;
        scsi.Initialize(0);
        scsi.Open("SCSI 1");
        EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), c.error);
        EXPECT_EQ(scsi.LastRequestError(), c.error);

        // A quiet driver class hears of it, and the level still knows what it was.
        QuietScsi quiet;
        quiet.Initialize(0);
        quiet.Open("SCSI 1");
        // Nothing is raised here for the same failure that the plain class raised above; the code
        // is left only in LastRequestError.
        EXPECT_EQ(RaisedBy([&] { quiet.Exec(testUnitReady, 0, nullptr, 0, 0); }), 0);
        EXPECT_EQ(quiet.checks, 1);
        EXPECT_EQ(quiet.LastRequestError(), c.error);
    }

    // No device at the address, and no such adapter.
    SDKScsiC scsi;
    scsi.Initialize(0);
    scsi.Open("SCSI 9");
    EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), PIX_ERR_ASPI_NOTFOUND);
    // Adapter 0 is the only one. The missing adapter gives the same code as the InvalidAdapter
    // status, unlike a missing device on an adapter that exists.
    scsi.Open("SCSI 4-1");
    EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), -4559);
    // The command before this failed with -4559, and that error must not show once the simulated
    // device is open.
    scsi.Open("None");
    EXPECT_EQ(scsi.LastRequestError(), 0) << "the simulated device runs no command";
}

TEST_F(ScsiOverAspi, TheTimeoutGoesToTheLayerInWholeSecondsWhenItChanges) {
    AddAdapter(Adapter());
    AddDevice(Device(0, 1, 0));
    SDKScsiC scsi;
    scsi.Initialize(0);
    scsi.Open("SCSI 1");
    const uint8_t testUnitReady[6] = {};
    // The rows build on each other, as one level runs them all. Milliseconds are rounded up to
    // seconds: 2500 gives 3, 1 gives 1 and 1001 gives 2. What counts as a change is the
    // milliseconds, so going from 2500 to 3000 sends 3 seconds again.
    const struct {
        int32_t milliseconds;  // 0: leave it
        std::vector<uint32_t> sent;
    } cases[] = {
        {0, {5}},  // Initialize's
        {0, {}},  {2500, {3}}, {2500, {}}, {3000, {3}}, {1, {1}}, {1001, {2}},
    };
    for (const auto& c : cases) {
        if (c.milliseconds) scsi.SetTimeout(c.milliseconds);
        ForgetCalls();
        scsi.Exec(testUnitReady, 0, nullptr, 0, 0);
        std::vector<uint32_t> sent;
        for (const AspiCall& call : Requests(AspiCommand::SetTimeouts)) {
            sent.push_back(call.timeoutSeconds);
            EXPECT_EQ(call.flags, AspiFlag::SetTimeout);
            EXPECT_EQ(call.target, 1);
        }
        EXPECT_EQ(sent, c.sent) << c.milliseconds;
        const std::vector<AspiCall> calls = NewCalls();
        // Guards the back() below, which needs at least one call.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().command, AspiCommand::ExecScsiCommand) << "the time-out goes first";
    }
    // The value comes back in milliseconds as it was set, not as the 2 seconds that were sent.
    EXPECT_EQ(scsi.SetTimeout(7000), 1001) << "SetTimeout answers the time-out before";
}

TEST_F(ScsiOverAspi, ReadsAndWritesCarryTheirDataByEventOrByPolling) {
    AddAdapter(Adapter(0, "SOMEHBA", 3));  // at most 8192 bytes per command
    AspiStandinDevice device = Device(0, 6, 0);
    device.completion = AspiCompletion::ByEvent;
    // The command is still running when the request returns, so the level really has to wait, by
    // the event in one round and by polling in the other.
    device.delayMs = 50;
    AddDevice(device);
    std::vector<uint8_t> page(10000);
    // The values repeat only after 256 bytes, so neighbouring bytes differ and data that landed
    // one place off would show.
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7);
    SetReadData(0, 6, page);
    SDKScsiC scsi;
    scsi.Initialize(0);
    scsi.Open("SCSI 6");
    ASSERT_EQ(scsi.MaximumTransfer(), 8192u);

    for (bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "polling" : "by event");
        ForgetCalls();
        std::vector<uint8_t> buffer(16, 0xEE);
        // This holds for one command: the write further down goes by event again without being
        // told to.
        if (polling) scsi.PollNextCommand();
        EXPECT_EQ(scsi.Read(buffer.data(), 16), 16);
        EXPECT_EQ(buffer, std::vector<uint8_t>(page.begin(), page.begin() + 16));
        std::vector<AspiCall> reads = Commands(READ_6);
        ASSERT_EQ(reads.size(), 1u);
        // The transfer length is in bytes 2 to 4 of the block, high byte first, so 16 stands in
        // byte 4. The 8192 bytes further down are 0x2000 and put 0x20 into byte 3.
        EXPECT_EQ(std::vector<uint8_t>(reads[0].cdb, reads[0].cdb + 6),
                  (std::vector<uint8_t>{8, 0, 0, 0, 16, 0}));
        EXPECT_EQ(reads[0].cdbLength, 6);
        EXPECT_EQ(reads[0].senseLength, 14);
        EXPECT_EQ(reads[0].flags, polling ? AspiFlag::DataIn : AspiFlag::DataIn | AspiFlag::PostByEvent);
    }

    // A read asks for no more than one command carries; a write that does not fit is refused.
    std::vector<uint8_t> large(20000, 0xEE);
    ForgetCalls();
    EXPECT_EQ(scsi.Read(large.data(), 20000), 8192);
    ASSERT_EQ(Commands(READ_6).size(), 1u);
    EXPECT_EQ(Commands(READ_6)[0].dataLength, 8192u);
    EXPECT_EQ(Commands(READ_6)[0].cdb[3], 0x20);
    EXPECT_EQ(large[8191], page[8191]);
    // The first byte past the transfer still has its filling, so the shortened read kept to its
    // limit.
    EXPECT_EQ(large[8192], 0xEE);

    const std::vector<uint8_t> sent = {1, 2, 3, 4};
    ForgetCalls();
    scsi.Write(sent.data(), 4);
    const std::vector<AspiCall> writes = Commands(SEND_6);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(writes[0].cdb, writes[0].cdb + 6),
              (std::vector<uint8_t>{10, 0, 0, 0, 4, 0}));
    EXPECT_EQ(writes[0].flags, AspiFlag::DataOut | AspiFlag::PostByEvent);
    // The record holds its own copy of the data sent, `keptData` bytes long.
    EXPECT_EQ(std::vector<uint8_t>(writes[0].data, writes[0].data + writes[0].keptData), sent);

    ForgetCalls();
    // One byte more than the limit is enough for a refusal. Both refusals come before anything is
    // sent, as the empty list of requests shows.
    EXPECT_EQ(RaisedBy([&] { scsi.Write(large.data(), 8193); }), PIX_ERR_PARAM);
    EXPECT_EQ(RaisedBy([&] { scsi.Read(large.data(), -1); }), PIX_ERR_PARAM);
    EXPECT_TRUE(Requests(AspiCommand::ExecScsiCommand).empty());
}

TEST_F(ScsiOverAspi, CommandBlocksTakeTheirLengthFromTheGroupAndNoLongerThanTheRequestHolds) {
    AddAdapter(Adapter());
    AddDevice(Device(0, 1, 0));
    QuietScsi scsi;  // refusals must not depend on the driver class's CheckError
    scsi.Initialize(0);
    scsi.Open("SCSI 1");
    // With a length of 0 the top three bits of the operation decide: 0x28 is group 1 and 0x5A
    // group 2, both 10 bytes, 0xA8 is group 5 with 12. 0x60 and 0x9F are groups 3 and 4, which
    // have no length and are refused. 0x88 is in group 4 as well, so it needs its 16 given.
    // Lengths outside 0 to 16 are refused.
    const struct {
        uint8_t operation;
        int32_t cdbLength;
        IsisError error;
        uint8_t sentLength;
        uint8_t senseLength;
    } cases[] = {
        {0x00, 0, 0, 6, 14},
        {0x28, 0, 0, 10, 14},
        {0x5A, 0, 0, 10, 14},
        {0xA8, 0, 0, 12, 14},
        {0xC0, 0, 0, 6, 14},
        {0xE0, 0, 0, 10, 14},
        {0x60, 0, PIX_ERR_PARAM, 0, 0},
        {0x9F, 0, PIX_ERR_PARAM, 0, 0},
        {0x88, 16, 0, 16, 14},
        {0x00, 17, PIX_ERR_PARAM, 0, 0},
        {0x00, -1, PIX_ERR_PARAM, 0, 0},
    };
    // Larger than any length in the table, so the array covers even the refused 17.
    uint8_t cdb[32] = {};
    for (const auto& c : cases) {
        cdb[0] = c.operation;
        ForgetCalls();
        EXPECT_EQ(RaisedBy([&] { scsi.Exec(cdb, c.cdbLength, nullptr, 0, 0); }), c.error) << int(c.operation);
        const std::vector<AspiCall> sent = Requests(AspiCommand::ExecScsiCommand);
        if (c.error) {
            EXPECT_TRUE(sent.empty()) << int(c.operation);
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].cdbLength, c.sentLength) << int(c.operation);
        EXPECT_EQ(sent[0].senseLength, c.senseLength) << int(c.operation);
    }

    // The sense data share the request's 48 bytes with the command block.
    scsi.SetSenseLength(60);
    cdb[0] = 0x88;
    ForgetCalls();
    scsi.Exec(cdb, 16, nullptr, 0, 0);
    ASSERT_EQ(Requests(AspiCommand::ExecScsiCommand).size(), 1u);
    EXPECT_EQ(Requests(AspiCommand::ExecScsiCommand)[0].senseLength, 32);
}

TEST_F(ScsiOverAspi, AHungCommandAsksTheUserUntilCancelledAndTimesOut) {
    AddAdapter(Adapter());
    AspiStandinDevice device = Device(0, 1, 0);
    // The request stays pending for good, so Exec can return only through its time-out and the
    // box.
    device.completion = AspiCompletion::Never;
    AddDevice(device);
    SDKScsiC scsi;
    scsi.Initialize(0);
    scsi.Open("SCSI 1");
    // One millisecond, so that nearly all of the time measured below is the level's own waiting.
    scsi.SetTimeout(1);

    // Retry waits for the command once more; Cancel gives up on it.
    ErrorBoxUser user("SCSI Command Hung", {IDRETRY, IDCANCEL});
    const uint8_t testUnitReady[6] = {};
    const DWORD start = GetTickCount();
    EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), PIX_ERR_TIMEOUT);
    // The unsigned difference is right even when the tick count wraps between the two readings.
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 15000u) << "the time-out and its 10 s, then 5 s after Retry";
    const std::string text =
        "Retry means wait for command to abort, Cancel means exit loop.  Note that cancelling may cause "
        "unexpected results including crashing your computer";
    EXPECT_EQ(user.Texts(), (std::vector<std::string>{text, text}));
    // The reset in TearDown would come only after `scsi` and `user` are destroyed. This one comes
    // before, while the script still has the device that never completes.
    Entry<StandinResetProc>(STANDIN_RESET)();
}

TEST_F(ScsiOverAspi, AspiBuffersAreAskedForInShrinkingSteps) {
    // A size of 0 asks for 0x80000 bytes, and larger sizes are cut to that. Each refusal takes
    // 8192 off: 20000, 11808, then 3616, which is within the limit of 4096. From 5000 another step
    // would go below zero, so one refusal ends the attempt.
    const struct {
        uint32_t bytes;
        uint32_t limit;  // the largest buffer the layer grants
        std::vector<uint32_t> asked;
        bool granted;
    } cases[] = {
        {0, 0x80000, {0x80000}, true},
        {0x100000, 0x7C000, {0x80000, 0x7E000, 0x7C000}, true},
        {20000, 4096, {20000, 11808, 3616}, true},
        {5000, 4096, {5000}, false},
    };
    for (const auto& c : cases) {
        Entry<StandinResetProc>(STANDIN_RESET)();
        // Set after the reset, which would forget the limit with the rest of the script.
        Entry<AspiStandinSetBufferLimitProc>(ASPI_STANDIN_SET_BUFFER_LIMIT)(c.limit);
        SDKScsiC scsi;
        scsi.Initialize(0);
        ForgetCalls();
        EXPECT_EQ(scsi.AllocAspiBuffer(c.bytes), c.granted) << c.bytes;
        std::vector<uint32_t> asked;
        for (const AspiCall& call : NewCalls()) {
            if (call.entry == AspiStandinEntry::GET_BUFFER) asked.push_back(call.bufferLength);
        }
        EXPECT_EQ(asked, c.asked) << c.bytes;
        // The size kept is the one granted, which can be well below the one the caller named.
        EXPECT_EQ(scsi.AspiBufferSize(), c.granted ? c.asked.back() : 0u) << c.bytes;
        EXPECT_EQ(scsi.AspiBuffer() != nullptr, c.granted) << c.bytes;
    }

    // A second buffer replaces the first, which goes back; Terminate gives back the last.
    Entry<StandinResetProc>(STANDIN_RESET)();
    SDKScsiC scsi;
    scsi.Initialize(0);
    ForgetCalls();
    ASSERT_TRUE(scsi.AllocAspiBuffer(8192));
    ASSERT_TRUE(scsi.AllocAspiBuffer(4096));
    scsi.Terminate();
    std::vector<std::pair<int32_t, uint32_t>> calls;
    for (const AspiCall& call : NewCalls()) calls.emplace_back(call.entry, call.bufferLength);
    // The first buffer goes back before the second is asked for, so the level does not hold two at
    // once.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{AspiStandinEntry::GET_BUFFER, 8192},
                                                                {AspiStandinEntry::FREE_BUFFER, 8192},
                                                                {AspiStandinEntry::GET_BUFFER, 4096},
                                                                {AspiStandinEntry::FREE_BUFFER, 4096}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ScsiOverAspi, ALayerWithoutAdaptersIsMissingAndEveryCommandSaysSo) {
    AddAdapter(Adapter());
    AddDevice(Device(0, 3, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));
    // Has to be set before Initialize. The script does have an adapter and a device, so it is this
    // status alone that makes the layer count as missing.
    Entry<AspiStandinSetSupportStatusProc>(ASPI_STANDIN_SET_SUPPORT_STATUS)(AspiStatus::NoAdapters);
    QuietScsi scsi;
    scsi.Initialize(0);
    EXPECT_EQ(scsi.AdapterCount(), 0);
    EXPECT_EQ(scsi.GetAspiVersion(), 0);
    EXPECT_FALSE(scsi.AllocAspiBuffer(0));
    EXPECT_TRUE(Enumerate(scsi).empty());

    // A SCSI name still opens; nothing answers it.
    ForgetCalls();
    EXPECT_EQ(RaisedBy([&] { scsi.Open("SCSI 3"); }), 0);
    EXPECT_FALSE(scsi.Match("", "", INQUIRY_LENGTH));
    uint8_t buffer[16] = {};
    const uint8_t testUnitReady[6] = {};
    // This error is raised although the class's CheckError is quiet, unlike the failure of a
    // command that reached the layer.
    EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), PIX_ERR_ASPI_NOTFOUND);
    EXPECT_EQ(RaisedBy([&] { scsi.Read(buffer, sizeof buffer); }), PIX_ERR_ASPI_NOTFOUND);
    EXPECT_EQ(RaisedBy([&] { scsi.Write(buffer, sizeof buffer); }), PIX_ERR_ASPI_NOTFOUND);
    // The fixture's own handle keeps the library loaded, so its record can still be read after the
    // level has let go of it.
    EXPECT_TRUE(NewCalls().empty()) << "the layer was let go";

    // The simulated device still works, and a level never initialised refuses commands too.
    scsi.Open("None");
    EXPECT_EQ(RaisedBy([&] { scsi.Read(buffer, sizeof buffer); }), 0);
    SDKScsiC never;
    never.Open("SCSI 3");
    EXPECT_EQ(RaisedBy([&] { never.Exec(testUnitReady, 0, nullptr, 0, 0); }), PIX_ERR_ASPI_NOTFOUND);
}

TEST_F(ScsiOverAspi, MoreAdaptersThanTheTableHoldsAreCutToEight) {
    for (int i = 0; i < 10; ++i) AddAdapter(Adapter());
    // Adapter 8 lies just past the table of adapters 0 to 7, so its device must not be listed. The
    // other device has the last address the walk reaches, adapter 7 and target 15, and must be.
    AddDevice(Device(8, 0, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));
    AddDevice(Device(7, 15, 0, InquiryData(0x06, "TRELMAR", "KM772ZTP", "1.00")));
    SDKScsiC scsi;
    scsi.Initialize(0);
    EXPECT_EQ(scsi.AdapterCount(), SCSI_MAX_ADAPTERS);
    const std::vector<std::pair<std::string, std::string>> devices = Enumerate(scsi);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].first, "SCSI 7-15");
}

TEST_F(ScsiOverAspi, ALayerWithoutItsCommandEntryIsMissing) {
    // The layer the driver finds by name is the one already loaded under that name: the one
    // that lacks SendASPI32Command, from its own folder.
    FreeLibrary(m_library);
    // Keeps TearDown from resetting and freeing the library a second time.
    m_library = nullptr;
    // GetModuleHandleA loads nothing and takes no reference, so it tells whether some other holder
    // still keeps the library in the process.
    ASSERT_EQ(GetModuleHandleA(ASPI_STANDIN_LIBRARY), nullptr) << "the whole layer is still loaded";
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string partial(program);
    // Everything up to the last backslash is the program's folder. The full path picks this copy
    // whatever the search order for libraries would find.
    partial = partial.substr(0, partial.rfind('\\')) + "\\aspi-partial\\wnaspi32.dll";
    const HMODULE lacking = LoadLibraryA(partial.c_str());
    ASSERT_NE(lacking, nullptr) << partial;
    ASSERT_EQ(GetProcAddress(lacking, AspiEntry::SEND_COMMAND), nullptr);

    QuietScsi scsi;
    scsi.Initialize(0);
    EXPECT_EQ(scsi.AdapterCount(), 0);
    EXPECT_TRUE(Enumerate(scsi).empty());
    scsi.Open("SCSI 3");
    EXPECT_FALSE(scsi.Match("", "", INQUIRY_LENGTH));
    const uint8_t testUnitReady[6] = {};
    EXPECT_EQ(RaisedBy([&] { scsi.Exec(testUnitReady, 0, nullptr, 0, 0); }), PIX_ERR_ASPI_NOTFOUND);
    // The level gives up its use of the library before the test drops the last handle to it.
    scsi.Terminate();
    FreeLibrary(lacking);
}
