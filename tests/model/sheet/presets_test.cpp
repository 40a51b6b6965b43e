// The sheet's buttons and its presets: the sheet works on a copy of the presets folder, which
// Cancel puts back; the presets dialog opened from the Main page saves, offers and deletes
// presets by the name the selection shows.

#include <windows.h>

#include <string>
#include <vector>

#include "../../ui/control_input.h"
#include "settings_sheet.h"

namespace sheet {
namespace {

using namespace dialogs;

constexpr int DEFAULT_BUTTON = 6;
constexpr uint16_t TAG_SCANNER_ID = 1290;
constexpr uint16_t TAG_PRESET_SELECTION = 5651;
constexpr const char* PRESETS_CAPTION = "Presets";
constexpr const char* SAVE_PRESET_CAPTION = "Save Preset";
constexpr const char* PRESET_BOX_CAPTION = "ISIS Driver Presets";
constexpr const char* TEMPORARY_COPY_PREFIX = "DEZIRAVIZ";
// The presets dialog's controls and the "Save Preset" name field.
constexpr int PRESETS_SAVE_AS = 2501;
constexpr int PRESETS_DELETE = 2503;
constexpr int SAVE_PRESET_NAME = 2551;

// The folders of the temporary folder that hold a copy of the presets.
int TemporaryCopies() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    std::string pattern = temp;
    if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
    pattern += std::string(TEMPORARY_COPY_PREFIX) + "*";
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// A press of a framework button of `dialog`: posted, since it may open a dialog of its own.
void PostPress(HWND dialog, int id) { PostMessageA(InnerButton(dialog, id), BM_CLICK, 0, 0); }

bool WaitGone(HWND window) {
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - start < WAIT_MS) Sleep(POLL_MS);
    return !IsWindow(window) || !IsWindowVisible(window);
}

class PresetsTest : public SettingsSheetTest {
protected:
    void SetUp() override {
        SettingsSheetTest::SetUp();
        std::string scanner;
        ASSERT_EQ(driver.GetAscii(TAG_SCANNER_ID, scanner), 0);
        folder = presets.Path() + "\\" + scanner;
    }
    std::string PresetFile(const std::string& name) const { return folder + "\\" + name + ".IDP"; }

    // The presets dialog, opened from the Main page.
    HWND OpenPresets() {
        const HWND main = Show(Page::Main);
        PostPress(main, GetDlgCtrlID(Bound(main, "ProfileSettings")));
        return WaitForWindow({PRESETS_CAPTION});
    }
    // "Save As..." in the presets dialog: the "Save Preset" dialog and the name it offers.
    HWND OpenSavePreset(HWND presets, std::string& offered) {
        PostPress(presets, PRESETS_SAVE_AS);
        const HWND save = WaitForWindow({SAVE_PRESET_CAPTION});
        if (save) offered = TextOf(EditOf(save, SAVE_PRESET_NAME));
        return save;
    }
    // Saves the current settings under `name` from the presets dialog.
    void SaveAs(HWND presets, const std::string& name) {
        std::string offered;
        const HWND save = OpenSavePreset(presets, offered);
        ASSERT_NE(save, nullptr);
        const HWND field = EditOf(save, SAVE_PRESET_NAME);
        SelectAll(field);
        TypeInto(field, name);
        PostClick(save, IDOK);
        ASSERT_TRUE(WaitGone(save));
    }

    std::string folder;
};

TEST_F(PresetsTest, TheSheetHasItsButtonsAndWorksOnACopyOfThePresets) {
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        const int copiesBefore = TemporaryCopies();
        ASSERT_NO_FATAL_FAILURE(Open());
        const int copiesWhileOpen = TemporaryCopies();
        std::vector<std::string> buttons;
        for (const int id : {DEFAULT_BUTTON, IDOK, IDCANCEL})
            buttons.push_back(TextOf(GetDlgItem(window, id)));
        Close(button);
        EXPECT_EQ(buttons, (std::vector<std::string>{"Default", "OK", "Cancel"}));
        EXPECT_EQ(copiesWhileOpen, copiesBefore + 1);
        EXPECT_EQ(TemporaryCopies(), copiesBefore);
    }
}

TEST_F(PresetsTest, CancelTakesBackAPresetSavedInTheSheetAndOkKeepsIt) {
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(Open());
        const HWND dialog = OpenPresets();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NO_FATAL_FAILURE(SaveAs(dialog, "Office"));
        const bool savedWhileOpen = PathExists(PresetFile("Office"));
        PostClick(dialog, IDOK);
        ASSERT_TRUE(WaitGone(dialog));
        const std::string selected = Text(TAG_PRESET_SELECTION);
        const int32_t answer = Close(button);
        EXPECT_TRUE(savedWhileOpen);
        EXPECT_EQ(selected, "Office");
        EXPECT_EQ(static_cast<uint32_t>(answer), button == IDOK ? 0u : CANCEL_ANSWER);
        EXPECT_EQ(PathExists(PresetFile("Office")), button == IDOK);
    }
}

// Settings changed after a preset was loaded are shown under a new name: "Save As..." offers it,
// and "Delete..." asks for its file, so that the preset itself stays.
TEST_F(PresetsTest, ThePresetOperationsTakeTheNameTheSelectionShows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    HWND dialog = OpenPresets();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(SaveAs(dialog, "Office"));
    PostClick(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));

    const HWND main = Show(Page::Main);
    const int modes = GetDlgCtrlID(Bound(main, "ImageModeList"));
    const HWND list = FindWindowExA(GetDlgItem(main, modes), nullptr, "ListBox", nullptr);
    const LRESULT colour =
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Color"));
    SendMessageA(list, LB_SETCURSEL, colour, 0);
    SendMessageA(GetDlgItem(main, modes), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    const std::string shown =
        TextOf(FindWindowExA(Bound(main, "ProfileNameSelect"), nullptr, "ComboBox", nullptr));

    dialog = OpenPresets();
    ASSERT_NE(dialog, nullptr);
    std::string offered;
    const HWND save = OpenSavePreset(dialog, offered);
    ASSERT_NE(save, nullptr);
    PostClick(save, IDCANCEL);
    ASSERT_TRUE(WaitGone(save));
    PostPress(dialog, PRESETS_DELETE);
    const HWND question = WaitForWindow({PRESET_BOX_CAPTION});
    ASSERT_NE(question, nullptr);
    PostClick(question, IDYES);
    ASSERT_TRUE(WaitGone(question));
    const bool kept = PathExists(PresetFile("Office"));
    PostClick(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    Close(IDOK);

    EXPECT_EQ(shown, "Office[2]");
    EXPECT_EQ(offered, "Office[2]");
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace sheet
