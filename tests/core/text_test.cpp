/*
 * Exercises the bounded copy, the in-place replacement, the rotating scratch buffers and the
 * module names. Buffer sizes include the terminator; a copy that does not fit is cut, while a
 * replacement that does not fit is not made at all. Scratch buffers are shared by their callers,
 * so a pointer is handed out again on the fourth call after its own. The module name checks need
 * the test program to be called core_tests.exe.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/text.h"

TEST(CopyTextBounded, CopiesWhatFitsAndAlwaysTerminates) {
    const struct {
        const char* text;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abc", 4, "abc"}, {"abc", 10, "abc"}, {"abc", 3, "ab"},
        {"abc", 2, "a"},   {"abc", 1, ""},     {nullptr, 4, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        // The filler shows where writing stopped; 16 bytes leave room to look at the byte just
        // past the largest size, 10.
        memset(buffer, '#', sizeof buffer);
        CopyTextBounded(buffer, c.text, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "nothing written past the buffer of size " << c.size;
    }
}

TEST(CopyTextBounded, SizeZeroWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    CopyTextBounded(buffer, "abc", 0);
    EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST(ReplaceFirst, ReplacesTheFirstOccurrenceInPlace) {
    char buffer[32] = "Page %d of %d";
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "%d", "12"), 2u);
    EXPECT_STREQ(buffer, "Page 12 of %d");
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "Page ", ""), 0u) << "the length of the replacement";
    EXPECT_STREQ(buffer, "12 of %d");
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "%d", "twenty"), 6u);
    EXPECT_STREQ(buffer, "12 of twenty");
}

TEST(ReplaceFirst, LeavesTheBufferAloneWhenNothingIsFoundOrTheResultWouldNotFit) {
    char buffer[12] = "left %d end";  // 11 characters: full
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "%x", "1"), 0u);
    // An empty search text counts as not found.
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "", "1"), 0u);
    // 11 - 2 + 3 = 12 characters and the terminator need 13 bytes, but there are 12; "12" keeps
    // the length at 11 and fits.
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "%d", "123"), 0u) << "one character too many";
    EXPECT_STREQ(buffer, "left %d end");
    EXPECT_EQ(ReplaceFirst(buffer, sizeof buffer, "%d", "12"), 2u) << "exactly full";
    EXPECT_STREQ(buffer, "left 12 end");

    // With no terminator within the given size, the buffer is left as it was, although it contains
    // "b".
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ReplaceFirst(unterminated, sizeof unterminated, "b", "x"), 0u);
    EXPECT_EQ(std::string(unterminated, 4), "abcd");
}

TEST(ScratchBuffers, FourRotate) {
    std::set<char*> seen;
    char* first = GetScratchBuffer();
    seen.insert(first);
    for (int i = 0; i < 3; ++i) seen.insert(GetScratchBuffer());
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(GetScratchBuffer(), first) << "the fifth call returns the first buffer again";
}

TEST(ModuleNames, BaseNameIsTheFileNameWithoutFolderAndExtension) {
    EXPECT_EQ(GetDriverBaseName(), "core_tests");
    const std::string path = GetModuleFilePath();
    EXPECT_EQ(path.substr(path.size() - strlen("\\core_tests.exe")), "\\core_tests.exe");
}
