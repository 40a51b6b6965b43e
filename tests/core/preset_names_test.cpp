// Preset names and the file and folder names made from them.

#include <gtest/gtest.h>

#include "core/presets/preset_names.h"

namespace {

TEST(PresetNames, FileNamesKeepNoCharacterAPathWouldReadAsSyntax) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"a/b", "a_b"},
        {"My.Preset", "My_Preset"},
        {"~`!@#$%^&*\\|\"':;?/.,<>", "______________________"},
        {"[Default]", "[Default]"},
        {"Scan (300 dpi) - Office", "Scan (300 dpi) - Office"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceIllegalChars(c.name), c.file) << c.name;
}

TEST(PresetNames, BlanksAroundANameAreNotPartOfIt) {
    EXPECT_EQ(SanitizePresetNameStep("  Office  "), "Office");
    EXPECT_EQ(SanitizePresetNameStep("   "), "");
    EXPECT_EQ(SanitizePresetName(" a.b  "), " a_b");
    EXPECT_EQ(TrimTrailingSpaces("x y "), "x y");
    EXPECT_EQ(SkipLeadingSpaces("  x y"), "x y");
}

// A scanner's name becomes a folder of the preset path; it may not lead anywhere else.
TEST(PresetNames, AFolderNameStaysOneFolder) {
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"KM772ZTP", "KM772ZTP"}, {"fi v1.2", "fi v1.2"}, {"..\\..\\Windows", ".._.._Windows"},
        {"a/b", "a_b"},           {"C:", "C_"},           {"..", "__"},
        {". .", "___"},           {"   ", "___"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFolderName(c.text), c.folder) << c.text;
}

TEST(PresetNames, AnImportedFileKeepsOnlyItsOwnName) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\presets\\Office.IDP", "Office.IDP"},
        {"C:\\presets/../../Windows/Office.IDP", "Office.IDP"},
        {"C:Office.IDP", "Office.IDP"},
        {"Office.IDP", ""},  // no folder: no path the driver can trust
        {"C:\\presets\\..", ""},
        {"C:\\presets\\", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PresetSourceFileName(c.path), c.name) << c.path;
}

}  // namespace
