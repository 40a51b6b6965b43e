#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/settings/setscan.h"
#include "setscan_files.h"

namespace {

constexpr const char* SECTION = "SetscanTest";

class SetscanSearch : public testing::Test {
protected:
    SetscanFiles files;
};

}  // namespace

TEST_F(SetscanSearch, PathsAreIsisDriversInTheApplicationDataFolders) {
    EXPECT_EQ(GetSetscanPath(), SetscanPathUnder(CSIDL_APPDATA));
    EXPECT_EQ(GetCommonSetscanPath(), SetscanPathUnder(CSIDL_COMMON_APPDATA));
    EXPECT_STREQ(GetSetscanPath(), GetSetscanPath()) << "built once";

    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string fallback = std::string(windows) + "\\derider\\ISIS Drivers";
    EXPECT_EQ(IsisDriversFolderIn(nullptr), fallback) << "no shell folder: the Windows directory's derider";
    EXPECT_EQ(IsisDriversFolderIn(""), fallback);
    EXPECT_EQ(IsisDriversFolderIn("C:\\Data"), "C:\\Data\\ISIS Drivers");
    EXPECT_EQ(IsisDriversFolderIn("C:\\Data\\"), "C:\\Data\\ISIS Drivers");
}

TEST_F(SetscanSearch, IntegersComeFromTheFirstFileThatHasTheKey) {
    files.windows.Write(SECTION, "OnlyWindows", "3");
    files.windows.Write(SECTION, "Everywhere", "3");
    files.common.Write(SECTION, "Everywhere", "2");
    files.common.Write(SECTION, "CommonAndWindows", "2");
    files.windows.Write(SECTION, "CommonAndWindows", "3");
    files.perUser.Write(SECTION, "Everywhere", "1");
    // The values the search probes with are values like any other.
    files.perUser.Write(SECTION, "Probe203", "203");
    files.perUser.Write(SECTION, "Probe175", "175");
    files.common.Write(SECTION, "Probe175", "9");
    files.perUser.Write(SECTION, "Negative", "-2");

    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"Everywhere", 1}, {"CommonAndWindows", 2}, {"OnlyWindows", 3}, {"Nowhere", 42},
        {"Probe203", 203}, {"Probe175", 175},       {"Negative", -2},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadSetscanInt(SECTION, c.key, 42), c.expected) << c.key;
}

TEST_F(SetscanSearch, TextsComeFromTheFirstFileThatHasTheKey) {
    files.windows.Write(SECTION, "Everywhere", "windows");
    files.common.Write(SECTION, "Everywhere", "common");
    files.perUser.Write(SECTION, "Everywhere", "user");
    files.common.Write(SECTION, "CommonAndWindows", "common");
    files.windows.Write(SECTION, "CommonAndWindows", "windows");
    files.windows.Write(SECTION, "OnlyWindows", "windows");
    files.perUser.Write(SECTION, "Empty", "");
    files.common.Write(SECTION, "Empty", "common");
    // The text that marks an absent key, in any case, sends the search on.
    files.perUser.Write(SECTION, "Marker", "err5435454142677");
    files.common.Write(SECTION, "Marker", "common");

    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"Everywhere", "user"},
        {"CommonAndWindows", "common"},
        {"OnlyWindows", "windows"},
        {"Nowhere", "default"},
        {"Empty", ""},
        {"Marker", "common"},
    };
    for (const auto& c : cases) {
        char value[64] = "";
        const int count = ReadSetscanString(SECTION, c.key, "default", value, sizeof value);
        EXPECT_STREQ(value, c.expected) << c.key;
        EXPECT_EQ(count, static_cast<int>(strlen(c.expected))) << c.key;
        EXPECT_EQ(ReadSetscanText(SECTION, c.key, "default"), c.expected) << c.key;
    }
}

TEST_F(SetscanSearch, TextBuffersSmallerThanTheMarkerStillSearchOn) {
    files.common.Write(SECTION, "Key", "common value");
    char value[5] = "";
    EXPECT_EQ(ReadSetscanString(SECTION, "Key", "", value, sizeof value), 4);
    EXPECT_STREQ(value, "comm");
}

TEST_F(SetscanSearch, LongTextsAreReadWhole) {
    const std::string longValue(1000, 'x');
    files.perUser.Write(SECTION, "Long", longValue.c_str());
    EXPECT_EQ(ReadSetscanText(SECTION, "Long"), longValue);
}

TEST_F(SetscanSearch, SectionsComeWholeFromTheFirstFileThatHasOne) {
    files.common.Write(SECTION, "A", "1");
    files.common.Write(SECTION, "B", "2");
    char section[256] = {};
    int count = ReadSetscanSection(SECTION, section, sizeof section);
    EXPECT_EQ(std::string(section, static_cast<size_t>(count)), std::string("A=1\0B=2\0", 8));

    files.perUser.Write(SECTION, "C", "3");
    count = ReadSetscanSection(SECTION, section, sizeof section);
    EXPECT_EQ(std::string(section, static_cast<size_t>(count)), std::string("C=3\0", 4))
        << "files are not merged";
}

TEST_F(SetscanSearch, WritesReachThePerUserFileOnly) {
    files.common.Write(SECTION, "Model", "common model");
    WriteSetscanString(SECTION, "Model", "user model");
    EXPECT_EQ(files.perUser.Read(SECTION, "Model"), "user model");
    EXPECT_EQ(files.common.Read(SECTION, "Model"), "common model");
    EXPECT_EQ(ReadSetscanText(SECTION, "Model"), "user model") << "the user's value hides the common one";
}
