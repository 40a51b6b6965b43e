// The stand-ins of the ISIS runtime that the core imports: what they record, and the
// localisation file format that the localised texts come from.

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "core/isis.h"
#include "core/text.h"
#include "platform/isis_runtime.h"
#include "qddflt/qddflt_standin.h"
#include "qdloc/qdloc_standin.h"
#include "setscan_files.h"
#include "standin_entries.h"

namespace {

int32_t PlainCode(IsisError code) { return code; }  // the upper half all ones already
// Puts the word under an upper half of 0xFF80, so ModuleDetail(7) is 0xFF800007, a negative value.
// PlainCode's results carry 0xFFFF there instead. The text expected for such a detail code is
// built from the word itself, as in "Module word 7".
int32_t ModuleDetail(uint16_t moduleWord) { return static_cast<int32_t>(0xFF800000u | moduleWord); }

// Hands the raw return value back through `result`, and the text only when that value is not
// negative. A failure and an empty text both give an empty string, so the caller has to look at
// `result` to tell them apart.
std::string ErrorText(int32_t code, int32_t size, int32_t* result) {
    // At least one byte is allocated so that data() points at real storage for size 0, while the
    // call still receives the 0. The '#' filling holds no terminator, so the text read back ends
    // only where QdErrorText ended it.
    std::vector<char> buffer(static_cast<size_t>(std::max(size, 1)), '#');
    *result = QdErrorText(0, nullptr, code, buffer.data(), size);
    return *result >= 0 ? std::string(buffer.data()) : std::string();
}

}  // namespace

TEST(QddfltStandin, DefaultHandlerRecordsMessagesAndFailsOnRequest) {
    // Calls left from before would shift the indices checked below.
    StandinEntry<StandinResetProc>("qddflt.dll", STANDIN_RESET)();
    int block = 0;
    EXPECT_EQ(QdPassMessage(&block, PIX_DRV_SETNEXT, 1, -2), 0);
    StandinEntry<StandinFailNextProc>("qddflt.dll", STANDIN_FAIL_NEXT)(QddfltOrdinal::PASS_MESSAGE,
                                                                       PIX_ERR_NOMEM);
    EXPECT_EQ(QdPassMessage(nullptr, PIX_DRV_DATA, 3, 4), PIX_ERR_NOMEM);
    EXPECT_EQ(QdPassMessage(nullptr, PIX_DRV_DATA, 5, 6), 0) << "a failure is asked for one call";

    // The failed call is recorded like the others, with the result it was given, hence three
    // entries and not two.
    const std::vector<QddfltCall> calls = RecordedCalls<QddfltCall, QddfltGetCallProc>("qddflt.dll");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ordinal, QddfltOrdinal::PASS_MESSAGE);
    // The record keeps the module as a 32-bit number, so the pointer is turned into one before it
    // is compared.
    EXPECT_EQ(calls[0].module, static_cast<uint32_t>(ValueOf(&block)));
    EXPECT_EQ(calls[0].message, PIX_DRV_SETNEXT);
    EXPECT_EQ(calls[0].lParam1, 1);
    EXPECT_EQ(calls[0].lParam2, -2);
    EXPECT_EQ(calls[1].result, PIX_ERR_NOMEM);
    EXPECT_EQ(calls[2].lParam1, 5);
}

// A combined code is looked up by its error part: CombineResult(PIX_ERR_PARAM, 7) gives the text
// of PIX_ERR_PARAM and the 7 does not show. A negative code without a text of its own gives its
// number. Size 4 leaves three characters and the terminator, so "Tag not found" becomes "Tag".
// Size 0, code 0 and a combination with a positive first part have no text.
TEST(QddfltStandin, ErrorTextsOfPlainCombinedAndDetailCodes) {
    const struct {
        int32_t code;
        int32_t size;
        const char* expected;  // null: no text
    } cases[] = {
        {PlainCode(PIX_ERR_NOTAG), 132, "Tag not found"},
        {PlainCode(PIX_ERR_NOMEM), 132, "Out of memory"},
        {CombineResult(PIX_ERR_PARAM, 7), 132, "Invalid parameter"},
        {PlainCode(-4999), 132, "ISIS error -4999"},
        {ModuleDetail(7), 256, "Module word 7"},
        {PlainCode(PIX_ERR_NOTAG), 4, "Tag"},
        {PlainCode(PIX_ERR_NOTAG), 0, nullptr},
        {0, 132, nullptr},
        {CombineResult(5, 0), 132, nullptr},
    };
    for (const auto& c : cases) {
        int32_t result = 0;
        const std::string text = ErrorText(c.code, c.size, &result);
        if (c.expected == nullptr) {
            EXPECT_LT(result, 0) << std::hex << c.code;
        } else {
            EXPECT_EQ(result, 0) << std::hex << c.code;
            EXPECT_EQ(text, c.expected);
        }
    }
}

namespace {

// A localisation file in a folder of its own, made the current folder for the test.
class LocalizationFile : public testing::Test {
protected:
    void SetUp() override {
        GetCurrentDirectoryA(sizeof m_savedFolder, m_savedFolder);
        m_folder = TempFolder() + "loctest";
        // This fails when the folder exists already, which does no harm: the next line checks that
        // the folder can be entered.
        CreateDirectoryA(m_folder.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
        // Forgetting the loaded files is a call of its own beside the reset; it lets a test begin
        // with language 0 and no translations.
        StandinEntry<StandinForgetFilesProc>("qdloc.dll", STANDIN_FORGET_FILES)();
        StandinEntry<StandinResetProc>("qdloc.dll", STANDIN_RESET)();
    }
    void TearDown() override {
        QlSelectModule(nullptr);
        StandinEntry<StandinForgetFilesProc>("qdloc.dll", STANDIN_FORGET_FILES)();
        // Windows does not remove a folder that is the current one of a process, so this has to
        // come before RemoveDirectoryA.
        SetCurrentDirectoryA(m_savedFolder);
        DeleteFileA(m_file.c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    // Binary mode keeps the line ends as given, so one text can mix CRLF and LF. Only the last
    // name is remembered for TearDown; a second file would stay behind and keep the folder from
    // being removed.
    void WriteFile(const std::string& name, const std::string& text) {
        m_file = m_folder + "\\" + name;
        std::ofstream(m_file, std::ios::binary) << text;
    }

    char m_savedFolder[MAX_PATH] = "";
    std::string m_folder;
    std::string m_file;
};

}  // namespace

// The file's name without its extension is the module its texts belong to: LocTest.loc answers for
// LOCTEST and loctest, not for OTHER. A line is split at its first '=', so "a=b=c" turns "a" into
// "b=c", and a line without '=' is no entry. "Empty=" is a translation to an empty text, which
// differs from having none.
TEST_F(LocalizationFile, TranslatesForTheSelectedModuleOnly) {
    EXPECT_EQ(QlLanguageId(), 0) << "no file loaded";
    EXPECT_LT(QlLoadLocalizationFile("LOCTEST.loc"), 0) << "no such file yet";
    WriteFile("LocTest.loc",
              "Scanner Error=Scannerfehler\r\n"
              "not a translation\r\n"
              "a=b=c\n"
              "Empty=\r\n");
    ASSERT_EQ(QlLoadLocalizationFile("LocTest.loc"), 0);
    EXPECT_NE(QlLanguageId(), 0);

    const struct {
        const char* module;
        const char* word;
        const char* expected;
    } cases[] = {
        {"LOCTEST", "Scanner Error", "Scannerfehler"},
        {"loctest", "Scanner Error", "Scannerfehler"},  // module names are compared without case
        {"LOCTEST", "scanner error", "scanner error"},  // texts are not
        {"LOCTEST", "not a translation", "not a translation"},
        {"LOCTEST", "a", "b=c"},
        {"LOCTEST", "Empty", ""},
        {"OTHER", "Scanner Error", "Scanner Error"},
        {nullptr, "Scanner Error", "Scanner Error"},
    };
    for (const auto& c : cases) {
        QlSelectModule(c.module);
        // LocalizeWord gives back the word itself when the selected module has no translation for
        // it, so those rows expect their own word.
        EXPECT_STREQ(LocalizeWord(c.word), c.expected)
            << (c.module ? c.module : "no module") << " " << c.word;
    }

    // The last row left no module selected, and the lookup depends on the selection.
    QlSelectModule("LOCTEST");
    uint32_t size = 0;
    const uint32_t token = QlLookupText("Scanner Error", &size);
    ASSERT_NE(token, 0u);
    // The size counts the terminator: 13 letters and one byte make 14.
    EXPECT_EQ(size, sizeof "Scannerfehler");
    char cut[8] = "";
    EXPECT_EQ(QlFetchText(cut, token, sizeof cut), cut);
    EXPECT_STREQ(cut, "Scanner") << "a fetch is cut to the size it is given";
}

TEST_F(LocalizationFile, LongTranslationsAreCutToTheScratchBuffer) {
    const std::string longTranslation(3000, 't');
    WriteFile("LONGTEXT.loc", "Long=" + longTranslation + "\r\n");
    ASSERT_EQ(QlLoadLocalizationFile("LONGTEXT.loc"), 0);
    QlSelectModule("LONGTEXT");
    // The std::string on one side makes this a comparison of the text and not of two addresses.
    // One byte of the scratch buffer goes to the terminator.
    EXPECT_EQ(LocalizeWord("Long"), std::string(SCRATCH_BUFFER_SIZE - 1, 't'));
}

TEST_F(LocalizationFile, LookupsAreRecordedAndFailOnRequest) {
    WriteFile("LOCTEST.loc", "Yes=Ja\r\n");
    ASSERT_EQ(QlLoadLocalizationFile("C:\\elsewhere\\LOCTEST.loc"), 0) << "found by its file name";
    QlSelectModule("LOCTEST");
    StandinEntry<StandinFailNextProc>("qdloc.dll", STANDIN_FAIL_NEXT)(QdlocOrdinal::LOOKUP_TEXT, 0);
    // Token 0 means no text, so LocalizeWord stops after the failed lookup without a fetch. Two
    // calls therefore leave three records: lookup, lookup, fetch.
    EXPECT_STREQ(LocalizeWord("Yes"), "Yes");
    EXPECT_STREQ(LocalizeWord("Yes"), "Ja");

    const std::vector<QdlocCall> calls = RecordedCalls<QdlocCall, QdlocGetCallProc>("qdloc.dll");
    ASSERT_EQ(calls.size(), 5u);  // load, select, lookup (failed), lookup, fetch
    EXPECT_EQ(calls[0].ordinal, QdlocOrdinal::LOAD_FILE);
    EXPECT_STREQ(calls[0].text, "C:\\elsewhere\\LOCTEST.loc");
    EXPECT_EQ(calls[1].ordinal, QdlocOrdinal::SELECT_MODULE);
    EXPECT_STREQ(calls[1].text, "LOCTEST");
    EXPECT_EQ(calls[2].ordinal, QdlocOrdinal::LOOKUP_TEXT);
    EXPECT_EQ(calls[2].result, 0);
    EXPECT_STREQ(calls[3].text, "Yes");
    EXPECT_NE(calls[3].result, 0);
    EXPECT_EQ(calls[4].ordinal, QdlocOrdinal::FETCH_TEXT);
    // The fetch is given the token that the lookup before it returned.
    EXPECT_EQ(calls[4].value, static_cast<uint32_t>(calls[3].result));
}

TEST_F(LocalizationFile, DialogTextsAreTranslatedWithTheirChildren) {
    WriteFile("LOCTEST.loc", "Settings=Einstellungen\r\nClose=Schliessen\r\n");
    ASSERT_EQ(QlLoadLocalizationFile("LOCTEST.loc"), 0);
    QlSelectModule("LOCTEST");
    // STATIC and BUTTON are classes of Windows itself, so none has to be registered, and without
    // WS_VISIBLE the windows stay hidden.
    HWND dialog =
        CreateWindowA("STATIC", "Settings", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND close = CreateWindowA("BUTTON", "Close", WS_CHILD, 0, 0, 50, 20, dialog, nullptr, nullptr, nullptr);
    HWND other = CreateWindowA("BUTTON", "Other", WS_CHILD, 0, 20, 50, 20, dialog, nullptr, nullptr, nullptr);

    EXPECT_EQ(QlTranslateDialog(dialog), 0);
    char text[64] = "";
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Einstellungen");
    GetWindowTextA(close, text, sizeof text);
    EXPECT_STREQ(text, "Schliessen");
    GetWindowTextA(other, text, sizeof text);
    EXPECT_STREQ(text, "Other");
    // The child windows are destroyed along with their parent, so the buttons need no call of
    // their own.
    DestroyWindow(dialog);
    EXPECT_LT(QlTranslateDialog(dialog), 0) << "no such window";
}
