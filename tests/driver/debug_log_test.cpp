// The debug log of a loaded driver module, switched on in the common setscan.ini.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "driver_fixture.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TempPath(const char* name) {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

}  // namespace

TEST(DebugLog, MessageCategoryShowsAFailedReadAndNothingUnknown) {
    const std::string logPath = TempPath("testdrv-isis-msg.log");
    DeleteFileA(logPath.c_str());
    CommonSetscan setscan;
    setscan.Write("Scanner", "SDKDebug", "8");
    setscan.Write("Scanner", "SDKDebugFile", logPath.c_str());
    {
        // The log reads its settings once, when the module loads.
        isishost::DriverModule module(kTestDriver);
        ASSERT_TRUE(module.IsLoaded()) << module.LoadError();
        isishost::DriverInstance driver(module);
        ASSERT_GE(driver.Load(), 0);
        ASSERT_EQ(driver.Start(), 0);
        ASSERT_EQ(driver.Send(PIX_DRV_SET_ERROR, 7, 0), 0);
        int32_t value = 0;
        ASSERT_EQ(static_cast<uint32_t>(driver.GetLong(test_tags::MISSING, 0, value)), 0xEE6A0007u);
    }
    const std::string log = ReadFile(logPath);
    ASSERT_FALSE(log.empty()) << "no log at " << logPath;
    const std::regex failedRead(
        R"((^|\n) *\d+\.\d{3} t[0-9a-f]+ +7:ISIS_MSG  Returning Error 0xee6a0007 \(-4502\): "[^"\r\n]*"\r\n)");
    EXPECT_TRUE(std::regex_search(log, failedRead)) << log.substr(0, 4000);
    EXPECT_NE(log.find("TagGetLong(wTagID=4711, wIndex=0)\r\n"), std::string::npos);
    EXPECT_EQ(log.find(":UNKNOWN "), std::string::npos) << "UNKNOWN lines need bit 0x1";
    EXPECT_NE(log.find("0:DRVR_EVNT Driver "), std::string::npos) << "the loaded line is always written";
    DeleteFileA(logPath.c_str());
}
