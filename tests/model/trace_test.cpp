// The model's trace log: the registry's DEBUGLEVEL switches it on, SAVEPATH names its folder,
// and a missing or relative SAVEPATH means the host's current folder.

#include <regex>
#include <sstream>

#include "model_fixture.h"
#include "model_scan.h"

namespace {

// Loads the driver under chosen registry values, lets it end, and then judges it by the files it
// left on disk. One fixture gives the driver a temporary folder as SAVEPATH and checks the trace
// line by line for each debug level. The other moves the whole process into a fresh current
// folder, scans a page and looks for the batch record, the log and the page image there, and for
// their absence in the Windows folder. Both clear old files first, because the tests take a file's
// mere existence as evidence. Registry values have to be set before the driver instance is made,
// and the files are read after it has gone.
class ModelTrace : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "km772ztp-trace";
        CreateDirectoryA(folder.c_str(), nullptr);
        // A log left by an aborted run would fail the level 0 test, which expects no file at all.
        DeleteFileA(LogPath().c_str());
    }
    void TearDown() override {
        // The log goes first, since RemoveDirectoryA removes only an empty folder.
        DeleteFileA(LogPath().c_str());
        RemoveDirectoryA(folder.c_str());
    }
    std::string LogPath() const { return folder + "\\pellisis.txt"; }

    // Splits at LF, so the CR of each CR LF is still at the end of the line, where it is checked
    // and taken off. "a\r\nb\r\n" gives "a" and "b", with no empty line after the last break.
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
        // Declared before the driver, so it is destroyed after it and the scanner is there until
        // the instance has ended.
        VirtualScanner scanner;
        isishost::DriverInstance driver(module);
        // A failure here leaves only this helper; the calling test goes on to its own checks.
        ASSERT_EQ(driver.Load(), 0);
    }

    ModelRegistryValues registry;
    std::string folder;
};

// Compares whole lines, so indents and trailing blanks count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool AnyEndsWith(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& line : lines) {
        // The length test comes first because the subtraction is unsigned and would wrap round for
        // a line shorter than the ending.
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
    // A text value ends the line at once, while the numbers above are followed by a blank.
    EXPECT_TRUE(Contains(lines, "     1: ModelName : KM772ZTP"));
    // The environment is a level 2 matter.
    EXPECT_FALSE(AnyEndsWith(lines, "model_driver_tests.exe"));
}

TEST_F(ModelTrace, LevelTwoAddsTimesAndTheEnvironment) {
    LoadOnce(2);
    const std::vector<std::string> lines = LogLines();
    // An empty log would otherwise pass the loop below with nothing checked.
    ASSERT_FALSE(lines.empty());
    // Matches a line such as "12:34:56.7890, 15 => Out  1: LoadDriver : ". What follows the arrow
    // has the form of a level 1 line, so the checks by ending still work.
    const std::regex timed(R"(\d\d:\d\d:\d\d\.\d{4}, \d+ => .*)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, timed)) << line;
    EXPECT_TRUE(AnyEndsWith(lines, "     1: Main::NewDriver : 0 "));
    EXPECT_TRUE(AnyEndsWith(lines, "model_driver_tests.exe"));
}

TEST_F(ModelTrace, LevelZeroWritesNothing) {
    LoadOnce(0);
    EXPECT_EQ(GetFileAttributesA(LogPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// A host whose current folder is a fresh one of its own, and the Windows folder's files that a
// bare name would reach, removed first.
class ModelDiagnosticsFolder : public ModelDriverTest {
protected:
    void SetUp() override {
        ModelDriverTest::SetUp();
        // Kept before the change below, so that TearDown can go back.
        GetCurrentDirectoryA(sizeof previous, previous);
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        current = std::string(temp) + "km772ztp-current";
        // CreateDirectoryA fails on a folder that exists, so the remains of an earlier run have to
        // go first.
        RemoveTree(current);
        ASSERT_TRUE(CreateDirectoryA(current.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
        for (const char* file : {"isistag.ini", "pellisis.txt"}) DeleteFileA(WindowsFile(file).c_str());
    }
    void TearDown() override {
        // Windows does not remove a folder while it is a process's current one, so the process
        // leaves it first.
        SetCurrentDirectoryA(previous);
        RemoveTree(current);
    }

    static std::string WindowsFile(const char* file) {
        char folder[MAX_PATH] = "";
        GetWindowsDirectoryA(folder, sizeof folder);
        return std::string(folder) + "\\" + file;
    }
    static bool Exists(const std::string& path) {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Gives an empty string when the file, section or key is missing, so a comparison with the
    // expected value then fails.
    static std::string RecordValue(const std::string& path, const char* key) {
        char value[256] = "";
        GetPrivateProfileStringA("KM772ZTP", key, "", value, sizeof value, path.c_str());
        return value;
    }
    // Deletes depth first, because a folder must be empty before it can be removed. A folder that
    // does not exist is passed over.
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                // Following these two entries would recurse without end or climb into the parent
                // folder and delete there.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(folder + "\\" + name);
                } else {
                    DeleteFileA((folder + "\\" + name).c_str());
                }
            } while (FindNextFileA(search, &found));
            // The search handle holds the folder open, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    // One grey Letter page at 200 dpi.
    void ScanOnePage() {
        modelscan::ScanSession session(module, "[Feeder]\r\nSheets=1\r\n");
        ASSERT_TRUE(session.Loaded());
        modelscan::BatchSetup setup;
        setup.resolution = 200;
        setup.pageSize = modelscan::LETTER;
        ASSERT_EQ(session.Configure(setup), 0);
        const modelscan::Batch batch = session.ReadBatch();
        // The one sheet gives one page, and the next read reports that the feeder is empty.
        EXPECT_EQ(batch.end, PIX_ERR_NOPAGE);
        EXPECT_EQ(batch.pages.size(), 1u);
    }

    ModelRegistryValues registry;  // no DEBUGLEVEL, no SAVEPATH
    char previous[MAX_PATH] = "";
    std::string current;
};

TEST_F(ModelDiagnosticsFolder, WithoutSavePathTheBatchRecordIsInTheCurrentFolder) {
    ScanOnePage();
    const std::string record = current + "\\isistag.ini";
    EXPECT_EQ(RecordValue(record, "XResolution"), "200");
    EXPECT_EQ(RecordValue(record, "PageSizeName"), modelscan::LETTER);
    EXPECT_FALSE(Exists(WindowsFile("isistag.ini")));
    // At level 0 nothing but the record is written.
    EXPECT_FALSE(Exists(current + "\\pellisis.txt"));
}

TEST_F(ModelDiagnosticsFolder, ARelativeSavePathIsAFolderOfTheCurrentOne) {
    registry.SetDebugLevel(3);
    // The test makes no such folder, so the files read below are there only if the run creates it.
    registry.SetSavePath("diagnostics\\");
    ScanOnePage();
    const std::string folder = current + "\\diagnostics\\";
    EXPECT_EQ(RecordValue(folder + "isistag.ini", "XResolution"), "200");
    const std::string log = ReadWholeFile(folder + "pellisis.txt");
    // Searched as part of a line, so whatever stands before the count does not matter.
    EXPECT_NE(log.find("1: Main::NewDriver : 0 "), std::string::npos);
    EXPECT_NE(log.find("[KM772ZTP]"), std::string::npos) << "the record copied into the log";
    // The page the host read first, as the engine held it.
    EXPECT_GT(ReadWholeFile(folder + "0001_ap.tif").size(), 0u);
    EXPECT_FALSE(Exists(WindowsFile("isistag.ini")));
    EXPECT_FALSE(Exists(WindowsFile("pellisis.txt")));
}

}  // namespace
