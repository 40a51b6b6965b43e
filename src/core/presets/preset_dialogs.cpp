// What the preset page's buttons and the "Save Preset" dialog run: the questions they ask and
// the file picker of an import. The dialog engine shows the codes they raise.

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/presets/preset_names.h"
#include "core/presets/preset_texts.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/kernel_handles.h"

namespace {

constexpr const char* PRESETS_CAPTION = "ISIS Driver Presets";
constexpr const char* DELETE_QUESTION = "Do you want to delete this preset?";
constexpr const char* DEFAULT_IS_PROTECTED = "The [Default] preset cannot be overwritten.";
constexpr const char* OVERWRITE_QUESTION = "Do you want to overwrite this preset with the current settings?";
constexpr const char* SAVE_PRESET_DIALOG = "PROFILE_NEW";
// DoDialog's flag that makes a cancelled dialog answer PIX_ERR_CANCEL.
constexpr int32_t DIALOG_FLAG_REPORT_CANCEL = 0x04;
// The code shown for a save without a name.
constexpr IsisError ERROR_SHOWN_FOR_EMPTY_NAME = -4508;

// The open-file dialog's filter: pairs of zero-ended texts, and a zero after the last.
constexpr char IMPORT_FILTER[] = "ISIS Driver Presets (*.IDP)\0*.IDP\0";
constexpr size_t IMPORT_FILE_BUFFER_SIZE = 8192;
constexpr const char* FILE_DIALOG_LIBRARY = "comdlg32.dll";
constexpr const char* OPEN_FILE_DIALOG = "GetOpenFileNameA";

int Ask(SDKDriverBaseC* driver, HWND owner, const char* text, UINT style) {
    SDKLocScopeC localisation(driver);
    const std::string question = LocalizedText(driver, text);
    const std::string caption = LocalizedText(driver, PRESETS_CAPTION);
    return MessageBoxA(owner, question.c_str(), caption.c_str(), style);
}

// The files an explorer-style open dialog chose: one full path, or a folder followed by names.
std::vector<std::string> ChosenFiles(const char* selection) {
    std::vector<std::string> names;
    for (const char* name = selection; *name != '\0'; name += std::strlen(name) + 1) names.emplace_back(name);
    if (names.size() <= 1) return names;
    std::vector<std::string> files;
    for (size_t i = 1; i < names.size(); ++i) files.push_back(names[0] + '\\' + names[i]);
    return files;
}

// The file dialog, from a library loaded for it alone: a driver that imported the library would
// have it loaded and let go with every load of the driver, and the system keeps a handle of
// each such load.
BOOL ChooseFileToOpen(OPENFILENAMEA& dialog) {
    using OpenFileDialog = BOOL(WINAPI*)(OPENFILENAMEA*);
    const OwnedLibrary library(LoadLibraryA(FILE_DIALOG_LIBRARY));
    const auto open = library ? reinterpret_cast<OpenFileDialog>(
                                    reinterpret_cast<void*>(GetProcAddress(library.get(), OPEN_FILE_DIALOG)))
                              : nullptr;
    return open && open(&dialog);
}

}  // namespace

int32_t SDKDriverBaseC::ProfileNew(HWND window) {
    if (!m_tags.profileNewName || !m_tags.profileNewDescription || !m_tags.profileNameSelect)
        Raise(PIX_ERR_NOTAG);
    // The name offered is the one the selection shows: for changed settings a new one.
    const std::string selected = ShownPresetName();
    m_tags.profileNewName->SetAscii(IsDefaultPresetName(this, selected) ? "" : selected.c_str());
    ScopedValue<int32_t> dialogFlags(m_dialog.flags, m_dialog.flags);
    if (DoDialog(window, SAVE_PRESET_DIALOG, DIALOG_FLAG_REPORT_CANCEL) == 0) {
        SelectPreset(m_tags.profileNewName->GetAscii());
    }
    return 0;
}

int32_t SDKDriverBaseC::ProfileDeleteConfirm(HWND window) {
    if (Ask(this, window, DELETE_QUESTION, MB_ICONQUESTION | MB_YESNO) != IDYES) return 0;
    const int32_t result = DeleteSelectedPreset();
    SetFocus(GetWindow(window, GW_HWNDNEXT));
    if (result != 0) Raise(result);
    return 0;
}

int32_t SDKDriverBaseC::ProfileImportDialog(HWND owner) {
    std::vector<char> selection(IMPORT_FILE_BUFFER_SIZE, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = IMPORT_FILTER;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = selection.data();
    dialog.nMaxFile = static_cast<DWORD>(selection.size());
    dialog.Flags =
        OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!ChooseFileToOpen(dialog)) return 0;

    bool allImported = true;
    for (const std::string& file : ChosenFiles(selection.data())) {
        if (ProfileImport(ValueOf(file.c_str())) != 0) allImported = false;
    }
    if (!allImported) Raise(PIX_ERR_PRESETIMPORT);
    return 0;
}

int32_t SDKDriverBaseC::ProfileNewExit(HWND window) {
    if (!m_tags.profileNewName) Raise(PIX_ERR_NOTAG);
    const std::string name = m_tags.profileNewName->GetAscii();
    if (IsDefaultPresetName(this, name)) {
        Ask(this, window, DEFAULT_IS_PROTECTED, MB_ICONINFORMATION | MB_OK);
        return PIX_ERR_CANCEL;
    }
    const std::string trimmed = SanitizePresetNameStep(name);
    if (PresetExists(trimmed.c_str()) &&
        Ask(this, window, OVERWRITE_QUESTION, MB_ICONQUESTION | MB_YESNO) != IDYES) {
        return PIX_ERR_CANCEL;
    }
    const int32_t result = ProfileSave(0);
    if (result == 0) return 0;
    ShowScannerError(this, trimmed.empty() ? ERROR_SHOWN_FOR_EMPTY_NAME : result);
    return PIX_ERR_CANCEL;
}
