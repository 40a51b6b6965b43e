// The model's preset tags, and its whole set of settings saved and restored through a tag file
// and through a preset.

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../common/folder_aside.h"
#include "../core/setscan_files.h"
#include "core/config/config_table.h"
#include "core/scoped.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "settings/sdk_driver.h"
#include "started_tags.h"

namespace {

constexpr const char* kDefault = "[Default]";

// The presets of this test program's own module name.
std::string ModulePresetsFolder() {
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE);
    return std::string(folder) + "\\ISIS Drivers\\Presets\\" + GetDriverBaseName();
}

class PresetTagsDriver : public SDK_DRIVERC {
public:
    // Every tag gets its values, its id and its default, and the framework its tag pointers,
    // as a start gives them.
    void StartTags() {
        SelectConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
        StartAllTags(*this, [this] { CacheTagPointers(); });
        m_bDriverStarted = true;
    }
    using SDK_DRIVERC::FixUpTagIds;
    void RefreshControls() { UpdateControls(true); }
};

// The stored values of every persistent tag, every combination of its dimensions: what a tag
// file holds.
int32_t ISISAPI Remember(void*, const char* key, const char* value, void* data) {
    (*static_cast<std::map<std::string, std::string>*>(data))[key] = value;
    return 0;
}

using Values = std::map<std::string, std::string>;

// The keys whose values differ, with both values: a short failure message for long maps.
std::vector<std::string> Differences(const Values& a, const Values& b) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : a) {
        const auto other = b.find(key);
        if (other == b.end() || other->second != value)
            lines.push_back(key + ": " + value + " | " + (other == b.end() ? "<none>" : other->second));
    }
    for (const auto& [key, value] : b) {
        if (!a.count(key)) lines.push_back(key + ": <none> | " + value);
    }
    return lines;
}

class PresetTagsTest : public ::testing::Test {
protected:
    PresetTagsTest() { driver.StartTags(); }

    Values PersistentValues() {
        Values values;
        driver.TagSaveFileEx(reinterpret_cast<void*>(&Remember), &values);
        return values;
    }
    SDKTagBaseC& Tag(ModelTag tag) { return driver.Tag(tag); }
    std::string Selected() { return Tag(ModelTag::ProfileNameSelect).GetAscii(); }
    void Select(const char* name) { Tag(ModelTag::ProfileNameSelect).SetAscii(name); }
    int32_t SaveAs(const char* name) {
        ScopedValue<bool> dialog(ModelGlobals().presetsDialogOpen, true);
        Tag(ModelTag::ProfileNewName).SetAscii(name);
        return driver.ProfileSave(0);
    }
    std::vector<std::string> PresetChoices() {
        const std::unique_ptr<SDKChoiceBaseC> choice = Tag(ModelTag::ProfileNameSelect).GetChoice();
        std::vector<std::string> texts;
        for (int32_t i = 0; i < choice->GetCount(); ++i) texts.push_back(choice->GetAscii(i));
        return texts;
    }
    std::string PresetFile(const char* name) { return driver.GetPresetFileName(name); }
    int32_t Resolution() { return Tag(ModelTag::ColorResolution).GetLongValue(); }

    // Random values from every persistent setting's own choices, through its rules. Settings
    // that name the scanner, its connection or the presets stay as they are.
    void WriteRandomSettings(uint32_t seed) {
        std::mt19937 random(seed);
        for (const SDKTagEntry& row : driver.TagTable()) {
            SDKTagBaseC& tag = *row.tag;
            const std::string name = tag.GetName();
            if (!tag.IsInitialized() || !tag.IsPersistent()) continue;
            if (name == "ScannerID" || name.rfind("Config", 0) == 0 || name.rfind("Network", 0) == 0 ||
                name.rfind("Profile", 0) == 0)
                continue;
            try {
                const std::unique_ptr<SDKChoiceBaseC> choice = tag.GetChoice();
                if (!choice || choice->GetCount() <= 0) continue;
                const int32_t index =
                    std::uniform_int_distribution<int32_t>(0, choice->GetCount() - 1)(random);
                switch (tag.GetType()) {
                    case TAG_TYPE_ASCII:
                        tag.SetAscii(choice->GetFlags() == CHOICE_ANY
                                         ? ("text " + std::to_string(random() % 1000)).c_str()
                                         : choice->GetAscii(index).c_str());
                        break;
                    case TAG_TYPE_RATIONAL: {
                        const SDKRatC value = choice->GetRational(index);
                        tag.SetRational(0, value.num, value.den);
                        break;
                    }
                    default:
                        tag.SetLong(0, choice->GetFlags() == CHOICE_ANY ? static_cast<int32_t>(random() % 100)
                                                                        : choice->GetLong(index));
                        break;
                }
            } catch (IsisError) {
                // A rule that refuses the value leaves the setting as it was.
            }
        }
    }

    // What the tests change of the module-wide state is put back after each.
    ScopedValue<bool> m_dialogOpen{ModelGlobals().presetsDialogOpen, false};
    ScopedValue<bool> m_testHost{ModelGlobals().testHost, false};
    SetscanFiles files;
    FolderAside presets{ModulePresetsFolder()};  // moved aside and put back
    SavedIniFile tagFile{TempFolder() + "preset-tags-test.ini"};
    PresetTagsDriver driver;
};

TEST_F(PresetTagsTest, SaveResetRestoreGivesBackEveryPersistentValueThroughATagFileAndAPreset) {
    ASSERT_GT(PersistentValues().size(), 100u);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        WriteRandomSettings(seed);
        const Values chosen = PersistentValues();

        driver.TagSaveFile("Settings", tagFile.Path().c_str());
        driver.TagSetDefault(0);
        ASSERT_NE(Differences(PersistentValues(), chosen), std::vector<std::string>{});
        driver.TagRestoreFile("Settings", tagFile.Path().c_str());
        EXPECT_EQ(Differences(PersistentValues(), chosen), std::vector<std::string>{});

        const std::string name = "Seeded " + std::to_string(seed);
        ASSERT_EQ(SaveAs(name.c_str()), 0);
        driver.TagSetDefault(0);
        Select(name.c_str());
        Values loaded = PersistentValues();
        EXPECT_EQ(loaded["ProfileNameSelect"], name);
        loaded["ProfileNameSelect"] = chosen.at("ProfileNameSelect");
        EXPECT_EQ(Differences(loaded, chosen), std::vector<std::string>{});
    }
}

TEST_F(PresetTagsTest, SelectingANameWithoutAPresetChangesNothing) {
    Tag(ModelTag::ColorResolution).SetLong(0, 400);
    const Values before = PersistentValues();
    Select("No such preset");
    EXPECT_EQ(Differences(PersistentValues(), before), std::vector<std::string>{});
}

TEST_F(PresetTagsTest, SelectingTheDefaultPresetSetsTheDefaultsAndWritesThePreset) {
    const int32_t defaultResolution = Resolution();
    Tag(ModelTag::ColorResolution).SetLong(0, 400);
    ASSERT_NE(Resolution(), defaultResolution);
    Select(kDefault);
    EXPECT_EQ(Resolution(), defaultResolution);
    EXPECT_EQ(Selected(), kDefault);
    EXPECT_TRUE(GetFileAttributesA(PresetFile(kDefault).c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(PresetTagsTest, ReadingTheSelectionWritesAMissingDefaultPresetKeepingTheSettings) {
    Tag(ModelTag::ColorResolution).SetLong(0, 400);
    ASSERT_FALSE(FileExists(PresetFile(kDefault)));
    EXPECT_EQ(Selected(), kDefault);
    EXPECT_TRUE(FileExists(PresetFile(kDefault)));
    EXPECT_EQ(Resolution(), 400);
    EXPECT_EQ(PresetChoices(), std::vector<std::string>{kDefault});
}

TEST_F(PresetTagsTest, ADeletedPresetReadsAsDeletedAndStaysOnTheList) {
    ASSERT_EQ(SaveAs("Office"), 0);
    Select("Office");
    EXPECT_EQ(Selected(), "Office");
    EXPECT_EQ(PresetChoices(), (std::vector<std::string>{kDefault, "Office"}));
    DeleteFileA(PresetFile("Office").c_str());
    EXPECT_EQ(Selected(), "Office [Deleted]");
    EXPECT_EQ(PresetChoices(), (std::vector<std::string>{kDefault, "Office [Deleted]"}));
}

TEST_F(PresetTagsTest, ChangedSettingsReadAsTheNextFreeNameOfTheSelectedPreset) {
    ASSERT_EQ(SaveAs("Office"), 0);
    Select("Office");
    driver.RefreshControls();
    EXPECT_EQ(Selected(), "Office");
    Tag(ModelTag::ColorResolution).SetLong(0, 500);
    driver.RefreshControls();
    EXPECT_EQ(Selected(), "Office[2]");
    ASSERT_EQ(SaveAs("Office[2]"), 0);
    EXPECT_EQ(Selected(), "Office[3]");
}

TEST_F(PresetTagsTest, TheNameOfASaveTakesNoWriteOutsideThePresetsDialog) {
    ASSERT_EQ(SaveAs("Mine"), 0);
    Tag(ModelTag::ProfileNewName).SetAscii("Host's name");
    EXPECT_EQ(Tag(ModelTag::ProfileNewName).GetAscii(), "Mine");
}

TEST_F(PresetTagsTest, OnlyAWritablePresetOtherThanTheDefaultEnablesItsControls) {
    SDKTagBaseC& enabler = Tag(ModelTag::ProfileUnprotectedEnabler);
    Select(kDefault);
    EXPECT_FALSE(enabler.IsEnabled());
    ASSERT_EQ(SaveAs("Mine"), 0);
    Select("Mine");
    EXPECT_TRUE(enabler.IsEnabled());
    SetFileAttributesA(PresetFile("Mine").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(enabler.IsEnabled());
    SetFileAttributesA(PresetFile("Mine").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A preset whose file cannot be read whole is reported, and the settings stay as they were.
TEST_F(PresetTagsTest, APresetThatFailsToLoadIsReportedAndChangesNothing) {
    ASSERT_EQ(SaveAs("Broken"), 0);
    std::ofstream(PresetFile("Broken"), std::ios::app)
        << "ColorResolution=100\r\nImprinterText=" << std::string(3 * 1024 * 1024, 'x') << "\r\n";
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, PresetFile("Broken").c_str());
    Tag(ModelTag::ColorResolution).SetLong(0, 400);
    const Values before = PersistentValues();
    IsisError raised = 0;
    try {
        Select("Broken");
    } catch (IsisError code) {
        raised = code;
    }
    EXPECT_EQ(raised, PIX_ERR_NOMEM);
    EXPECT_EQ(Differences(PersistentValues(), before), std::vector<std::string>{});
}

}  // namespace
