/*
 * Checks how a network scanner's address is built, how it is read back, and where the client keeps
 * its setup files. An address is either numeric, with a port and a scanner, or names a computer
 * and a scanner. In the second form the port comes from setup files on that computer, unless the
 * second argument of the parser forbids looking up. The tests that look up write those files to
 * shares of the local computer first.
 */
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <optional>
#include <string>

#include "remote_computer.h"
#include "transport/network/connection_files.h"

namespace {

// Copying the bytes keeps their order in memory whatever the processor's own byte order is, so the
// result compares directly with a parsed address.
uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[] = {a, b, c, d};  // network byte order, as it lies in memory
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

struct BuildCase {
    const char* host;
    int32_t port;
    const char* scanner;
    // No value means that no address can be built, which differs from the empty string that an
    // empty host gives.
    std::optional<std::string> address;
};

}  // namespace

TEST(NetworkAddress, IsBuiltByAddressAndPortOrByComputerName) {
    const BuildCase cases[] = {
        {"10.0.0.5", 57262, "SCANNER1", "10.0.0.5:57262\\SCANNER1"},
        {"SERVER1", 57262, "SCANNER1", "\\\\SERVER1\\SCANNER1"},  // the port is the server's to say
        {"SERVER1", 0, "SCANNER1", "\\\\SERVER1\\SCANNER1"},
        {"10.0.0.5", 0, "SCANNER1", std::nullopt},  // an address needs its port
        {"", 57262, "SCANNER1", ""},
    };
    for (const BuildCase& c : cases) {
        EXPECT_EQ(BuildNetworkAddress(c.host, c.port, c.scanner), c.address) << c.host << " " << c.port;
    }
}

// Reading is lenient: a missing port gives 0, a missing scanner gives "", and "123abc" gives 123.
// A malformed address such as 1.2.3.4.5 still yields a result, with INADDR_NONE in it, so a caller
// has to check the address itself.
TEST(NetworkAddress, NumericFormIsReadWithoutAnyLookUp) {
    struct Case {
        const char* text;
        uint32_t address;
        int32_t port;
        const char* scanner;
    };
    const Case cases[] = {
        {"10.0.0.5:57262\\SCANNER1", Ipv4(10, 0, 0, 5), 57262, "SCANNER1"},
        {"192.168.1.20:80", Ipv4(192, 168, 1, 20), 80, ""},
        {"10.0.0.5:\\SCANNER1", Ipv4(10, 0, 0, 5), 0, "SCANNER1"},
        {"10.0.0.5:123abc\\S", Ipv4(10, 0, 0, 5), 123, "S"},  // the leading number
        {"1.2.3.4.5:80\\S", INADDR_NONE, 80, "S"},
    };
    for (const Case& c : cases) {
        // With look-ups allowed: nothing is looked up for this form anyway.
        const std::optional<NetworkAddress> parts = ParseNetworkAddress(c.text, false);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->address, c.address) << c.text;
        EXPECT_EQ(parts->port, c.port) << c.text;
        EXPECT_EQ(parts->scannerName, c.scanner) << c.text;
        // The host name stays empty in this form, even though look-ups are allowed.
        EXPECT_EQ(parts->hostName, "") << c.text;
    }
}

TEST(NetworkAddress, NameFormWithoutLookUpGivesComputerAndScannerOnly) {
    struct Case {
        const char* text;
        const char* host;
        const char* scanner;
    };
    const Case cases[] = {
        {"\\\\SERVER1\\SCANNER1", "SERVER1", "SCANNER1"},
        {"\\\\SERVER1", "SERVER1", ""},
        {"\\\\", "", ""},
        {"SERVER1:80\\X", "RVER1:80", "X"},  // a colon after a name is no port
    };
    for (const Case& c : cases) {
        const std::optional<NetworkAddress> parts = ParseNetworkAddress(c.text, true);
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(parts->hostName, c.host) << c.text;
        EXPECT_EQ(parts->scannerName, c.scanner) << c.text;
        // A port and address of 0 here mean that they were not looked up.
        EXPECT_EQ(parts->port, 0) << c.text;
        EXPECT_EQ(parts->address, 0u) << c.text;
    }
}

// The port is found in two steps: the scanner share's zaderos.ini gives the location of
// daroviva.ini, and that file holds the port number. The location says LOCALHOST while the address
// says localhost, so case must not matter when the two computers are compared.
TEST(NetworkAddress, NameFormReadsThePortFromTheServersSetupShare) {
    RemoteComputer server("localhost");
    server.Write("SCAN1\\zaderos.ini", "Settings", "ZadEroINILoc", "\\\\LOCALHOST\\DAROVIVA\\daroviva.ini");
    server.Write("DAROVIVA\\daroviva.ini", "Options", "Port Number", "57300");

    const std::optional<NetworkAddress> parts = ParseNetworkAddress("\\\\localhost\\SCAN1", false);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->port, 57300);
    EXPECT_EQ(parts->address, Ipv4(127, 0, 0, 1));
    EXPECT_EQ(parts->hostName, "localhost");
    EXPECT_EQ(parts->scannerName, "SCAN1");
}

// The serving computer's zaderos.ini may lead the client only to that computer's own setup share.
TEST(NetworkAddress, NameFormRefusesASetupFileElsewhere) {
    RemoteComputer server("localhost");
    server.Write("DAROVIVA\\daroviva.ini", "Options", "Port Number", "57300");
    // The two setup files hold different ports, so the port read at the end tells which of them
    // was used.
    server.Write("OTHER\\daroviva.ini", "Options", "Port Number", "57301");
    const char* refused[] = {
        "",                                            // none named
        "\\\\OTHERPC\\DAROVIVA\\daroviva.ini",         // another computer
        "\\\\localhost\\..\\daroviva.ini",             // not a share
        "\\\\localhost\\DAROVIVA\\sub\\daroviva.ini",  // below the share
        "\\\\localhost\\DAROVIVA\\setscan.ini",        // another file
        "\\\\localhost\\DAR*VIVA\\daroviva.ini",
        "C:\\windows\\daroviva.ini",
        "\\\\\\DAROVIVA\\daroviva.ini",
    };
    for (const char* location : refused) {
        // The entry is overwritten for each location. A refused one makes the whole parse fail
        // rather than return an address without a port.
        server.Write("SCAN1\\zaderos.ini", "Settings", "ZadEroINILoc", location);
        EXPECT_FALSE(ParseNetworkAddress("\\\\localhost\\SCAN1", false)) << location;
    }
    // The same files, named in the form sharing writes, are found.
    server.Write("SCAN1\\zaderos.ini", "Settings", "ZadEroINILoc", "\\\\localhost\\other\\DAROVIVA.INI");
    const std::optional<NetworkAddress> parts = ParseNetworkAddress("\\\\localhost\\SCAN1", false);
    ASSERT_TRUE(parts);
    // 57301 is the port in the OTHER share: the share's name is free, and case counts neither in
    // it nor in the file name.
    EXPECT_EQ(parts->port, 57301);
}

TEST(NetworkAddress, NameFormOfAnUnknownComputerHasNoSetupFile) {
    // The computer itself can be found, but without the scanner's zaderos.ini there is no port, so
    // the parse gives nothing.
    EXPECT_FALSE(ParseNetworkAddress("\\\\localhost\\NOSUCHSCANNER", false));
}

TEST(NetworkSetupFolder, HoldsTheSharedScannersInTheUsersApplicationData) {
    std::string expected;
    // The low byte of the version is the major number. From 6 on the folder lies in the user's
    // application data, before that below the Windows folder.
    if (LOBYTE(LOWORD(GetVersion())) >= 6) {
        char applicationData[MAX_PATH] = "";
        // FALSE asks for the path without creating the folder.
        ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, applicationData, CSIDL_APPDATA, FALSE));
        expected = std::string(applicationData) + "\\ISIS Drivers\\Network Setup";
    } else {
        char windows[MAX_PATH] = "";
        GetWindowsDirectoryA(windows, MAX_PATH);
        expected = std::string(windows) + "\\derider\\shared";
    }
    EXPECT_EQ(NetworkSetupFolder(), expected);
    // The list of scanners lies in the folder itself, and each scanner has a subfolder of its own
    // name with its zaderos.ini.
    EXPECT_EQ(SharedScannersFilePath(), expected + "\\daroviva.ini");
    EXPECT_EQ(SharedScannerFilePath("SCAN1"), expected + "\\SCAN1\\zaderos.ini");
}
