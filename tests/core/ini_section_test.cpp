// One INI section collected in memory and written in one go, and read back whole.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/isis.h"
#include "core/persistence/ini_key_list.h"
#include "core/persistence/ini_section_builder.h"
#include "setscan_files.h"

namespace {

// Checks writing a section through IniSectionBuilder and reading it through IniKeyList, against a
// real file in the temp folder. Entries gather in the builder until WriteSection puts them in the
// file in place of the old section, and Load then fetches the section for lookups by key or a walk
// over the entries. The fixture's file object sets up the starting text and reads single values
// back, as a second view beside the key list.
class IniSectionTest : public ::testing::Test {
protected:
    SavedIniFile file{TempFolder() + "ini-section-test.ini"};
};

TEST_F(IniSectionTest, ASectionIsReplacedWholeAndReadBackEntryByEntry) {
    file.Replace("[Other]\r\nkept=1\r\n[S]\r\nold=gone\r\n");
    IniSectionBuilder builder;
    builder.Append("a", "1 2 3");
    builder.Append("Text", "with  inner  blanks");
    builder.Append("empty", "");
    builder.WriteSection("S", file.Path().c_str());
    // A successful write empties the builder, so it can collect the next section.
    EXPECT_EQ(builder.Used(), 0u);

    EXPECT_EQ(file.Read("Other", "kept"), "1");
    EXPECT_EQ(file.Read("S", "old"), "");
    IniKeyList keys;
    keys.Load("S", file.Path().c_str());
    ASSERT_NE(keys.Find("TEXT"), nullptr);  // keys ignore case
    EXPECT_STREQ(keys.Find("TEXT"), "with  inner  blanks");
    EXPECT_STREQ(keys.Find("a"), "1 2 3");
    // An empty value is found as an empty string, while a key that is not there gives null.
    EXPECT_STREQ(keys.Find("empty"), "");
    EXPECT_EQ(keys.Find("old"), nullptr);

    // Room for three characters and the terminator: "1 2 3" is cut to "1 2", and the default
    // "dflt" is cut the same way. The result counts the characters copied, not the full length.
    char buffer[4];
    EXPECT_EQ(keys.GetString("a", "d", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "1 2");
    EXPECT_EQ(keys.GetString("missing", "dflt", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "dfl");
}

TEST_F(IniSectionTest, TheLaterOfTwoEqualKeysIsFoundAndEntriesRunFromTheLast) {
    file.Replace("[S]\r\nkey=first\r\nbare\r\nKEY=second\r\n");
    IniKeyList keys;
    keys.Load("S", file.Path().c_str());
    EXPECT_STREQ(keys.Find("key"), "second");
    EXPECT_STREQ(keys.Find("bare"), "");
    // A zeroed entry starts the walk at the last line of the section.
    IniKeyList::Entry entry{};
    ASSERT_TRUE(keys.Next(entry));
    EXPECT_STREQ(entry.key, "KEY");
    ASSERT_TRUE(keys.Next(entry));
    EXPECT_STREQ(entry.key, "bare");
    ASSERT_TRUE(keys.Next(entry));
    // The walk still reaches the earlier duplicate that Find passes over.
    EXPECT_STREQ(entry.value, "first");
    EXPECT_FALSE(keys.Next(entry));
}

TEST_F(IniSectionTest, ASectionLargerThanTheFirstBlocksIsWrittenAndReadWhole) {
    IniSectionBuilder builder;
    // Four hundred entries of over 100 characters come to more than 40,000, so the builder has to
    // grow, and the reader must cope with the same size.
    const std::string value(100, 'v');
    for (int i = 0; i < 400; ++i) builder.Append("Key" + std::to_string(i), value);
    EXPECT_GT(builder.Capacity(), 8192u);
    builder.WriteSection("S", file.Path().c_str());
    IniKeyList keys;
    keys.Load("S", file.Path().c_str());
    EXPECT_EQ(keys.Entries().size(), 400u);
    // The last key appended is the first that a cut-off section would lose.
    ASSERT_NE(keys.Find("Key399"), nullptr);
    EXPECT_EQ(std::string(keys.Find("Key399")), value);
}

// The profile functions would answer success and keep the text in their cache alone.
TEST_F(IniSectionTest, AFileThatCannotBeWrittenIsAnErrorAndKeepsItsText) {
    file.Replace("[S]\r\nkey=before\r\n");
    SetFileAttributesA(file.Path().c_str(), FILE_ATTRIBUTE_READONLY);
    IniSectionBuilder builder;
    builder.Append("key", "after");
    // Stays 0 when nothing is thrown, which then fails the comparison with the error code.
    IsisError raised = 0;
    try {
        builder.WriteSection("S", file.Path().c_str());
    } catch (IsisError code) {
        raised = code;
    }
    // Cleared before the checks, so that the file can be changed again whatever they find.
    SetFileAttributesA(file.Path().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(raised, PIX_ERR_FILECREATE);
    EXPECT_EQ(file.Read("S", "key"), "before");

    builder.Append("key", "after");
    EXPECT_THROW(builder.WriteSection("S", (TempFolder() + "no-such-folder\\x.ini").c_str()), IsisError);
}

}  // namespace
