#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "host_tags_fixture.h"
#include "transport/network/connection_files.h"
#include "transport/scsi.h"

namespace {

using NetworkTagsTest = HostTagsTest;

constexpr int32_t BY_NAME = 0;
constexpr int32_t BY_ADDRESS = 1;

template <class F>
IsisError RaisedBy(F&& f) {
    try {
        f();
    } catch (IsisError code) {
        return code;
    }
    return 0;
}

// The network setup folder with the files a test writes into it, removed again afterwards.
class SetupFolderFiles {
public:
    SetupFolderFiles() { CreateFolders(NetworkSetupFolder()); }
    ~SetupFolderFiles() {
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) DeleteFileA(it->c_str());
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it) RemoveDirectoryA(it->c_str());
    }
    SetupFolderFiles(const SetupFolderFiles&) = delete;
    SetupFolderFiles& operator=(const SetupFolderFiles&) = delete;

    void ShareScanner(int number, const std::string& share, const char* model, const char* connection) {
        Write(SharedScannersFilePath(), "Shared Scanners", "Share" + std::to_string(number), share);
        const std::string folder = NetworkSetupFolder() + "\\" + share;
        CreateFolders(folder);
        Write(folder + "\\zaderos.ini", "Settings", "Model", model);
        Write(folder + "\\zaderos.ini", "Settings", "Connection", connection);
    }
    void Write(const std::string& file, const char* section, const std::string& key,
               const std::string& value) {
        WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        m_files.push_back(file);
    }

private:
    void CreateFolders(const std::string& path) {
        for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
            if (CreateDirectoryA(path.substr(0, at).c_str(), nullptr))
                m_folders.push_back(path.substr(0, at));
        }
        if (CreateDirectoryA(path.c_str(), nullptr)) m_folders.push_back(path);
    }

    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
};

// Shift and Control held down while devices are listed: the transports then offer the simulated
// device, the one local scanner a test can have.
class SimulatedDeviceKeys {
public:
    SimulatedDeviceKeys() {
        keybd_event(VK_SHIFT, 0, 0, 0);
        keybd_event(VK_CONTROL, 0, 0, 0);
    }
    ~SimulatedDeviceKeys() {
        keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    }
    SimulatedDeviceKeys(const SimulatedDeviceKeys&) = delete;
    SimulatedDeviceKeys& operator=(const SimulatedDeviceKeys&) = delete;
    bool Held() const { return IsSimulatedDeviceRequested(); }
};

std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    return name;
}

}  // namespace

TEST_F(NetworkTagsTest, NoneOfTheNetworkTagsIsKeptInPresets) {
    size_t count = 0;
    for (size_t i = static_cast<size_t>(ModelTag::NetworkSocketHandle);
         i <= static_cast<size_t>(ModelTag::NetworkIPText); ++i, ++count) {
        EXPECT_FALSE(Tag(static_cast<ModelTag>(i)).IsPersistent()) << kModelTagNames[i];
    }
    EXPECT_EQ(count, 22u);
}

TEST_F(NetworkTagsTest, TheServerProgramsValuesAreKeptAsGiven) {
    for (ModelTag tag : {ModelTag::NetworkSocketHandle, ModelTag::NetworkSocketTimeout,
                         ModelTag::NetworkYieldProc, ModelTag::NetworkYieldProcParam}) {
        EXPECT_EQ(Long(tag), 0) << kModelTagNames[static_cast<size_t>(tag)];
        Set(tag, 0x1234);
        EXPECT_EQ(Long(tag), 0x1234) << kModelTagNames[static_cast<size_t>(tag)];
    }
    Tag(ModelTag::NetworkConnectionInfo).SetAscii("STI - 0001");
    EXPECT_EQ(Text(ModelTag::NetworkConnectionInfo), "STI - 0001");
}

TEST_F(NetworkTagsTest, TheAddDialogShowsTheFieldsOfTheServerKind) {
    const struct {
        ModelTag tag;
        bool byAddress;
    } fields[] = {
        {ModelTag::NetworkAddServerName, false}, {ModelTag::NetworkAddServerIP, true},
        {ModelTag::NetworkAddServerPort, true},  {ModelTag::NetworkIPText, true},
        {ModelTag::NetworkPortNumberText, true},
    };
    for (int32_t kind : {BY_NAME, BY_ADDRESS}) {
        Set(ModelTag::NetworkAddServerType, kind);
        for (const auto& f : fields) {
            EXPECT_EQ(Tag(f.tag).IsEnabled(), f.byAddress == (kind == BY_ADDRESS))
                << kModelTagNames[static_cast<size_t>(f.tag)] << " kind " << kind;
        }
    }

    // Disabled texts read empty, the labels keep their words.
    Set(ModelTag::NetworkAddServerType, BY_ADDRESS);
    Tag(ModelTag::NetworkAddServerIP).SetAscii("10.0.0.5");
    Set(ModelTag::NetworkAddServerType, BY_NAME);
    Tag(ModelTag::NetworkAddServerName).SetAscii("SERVER1");
    EXPECT_EQ(Text(ModelTag::NetworkAddServerIP), "");
    EXPECT_EQ(Text(ModelTag::NetworkAddServerName), "SERVER1");
    EXPECT_EQ(Text(ModelTag::NetworkIPText), "IP &Address (A.B.C.D Format):");
    EXPECT_EQ(Text(ModelTag::NetworkPortNumberText), "&Port Number:");
    Set(ModelTag::NetworkAddServerType, BY_ADDRESS);
    EXPECT_EQ(Text(ModelTag::NetworkAddServerIP), "10.0.0.5");
    EXPECT_EQ(Text(ModelTag::NetworkAddServerName), "");

    EXPECT_EQ(Tag(ModelTag::NetworkAddServerType).GetHelpId(), 0x100200u);
    EXPECT_EQ(Tag(ModelTag::NetworkIPText).GetHelpId(), 0x100202u);
    EXPECT_EQ(Tag(ModelTag::NetworkPortNumberText).GetHelpId(), 0x100203u);
}

TEST_F(NetworkTagsTest, PortsAndTimeoutsStayWithinTheirRanges) {
    Set(ModelTag::NetworkAddServerType, BY_ADDRESS);
    const struct {
        ModelTag tag;
        int32_t defaultValue, maximum;
    } cases[] = {
        {ModelTag::NetworkAddServerPort, 57262, 65535},
        {ModelTag::NetworkAddTimeout, 3600, 100000},
    };
    for (const auto& c : cases) {
        const char* name = kModelTagNames[static_cast<size_t>(c.tag)];
        EXPECT_EQ(Long(c.tag), c.defaultValue) << name;
        const std::unique_ptr<SDKChoiceBaseC> choice = Tag(c.tag).GetChoice();
        EXPECT_EQ(choice->GetLong(CHOICE_INDEX_FIRST), 0) << name;
        EXPECT_EQ(choice->GetLong(CHOICE_INDEX_LAST), c.maximum) << name;
        for (int32_t accepted : {0, c.maximum}) {
            Set(c.tag, accepted);
            EXPECT_EQ(Long(c.tag), accepted) << name;
        }
        Set(c.tag, c.maximum + 1);
        EXPECT_NE(Long(c.tag), c.maximum + 1) << name;
    }
}

TEST_F(NetworkTagsTest, ConfiguredConnectionsCarryTheirEntryNumbers) {
    EXPECT_EQ(TextChoices(ModelTag::NetworkNetworkConfig), std::vector<std::string>{""});
    EXPECT_EQ(Text(ModelTag::NetworkNetworkConfig), "");
    EXPECT_FALSE(Tag(ModelTag::NetworkNetworkSelected).IsEnabled());

    ConfigureConnection(1, "");  // deleted
    ConfigureConnection(2, section + " on Network - 10.0.0.5:57262\\SCAN1");
    ConfigureConnection(3, section + " on Network - \\\\SERVER1\\SCAN2", "operator");
    const std::unique_ptr<SDKChoiceBaseC> choice = Tag(ModelTag::NetworkNetworkConfig).GetChoice();
    ASSERT_EQ(choice->GetCount(), 2);
    EXPECT_EQ(choice->GetItem(0)->text, section + " on Network - 10.0.0.5:57262\\SCAN1");
    EXPECT_EQ(choice->GetItem(0)->value, 2);
    EXPECT_EQ(choice->GetItem(1)->value, 3);
    EXPECT_EQ(Text(ModelTag::NetworkNetworkConfig), choice->GetItem(0)->text) << "the first is the default";

    Tag(ModelTag::NetworkNetworkConfig).SetAscii(choice->GetItem(1)->text.c_str());
    EXPECT_TRUE(Tag(ModelTag::NetworkNetworkSelected).IsEnabled());
}

TEST_F(NetworkTagsTest, WithoutALocalScannerThereIsNothingToShare) {
    ConfigureConnection(1, section + " on Network - 10.0.0.5:57262\\SCAN1");
    EXPECT_EQ(TextChoices(ModelTag::NetworkLocalConfig), std::vector<std::string>{"None"})
        << "a network scanner is no local one";
    EXPECT_FALSE(Tag(ModelTag::NetworkLocalSelected).IsEnabled());
    EXPECT_EQ(TextChoices(ModelTag::NetworkSharedConfig), std::vector<std::string>{"None"});
    EXPECT_FALSE(Tag(ModelTag::NetworkSharedSelected).IsEnabled());

    // The local lists ask the scanner choice for a fresh list each time.
    auto& scannerChoice = driver.TagAs<SDKTagConfig_1C>(ModelTag::Config_1);
    EXPECT_TRUE(scannerChoice.IsListBuilt());
    EXPECT_FALSE(scannerChoice.AcceptsAnyText());
}

TEST_F(NetworkTagsTest, DefaultsLeaveTheLocalSelectionsAlone) {
    for (ModelTag tag : {ModelTag::NetworkLocalConfig, ModelTag::NetworkSharedConfig}) {
        Tag(tag).SetAscii("KM772ZTP on STI - 0001");
        Tag(tag).SetAllDefaults();
        EXPECT_EQ(driver.TagAs<SDKTagAsciiC>(tag).SDKTagAsciiC::GetAscii(), "KM772ZTP on STI - 0001")
            << kModelTagNames[static_cast<size_t>(tag)];
    }
}

TEST_F(NetworkTagsTest, SharedScannersAreReadFromTheSetupFolderOnly) {
    SetupFolderFiles setup;
    setup.ShareScanner(1, "SCAN1", "KM772ZTP", "STI - 0001");
    setup.Write(SharedScannersFilePath(), "Shared Scanners", "Share2", "");
    setup.Write(SharedScannersFilePath(), "Shared Scanners", "Share3", "..\\..\\Elsewhere");

    EXPECT_EQ(ReadSharedScanner(1), std::optional<std::string>("SCAN1"));
    EXPECT_EQ(ReadSharedScanner(2), std::optional<std::string>("")) << "a free number";
    EXPECT_EQ(ReadSharedScanner(4), std::nullopt) << "the end of the list";

    const std::optional<SharedScannerSettings> shared = ReadSharedScannerSettings("SCAN1");
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->model, "KM772ZTP");
    EXPECT_EQ(shared->connection, "STI - 0001");
    for (const char* share : {"..\\..\\Elsewhere", "..", "C:\\Windows", "a/b", ""}) {
        EXPECT_FALSE(ReadSharedScannerSettings(share).has_value()) << share << " leaves the setup folder";
    }
}

TEST_F(NetworkTagsTest, TheNetworkingPolicyDecidesWhoSwitchesNetworkingOff) {
    const std::string address = "Network - 127.0.0.1:1\\SCAN1";  // nothing listens there
    EXPECT_EQ(Choices(ModelTag::NetworkDisableNetworking), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(Tag(ModelTag::NetworkDisableNetworkingDialog).IsEnabled());
    // A host may keep its users from switching networking off.
    auto& disableNetworking = driver.TagAs<SDKTagLongC>(ModelTag::NetworkDisableNetworking);
    disableNetworking.AddExcludedValue(1);
    EXPECT_EQ(Choices(ModelTag::NetworkDisableNetworking), std::vector<int32_t>{0});
    disableNetworking.ClearExcludedValues();
    Set(ModelTag::NetworkDisableNetworking, 1);
    EXPECT_FALSE(Tag(ModelTag::NetworkDisableNetworkingDialog).IsEnabled());
    EXPECT_EQ(RaisedBy([&] { driver.Open(address.c_str()); }), PIX_ERR_NET_DISABLED);
    Set(ModelTag::NetworkDisableNetworking, 0);
    EXPECT_EQ(RaisedBy([&] { driver.Open(address.c_str()); }), PIX_ERR_SOCKET_CONNECT)
        << "allowed, but not reachable here";

    driver.networkingPolicy = 1;  // always on
    Set(ModelTag::NetworkDisableNetworking, 1);
    EXPECT_FALSE(Tag(ModelTag::NetworkDisableNetworking).IsEnabled());
    EXPECT_EQ(Long(ModelTag::NetworkDisableNetworking), 0);

    driver.networkingPolicy = 2;  // always off
    EXPECT_EQ(Long(ModelTag::NetworkDisableNetworking), 1);
    EXPECT_EQ(RaisedBy([&] { driver.Open(address.c_str()); }), PIX_ERR_NET_DISABLED);
}

TEST_F(NetworkTagsTest, LocalScannersAreListedWithTheSharesTheyAreSharedUnder) {
    SimulatedDeviceKeys keys;
    if (!keys.Held()) GTEST_SKIP() << "this display takes no synthesised keys";
    ConfigureConnection(1, section + " on Network - 10.0.0.5:57262\\SCAN9");
    SetupFolderFiles setup;
    setup.ShareScanner(1, "SCAN1", "KM772ZTP", "None");
    setup.ShareScanner(2, "SCAN2", "KM772ZTP", "STI - 0001");  // a scanner this computer lacks
    // A share name that would lead out of the setup folder, to a file that names the scanner.
    setup.ShareScanner(3, "..\\Elsewhere", "KM772ZTP", "None");

    const std::vector<std::string> local = TextChoices(ModelTag::NetworkLocalConfig);
    ASSERT_FALSE(local.empty());
    for (const std::string& scanner : local) EXPECT_EQ(scanner, "KM772ZTP on None") << "no network scanner";
    Tag(ModelTag::NetworkLocalConfig).SetAscii(local[0].c_str());
    EXPECT_TRUE(Tag(ModelTag::NetworkLocalSelected).IsEnabled());

    const std::string sharedAs = "KM772ZTP on None (shared as \\\\" + ComputerName() + "\\SCAN1)";
    const std::vector<std::string> shared = TextChoices(ModelTag::NetworkSharedConfig);
    ASSERT_FALSE(shared.empty());
    for (const std::string& scanner : shared) EXPECT_EQ(scanner, sharedAs);
    Tag(ModelTag::NetworkSharedConfig).SetAscii(shared[0].c_str());
    EXPECT_TRUE(Tag(ModelTag::NetworkSharedSelected).IsEnabled());
}
