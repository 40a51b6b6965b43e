/*
 * Checks the debug log from its parts up to a whole written file. The first tests call the
 * category look-up and the formatting functions directly and compare exact text, so column widths,
 * line ends and cut-off lengths are all fixed here. The later ones use a fixture that writes the
 * settings files first and only then loads the filters or opens a log, because settings are read
 * on demand. The last test brings it together: masks, filters, level, appending and the decorated
 * file name decide which lines reach the disk.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "core/log/debug_log.h"
#include "core/log/log.h"
#include "setscan_files.h"

namespace {

// Formats through the log's own function into a buffer of the log's line size. Each use also
// checks that the returned length counts the line end but not the terminating zero.
std::string Message(const char* format, ...) {
    char buffer[LOG_LINE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const size_t length = FormatLineMessage(buffer, format, args);
    va_end(args);
    EXPECT_EQ(length, strlen(buffer));
    return buffer;
}

// `elapsed` is in milliseconds and is shown as seconds, and `thread` is shown in hexadecimal. The
// returned length is checked here as well.
std::string Prefix(uint32_t elapsed, uint32_t thread, int level, const char* category) {
    char buffer[LOG_LINE_BUFFER_SIZE];
    const size_t length = FormatLinePrefix(buffer, elapsed, thread, level, category);
    EXPECT_EQ(length, strlen(buffer));
    return buffer;
}

std::string Blanks(size_t count) { return std::string(count, ' '); }

// The parentheses matter: with braces the string would hold the two characters 58 and '-' instead
// of 58 dashes.
const std::string RULE(58, '-');

}  // namespace

// The mask must match a category's mask exactly. 0x18 joins the bits of ISIS_MSG and SCAN_APP, yet
// it finds neither of them.
TEST(LogCategory, MasksFindTheirCategoryAndAnythingElseIsUnknown) {
    const struct {
        uint32_t mask;
        const char* name;
    } cases[] = {
        {0x1, "UNKNOWN"},
        {0x2, "IO_CMD"},
        {0x4, "IO_DATA"},
        {0x8, "ISIS_MSG"},
        {0x10, "SCAN_APP"},
        {0x20, "SCAN_THRD"},
        {0x40, "FILT_THRD"},
        {0x80, "TWAIN_API"},
        {0x100, "TWAIN"},
        {0x200, "NETWORK"},
        {0x400, "POST_THRD"},
        {0x800, "XML_STRM"},
        {0x1000, "PROFILE"},
        {0x2000, "IOCMD_64"},
        {0x4000, "IODATA_64"},
        // No category has these masks; DRVR_EVNT's own is not looked up.
        {0, "UNKNOWN"},
        {0x18, "UNKNOWN"},
        {0x8000, "UNKNOWN"},
        {0xFFFFFFFF, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        const SDKDebugCategory& category = FindLogCategory(c.mask);
        EXPECT_STREQ(category.name, c.name) << std::hex << c.mask;
        // A failed look-up returns the UNKNOWN category with its own mask, not the mask that was
        // asked for.
        EXPECT_EQ(category.mask, std::string(c.name) == "UNKNOWN" ? LogMask::UNKNOWN : c.mask);
    }
    // Its mask has all bits set, so it shares a bit with every mask but 0. Looking up 0xFFFFFFFF
    // still gives UNKNOWN, so this function is the way to reach it.
    EXPECT_STREQ(DriverEventCategory().name, "DRVR_EVNT");
    EXPECT_EQ(DriverEventCategory().mask, 0xFFFFFFFFu);
}

TEST(LogLine, PrefixShowsTimeThreadLevelAndCategoryInColumns) {
    // 2500 ms fills eight columns as "   2.500". The thread is left-aligned in five columns with a
    // blank behind it, and the category name is padded to ten.
    EXPECT_EQ(Prefix(2500, 0x1a4, 7, "ISIS_MSG"), "   2.500 t1a4   7:ISIS_MSG  ");
    EXPECT_EQ(Prefix(0, 0x1, 0, "DRVR_EVNT"), "   0.000 t1     0:DRVR_EVNT ");
    EXPECT_EQ(Prefix(12345067, 0xabcdef12, 3, "IO_CMD"), "12345.067 tabcdef12 3:IO_CMD    ")
        << "wide values push on";
}

// Any mix of CR and LF at the end is taken off before one CR LF is added, so callers may end their
// text or not. Line breaks inside the text stay as they are, and an empty message still makes a
// line.
TEST(LogLine, MessageEndsInExactlyOneLineEnd) {
    EXPECT_EQ(Message("plain"), "plain\r\n");
    EXPECT_EQ(Message("ends\r\n\n\r"), "ends\r\n");
    EXPECT_EQ(Message("inner\nbreak\n"), "inner\nbreak\r\n");
    EXPECT_EQ(Message(""), "\r\n");
    EXPECT_EQ(Message("%s=%d", "count", -3), "count=-3\r\n");
}

// 1021 characters, the two of the line end and the terminating zero make 1024 bytes.
TEST(LogLine, LongMessagesAreCutTo1021Characters) {
    const std::string longText(3000, 'x');
    EXPECT_EQ(Message("%s", longText.c_str()), std::string(1021, 'x') + "\r\n");
    // These 1022 characters are over the limit, but the last two are line ends, so all 1020
    // letters survive.
    EXPECT_EQ(Message("%s", (std::string(1020, 'y') + "\n\n").c_str()), std::string(1020, 'y') + "\r\n");
}

// A row holds 16 bytes at three columns each, then the same bytes as characters, with a dot for
// those that can't be printed. The second row has only two bytes, so 14 * 3 blanks keep its
// characters in line with the row above.
TEST(LogHexDump, RowsShowOffsetBytesAndPrintableCharacters) {
    const unsigned char data[] = {'A',  'B', 0x01, 0x7e, 0x20, 0x80, 0xff, '0', 'z',
                                  0x1f, 'a', 'b',  'c',  'd',  'e',  'f',  'g', 'h'};
    const std::vector<std::string> lines = HexDumpLines("block", data, sizeof data, false);
    const std::vector<std::string> expected{
        "Description: block, Len 18",
        RULE,
        "  0 - 41 42 01 7e 20 80 ff 30 7a 1f 61 62 63 64 65 66 AB.~ ..0z.abcdef",
        " 16 - 67 68 " + Blanks(14 * 3) + "gh",
        RULE,
    };
    EXPECT_EQ(lines, expected);
}

// With length 0 the pointer makes no difference, and null is accepted. The row's 48 blanks are 16
// * 3, the width of a full row of bytes.
TEST(LogHexDump, EmptyDumpShowsOneBlankRow) {
    const std::vector<std::string> expected{"Description: nothing, Len 0", RULE, "  0 - " + Blanks(48), RULE};
    EXPECT_EQ(HexDumpLines("nothing", "", 0, false), expected);
    EXPECT_EQ(HexDumpLines("nothing", nullptr, 0, false), expected);
}

TEST(LogHexDump, LongDumpsShowTheirStartUnlessMaxLogging) {
    std::vector<unsigned char> data(600);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i);

    const std::vector<std::string> shortened = HexDumpLines("long", data.data(), 600, false);
    // Two heading lines, four rows for the first 64 bytes, then the "etc" line and the closing
    // rule. Index 5 is thus the fourth row, at offset 48, whose first byte is 0x30.
    ASSERT_EQ(shortened.size(), 2u + 4u + 2u);
    EXPECT_EQ(shortened[0], "Description: long, Len 600") << "the full length is told";
    EXPECT_EQ(shortened[5].substr(0, 12), " 48 - 30 31 ");
    EXPECT_EQ(shortened[6], "      ...etc...");
    EXPECT_EQ(shortened[7], RULE);

    const std::vector<std::string> whole = HexDumpLines("long", data.data(), 600, true);
    // 600 bytes need 37 full rows and one of 8 bytes. That last row is at index 2 + 37 = 39, and
    // its offset is 37 * 16 = 592.
    ASSERT_EQ(whole.size(), 2u + 38u + 1u);
    // Bytes 592 to 599 are 0x50 to 0x57: "PQRSTUVW".
    EXPECT_EQ(whole[39], "592 - 50 51 52 53 54 55 56 57 " + Blanks(8 * 3) + "PQRSTUVW");
    EXPECT_EQ(whole[40], RULE);

    EXPECT_EQ(HexDumpLines("limit", data.data(), 512, false).size(), 2u + 32u + 1u)
        << "512 bytes are shown whole";
}

// The module's name goes in before the log file's extension. Only a dot after the last backslash
// starts an extension, so "logs.d" is left whole. The log name is split at its last dot but the
// module name at its first, which makes "KM.772.pxn" into "KM". An empty module path gives "isis".
TEST(LogFileName, SecondCopyDecoratesTheNameWithItsModule) {
    const struct {
        const char* logFile;
        const char* modulePath;
        const char* expected;
    } cases[] = {
        {"C:\\logs\\driver.txt", "C:\\Windows\\twain_32\\KM772ZTP.pxn", "C:\\logs\\driver_KM772ZTP.txt"},
        {"C:\\logs\\driver", "C:\\drv\\KM772ZTP.pxn", "C:\\logs\\driver_KM772ZTP"},
        {"C:\\logs.d\\driver", "C:\\drv\\KM772ZTP.pxn", "C:\\logs.d\\driver_KM772ZTP"},
        {"C:\\logs\\driver.old.txt", "C:\\drv.d\\KM.772.pxn", "C:\\logs\\driver.old_KM.txt"},
        {"C:\\logs\\driver.txt", "", "C:\\logs\\driver_isis.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecorateLogFileName(c.logFile, c.modulePath), c.expected) << c.logFile;
}

namespace {

class LogSettings : public testing::Test {
protected:
    void SetUp() override {
        // The test program's own log reads the settings as they were before the test changes them.
        IsLogged(FindLogCategory(LogMask::UNKNOWN), LOG_LEVEL_DEFAULT);
    }

    SetscanFiles files;
};

// Loads a new map on each call, so a test must write its settings files before calling this.
SDKDebugFilterMap LoadedFilters() {
    SDKDebugFilterMap filters;
    filters.Load();
    return filters;
}

}  // namespace

// A category without an entry is enabled, and a value other than 0, such as 5, enables it too.
// Only an entry with 0 under the very same name switches one off.
TEST_F(LogSettings, FilterSectionSwitchesCategoriesByExactName) {
    files.perUser.Replace(
        "[SDKDebugFilters]\r\n"
        "ISIS_MSG=0\r\n"
        "network=0\r\n"
        "SCAN_THRD=1\r\n"
        "CUSTOM=5\r\n"
        "IO_CMD\r\n");
    const SDKDebugFilterMap filters = LoadedFilters();
    EXPECT_FALSE(filters.IsEnabled("ISIS_MSG"));
    EXPECT_TRUE(filters.IsEnabled("NETWORK")) << "names are compared with case";
    EXPECT_FALSE(filters.IsEnabled("network"));
    EXPECT_TRUE(filters.IsEnabled("SCAN_THRD"));
    EXPECT_TRUE(filters.IsEnabled("CUSTOM")) << "unknown names are harmless entries";
    EXPECT_TRUE(filters.IsEnabled("IO_CMD")) << "an entry without '=' is skipped";
    EXPECT_TRUE(filters.IsEnabled("DRVR_EVNT"));
    // The file sets no level, so the default stays.
    EXPECT_EQ(filters.Level(), LOG_LEVEL_DEFAULT);
}

TEST_F(LogSettings, FilterSectionIsReadWholeAndLevelFromScanner) {
    // Enough entries to need several reads of the section.
    std::string text = "[SDKDebugFilters]\r\n";
    for (int i = 0; i < 100; ++i) text += "UNUSED_NAME_" + std::to_string(i) + "=1\r\n";
    // PROFILE=0 stands behind the hundred other entries on purpose: a category that was not read
    // counts as enabled, so only a complete read makes it disabled.
    text += "PROFILE=0\r\n[Scanner]\r\nSDKDebugFilterLevel=3\r\n";
    files.common.Replace(text);
    const SDKDebugFilterMap filters = LoadedFilters();
    EXPECT_FALSE(filters.IsEnabled("PROFILE"));
    EXPECT_TRUE(filters.IsEnabled("UNUSED_NAME_99"));
    EXPECT_EQ(filters.Level(), 3);
}

// The whole log of a module, written to a file: every setting is read when the first line
// asks for it. This test program's own log holds the instance mutex, so the module under test
// is a second copy and decorates the file name with its own.
TEST_F(LogSettings, LinesReachTheFileAsTheSettingsSay) {
    const std::string logFile = TempFolder() + "logtest.txt";
    const std::string writtenFile = TempFolder() + "logtest_LOGTEST.txt";
    const char* modulePath = "C:\\drivers\\LOGTEST.pxn";

    // A null `earlierText` means that no file exists beforehand. Without SDKDebugAppend the
    // earlier text must be gone. Level 7 passes by default and 8 does not, while a filter level of
    // 3 also drops 7.
    const struct {
        const char* name;
        const char* settings;
        const char* earlierText;
        bool fileExpected;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"mask 8",
         "SDKDebug=8\r\n",
         "earlier\r\n",
         true,
         {"0:DRVR_EVNT Driver C:\\drivers\\LOGTEST.pxn loaded on ", " 7:ISIS_MSG  isis 7\r\n",
          " 3:ISIS_MSG  isis 3\r\n", "0:DRVR_EVNT Driver C:\\drivers\\LOGTEST.pxn unloaded on "},
         {"earlier", "UNKNOWN", "NETWORK", "isis 8"}},
        {"everything, appended",
         "SDKDebug=-2\r\nSDKDebugAppend=1\r\n",
         "earlier\r\n",
         true,
         {"earlier\r\n", " 7:UNKNOWN   unknown 7\r\n", " 7:NETWORK   network 7\r\n", "isis 7"},
         {"isis 8"}},
        {"filtered",
         "SDKDebug=-2\r\nSDKDebugFilterLevel=3\r\n[SDKDebugFilters]\r\nISIS_MSG=0\r\n",
         nullptr,
         true,
         {" 3:NETWORK   network 3\r\n", "loaded on", "unloaded on"},
         {"isis", "network 7", "unknown 7"}},
        {"mask 0", "SDKDebug=0\r\n", nullptr, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before leaves its file behind, which would spoil the "mask 0" case, where no
        // file may appear.
        DeleteFileA(writtenFile.c_str());
        DeleteFileA(logFile.c_str());  // an earlier run's, when that run was the first copy
        // The temporary stream closes at the end of the statement, before the log opens the file.
        // Binary mode keeps CR LF as written.
        if (c.earlierText != nullptr) std::ofstream(writtenFile, std::ios::binary) << c.earlierText;
        // The case's settings continue the [Scanner] section begun here, so they must name
        // [Scanner] keys before they open another section.
        files.perUser.Replace(std::string("[Scanner]\r\nSDKDebugFile=") + logFile + "\r\n" + c.settings);
        {
            // The inner block ends the log's life before the file is read, which is what brings
            // the "unloaded on" line into it.
            SDKPrintInitC log(modulePath);
            for (int level : {3, 7, 8}) {
                // This format ends in a line feed and the next two don't, yet all must come out
                // with a single CR LF.
                log.Print(FindLogCategory(LogMask::ISIS_MSG), level, "isis %d\n", level);
                log.Print(FindLogCategory(LogMask::NETWORK), level, "network %d", level);
                log.Print(FindLogCategory(LogMask::UNKNOWN), level, "unknown %d", level);
            }
        }
        ASSERT_EQ(FileExists(writtenFile), c.fileExpected);
        EXPECT_FALSE(FileExists(logFile)) << "a second copy leaves the first copy's file alone";
        const std::string text = ReadWholeFile(writtenFile);
        for (const std::string& piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
        for (const std::string& piece : c.absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    }
    DeleteFileA(writtenFile.c_str());
}
