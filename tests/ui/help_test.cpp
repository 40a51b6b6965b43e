// Context help in a real dialog of the test driver, switched on as a start with the help flag
// does: the help file found by language, F1 and the right click asked about the control under
// them (the developer's box shows what WinHelp would be asked), and the HTML topic shown by the
// help viewer, whose stand-in records how it was started.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_test.h"
#include "folder_aside.h"
#include "qdloc/qdloc_standin.h"
#include "testdriver/help.h"
#include "vivevod/vivevod_standin.h"

namespace {

using namespace dialogs;

constexpr const char* DRIVER_HELP_KEY = "SOFTWARE\\Duzad Azevurorirav\\TESTDRV";
constexpr const char* DEV_MODE_SECTION = "Scanner";
constexpr const char* DEV_MODE_KEY = "SDKHelp.DevMode";
constexpr const char* DEV_BOX = "SDKHelp";
constexpr int32_t HELP_ON = 0x1;
constexpr int32_t HTML_MODE = 0x20;
constexpr int32_t WINHELP_MODE = 0x40;
constexpr int32_t US_ENGLISH = 0x409;
constexpr int32_t GERMAN = 0x407;
constexpr DWORD VIEWER_WAIT_MS = 5000;

std::string TempFolder() {
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return folder;
}

std::string WindowsFolder() {
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

std::string Hex(uintptr_t value) {
    char text[16] = "";
    snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

// The help folder of the driver, named in the registry as an installation names it; a folder
// with a blank in its name, as "Program Files" has.
class HelpFolder {
public:
    HelpFolder() : m_folder(TempFolder() + "testdrv help") {
        RemoveTree(m_folder);
        CreateDirectoryA(m_folder.c_str(), nullptr);
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, DRIVER_HELP_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr);
        RegSetValueExA(key, "HelpPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_folder.c_str()),
                       static_cast<DWORD>(m_folder.size() + 1));
        RegCloseKey(key);
    }
    ~HelpFolder() {
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, DRIVER_HELP_KEY);
        RemoveTree(m_folder);
    }
    HelpFolder(const HelpFolder&) = delete;
    HelpFolder& operator=(const HelpFolder&) = delete;

    std::string Put(const char* name) const {
        const std::string path = m_folder + "\\" + name;
        std::ofstream(path, std::ios::binary) << "ITSF";
        return path;
    }

private:
    std::string m_folder;
};

class HelpDialogTest : public DialogTest {
protected:
    void TearDown() override {
        StandinEntry<StandinResetProc>("qdloc.dll", STANDIN_RESET)();
        SetEnvironmentVariableA(VIVEVOD_STANDIN_RECORD, nullptr);
        DeleteFileA(m_viewerRecord.c_str());
    }

    // Sets help up as a start does, with the localisation library answering `language`.
    int32_t SetUpHelp(int32_t flags, int32_t language) {
        StandinEntry<StandinFailNextProc>("qdloc.dll", STANDIN_FAIL_NEXT)(QdlocOrdinal::LANGUAGE_ID,
                                                                          language);
        if (driver.SetLong(test_tags::HELP_SETUP, 0, flags) != 0) return kReadFailed;
        return Long(test_tags::HELP_SETUP);
    }

    void SetDevMode(const char* value) { setscan.Write(DEV_MODE_SECTION, DEV_MODE_KEY, value); }

    // What the help viewer was started with, one line a start, once it has written a line.
    std::vector<std::string> ViewerStarts() {
        const DWORD start = GetTickCount();
        std::vector<std::string> lines;
        while (lines.empty() && GetTickCount() - start < VIEWER_WAIT_MS) {
            std::ifstream record(m_viewerRecord, std::ios::binary);
            for (std::string line; std::getline(record, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
            if (lines.empty()) Sleep(POLL_MS);
        }
        return lines;
    }

    void RecordViewer() {
        DeleteFileA(m_viewerRecord.c_str());
        SetEnvironmentVariableA(VIVEVOD_STANDIN_RECORD, m_viewerRecord.c_str());
    }

    CommonSetscan setscan;
    HelpFolder helpFolder;
    const std::string m_viewerRecord = TempFolder() + "vivevod-test.log";
};

// F1 as Windows sends it for a dialog item: the item's window and the mouse position.
void PressF1(HWND dialog, HWND item) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = GetDlgCtrlID(item);
    info.hItemHandle = item;
    RECT area{};
    GetWindowRect(item, &area);
    info.MousePos = {area.left + 1, area.top + 1};
    SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// A right click on a window: the window clicked and the mouse position on the screen.
void RightClick(HWND dialog, HWND item) {
    RECT area{};
    GetWindowRect(item, &area);
    SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(item),
                 MAKELPARAM(area.left + 1, area.top + 1));
}

struct FileCase {
    const char* name;
    int32_t flags;        // the configuration's help flags
    int32_t language;     // the localisation library's
    const char* file;     // in the help folder; null for none
    const char* devMode;  // setscan.ini's; null for none
    int32_t flagsAfter;
    int32_t enabledAfter;
};

// The HTML file is DRIVER.chm for no language or US English, else DRIVER_xxxx.chm with the
// language in hexadecimal. No WinHelp file is looked for on Windows 6 and later, where the tests
// run, so every other answer is the WinHelp mode without a file: help goes off, unless the
// developer mode keeps it on.
const FileCase kFileCases[] = {
    {"UsEnglishFindsThePlainName", HELP_ON, US_ENGLISH, "TESTDRV.chm", nullptr, HELP_ON | HTML_MODE, 1},
    {"NoLanguageFindsThePlainName", HELP_ON, 0, "TESTDRV.chm", nullptr, HELP_ON | HTML_MODE, 1},
    {"GermanFindsItsOwnFile", HELP_ON, GERMAN, "TESTDRV_0407.chm", nullptr, HELP_ON | HTML_MODE, 1},
    {"GermanDoesNotTakeThePlainName", HELP_ON, GERMAN, "TESTDRV.chm", nullptr, HELP_ON | WINHELP_MODE, 0},
    {"NoFileTurnsHelpOff", HELP_ON, US_ENGLISH, nullptr, nullptr, HELP_ON | WINHELP_MODE, 0},
    {"DeveloperModeKeepsHelpOn", HELP_ON, US_ENGLISH, nullptr, "1", HELP_ON | WINHELP_MODE, 1},
    {"ChoosingDeveloperModeKeepsHelpOn", HELP_ON, US_ENGLISH, nullptr, "2", HELP_ON | WINHELP_MODE, 1},
    {"StyleBitsAloneAreNoDeveloperMode", HELP_ON, US_ENGLISH, nullptr, "48", HELP_ON | WINHELP_MODE, 0},
    {"AFileDoesNotSwitchHelpOn", 0, US_ENGLISH, "TESTDRV.chm", nullptr, HTML_MODE, 0},
};

TEST_F(HelpDialogTest, TheHelpFileIsFoundByLanguageAndDecidesTheMode) {
    for (const FileCase& c : kFileCases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.file ? helpFolder.Put(c.file) : "";
        SetDevMode(c.devMode);
        EXPECT_EQ(SetUpHelp(c.flags, c.language), c.flagsAfter);
        EXPECT_EQ(Long(test_tags::HELP_ENABLED), c.enabledAfter);
        if (!path.empty()) DeleteFileA(path.c_str());
    }
}

struct AskCase {
    const char* name;
    int item;         // the window asked about: this dialog item ...
    bool inner;       // ... or the standard control inside it
    bool rightClick;  // WM_CONTEXTMENU, else F1
    DWORD helpId;     // set on the item's window first; 0 for none
    int answerItem;   // whose help is asked for: the control id
    const char* tag;
    int context;
};

// Deskew (ISIS id 5148 = 0x141c) gives its check box's help context. A label asks for the
// control after it; a plain control has only the help id of its window.
const AskCase kAskCases[] = {
    {"F1OnTheCheckBox", IDC_HELP_DESKEW, true, false, 0, IDC_HELP_DESKEW, "Deskew", 5148},
    {"RightClickOnTheCheckBox", IDC_HELP_DESKEW, true, true, 0, IDC_HELP_DESKEW, "Deskew", 5148},
    {"F1OnTheLabelAsksForTheControlAfterIt", IDC_HELP_LABEL, false, false, 0, IDC_HELP_DESKEW, "Deskew",
     5148},
    {"F1OnAPlainControlWithAHelpId", IDC_HELP_PLAIN, false, false, 77, IDC_HELP_PLAIN, "", 77},
    {"F1OnAPlainControlWithoutOneShowsNothing", IDC_HELP_UNTIPPED, false, false, 0, 0, nullptr, 0},
};

TEST_F(HelpDialogTest, DeveloperModeShowsWhatWinHelpWouldBeAskedForTheControl) {
    SetDevMode("1");
    ASSERT_EQ(SetUpHelp(HELP_ON, US_ENGLISH), HELP_ON | WINHELP_MODE);
    ASSERT_EQ(Long(test_tags::HELP_ENABLED), 1);
    const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
        for (const AskCase& c : kAskCases) {
            SCOPED_TRACE(c.name);
            const HWND item = GetDlgItem(dialog, c.item);
            const HWND asked = c.inner ? GetWindow(item, GW_CHILD) : item;
            SetWindowContextHelpId(item, c.helpId);
            DialogWatcher box({DEV_BOX}, Press(IDOK), MessageText);
            if (c.rightClick) {
                RightClick(dialog, asked);
            } else {
                PressF1(dialog, asked);
            }
            std::vector<std::string> expected;
            if (c.tag) {
                char context[64] = "";
                snprintf(context, sizeof context, "ContextID: 0x%x (%d)\n\n", c.context, c.context);
                expected.push_back("Simulating help file\n" + std::string(c.tag) + "\nhwnd     : " +
                                   Hex(reinterpret_cast<uintptr_t>(GetDlgItem(dialog, c.answerItem))) +
                                   "\n\nControlID: " + std::to_string(c.answerItem) + "\n\n" + context);
            }
            EXPECT_EQ(box.Seen(), expected);
        }
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
}

TEST_F(HelpDialogTest, ChoosingTheStyleAsksAndCancelShowsNoHelp) {
    SetDevMode("2");
    ASSERT_EQ(SetUpHelp(HELP_ON, US_ENGLISH), HELP_ON | WINHELP_MODE);
    std::vector<std::string> seen;
    const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
        DialogWatcher box({DEV_BOX}, Press(IDCANCEL), MessageText);
        PressF1(dialog, GetDlgItem(dialog, IDC_HELP_DESKEW));
        seen = box.Seen();
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(seen.size(), 1u);
    const std::string choice =
        "Yes = help style = WM_CONTEXTMENU\nNo = help style = WM_HELP\nCancel = don't show help";
    EXPECT_EQ(seen[0].substr(seen[0].size() - choice.size()), choice);
}

TEST_F(HelpDialogTest, HtmlHelpStartsTheViewerQuotedWithTheDialogsTopic) {
    const std::string file = helpFolder.Put("TESTDRV.chm");
    ASSERT_EQ(SetUpHelp(HELP_ON, US_ENGLISH), HELP_ON | HTML_MODE);
    RecordViewer();
    for (const bool rightClick : {false, true}) {
        SCOPED_TRACE(rightClick ? "right click" : "F1");
        DeleteFileA(m_viewerRecord.c_str());
        const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
            const HWND item = GetWindow(GetDlgItem(dialog, IDC_HELP_DESKEW), GW_CHILD);
            if (rightClick) {
                RightClick(dialog, item);
            } else {
                PressF1(dialog, item);
            }
            Click(dialog, IDOK);
        });
        EXPECT_EQ(answer, 0);
        const std::string viewer = WindowsFolder() + "\\derider\\vivevod.exe";
        EXPECT_EQ(ViewerStarts(), std::vector<std::string>{"\"" + viewer + "\" mk:@MSITStore:" + file +
                                                           "::/" TEST_HELP_DIALOG ".htm"});
    }
}

TEST_F(HelpDialogTest, HelpOffAsksNothing) {
    helpFolder.Put("TESTDRV.chm");
    ASSERT_EQ(SetUpHelp(0, US_ENGLISH), HTML_MODE);
    SetDevMode("1");
    RecordViewer();
    std::vector<std::string> seen;
    const int32_t answer = Run(TEST_HELP_DIALOG, TEST_HELP_CAPTION, 0, [&](HWND dialog) {
        DialogWatcher box({DEV_BOX}, Press(IDOK), MessageText);
        PressF1(dialog, GetDlgItem(dialog, IDC_HELP_DESKEW));
        seen = box.Seen();
        Click(dialog, IDOK);
    });
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(seen.empty());
    Sleep(POLL_MS * 10);
    std::ifstream record(m_viewerRecord);
    EXPECT_FALSE(record.good());
}

}  // namespace
