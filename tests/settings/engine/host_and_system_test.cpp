// Telling the host program and the system by their names.

#include <gtest/gtest.h>

#include "engine/host_detection.h"

namespace {

// One path and the answer expected for it. traceText decides whether a match is expected at all;
// host can be empty even then, as for identificationsystemui.exe, which has a trace text but no
// HostProgram value.
struct HostCase {
    const char* path;
    std::optional<HostProgram> host;
    const char* traceText;  // null: no known program
};

class HostPathTest : public testing::TestWithParam<HostCase> {};

TEST_P(HostPathTest, TheFirstWordOfTheListWins) {
    const HostCase& test = GetParam();
    const std::optional<HostMatch> match = ClassifyHostPath(test.path);
    // No match and a match without a HostProgram are different answers, so the null text is tested
    // first. The return is needed because the checks below read through match, which is empty
    // here.
    if (!test.traceText) {
        EXPECT_FALSE(match.has_value());
        return;
    }
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->host, test.host);
    EXPECT_STREQ(match->traceText, test.traceText);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostPathTest,
    testing::Values(
        HostCase{"c:\\isis\\drvrtest.exe", HostProgram::DriverTest,
                 "*********** Driver Test Scan ***********"},
        HostCase{"c:\\program files\\deskpage.exe", HostProgram::DeskPage,
                 "*********** DeskPage Scan ***********"},
        // "kofax" comes before "capture.exe" in the list.
        HostCase{"c:\\kofax\\capture.exe", HostProgram::KofaxVrs, "*********** Kofax VRS ***********"},
        HostCase{"c:\\kodak\\capture.exe", HostProgram::Capture, "*********** Kodak Capture Pro ***********"},
        // "dpuscan" comes before "isisscantool".
        HostCase{"c:\\dpuscan\\isisscantool.exe", HostProgram::DpuScan,
                 "*********** DpuScan Scan ***********"},
        HostCase{"c:\\tools\\isisscantool.exe", HostProgram::IsisScanTool,
                 "*********** IsisScanTool Scan ***********"},
        HostCase{"c:\\duzad.velora.webtoolkithost.exe", HostProgram::VeloraWebToolkit,
                 "*********** Velora Web Toolkit Scan ***********"},
        HostCase{"c:\\duzad.velora.isishost.exe", HostProgram::VeloraIsisHost,
                 "*********** FormIntake(FI) Scan ***********"},
        HostCase{"c:\\nhii\\identificationsystemui.exe", std::nullopt,
                 "*********** NHII IdentificationSystemUI Scan ***********"},
        HostCase{"c:\\apps\\scanhost.exe", std::nullopt, nullptr}));

// Builds the record that DescribeWindows reads; fields not set here stay zero. Without a service
// pack argument the text field is empty, as on a system with none installed.
OSVERSIONINFOEXA Version(DWORD major, DWORD minor, DWORD build, bool workstation,
                         const char* servicePack = "") {
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwPlatformId = VER_PLATFORM_WIN32_NT;
    version.dwMajorVersion = major, version.dwMinorVersion = minor, version.dwBuildNumber = build;
    version.wProductType = workstation ? VER_NT_WORKSTATION : VER_NT_SERVER;
    snprintf(version.szCSDVersion, sizeof version.szCSDVersion, "%s", servicePack);
    return version;
}

// The text is the name, a space, the service pack, a space and the build in brackets, so an empty
// service pack leaves two spaces before the bracket. Version 10.0 covers several names:
// workstation build 19045 is Windows 10 and 22631 is Windows 11, while server build 10240 gets
// plain "Windows Server" with no year.
TEST(WindowsNameTest, NamesFollowVersionBuildAndProductType) {
    EXPECT_EQ(DescribeWindows(Version(10, 0, 19045, true)), "Windows 10  (Build 19045)");
    EXPECT_EQ(DescribeWindows(Version(10, 0, 22631, true)), "Windows 11  (Build 22631)");
    EXPECT_EQ(DescribeWindows(Version(10, 0, 17763, false)), "Windows Server 2019  (Build 17763)");
    EXPECT_EQ(DescribeWindows(Version(10, 0, 20348, false)), "Windows Server 2022  (Build 20348)");
    EXPECT_EQ(DescribeWindows(Version(10, 0, 10240, false)), "Windows Server  (Build 10240)");
    EXPECT_EQ(DescribeWindows(Version(6, 1, 7601, true, "Service Pack 1")),
              "Windows 7 Service Pack 1 (Build 7601)");
    // Version and build equal those of the Windows 7 case above; the product type alone turns the
    // name into the server's.
    EXPECT_EQ(DescribeWindows(Version(6, 1, 7601, false)), "Windows Server 2008 R2  (Build 7601)");
    EXPECT_EQ(DescribeWindows(Version(5, 1, 2600, true, "Service Pack 3")),
              "Windows XP Service Pack 3 (Build 2600)");
    EXPECT_EQ(DescribeWindows(Version(4, 0, 1381, true, "Service Pack 6")),
              "Windows NT version 4.0 Service Pack 6 (Build 1381)");
    // The build is the number's low 16 bits.
    EXPECT_EQ(DescribeWindows(Version(6, 2, 0x00019200, true)), "Windows 8  (Build 37376)");
}

}  // namespace
