// Presets through PixMain: the preset messages, the preset selection of the test driver, and
// what the settings dialogs do with the preset folder (through the test driver's probes).

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_fixture.h"
#include "preset_folders.h"
#include "seeded_settings.h"

namespace {

// Selected() gives this name again once the selected preset has been deleted. Selecting it writes
// a read-only file, while saving under it is answered with PIX_ERR_FILECREATE.
constexpr const char* kDefault = "[Default]";
// Start of the names that CopiesInTemp() looks for in the temp folder, where the copy of the
// preset folder is made.
constexpr const char* kCopyPrefix = "DEZIRAVIZ";

// Answered, not raised: the preset messages return their operation's code as it is.
constexpr int32_t Answered(IsisError code) { return code; }

// GetTempPathA ends its path with a backslash. It is dropped here because callers add their own
// separator, and because the import test takes the text after the last backslash as the folder's
// name: "C:\Temp\" becomes "C:\Temp", whose leaf is "Temp". If the call fails, the result is an
// empty string.
std::string TempFolderPath() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string path = folder;
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// Each test gets a fresh fixture, and with it a preset folder moved aside by `presets`, so a test
// sees only the presets it made itself. The helpers return the driver's raw codes, so that tests
// can check refusals as well as successes.
class PresetTest : public StartedDriverTest {
protected:
    // Saves the current settings as the Presets dialog's "Save As" does.
    int32_t SaveAs(const char* name, const char* description = "") {
        // The name tag takes writes only while the Presets dialog is open, so the dialog is opened
        // before the name is set. It is closed again whatever the save answered, which leaves
        // later steps of a test outside the dialog.
        driver.SetLong(test_tags::PRESETS_DIALOG, 0, 1);
        driver.SetAscii(test_tags::PROFILE_NEW_NAME, name);
        driver.SetAscii(test_tags::PROFILE_NEW_DESCRIPTION, description);
        const int32_t result = driver.Send(PIX_DRV_PROFILE_SAVE, 0, 0);
        driver.SetLong(test_tags::PRESETS_DIALOG, 0, 0);
        return result;
    }
    int32_t Delete(const char* name) { return driver.Send(PIX_DRV_PROFILE_DELETE, 0, ValueOf(name)); }
    int32_t Import(const std::string& path) {
        return driver.Send(PIX_DRV_PROFILE_IMPORT, 0, ValueOf(path.c_str()));
    }
    int32_t Select(const char* name) { return driver.SetAscii(test_tags::PROFILE_NAME_SELECT, name); }
    std::string Selected() {
        std::string text;
        driver.GetAscii(test_tags::PROFILE_NAME_SELECT, text);
        return text;
    }
    // Brightness is held per window, so the front window is chosen for the write and both windows
    // are chosen again afterwards. In a preset file the front value is the key "Brightness(1)".
    void SetFrontBrightness(int32_t value) {
        driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_FRONT);
        driver.SetLong(test_tags::BRIGHTNESS, 0, value);
        driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_BOTH);
    }
    int32_t FrontBrightness() {
        driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_FRONT);
        const int32_t value = Long(test_tags::BRIGHTNESS);
        driver.SetLong(test_tags::WINDOW, 0, seeded::WINDOW_BOTH);
        return value;
    }
    // Tests compare this set before and after a dialog instead of expecting it to be empty, so
    // copies left by something else do not fail them.
    std::set<std::string> CopiesInTemp() { return NamesIn(TempFolderPath(), kCopyPrefix); }

    SavedPresetFolders presets;
};

TEST_F(PresetTest, SaveResetSelectGivesBackEverySettingForSeededRandomSettings) {
    const std::vector<std::string> defaults = seeded::ReadSettings(driver);
    for (uint32_t seed = 11; seed <= 14; ++seed) {
        SCOPED_TRACE(seed);
        seeded::WriteRandomSettings(driver, seed);
        const std::vector<std::string> chosen = seeded::ReadSettings(driver);
        const std::string name = "Seeded " + std::to_string(seed);
        ASSERT_EQ(SaveAs(name.c_str()), 0);
        ASSERT_EQ(driver.Send(PIX_TAG_SET_DEFAULT, 0, 0), 0);
        // Shows that the reset took effect. Without it, a Select that did nothing would still find
        // the chosen settings in place and pass.
        ASSERT_EQ(seeded::ReadSettings(driver), defaults);
        ASSERT_EQ(Select(name.c_str()), 0);
        EXPECT_EQ(seeded::ReadSettings(driver), chosen);
    }
}

// Spaces around a name are trimmed, and the slash and the dot each become an underscore in the
// file name.
TEST_F(PresetTest, APresetIsOneFileNamedAfterItWithItsDescriptionAndItsDriver) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"  Office  ", "Office.IDP"}, {"a/b", "a_b.IDP"}, {"My.Preset", "My_Preset.IDP"}};
    for (const auto& c : cases) {
        ASSERT_EQ(SaveAs(c.name, "first line\r\nsecond line"), 0) << c.name;
        EXPECT_TRUE(PathExists(presets.File(c.file))) << c.file;
        // A value in a private profile file is a single line, so CR is stored as \x01 and LF as
        // \x02. The \x02 escape ends at the "s" because that is no hex digit; a second line
        // starting with a to f would be read as part of the escape.
        EXPECT_EQ(presets.Read(c.file, "Preset Description"), "first line\x01\x02second line");
        EXPECT_EQ(presets.Read(c.file, "Preset Driver"), "TESTDRV");
        EXPECT_EQ(presets.Read(c.file, "Brightness(1)"), "128");
        EXPECT_EQ(presets.Read(c.file, "ProfileNewName"), "<none>") << "the name of a save is not kept";
    }
    // Only spaces leave no name after trimming.
    EXPECT_EQ(SaveAs("   "), Answered(PIX_ERR_PRESETNAME));

    // Loading the preset gives its description back with its line breaks.
    driver.SetAscii(test_tags::PROFILE_NEW_DESCRIPTION, "something else");
    ASSERT_EQ(Select("Office"), 0);
    std::string description;
    driver.GetAscii(test_tags::PROFILE_NEW_DESCRIPTION, description);
    EXPECT_EQ(description, "first line\r\nsecond line");
}

// "[Default]" holds the defaults and nothing else: only selecting it writes it.
TEST_F(PresetTest, NoSaveTurnsTheCurrentSettingsIntoTheDefaultPreset) {
    // Differs from the default of 128, so a "[Default]" file made from the current settings would
    // show.
    SetFrontBrightness(200);
    EXPECT_EQ(driver.Send(PIX_DRV_PROFILE_SAVE, 0, 0), Answered(PIX_ERR_FILECREATE))
        << "the name is \"[Default]\"";
    // The reserved name is recognised in any case, here in lower case.
    EXPECT_EQ(SaveAs("[default]"), Answered(PIX_ERR_FILECREATE));
    EXPECT_FALSE(PathExists(presets.File("[Default].IDP")));

    ASSERT_EQ(Select(kDefault), 0);
    const std::string file = presets.File("[Default].IDP");
    ASSERT_TRUE(PathExists(file));
    // A missing file would give INVALID_FILE_ATTRIBUTES, which has every bit set, so this check
    // means something only after the assertion that the file exists.
    EXPECT_TRUE(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(presets.Read("[Default].IDP", "Brightness(1)"), "128");
    EXPECT_EQ(FrontBrightness(), 128);

    SetFrontBrightness(201);
    EXPECT_EQ(SaveAs(kDefault), Answered(PIX_ERR_FILECREATE));
    EXPECT_EQ(presets.Read("[Default].IDP", "Brightness(1)"), "128");
}

// The dialog's OK saves the selected preset; the name tag of "Save As" takes no writes outside
// the Presets dialog, so what it holds belongs to some earlier save.
TEST_F(PresetTest, SavingTheSelectedPresetSavesUnderItsOwnName) {
    // "Other" is saved last so that it is the latest "Save As" name when "Mine" is selected. A
    // save that used that name would put the 77 into Other.IDP.
    ASSERT_EQ(SaveAs("Other"), 0);
    ASSERT_EQ(SaveAs("Mine"), 0);
    ASSERT_EQ(SaveAs("Other"), 0);
    ASSERT_EQ(Select("Mine"), 0);
    SetFrontBrightness(77);
    ASSERT_EQ(driver.SetLong(test_tags::SAVE_SELECTED_PRESET, 0, 0), 0);
    EXPECT_EQ(presets.Read("Mine.IDP", "Brightness(1)"), "77");
    EXPECT_EQ(presets.Read("Other.IDP", "Brightness(1)"), "128");
    EXPECT_EQ(Selected(), "Mine");

    // Under "[Default]" nothing is saved, and the settings stay as they were.
    ASSERT_EQ(Select(kDefault), 0);
    SetFrontBrightness(78);
    // A tag write reports the failure through CombineResult, while the preset messages answer with
    // the bare code.
    EXPECT_EQ(driver.SetLong(test_tags::SAVE_SELECTED_PRESET, 0, 0), CombineResult(PIX_ERR_FILECREATE, 0));
    EXPECT_EQ(FrontBrightness(), 78);
}

TEST_F(PresetTest, DeletingAPresetByNameLeavesTheSelectionAndTheSettingsAlone) {
    ASSERT_EQ(SaveAs("A"), 0);
    ASSERT_EQ(SaveAs("B"), 0);
    ASSERT_EQ(Select("A"), 0);
    SetFrontBrightness(90);  // not saved

    // The unsaved 90 would be lost if deleting another preset reloaded the selected one.
    EXPECT_EQ(Delete("B"), 0);
    EXPECT_FALSE(PathExists(presets.File("B.IDP")));
    // Deleting a preset that does not exist counts as success.
    EXPECT_EQ(Delete("Nowhere"), 0);
    EXPECT_TRUE(PathExists(presets.File("A.IDP")));
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(FrontBrightness(), 90);

    // The selected one goes, and the selection with it.
    EXPECT_EQ(Delete("A"), 0);
    EXPECT_FALSE(PathExists(presets.File("A.IDP")));
    EXPECT_EQ(Selected(), kDefault);
    EXPECT_EQ(Delete(""), Answered(PIX_ERR_PRESETNAME));
}

TEST_F(PresetTest, TheReadOnlyDefaultPresetIsNotDeletedAndDeletingItKeepsTheSettings) {
    ASSERT_EQ(Select(kDefault), 0);
    SetFrontBrightness(91);
    // The answer is 0 although the read-only file stays, so the code alone does not tell whether a
    // file was removed.
    EXPECT_EQ(Delete(kDefault), 0);
    EXPECT_TRUE(PathExists(presets.File("[Default].IDP")));
    EXPECT_EQ(Selected(), kDefault);
    EXPECT_EQ(FrontBrightness(), 91);
}

// A scanner's name is part of the preset folder's path; whatever it holds, the presets stay in
// the driver's own folder of presets.
TEST_F(PresetTest, TheScannersNameCannotLeadThePresetsOutOfTheirFolder) {
    // Two steps up from Presets\TESTDRV lead to the ISIS Drivers folder, so an unchanged model
    // name would put the presets here.
    const std::string outside = CommonIsisDriversFolder() + "\\Escaped";
    // A folder left by an earlier run would make the check below fail for the wrong reason.
    RemoveTree(outside);
    const char* model = "..\\..\\Escaped";
    ASSERT_EQ(driver.Send(PIX_DRV_PERMS, ValueOf(model), 0), 0);
    ASSERT_EQ(SaveAs("Inside"), 0);
    EXPECT_FALSE(PathExists(outside));
    // The backslashes of the model name become underscores, which makes it a single folder name.
    EXPECT_TRUE(PathExists(presets.Folder(".._.._Escaped") + "\\Inside.IDP"));
    RemoveTree(outside);
}

TEST_F(PresetTest, AnImportCopiesOneFileIntoThePresetFolderAndNowhereElse) {
    const std::string source = TempFolderPath() + "\\Imported.IDP";
    WritePrivateProfileStringA("Preset", "Brightness(1)", "12", source.c_str());
    // With all names null this call flushes the cached profile data, so the file is complete on
    // disk before the driver copies it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, source.c_str());
    EXPECT_EQ(Import(source), Answered(PIX_ERR_PRESETIMPORT)) << "an import makes no folder";

    // The first save creates the preset folder that the import needs.
    ASSERT_EQ(SaveAs("First"), 0);
    ASSERT_EQ(Import(source), 0);
    EXPECT_EQ(presets.Read("Imported.IDP", "Brightness(1)"), "12");
    EXPECT_EQ(Import(source), Answered(PIX_ERR_PRESETIMPORT)) << "a preset of that file name exists";

    // Only the text after the last separator of any kind names the file.
    const std::string leaf = TempFolderPath().substr(TempFolderPath().rfind('\\') + 1);
    // For a temp folder C:\Temp this is C:\Temp\../Temp/Imported.IDP, the same source file by
    // another route. Cutting at the last backslash alone would leave "../Temp/Imported.IDP" as the
    // file name.
    const std::string roundabout = TempFolderPath() + "\\../" + leaf + "/Imported.IDP";
    // The earlier import has to go first, since an import does not replace an existing preset.
    DeleteFileA(presets.File("Imported.IDP").c_str());
    ASSERT_EQ(Import(roundabout), 0);
    EXPECT_TRUE(PathExists(presets.File("Imported.IDP")));
    EXPECT_FALSE(PathExists(presets.Folder("..") + "\\" + leaf));
    EXPECT_EQ(Import("Imported.IDP"), Answered(PIX_ERR_PRESETIMPORT)) << "a name without a folder";

    ASSERT_EQ(Select("Imported"), 0);
    EXPECT_EQ(FrontBrightness(), 12);
    DeleteFileA(source.c_str());
}

TEST_F(PresetTest, ACancelledDialogPutsThePresetFolderBackAsItWas) {
    ASSERT_EQ(SaveAs("A"), 0);
    ASSERT_EQ(Select(kDefault), 0);  // writes the read-only "[Default]"
    const std::set<std::string> before = CopiesInTemp();
    const std::set<std::string> files = NamesIn(presets.Folder());

    // Writing 1 copies the preset folder to the temp folder, 0 cancels and brings the copy back,
    // and 2 keeps the changes. Both endings remove the copy.
    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 1), 0);
    ASSERT_EQ(SaveAs("New"), 0);
    // With one preset added and one deleted, the cancel has to undo both kinds of change.
    ASSERT_EQ(Delete("A"), 0);
    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 0), 0);
    EXPECT_EQ(NamesIn(presets.Folder()), files);
    EXPECT_EQ(Long(test_tags::PRESET_COPY), 0);
    EXPECT_EQ(CopiesInTemp(), before) << "the copy, read-only preset and all, is gone";

    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 1), 0);
    ASSERT_EQ(SaveAs("Kept"), 0);
    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 2), 0);
    EXPECT_TRUE(PathExists(presets.File("Kept.IDP")));
    EXPECT_EQ(CopiesInTemp(), before);
}

// A preset that did not reach the copy would be lost by emptying the folder before the copy
// comes back: a cancel leaves the folder alone then.
TEST_F(PresetTest, ACancelWithAnIncompleteCopyLeavesThePresetsAlone) {
    ASSERT_EQ(SaveAs("Locked"), 0);
    const std::set<std::string> before = CopiesInTemp();
    // Share mode 0 refuses every other open of the file, so the driver cannot read it for its
    // copy.
    const HANDLE lock = CreateFileA(presets.File("Locked.IDP").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 1), 0);
    // Released before the cancel, so that it is not the lock that keeps the file from being
    // deleted then.
    CloseHandle(lock);
    ASSERT_EQ(SaveAs("New"), 0);
    ASSERT_EQ(driver.SetLong(test_tags::PRESET_COPY, 0, 0), 0);
    EXPECT_TRUE(PathExists(presets.File("Locked.IDP")));
    // The cancel undoes nothing here, so the new preset stays too.
    EXPECT_TRUE(PathExists(presets.File("New.IDP")));
    EXPECT_EQ(CopiesInTemp(), before);
}

TEST_F(PresetTest, TheSelectionIsMarkedChangedOnceTheSettingsDifferFromItsFile) {
    driver.SetAscii(test_tags::NOTE, "lower case");
    ASSERT_EQ(SaveAs("Office", "a description"), 0);
    ASSERT_EQ(Select("Office"), 0);
    EXPECT_EQ(Long(test_tags::PRESET_MODIFIED), 0);
    driver.SetAscii(test_tags::NOTE, "LOWER CASE");
    driver.SetAscii(test_tags::PROFILE_NEW_DESCRIPTION, "another description");
    EXPECT_EQ(Long(test_tags::PRESET_MODIFIED), 0) << "case and descriptions do not count";
    SetFrontBrightness(5);
    EXPECT_EQ(Long(test_tags::PRESET_MODIFIED), 1);
    // The settings equal the file again, but the mark is not taken back by that.
    SetFrontBrightness(128);
    EXPECT_EQ(Long(test_tags::PRESET_MODIFIED), 1) << "the mark stays until a selection";
    ASSERT_EQ(Select("Office"), 0);
    EXPECT_EQ(Long(test_tags::PRESET_MODIFIED), 0);
}

}  // namespace
