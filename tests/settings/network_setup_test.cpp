/*
 * Exercises adding, deleting, editing, verifying and sharing network scanners, first through the
 * driver's own operations and then through the handlers of the set-up sheet. A test fills the
 * driver's tags, calls one operation, and compares the settings file, the setup folder and the
 * recorded share calls with what it expects. The setup folder is on disk and outlives a test, so
 * the fixture clears it both before and after. Operations that show a box block until it is
 * answered, so a watcher that presses the button has to exist before the call is made.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "../common/error_boxes.h"
#include "../core/standin_entries.h"
#include "../ui/control_input.h"
#include "dialog_host.h"
#include "dialog_watcher.h"
#include "elevated_share/elevated_share_standin.h"
#include "host_tags_fixture.h"
#include "platform/callconv.h"
#include "transport/network/connection_files.h"

namespace {

constexpr int32_t BY_NAME = 0;
constexpr int32_t BY_ADDRESS = 1;
// The argument of the add and share operations. Interactive calls tell the user about a refusal in
// a box and may return another code than quiet ones do.
constexpr int32_t INTERACTIVE = 1;
constexpr int32_t QUIET = 0;
constexpr const char* CAPTION = "Network Scanner";
// The module that holds the driver's code here.
constexpr const char* DRIVER = "model_tests";

// An absent key gives "(missing)" and a key with no value gives an empty text. The tests depend on
// the difference: a share number never used is missing, one given up is empty.
std::string ReadIni(const std::string& file, const char* section, const char* key) {
    char value[512] = "";
    GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, file.c_str());
    return value;
}

// True for a file as well as for a folder.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::string& folder) {
    if (!Exists(folder)) return;
    const std::string from = folder + '\0';  // a list of one, ended by a second NUL
    SHFILEOPSTRUCTA operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // These flags keep the shell from asking or reporting anything, since a prompt would hold up
    // the test run.
    operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationA(&operation);
}

std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    // The size goes in as the room in the buffer and comes back as the length of the name.
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    return name;
}

// Works on its own copy by length, leaving the caller's text alone. Windows does the conversion,
// so its rules for letters apply.
std::string Upper(std::string text) {
    CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The model driver over a device layer that offers the `devices` (two local scanners unless a
// test says otherwise); each answers the model's identification.
class LocalScannersDriver : public HostTagsDriver {
public:
    // Its devices need no device layer: the driver never initialises one.
    LocalScannersDriver() { m_bDeviceInitialised = true; }
    // IterateBegin sets the cursor back to the first device and each IterateNext hands out one.
    // False means the list is at its end and leaves both texts untouched.
    void IterateBegin() override { m_next = 0; }
    bool IterateNext(std::string& name, std::string& description) override {
        if (m_next >= devices.size()) return false;
        name = devices[m_next++];
        description = "Local scanner";
        return true;
    }
    // Accepting each device makes all of them count as the driver's model, which is why they are
    // offered as "KM772ZTP on STI - 0001" and so on.
    bool Match(const char*, const char*, int32_t) override { return true; }

    // Public, so that a test can swap the list between two operations.
    std::vector<std::string> devices = {"STI - 0001", "STI - 0002"};

private:
    size_t m_next = 0;
};

// That driver with an empty network setup folder, and the elevated share object's server
// running in the test's apartment: this Windows shares through that object.
class NetworkSetupTest : public ::testing::Test {
protected:
    // The setup folder is removed first in case an earlier run was cut short. COM has to be
    // initialised before the share object's server is started in this thread's apartment.
    NetworkSetupTest() {
        driver.SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
        StartAllTags(driver);
        RemoveTree(setup);
        CoInitialize(nullptr);
        // Loaded by its full path from the stage folder, ahead of the first Entry call, which
        // names the library without a path.
        LoadLibraryA((std::string(TEST_STAGE_DIR) + "\\" + ELEVATED_SHARE_STANDIN_LIBRARY).c_str());
        // The tests compare exact numbers of recorded calls, so this comes before any of them is
        // made.
        Entry<StandinResetProc>(STANDIN_RESET)();
        EXPECT_EQ(Entry<ElevatedShareStartProc>(ELEVATED_SHARE_STANDIN_START)(), S_OK);
    }
    // Undoes the constructor in reverse: the server stops while COM is still up, and the folder
    // goes last.
    ~NetworkSetupTest() override {
        Entry<ElevatedShareStopProc>(ELEVATED_SHARE_STANDIN_STOP)();
        CoUninitialize();
        // A call with neither section, key nor value asks Windows to flush its cached copy of the
        // file, so that the next test doesn't read entries of a file that is about to be deleted.
        for (const std::string& file : {SharedScannersFilePath(), SharedScannerFilePath("SCAN1")})
            WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
        RemoveTree(setup);
    }

    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    void Set(ModelTag tag, int32_t value) { Tag(tag).SetLong(0, value); }
    // Writes the entry straight to the settings file without the driver's checks. Number 2 becomes
    // the key "Network.Connection/002". An empty connection leaves a key without a value, which
    // counts as a free entry.
    void ConfigureConnection(int number, const std::string& connection, const char* userName = "") {
        char key[64];
        snprintf(key, sizeof key, "Network.Connection/%03d", number);
        files.perUser.Write(section.c_str(), key, connection.c_str());
        snprintf(key, sizeof key, "Network.UserName/%03d", number);
        files.perUser.Write(section.c_str(), key, userName);
    }

    template <class Proc>
    Proc Entry(const char* name) {
        // The caller names the function type, and nothing checks it against the export, so the two
        // have to be kept in step.
        return StandinEntry<Proc>(ELEVATED_SHARE_STANDIN_LIBRARY, name);
    }
    // Binding calls are dropped, so the counts and positions in the tests refer only to shares
    // created or deleted.
    std::vector<ElevatedShareCall> ShareCalls() {
        std::vector<ElevatedShareCall> calls;
        for (const ElevatedShareCall& call :
             RecordedCalls<ElevatedShareCall, ElevatedShareGetCallProc>(ELEVATED_SHARE_STANDIN_LIBRARY)) {
            if (call.entry != ElevatedShareEntry::BIND) calls.push_back(call);
        }
        return calls;
    }
    // Arms a single failure: the next call of that entry is denied and the one after it goes
    // through again.
    void FailNextShareCall(int32_t entry) {
        Entry<StandinFailNextProc>(STANDIN_FAIL_NEXT)(entry, E_ACCESSDENIED);
    }

    // Only fills the tags; nothing is stored until NetworkAddConfig runs. The user name is always
    // written, since the driver would otherwise keep the one from the previous call.
    void AddByAddress(const char* ip, int32_t port, const char* scanner, const char* user = "") {
        Set(ModelTag::NetworkAddServerType, BY_ADDRESS);
        Tag(ModelTag::NetworkAddServerIP).SetAscii(ip);
        Set(ModelTag::NetworkAddServerPort, port);
        Tag(ModelTag::NetworkAddShareName).SetAscii(scanner);
        Tag(ModelTag::NetworkAddUserName).SetAscii(user);
    }
    // The address and port keep their old values. The server type decides which of the fields
    // count.
    void AddByName(const char* server, const char* scanner) {
        Set(ModelTag::NetworkAddServerType, BY_NAME);
        Tag(ModelTag::NetworkAddServerName).SetAscii(server);
        Tag(ModelTag::NetworkAddShareName).SetAscii(scanner);
        Tag(ModelTag::NetworkAddUserName).SetAscii("");
    }
    // Reads the settings file and not the driver's tags, so the checks see what was really stored.
    std::string Connection(int number) {
        char key[64];
        snprintf(key, sizeof key, "Network.Connection/%03d", number);
        return files.perUser.Read(section.c_str(), key);
    }
    std::string UserName(int number) {
        char key[64];
        snprintf(key, sizeof key, "Network.UserName/%03d", number);
        return files.perUser.Read(section.c_str(), key);
    }
    // The whole file as text, so that comparing two readings catches any change, even to keys a
    // test doesn't name.
    std::string Settings() { return ReadWholeFile(files.perUser.Path()); }

    // The local scanner as the share dialog's list offers it.
    void ChooseToShare(const char* local, const char* share, int32_t timeout = 3600) {
        Tag(ModelTag::NetworkLocalConfig).SetAscii(local);
        // A text that the list doesn't offer would not be taken over. A failure here leaves only
        // this helper, so the test goes on with the share name and timeout unset.
        ASSERT_EQ(Tag(ModelTag::NetworkLocalConfig).GetAscii(), local) << "listed";
        Tag(ModelTag::NetworkAddShareName).SetAscii(share);
        Set(ModelTag::NetworkAddTimeout, timeout);
    }
    // The operation takes the address of the share's name in an integer argument, and 0 stands for
    // no text at all.
    int32_t StopSharing(const char* share) {
        return driver.NetworkStopSharing(static_cast<int32_t>(reinterpret_cast<uintptr_t>(share)), 0);
    }
    // The list numbers its keys from 1, so number 1 is "Share1".
    std::string Shared(int number) {
        return ReadIni(SharedScannersFilePath(), "Shared Scanners",
                       ("Share" + std::to_string(number)).c_str());
    }

    SetscanFiles files;
    LocalScannersDriver driver;
    // The driver's base name is both the section that holds the connections and the first word of
    // each connection's text.
    const std::string section = GetDriverBaseName();
    const std::string setup = NetworkSetupFolder();
};

}  // namespace

TEST_F(NetworkSetupTest, AddingAConnectionTakesTheFirstFreeEntry) {
    ConfigureConnection(1, section + " on Network - \\\\SERVER0\\SCAN0", "first");
    // An entry that is present but empty is free, so the first addition takes number 2 although
    // number 3 is in use.
    ConfigureConnection(2, "");
    ConfigureConnection(3, section + " on Network - \\\\SERVER3\\SCAN3");

    AddByAddress("10.0.0.5", 57262, "SCANNER1", "operator");
    EXPECT_EQ(driver.NetworkAddConfig(QUIET), 0);
    // A connection by address is stored as address, colon, port, backslash and scanner. One by
    // name has the form of a network path and no port.
    EXPECT_EQ(Connection(2), section + " on Network - 10.0.0.5:57262\\SCANNER1");
    EXPECT_EQ(UserName(2), "operator");

    AddByName("SERVER1", "SCANNER1");
    EXPECT_EQ(driver.NetworkAddConfig(QUIET), 0);
    // With 1 to 3 filled there is no gap left, so the list grows by one.
    EXPECT_EQ(Connection(4), section + " on Network - \\\\SERVER1\\SCANNER1") << "past the last entry";
    EXPECT_EQ(UserName(4), "");
    EXPECT_EQ(Connection(1), section + " on Network - \\\\SERVER0\\SCAN0");
    EXPECT_EQ(UserName(1), "first");
    EXPECT_EQ(Connection(3), section + " on Network - \\\\SERVER3\\SCAN3");
}

TEST_F(NetworkSetupTest, AnIncompleteOrDuplicateConnectionIsRefusedAndNothingWritten) {
    ConfigureConnection(1, section + " on Network - \\\\server1\\scanner1");
    // The existing connection is in small letters and the last case asks for the same one in
    // capitals, so the comparison has to ignore case.
    const std::string before = Settings();
    struct Case {
        const char* what;
        bool byAddress;
        const char* host;
        int32_t port;
        const char* scanner;
        const char* message;
    };
    const char* incomplete =
        "Incorrect information or not enough information provided to create a connection.";
    const char* duplicate =
        "There appears to already be a network scanner configured with that name.  Please choose another "
        "name.";
    // Each of the first five rows leaves out one needed part: the address, the port, the scanner
    // or the server name. For a server by name the port is 0 and isn't looked at.
    const Case cases[] = {
        {"no address", true, "", 57262, "SCANNER1", incomplete},
        {"port 0", true, "10.0.0.5", 0, "SCANNER1", incomplete},
        {"no scanner", true, "10.0.0.5", 57262, "", incomplete},
        {"no server", false, "", 0, "SCANNER1", incomplete},
        {"no scanner by name", false, "SERVER1", 0, "", incomplete},
        {"the same connection in another case", false, "SERVER1", 0, "SCANNER1", duplicate},
    };
    for (const Case& c : cases) {
        if (c.byAddress) {
            AddByAddress(c.host, c.port, c.scanner);
        } else {
            AddByName(c.host, c.scanner);
        }
        // A quiet call gives the reason as its code. The interactive calls further down return the
        // cancel code instead, because the box has already told the user.
        EXPECT_EQ(driver.NetworkAddConfig(QUIET), PIX_ERR_BADNETSETUP) << c.what;
        EXPECT_EQ(Settings(), before) << c.what;
    }
    // The add dialog stays open, and the user is told why.
    for (const Case& c : {cases[1], cases[5]}) {
        if (c.byAddress) {
            AddByAddress(c.host, c.port, c.scanner);
        } else {
            AddByName(c.host, c.scanner);
        }
        ErrorBoxUser user(CAPTION, {IDOK});
        EXPECT_EQ(driver.NetworkAddConfig(INTERACTIVE), PIX_ERR_CANCEL) << c.what;
        EXPECT_EQ(user.Texts(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(Settings(), before) << c.what;
    }
}

TEST_F(NetworkSetupTest, DeletingRemovesTheEntryOfTheSelectedItem) {
    // The empty first entry makes the position in the list differ from the number of the entry:
    // SERVER3 is the second connection offered but is stored as number 3. Deleting by position
    // would hit the wrong one.
    ConfigureConnection(1, "");
    ConfigureConnection(2, section + " on Network - \\\\SERVER2\\SCAN2", "two");
    ConfigureConnection(3, section + " on Network - \\\\SERVER3\\SCAN3", "three");
    Tag(ModelTag::NetworkNetworkConfig).SetAscii((section + " on Network - \\\\SERVER3\\SCAN3").c_str());

    EXPECT_EQ(driver.NetworkDeleteConfig(0), 0);
    EXPECT_EQ(Connection(3), "");
    EXPECT_EQ(UserName(3), "");
    EXPECT_EQ(Connection(2), section + " on Network - \\\\SERVER2\\SCAN2");
    EXPECT_EQ(UserName(2), "two");

    // The deleted entry is the next to be filled.
    AddByName("SERVER4", "SCAN4");
    // Entries 1 and 3 are both empty now, and the lowest number is taken.
    EXPECT_EQ(driver.NetworkAddConfig(QUIET), 0);
    EXPECT_EQ(Connection(1), section + " on Network - \\\\SERVER4\\SCAN4");
    EXPECT_EQ(Connection(3), "");
}

TEST_F(NetworkSetupTest, DeletingWithNoConnectionChangesNothing) {
    const std::string before = Settings();
    // With nothing to delete the operation still answers 0, and the unchanged file shows that not
    // even an empty key was written.
    EXPECT_EQ(driver.NetworkDeleteConfig(0), 0);
    EXPECT_EQ(Settings(), before);
}

TEST_F(NetworkSetupTest, SharingPublishesTheScannerUnderItsShareName) {
    // The constructor left no folder, so it is made here before an entry is written for another
    // share.
    CreateDirectoryA(setup.c_str(), nullptr);
    WriteSharedScanner(2, "OTHER");  // number 1 is free
    // The share name is given in small letters; the list, the scanner's folder and the Windows
    // share are then checked under "SCAN1".
    ChooseToShare("KM772ZTP on STI - 0001", "scan1", 120);
    EXPECT_EQ(driver.NetworkShareScanner(QUIET), 0);

    EXPECT_EQ(ReadIni(SharedScannersFilePath(), "Options", "Share Name"), "DAROVIVA");
    EXPECT_EQ(Shared(1), "SCAN1");
    EXPECT_EQ(Shared(2), "OTHER");
    const std::string zaderos = setup + "\\SCAN1\\zaderos.ini";
    EXPECT_EQ(ReadIni(zaderos, "Settings", "Driver"), DRIVER);
    EXPECT_EQ(ReadIni(zaderos, "Settings", "Model"), "KM772ZTP");
    EXPECT_EQ(ReadIni(zaderos, "Settings", "Connection"), "STI - 0001");
    EXPECT_EQ(ReadIni(zaderos, "Settings", "Timeout"), "120");
    // The path by which another computer reaches the list of shared scanners, so it goes through
    // the share name that the setup folder was given and not through a local path.
    EXPECT_EQ(ReadIni(zaderos, "Settings", "ZadEroINILoc"),
              "\\\\" + ComputerName() + "\\DAROVIVA\\daroviva.ini");

    const std::vector<ElevatedShareCall> calls = ShareCalls();
    // Two shares in a fixed order: the setup folder itself, then the scanner's own folder inside
    // it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, ElevatedShareEntry::CREATE_SHARE);
    EXPECT_EQ(calls[0].path, Upper(setup));
    EXPECT_STREQ(calls[0].share, "DAROVIVA");
    EXPECT_STREQ(calls[0].remark, "ISIS Networking Share");
    EXPECT_EQ(calls[1].path, Upper(setup + "\\scan1"));
    EXPECT_STREQ(calls[1].share, "SCAN1");
    EXPECT_STREQ(calls[1].remark, "ISIS Networking Share");

    // The setup sheet lists it as shared.
    const std::unique_ptr<SDKChoiceBaseC> shared = Tag(ModelTag::NetworkSharedConfig).GetChoice();
    // OTHER has an entry in the list file but no scanner was set up for it, so only one scanner is
    // offered.
    ASSERT_EQ(shared->GetCount(), 1);
    EXPECT_EQ(shared->GetAscii(0), "KM772ZTP on STI - 0001 (shared as \\\\" + ComputerName() + "\\SCAN1)");

    // The setup folder's share is made once.
    ChooseToShare("KM772ZTP on STI - 0002", "SCAN2");
    EXPECT_EQ(driver.NetworkShareScanner(QUIET), 0);
    EXPECT_EQ(Shared(3), "SCAN2");
    // Two calls from the first scanner and one from the second. Its entry is number 3, the first
    // after SCAN1 and OTHER.
    EXPECT_EQ(ShareCalls().size(), 3u);
}

TEST_F(NetworkSetupTest, TheSetupFolderIsSharedUnderTheFirstNameThatCanBeHad) {
    // The failure is used up by the first name tried, so the second name succeeds.
    FailNextShareCall(ElevatedShareEntry::CREATE_SHARE);  // DAROVIVA is taken
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    EXPECT_EQ(driver.NetworkShareScanner(QUIET), 0);
    EXPECT_EQ(ReadIni(SharedScannersFilePath(), "Options", "Share Name"), "DUZEDERO");
    // The scanner's file has to name the share that was really obtained, or other computers would
    // look for the list under a name that doesn't lead to this folder.
    EXPECT_EQ(ReadIni(setup + "\\SCAN1\\zaderos.ini", "Settings", "ZadEroINILoc"),
              "\\\\" + ComputerName() + "\\DUZEDERO\\daroviva.ini");
}

TEST_F(NetworkSetupTest, AShareNameInUseIsRefusedAndNothingCreated) {
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    ASSERT_EQ(driver.NetworkShareScanner(QUIET), 0);
    const std::string zaderos = ReadWholeFile(setup + "\\SCAN1\\zaderos.ini");
    const size_t sharesBefore = ShareCalls().size();

    // Another scanner under the same name in other letters. Share names don't differ by case in
    // Windows, so this is a clash.
    ChooseToShare("KM772ZTP on STI - 0002", "Scan1");
    EXPECT_EQ(driver.NetworkShareScanner(QUIET), PIX_ERR_BADNETSETUP);
    {
        ErrorBoxUser user(CAPTION, {IDOK});
        // The two modes answer with different codes for the same refusal: bad network setup when
        // quiet, bad parameter once the user has been told.
        EXPECT_EQ(driver.NetworkShareScanner(INTERACTIVE), PIX_ERR_PARAM);
        EXPECT_EQ(
            user.Texts(),
            std::vector<std::string>{
                "There appears to already be a scanner shared by that name.  Please choose another name."});
    }
    EXPECT_EQ(ReadWholeFile(setup + "\\SCAN1\\zaderos.ini"), zaderos);
    // Missing and not empty: the refused scanner never got as far as an entry.
    EXPECT_EQ(Shared(2), "(missing)");
    EXPECT_EQ(ShareCalls().size(), sharesBefore);
}

TEST_F(NetworkSetupTest, AShareWindowsRefusesLeavesNoFolderAndNoEntry) {
    // The first share of a test also shares the setup folder. Doing that beforehand makes the
    // armed failure hit the scanner's own share and not the folder's, where another name would
    // simply be tried.
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN0");
    ASSERT_EQ(driver.NetworkShareScanner(QUIET), 0);  // the setup folder is shared now

    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    FailNextShareCall(ElevatedShareEntry::CREATE_SHARE);
    EXPECT_EQ(driver.NetworkShareScanner(QUIET), PIX_ERR_SHARE_NAME);
    // Armed again, because the quiet call above used up the first failure.
    FailNextShareCall(ElevatedShareEntry::CREATE_SHARE);
    {
        ErrorBoxUser user(CAPTION, {IDOK});
        EXPECT_EQ(driver.NetworkShareScanner(INTERACTIVE), PIX_ERR_SHARE_NAME);
        EXPECT_EQ(user.Texts(),
                  std::vector<std::string>{
                      "The scanner can't be shared with that name.  There may already be a shared "
                      "resource with that name.  Please choose another name."});
    }
    // The scanner's folder must not stay behind when Windows refuses the share, or a later attempt
    // would find remains of this one.
    EXPECT_FALSE(Exists(setup + "\\SCAN1"));
    EXPECT_EQ(Shared(2), "(missing)");
}

// With no local scanner the share dialog's list offers "None", or, with no scanner at all,
// the scanner choice's "No Devices Found".
TEST_F(NetworkSetupTest, OnlyALocalScannerCanBeShared) {
    // A scanner reached over the network is in the device list but is not local, so the first case
    // ends up with nothing to share.
    const struct {
        std::vector<std::string> devices;
        const char* offered;
    } cases[] = {
        {{"Network - 10.0.0.5:57262\\SCAN9"}, "None"},
        {{}, "No Devices Found"},
    };
    for (const auto& c : cases) {
        // Swapped after the driver has started, so the list of local scanners has to be built when
        // it is asked for.
        driver.devices = c.devices;
        ChooseToShare(c.offered, "SCAN1");
        EXPECT_EQ(driver.NetworkShareScanner(QUIET), PIX_ERR_PARAM) << c.offered;
    }
    // The refusal comes before anything is made, so even the setup folder is absent.
    EXPECT_FALSE(Exists(setup));
    EXPECT_TRUE(ShareCalls().empty());
}

// The name becomes a folder, a Windows share and part of an elevated command line.
TEST_F(NetworkSetupTest, AShareNameMustBeAPlainName) {
    // Covers the empty name, relative folders, path separators, a drive letter, wildcards, quotes,
    // redirection signs and a control character. Stopping applies the same test as sharing,
    // because it deletes a folder of that name.
    const char* refused[] = {"",   ".",  "..",    "..\\Elsewhere", "a/b", "C:x",
                             "a*", "a?", "\"q\"", "<a>",           "a|b", "tab\t"};
    for (const char* name : refused) {
        ChooseToShare("KM772ZTP on STI - 0001", name);
        EXPECT_EQ(driver.NetworkShareScanner(QUIET), PIX_ERR_SHARE_NAME) << name;
        EXPECT_EQ(StopSharing(name), PIX_ERR_SHARE_NAME) << name;
    }
    EXPECT_EQ(driver.NetworkStopSharing(0, 0), PIX_ERR_SHARE_NAME) << "no text at all";
    // Names are checked before the first step that touches the disk or Windows, so no refused name
    // leaves a trace.
    EXPECT_FALSE(Exists(setup));
    EXPECT_TRUE(ShareCalls().empty());
}

TEST_F(NetworkSetupTest, StoppingRemovesTheShareItsFilesAndItsEntry) {
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    ASSERT_EQ(driver.NetworkShareScanner(QUIET), 0);

    // An array of the test's own in small letters: the share has to be found whatever the case,
    // and the conversion must not happen in the caller's memory.
    char hostText[] = "scan1";
    EXPECT_EQ(StopSharing(hostText), 0);
    EXPECT_STREQ(hostText, "scan1") << "the host's text is left as it was";
    EXPECT_FALSE(Exists(setup + "\\SCAN1"));
    // The entry is emptied and its key stays, which leaves the number free for the next share.
    EXPECT_EQ(Shared(1), "");
    EXPECT_EQ(ReadIni(SharedScannersFilePath(), "Options", "Share Name"), "DAROVIVA")
        << "the setup share stays";
    const std::vector<ElevatedShareCall> calls = ShareCalls();
    // Two creations from sharing and one deletion. The setup folder's share is not deleted, since
    // other scanners may be listed through it.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].entry, ElevatedShareEntry::DELETE_SHARE);
    EXPECT_STREQ(calls[2].share, "SCAN1");
}

TEST_F(NetworkSetupTest, AFailedUnshareIsReportedAndKeepsTheShare) {
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    ASSERT_EQ(driver.NetworkShareScanner(QUIET), 0);
    const std::string zaderos = ReadWholeFile(setup + "\\SCAN1\\zaderos.ini");

    // Windows is asked to end the share before any file is removed. A refusal at that point leaves
    // the files and the entry as they were, and the same call can be repeated.
    FailNextShareCall(ElevatedShareEntry::DELETE_SHARE);
    EXPECT_EQ(StopSharing("SCAN1"), PIX_ERR_FILEOPEN);
    EXPECT_EQ(ReadWholeFile(setup + "\\SCAN1\\zaderos.ini"), zaderos);
    EXPECT_EQ(Shared(1), "SCAN1");

    EXPECT_EQ(StopSharing("SCAN1"), 0) << "and can be stopped again";
    EXPECT_EQ(Shared(1), "");
}

TEST_F(NetworkSetupTest, AnotherDriversShareIsLeftAlone) {
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    ASSERT_EQ(driver.NetworkShareScanner(QUIET), 0);
    const std::string zaderosPath = setup + "\\SCAN1\\zaderos.ini";
    // The Driver value in the scanner's file tells whose share it is. It is changed to another
    // name and flushed, and only then is the file read for comparison.
    WritePrivateProfileStringA("Settings", "Driver", "OTHERDRV", zaderosPath.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, zaderosPath.c_str());
    const std::string zaderos = ReadWholeFile(zaderosPath);
    const size_t sharesBefore = ShareCalls().size();

    // Another driver's share and an unknown name both answer 0, as there is nothing of this
    // driver's to stop, and no share call is made for either.
    EXPECT_EQ(StopSharing("SCAN1"), 0);
    EXPECT_EQ(StopSharing("NOSUCHSHARE"), 0);
    EXPECT_EQ(ReadWholeFile(zaderosPath), zaderos);
    EXPECT_EQ(Shared(1), "SCAN1");
    EXPECT_EQ(ShareCalls().size(), sharesBefore);
}

// The set-up sheet's handlers and buttons, called as the dialog engine calls them ---------------

extern "C" {
// These names have C linkage and carry no parameter types, so the declarations have to be kept
// equal to the driver's definitions by hand. The tests pass a null window, as no page is open.
int32_t ISISAPI PPG_SCANNETWORK_start(SDKDriverBaseC* driver, HWND page);
int32_t ISISAPI PPG_SCANNETWORK_exit(SDKDriverBaseC* driver, HWND window);
int32_t ISISAPI PPG_SCANNETWORK_exitcancel(SDKDriverBaseC* driver, HWND window);
int32_t ISISAPI DLG_ADDNETWORKSCANNER_exit(SDKDriverBaseC* driver, HWND dialog);
int32_t ISISAPI DLG_SHARESCANNER_exit(SDKDriverBaseC* driver, HWND dialog);
int32_t ISISAPI SDKDeleteNetDevice(SDKDriverBaseC* driver, HWND window);
int32_t ISISAPI SDKEditNetDevice(SDKDriverBaseC* driver, HWND window);
int32_t ISISAPI SDKVerifyNetDevice(SDKDriverBaseC* driver, HWND window);
int32_t ISISAPI SDKStopSharingNetDevice(SDKDriverBaseC* driver, HWND window);
}

namespace {

using dialogs::DialogWatcher;
using dialogs::MessageText;
using dialogs::Press;

// The watchers find a box by its caption, so these texts must match the driver's letter for
// letter.
constexpr const char* START_SERVER_CAPTION = "Launch ISIS Network Server";
constexpr const char* ADD_CAPTION = "Network Scanner Setup";
// DLG_ADDNETWORKSCANNER
constexpr int IDC_ADD_BY_ADDRESS = 1001;
// These ids have to agree with the Add dialog's template, since the Edit test finds the controls
// by them.
constexpr int IDC_ADD_SERVER_NAME = 1000;
constexpr int IDC_ADD_SERVER_IP = 1003;
constexpr int IDC_ADD_SERVER_PORT = 1005;
constexpr int IDC_ADD_SHARE_NAME = 1006;
constexpr int IDC_ADD_USER_NAME = 1007;
constexpr const char* SERVER_MUTEX = "ROROZEZU_MUTEX_OBJECT";
constexpr const char* WORKING = "The configuration appears to be working properly.";
constexpr const char* NOT_CORRECT =
    "The network connection information is not correct.  A connection cannot be established.";
constexpr const char* NOT_ESTABLISHED =
    "A network connection could not be established.  The network may be down, the server may not be "
    "running, or the connection information may be incorrect.";
constexpr DWORD SERVER_WAIT_MS = 30000;

// The program in place of the networking server, listening on a loopback port of its choice
// until the test ends.
class NetworkServerProcess {
public:
    explicit NetworkServerProcess(const std::string& portFile) {
        // A file left by an earlier run would give WaitForPort a port on which nobody listens.
        DeleteFileA(portFile.c_str());
        // The paths are quoted because they may contain blanks. The text is a local, writable
        // string because CreateProcess takes a pointer to a buffer it may change.
        std::string command = "\"" + std::string(TEST_STAGE_DIR) + "/netserver.exe\" --driver \"" +
                              std::string(TEST_STAGE_DIR) + "/KM772ZTP.pxn\" --port-file \"" + portFile +
                              "\" --timeout 5 --accept-timeout 30";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        m_started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &m_process) != 0;
        // Only the process handle is needed later; the thread's is closed at once so that it
        // doesn't leak.
        if (m_started) CloseHandle(m_process.hThread);
    }
    // Waiting for 0 milliseconds just asks whether the process still runs. It is ended by force
    // only then, and its handle is closed either way.
    ~NetworkServerProcess() {
        if (!m_started) return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hProcess);
    }
    // A copy would close the same process handle a second time.
    NetworkServerProcess(const NetworkServerProcess&) = delete;
    NetworkServerProcess& operator=(const NetworkServerProcess&) = delete;

    bool Started() const { return m_started; }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

// Tries every 100 ms, which makes 300 attempts in 30 seconds. The file may exist before its number
// is written, so a failed read or a 0 means trying again. The result is 0 if no port turns up in
// time.
int WaitForPort(const std::string& portFile) {
    for (DWORD waited = 0; waited < SERVER_WAIT_MS; waited += 100) {
        if (FILE* in = fopen(portFile.c_str(), "r")) {
            int port = 0;
            const bool read = fscanf(in, "%d", &port) == 1;
            fclose(in);
            if (read && port) return port;
        }
        Sleep(100);
    }
    return 0;
}

// Adds what the sheet's handlers need to the fixture above. They work on the selected entry of the
// Network page, so a test has to select one before calling them.
class NetworkSheetHandlersTest : public NetworkSetupTest {
protected:
    // The entry of the Network page's list that the user selected.
    void Select(const std::string& connection) {
        Tag(ModelTag::NetworkNetworkConfig).SetAscii(connection.c_str());
        ASSERT_EQ(Tag(ModelTag::NetworkNetworkConfig).GetAscii(), connection) << "listed";
    }
    // Builds the text of a connection as the settings file and the page's list both hold it.
    std::string Network(const std::string& address) { return section + " on Network - " + address; }
};

}  // namespace

TEST_F(NetworkSheetHandlersTest, CancellingTheSheetPutsTheConnectionsBackAndOkKeepsThem) {
    ConfigureConnection(1, Network("\\\\SERVER1\\SCAN1"), "first");
    ConfigureConnection(2, Network("\\\\SERVER2\\SCAN2"));

    // Cancel: the added connection goes, the removed one comes back.
    ASSERT_EQ(PPG_SCANNETWORK_start(&driver, nullptr), 0);
    AddByAddress("10.0.0.5", 57262, "SCANNER1", "operator");
    ASSERT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), 0);
    ASSERT_EQ(Connection(3), Network("10.0.0.5:57262\\SCANNER1"));
    Select(Network("\\\\SERVER1\\SCAN1"));
    ASSERT_EQ(driver.NetworkDeleteConfig(0), 0);
    ASSERT_EQ(Connection(1), "");
    // Putting the copy back must also remove entry 3, which the copy didn't have; writing the old
    // keys alone would leave it there.
    EXPECT_EQ(PPG_SCANNETWORK_exitcancel(&driver, nullptr), 0);
    EXPECT_EQ(Connection(1), Network("\\\\SERVER1\\SCAN1"));
    EXPECT_EQ(UserName(1), "first");
    EXPECT_EQ(Connection(2), Network("\\\\SERVER2\\SCAN2"));
    EXPECT_EQ(Connection(3), "") << "the added connection is gone";
    // The copy went with the sheet: a later cancel without a page changes nothing.
    AddByName("SERVER4", "SCAN4");
    ASSERT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), 0);
    EXPECT_EQ(PPG_SCANNETWORK_exitcancel(&driver, nullptr), 0);
    // Entry 3 is free again after the cancel, so SERVER4 goes there, and it stays because no copy
    // is held any more.
    EXPECT_EQ(Connection(3), Network("\\\\SERVER4\\SCAN4"));

    // OK keeps what the sheet did, and leaves nothing for a cancel to put back.
    ASSERT_EQ(PPG_SCANNETWORK_start(&driver, nullptr), 0);
    AddByName("SERVER5", "SCAN5");
    ASSERT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), 0);
    // OK drops the copy, so the cancel that follows finds nothing to restore and SERVER5 remains
    // in entry 4.
    EXPECT_EQ(PPG_SCANNETWORK_exit(&driver, nullptr), 0);
    EXPECT_EQ(PPG_SCANNETWORK_exitcancel(&driver, nullptr), 0);
    EXPECT_EQ(Connection(4), Network("\\\\SERVER5\\SCAN5"));
}

TEST_F(NetworkSheetHandlersTest, ALargeSectionIsPutBackWhole) {
    // Far more than one read's buffer of keys.
    constexpr int kEntries = 60;
    for (int number = 1; number <= kEntries; ++number)
        ConfigureConnection(number, Network("\\\\SERVER" + std::to_string(number) + "\\SCANNER"), "someone");
    ASSERT_EQ(PPG_SCANNETWORK_start(&driver, nullptr), 0);
    // The last and the first entries are changed. A copy cut short would lose the end of the
    // section, so entry 60 would not come back.
    ConfigureConnection(kEntries, "");
    ConfigureConnection(1, "");
    EXPECT_EQ(PPG_SCANNETWORK_exitcancel(&driver, nullptr), 0);
    EXPECT_EQ(Connection(1), Network("\\\\SERVER1\\SCANNER"));
    EXPECT_EQ(Connection(kEntries), Network("\\\\SERVER60\\SCANNER"));
    EXPECT_EQ(UserName(kEntries), "someone");
}

TEST_F(NetworkSheetHandlersTest, TheAddDialogStaysOpenWhileItsConnectionIsRefused) {
    // One watcher answers both boxes, and its list keeps them in the order they appeared.
    DialogWatcher boxes({CAPTION}, Press(IDOK), MessageText);
    AddByName("", "SCAN1");
    EXPECT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), PIX_ERR_CANCEL);
    AddByName("SERVER1", "SCAN1");
    EXPECT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), 0);
    // The tags still hold SERVER1 and SCAN1 from the accepted call, so pressing OK once more asks
    // for the same connection.
    EXPECT_EQ(DLG_ADDNETWORKSCANNER_exit(&driver, nullptr), PIX_ERR_CANCEL) << "a duplicate";
    EXPECT_EQ(Connection(1), Network("\\\\SERVER1\\SCAN1"));
    EXPECT_EQ(boxes.Seen(),
              (std::vector<std::string>{
                  "Incorrect information or not enough information provided to create a connection.",
                  "There appears to already be a network scanner configured with that name.  Please choose "
                  "another name."}));
}

TEST_F(NetworkSheetHandlersTest, RemoveAsksAndRemovesOnlyAfterYes) {
    ConfigureConnection(1, Network("\\\\SERVER1\\SCAN1"));
    ConfigureConnection(2, Network("10.0.0.5:57262\\SCANNER1"));
    Select(Network("10.0.0.5:57262\\SCANNER1"));
    const std::string question = "Are you sure that you want to remove\r\n\r\n" +
                                 Network("10.0.0.5:57262\\SCANNER1") +
                                 "\r\n\r\nfrom the network scanner list?";
    {
        // This watcher ends with its block, so the next one with the same caption alone answers
        // the second question.
        DialogWatcher asked({CAPTION}, Press(IDNO), MessageText);
        // Answering No is not a failure: the handler returns 0 in both cases, and only the
        // settings tell them apart.
        EXPECT_EQ(SDKDeleteNetDevice(&driver, nullptr), 0);
        EXPECT_EQ(asked.Seen(), std::vector<std::string>{question});
        EXPECT_EQ(Connection(2), Network("10.0.0.5:57262\\SCANNER1"));
    }
    DialogWatcher asked({CAPTION}, Press(IDYES), MessageText);
    EXPECT_EQ(SDKDeleteNetDevice(&driver, nullptr), 0);
    EXPECT_EQ(asked.Seen(), std::vector<std::string>{question});
    EXPECT_EQ(Connection(2), "");
    EXPECT_EQ(Connection(1), Network("\\\\SERVER1\\SCAN1"));
}

TEST_F(NetworkSheetHandlersTest, VerifyTellsWhetherTheServerOfTheConnectionAnswers) {
    // Placed beside the setup folder and not in it, so the folder's state isn't touched.
    const std::string portFile = setup + "-port.txt";
    NetworkServerProcess server(portFile);
    ASSERT_TRUE(server.Started());
    // The server chooses its port, so the address of the listening case is only known after this.
    const int port = WaitForPort(portFile);
    ASSERT_NE(port, 0) << "the server never listened";
    DeleteFileA(portFile.c_str());

    // Port 1 of the loopback address: nothing listens there.
    const struct {
        const char* name;
        std::string address;  // empty: no connection configured
        std::vector<std::string> told;
    } cases[] = {
        {"ServerListening", "127.0.0.1:" + std::to_string(port) + "\\SCAN1", {WORKING}},
        {"PortClosed", "127.0.0.1:1\\SCAN1", {NOT_ESTABLISHED}},
        {"NoScannerName", "127.0.0.1:" + std::to_string(port) + "\\", {NOT_CORRECT, NOT_ESTABLISHED}},
        {"ServerPublishesNoSetup", "\\\\NOSUCHSERVER\\SCAN1", {NOT_CORRECT, NOT_ESTABLISHED}},
        {"NothingConfigured", "", {NOT_ESTABLISHED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entry 1 is overwritten for each case, so the list offers a single connection, or none
        // for the last case.
        ConfigureConnection(1, c.address.empty() ? "" : Network(c.address));
        ConfigureConnection(2, "");
        Select(c.address.empty() ? "" : Network(c.address));
        // A new watcher for each case, so that its list holds only the boxes of that case.
        DialogWatcher told({CAPTION}, Press(IDOK), MessageText);
        EXPECT_EQ(SDKVerifyNetDevice(&driver, nullptr), 0);
        EXPECT_EQ(told.Seen(), c.told);
    }
}

TEST_F(NetworkSheetHandlersTest, SharingOffersToStartTheServerOnlyWhileItIsNotRunning) {
    ChooseToShare("KM772ZTP on STI - 0001", "scan1");
    {
        // Answering No still leaves the scanner shared.
        DialogWatcher asked({START_SERVER_CAPTION}, Press(IDNO), MessageText);
        // The first handler call runs while no server mutex exists, so the question must come up.
        EXPECT_EQ(DLG_SHARESCANNER_exit(&driver, nullptr), 0);
        EXPECT_EQ(asked.Seen(), std::vector<std::string>{
                                    "The device can only be shared if the ISIS Networking Server is "
                                    "running.  Would you like to run the ISIS Networking Server now?"});
    }
    EXPECT_EQ(Shared(1), "SCAN1");

    // The server holds its mutex while it runs.
    const HANDLE running = CreateMutexA(nullptr, FALSE, SERVER_MUTEX);
    ASSERT_NE(running, nullptr);
    // This watcher lives to the end of the test. Its empty list then proves that neither of the
    // two calls below asked about the server.
    DialogWatcher asked({START_SERVER_CAPTION}, Press(IDNO), MessageText);
    ChooseToShare("KM772ZTP on STI - 0002", "SCAN2");
    EXPECT_EQ(DLG_SHARESCANNER_exit(&driver, nullptr), 0);
    EXPECT_EQ(Shared(2), "SCAN2");
    // A name in use keeps the dialog open, after saying so.
    DialogWatcher told({CAPTION}, Press(IDOK), MessageText);
    // The tags still say SCAN2, which has just been shared, so the second call meets a name in
    // use.
    EXPECT_EQ(DLG_SHARESCANNER_exit(&driver, nullptr), PIX_ERR_CANCEL);
    // Held until after the last handler call, because closing the only handle removes the mutex
    // and the question would come back.
    CloseHandle(running);
    EXPECT_TRUE(asked.Seen().empty());
    EXPECT_EQ(told.Seen(),
              std::vector<std::string>{"There appears to already be a scanner shared by that name.  "
                                       "Please choose another name."});
}

TEST_F(NetworkSheetHandlersTest, StopSharingStopsTheShareOfTheSelectedEntryAfterYes) {
    // With the mutex held the share handler doesn't offer to start the server, so no box waits for
    // an answer that nobody gives.
    const HANDLE running = CreateMutexA(nullptr, FALSE, SERVER_MUTEX);
    ChooseToShare("KM772ZTP on STI - 0001", "SCAN1");
    ASSERT_EQ(DLG_SHARESCANNER_exit(&driver, nullptr), 0);
    CloseHandle(running);
    // The list entry joins the scanner and its share. The handler has to get SCAN1 out of the
    // selected text.
    const std::string entry = "KM772ZTP on STI - 0001 (shared as \\\\" + ComputerName() + "\\SCAN1)";
    Tag(ModelTag::NetworkSharedConfig).SetAscii(entry.c_str());
    ASSERT_EQ(Tag(ModelTag::NetworkSharedConfig).GetAscii(), entry);
    const std::string question =
        "Are you sure that you want to stop sharing\r\n\r\n" + entry + "\r\n\r\non the network?";
    {
        DialogWatcher asked({CAPTION}, Press(IDNO), MessageText);
        EXPECT_EQ(SDKStopSharingNetDevice(&driver, nullptr), 0);
        EXPECT_EQ(asked.Seen(), std::vector<std::string>{question});
        EXPECT_EQ(Shared(1), "SCAN1");
    }
    DialogWatcher asked({CAPTION}, Press(IDYES), MessageText);
    {
        // A share that Windows keeps is reported, and stays listed.
        DialogWatcher failed({"Scanner Error"}, Press(IDOK));
        // The user says Yes, but Windows refuses. The handler shows the error itself and still
        // returns 0, and the selection remains for another try.
        FailNextShareCall(ElevatedShareEntry::DELETE_SHARE);
        EXPECT_EQ(SDKStopSharingNetDevice(&driver, nullptr), 0);
        EXPECT_EQ(failed.Seen().size(), 1u);
        EXPECT_EQ(Shared(1), "SCAN1");
    }
    EXPECT_EQ(SDKStopSharingNetDevice(&driver, nullptr), 0);
    // Two questions, one for the refused attempt and one for the attempt that worked.
    EXPECT_EQ(asked.Seen(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(Shared(1), "");
    EXPECT_FALSE(Exists(setup + "\\SCAN1\\zaderos.ini"));
    const std::vector<ElevatedShareCall> calls = ShareCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().entry, ElevatedShareEntry::DELETE_SHARE);
    EXPECT_STREQ(calls.back().share, "SCAN1");
}

// What the Add dialog showed when Edit opened it, and how the user left it.
struct EditedFields {
    bool byAddress = false;
    std::string name, ip, port, share, user;
};

TEST_F(NetworkSheetHandlersTest, EditShowsTheConnectionAndReplacesItOnlyWhenTheDialogAddsTheNewOne) {
    using namespace dialogs;
    const std::string byAddress = Network("10.0.0.5:57262\\SCANNER1");
    const std::string byName = Network("\\\\SERVER1\\SCAN1");
    // The new connection goes into the first free entry while the old one is still in place, so it
    // always lands in entry 3. Only then is the old one emptied: changing entry 2 gives the old
    // first entry, an empty second and the new third.
    const struct {
        const char* name;
        std::string selected;
        std::string newShare;  // typed over the share name; empty: left as it was
        int button;
        EditedFields shown;
        std::vector<std::string> told;
        std::vector<std::string> after;  // connections 1 to 3
    } cases[] = {
        {"ChangedByAddress",
         byAddress,
         "SCANNER2",
         IDOK,
         {true, "", "10.0.0.5", "57262", "SCANNER1", "operator"},
         {},
         {byName, "", Network("10.0.0.5:57262\\SCANNER2")}},
        {"ChangedByName",
         byName,
         "SCAN9",
         IDOK,
         {false, "SERVER1", "", "0", "SCAN1", ""},
         {},
         {"", byAddress, Network("\\\\SERVER1\\SCAN9")}},
        {"Cancelled",
         byAddress,
         "SCANNER2",
         IDCANCEL,
         {true, "", "10.0.0.5", "57262", "SCANNER1", "operator"},
         {},
         {byName, byAddress, ""}},
        // The old connection is still there while the dialog runs: unchanged, it is a duplicate.
        {"Unchanged",
         byAddress,
         "",
         IDOK,
         {true, "", "10.0.0.5", "57262", "SCANNER1", "operator"},
         {"There appears to already be a network scanner configured with that name.  Please choose another "
          "name."},
         {byName, byAddress, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigureConnection(1, byName);
        ConfigureConnection(2, byAddress, "operator");
        ConfigureConnection(3, "");
        // A null value deletes the key. The empty connection written above would leave keys
        // without values, so after this entry 3 doesn't exist at all, as in a list with two
        // connections.
        WritePrivateProfileStringA(section.c_str(), "Network.Connection/003", nullptr,
                                   files.perUser.Path().c_str());
        WritePrivateProfileStringA(section.c_str(), "Network.UserName/003", nullptr,
                                   files.perUser.Path().c_str());
        Select(c.selected);
        EditedFields shown;
        DialogWatcher told({CAPTION}, Press(IDOK), MessageText);
        // The edit handler blocks while its dialog is open, and this function acts as the user in
        // the meantime. It notes the fields before typing, so the noted values are those the
        // handler filled in.
        DialogWatcher edit({ADD_CAPTION}, [&](HWND dialog, size_t) {
            shown = {IsChecked(dialog, IDC_ADD_BY_ADDRESS),      TextOf(EditOf(dialog, IDC_ADD_SERVER_NAME)),
                     TextOf(EditOf(dialog, IDC_ADD_SERVER_IP)),  TextOf(EditOf(dialog, IDC_ADD_SERVER_PORT)),
                     TextOf(EditOf(dialog, IDC_ADD_SHARE_NAME)), TextOf(EditOf(dialog, IDC_ADD_USER_NAME))};
            if (!c.newShare.empty())
                TypeAndLeave(dialog, IDC_ADD_SHARE_NAME, EditOf(dialog, IDC_ADD_SHARE_NAME), c.newShare,
                             IDC_ADD_USER_NAME);
            Click(dialog, c.button);
            // A refused OK leaves the dialog open for the user, who cancels it.
            if (c.button == IDOK && !c.told.empty()) Click(dialog, IDCANCEL);
        });
        // The handler answers 0 however the dialog ended, even when cancelled, so the outcome has
        // to be read from the settings.
        EXPECT_EQ(SDKEditNetDevice(&driver, nullptr), 0);
        EXPECT_EQ(edit.Seen().size(), 1u);
        EXPECT_EQ(shown.byAddress, c.shown.byAddress);
        EXPECT_EQ(shown.name, c.shown.name);
        EXPECT_EQ(shown.ip, c.shown.ip);
        EXPECT_EQ(shown.port, c.shown.port);
        EXPECT_EQ(shown.share, c.shown.share);
        EXPECT_EQ(shown.user, c.shown.user);
        EXPECT_EQ(told.Seen(), c.told);
        // For a cancelled or refused edit both old connections must be as before and entry 3 still
        // empty.
        EXPECT_EQ((std::vector<std::string>{Connection(1), Connection(2), Connection(3)}), c.after);
    }
}

namespace {

// A driver whose set-up operations fail by raising, as a missing tag or a setup folder that no
// name can share makes them fail.
class FailingSetupDriver : public LocalScannersDriver {
public:
    // Neither override returns a value, because Raise doesn't come back. The exit handlers have to
    // catch the error themselves.
    int32_t NetworkAddConfig(int32_t) override { Raise(PIX_ERR_NOTAG); }
    int32_t NetworkShareScanner(int32_t) override { Raise(PIX_ERR_SHARE_NAME); }
};

}  // namespace

// The dialog engine closes a dialog as accepted unless its exit handler answers the cancel code:
// a failure must keep it open, or Edit would remove the connection it never replaced.
TEST_F(NetworkSheetHandlersTest, AnExitHandlerThatFailsShowsTheErrorAndKeepsItsDialogOpen) {
    // A driver of its own that gets the same start as the fixture's, since the handlers work with
    // its tags before they reach the failing operation.
    FailingSetupDriver failing;
    failing.SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
    StartAllTags(failing);
    DialogWatcher shown({"Scanner Error"}, Press(IDOK));
    EXPECT_EQ(DLG_ADDNETWORKSCANNER_exit(&failing, nullptr), PIX_ERR_CANCEL);
    EXPECT_EQ(DLG_SHARESCANNER_exit(&failing, nullptr), PIX_ERR_CANCEL);
    // One box for each handler, so neither failure is passed over in silence.
    EXPECT_EQ(shown.Seen().size(), 2u);
}
