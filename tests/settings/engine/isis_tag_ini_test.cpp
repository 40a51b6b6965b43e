// isistag.ini: the record of a batch's settings, one key per field in a fixed order, under the
// scanner's name, in the SAVEPATH folder.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/scoped.h"
#include "engine/trace_log.h"
#include "settings/sdk_driver.h"

namespace {

// Runs the driver class without a scanner and reads back the ini file it writes. The derived
// driver opens up protected members and brings the tags to their defaults; the fixture points the
// registry's save path at a temporary folder and puts it back afterwards. The test then sets a few
// fields, writes the record and compares its lines by index, so both order and number of keys are
// fixed.
class RecordingDriver : public SDK_DRIVERC {
public:
    using SDK_DRIVERC::m_jobSettings;
    using SDK_DRIVERC::m_szScannerName;

    // The inner block keeps settingAll to the Initialize loop. The whole table is initialized, and
    // ids and cached pointers are set up, before the first default is set.
    void Start() {
        {
            ScopedValue<bool> settingAll(m_bSettingAll, true);
            for (const SDKTagEntry& row : m_tagTable) row.tag->Initialize();
        }
        FixUpTagIds();
        CacheTagPointers();
        for (const SDKTagEntry& row : m_tagTable) row.tag->SetAllDefaults();
    }
};

class IsisTagIniTest : public testing::Test {
protected:
    // Leftover files of an interrupted run are deleted first, since old keys or log text could
    // otherwise satisfy or upset the checks. A folder that already exists does no harm.
    void SetUp() override {
        savedPath = ModelRegistry::ReadText(ModelRegistry::SAVE_PATH);
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "km772ztp-isistag\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        DeleteFileA((folder + "isistag.ini").c_str());
        DeleteFileA((folder + TRACE_FILE).c_str());
        ModelRegistry::WriteText(ModelRegistry::SAVE_PATH, folder);
        savedLevel = Trace().Level();
    }
    // Runs after a failed ASSERT too, so the registry value and trace level are put back. The
    // files go first because RemoveDirectoryA removes only an empty folder.
    void TearDown() override {
        Trace().SetLevel(savedLevel);
        ModelRegistry::WriteText(ModelRegistry::SAVE_PATH, savedPath);
        DeleteFileA((folder + "isistag.ini").c_str());
        DeleteFileA((folder + TRACE_FILE).c_str());
        RemoveDirectoryA(folder.c_str());
    }

    // Windows returns the section as strings each ended by a null, with an empty one last; the
    // loop steps over them in file order. A missing section gives an empty list.
    std::vector<std::string> Section(const char* name) const {
        std::string buffer(32768, '\0');
        const DWORD length = GetPrivateProfileSectionA(name, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                       (folder + "isistag.ini").c_str());
        std::vector<std::string> lines;
        for (const char* line = buffer.data(); line < buffer.data() + length && *line;
             line += strlen(line) + 1) {
            lines.emplace_back(line);
        }
        return lines;
    }

    std::string savedPath;
    // Ends in a backslash, so file names are appended directly.
    std::string folder;
    uint32_t savedLevel = 0;
};

TEST_F(IsisTagIniTest, RecordsEveryFieldButTheMultifeedReactionInItsOrder) {
    RecordingDriver driver;
    driver.Start();
    driver.m_szScannerName = "KM772ZTP";
    ScanJobSettings& settings = driver.m_jobSettings;
    settings.Mode = 2;
    settings.Feeder = 1;
    // Three different values, so a mix-up among the resolution keys shows; the record lists them
    // in the opposite order, colour first.
    settings.BinaryResolution = 200, settings.GrayResolution = 300, settings.ColorResolution = 400;
    settings.ExternalImprinterPosition = 7;
    // Set to a value other than zero, and still expected to be left out of the record.
    settings.MultifeedReaction = 1;
    strcpy(settings.ImprinterText, "Hello");
    strcpy(settings.ImprinterCounter, "0042");
    // Must come before the write, which is when the copy goes to the log.
    Trace().SetLevel(TraceLevel::ENVIRONMENT);

    driver.WriteIsisTagIni();

    const std::vector<std::string> lines = Section("KM772ZTP");
    // 116 fields less the reserved one and MultifeedReaction, and three texts.
    ASSERT_EQ(lines.size(), 117u);
    EXPECT_EQ(lines[0], "Mode=2");
    EXPECT_EQ(lines[1], "Feeder=1");
    EXPECT_EQ(lines[2], "ScanType=0");
    EXPECT_EQ(lines[41], "ColorResolution=400");
    EXPECT_EQ(lines[42], "GrayResolution=300");
    EXPECT_EQ(lines[43], "BinaryResolution=200");
    EXPECT_EQ(lines[50], "PaperSource=0");
    EXPECT_EQ(lines[51], "PageSize=0");
    // Searching backwards from position 0 tests for a prefix; the value of this key is left open.
    EXPECT_EQ(lines[52].rfind("PageSizeName=", 0), 0u) << lines[52];
    EXPECT_EQ(lines[53], "ScanAhead=0");
    EXPECT_EQ(lines[112], "ImprinterText=Hello");
    EXPECT_EQ(lines[113], "ImprinterCounter=0042");
    EXPECT_EQ(lines[116], "ExternalImprinterPosition=7");
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("MultifeedReaction", 0), std::string::npos);

    // At trace level 2 the record is copied into the trace log.
    std::ifstream log(folder + TRACE_FILE, std::ios::binary);
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("[KM772ZTP]"), std::string::npos);
    EXPECT_NE(text.str().find("ImprinterCounter=0042"), std::string::npos);
}

}  // namespace
