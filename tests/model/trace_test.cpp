// The model's trace log: the registry's DEBUGLEVEL switches it on, SAVEPATH names its folder.

#include <regex>
#include <sstream>

#include "model_fixture.h"

namespace {

class ModelTrace : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "km772ztp-trace";
        CreateDirectoryA(folder.c_str(), nullptr);
        DeleteFileA(LogPath().c_str());
    }
    void TearDown() override {
        DeleteFileA(LogPath().c_str());
        RemoveDirectoryA(folder.c_str());
    }
    std::string LogPath() const { return folder + "\\pellisis.txt"; }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::istringstream text(ReadWholeFile(LogPath()));
        for (std::string line; std::getline(text, line);) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not ended by CR LF: " << line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // Loads and ends one instance, the registry set as given.
    void LoadOnce(uint32_t level) {
        registry.SetDebugLevel(level);
        registry.SetSavePath(folder);  // without its backslash
        VirtualScanner scanner;
        isishost::DriverInstance driver(module);
        ASSERT_EQ(driver.Load(), 0);
    }

    ModelRegistryValues registry;
    std::string folder;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool AnyEndsWith(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& line : lines) {
        if (line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

TEST_F(ModelTrace, LevelOneWritesTheStepsWithoutTimes) {
    LoadOnce(1);
    // The folder's backslash was added and written back.
    EXPECT_EQ(registry.SavePath(), folder + "\\");
    const std::vector<std::string> lines = LogLines();
    // indent, two blanks, count, label, value; a line without a value ends after the colon.
    EXPECT_TRUE(Contains(lines, "     1: DebugLevel : 1 "));
    EXPECT_TRUE(Contains(lines, "     1: Main::NewDriver : 0 "));
    EXPECT_TRUE(Contains(lines, "In   1: LoadDriver : "));
    EXPECT_TRUE(Contains(lines, "Out  1: TMInitializeDevice : 0 "));
    EXPECT_TRUE(Contains(lines, "     1: ModelName : KM772ZTP"));
    // The environment is a level 2 matter.
    EXPECT_FALSE(AnyEndsWith(lines, "model_driver_tests.exe"));
}

TEST_F(ModelTrace, LevelTwoAddsTimesAndTheEnvironment) {
    LoadOnce(2);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    const std::regex timed(R"(\d\d:\d\d:\d\d\.\d{4}, \d+ => .*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, timed)) << line;
    EXPECT_TRUE(AnyEndsWith(lines, "     1: Main::NewDriver : 0 "));
    EXPECT_TRUE(AnyEndsWith(lines, "model_driver_tests.exe"));
}

TEST_F(ModelTrace, LevelZeroWritesNothing) {
    LoadOnce(0);
    EXPECT_EQ(GetFileAttributesA(LogPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
