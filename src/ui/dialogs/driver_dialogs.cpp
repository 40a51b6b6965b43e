// The dialogs the host opens with its dialog messages: the settings and more-settings dialogs
// the model names, the scan-area, about and configure dialogs, and the modeless extended and
// WIA dialogs. Each picks its template and brackets the dialog with the driver's in-dialog and
// preset-copy states; the runner does the rest.

#include <string>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/scanner_choice.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "ui/dialogs/modeless_dialog.h"

namespace {

constexpr const char* ABOUT_DIALOG = "ABOUTDIALOG";
constexpr const char* AREA_DIALOG = "AREADIALOG";
constexpr const char* CONFIGURE_DIALOG = "CONFIGUREDIALOG";
constexpr const char* WIA_DIALOG = "WIADIALOG";
// The configure dialog changes the device at once, so it keeps what it changed.
constexpr int32_t CONFIGURE_FLAGS = DialogFlag::NoTransaction | DialogFlag::ReportCancel;
constexpr size_t SCANNER_CHOICE_LIMIT = 511;

// The side selector reads both sides while a settings dialog runs, and gets its value back
// however the dialog ends.
class BothSides {
public:
    explicit BothSides(SDKTagBaseC* window) : m_window(window), m_saved(window ? window->GetLong(0) : 0) {
        if (m_window) m_window->SetLong(0, WINDOW_BOTH);
    }
    ~BothSides() {
        if (m_window) CodeOf([this] { m_window->SetLong(0, m_saved); });
    }
    BothSides(const BothSides&) = delete;
    BothSides& operator=(const BothSides&) = delete;

private:
    SDKTagBaseC* m_window;
    int32_t m_saved;
};

}  // namespace

int32_t SDKDriverBaseC::SetDialog(HWND parent, int32_t flags) {
    ScopedValue inDialog(m_dialog.inDialog, 1);
    BothSides bothSides(WindowTag());
    std::string text;
    bool isSheet = false;
    GetDialogTemplate(DIALOG_KIND_SETTINGS, text, isSheet, flags);
    const bool presetCopy = (flags & DialogFlag::PresetFolderCopy) != 0;
    int32_t result = PIX_ERR_CANCEL;
    if (presetCopy) {
        m_dialog.presetCopy = 1;
        CopyPresetsToTemp();
    }
    // Whatever ends the dialog but OK puts the presets folder back as it was.
    ScopeExit presets([&] {
        if (!presetCopy) return;
        m_dialog.presetCopy = 0;
        CodeOf([&] {
            if (result == 0) {
                RemovePresetTemp();
                ProfileSaveSelected(0);
            } else {
                CopyPresetsFromTemp();
                RemovePresetTemp();
            }
        });
    });
    result = DoDialog(parent, text.c_str(),
                      flags | DialogFlag::ReportCancel | (isSheet ? DialogFlag::PropertySheet : 0));
    if (result == 0) return 0;
    // A cancel is the host's to hear only when it asked; a dialog that failed it always hears.
    if (result == PIX_ERR_CANCEL && !(flags & DialogFlag::ReportCancel)) return 0;
    return result;
}

int32_t SDKDriverBaseC::SetMoreDialog(HWND parent) {
    ScopedValue inDialog(m_dialog.inDialog, 1);
    BothSides bothSides(WindowTag());
    std::string text;
    bool isSheet = false;
    int32_t flags = 0;
    GetDialogTemplate(DIALOG_KIND_MORE_SETTINGS, text, isSheet, flags);
    // The more-settings dialog leaves the presets folder as it is.
    ScopedValue presetCopy(m_dialog.presetCopy, (flags & DialogFlag::PresetFolderCopy) ? 1 : 0);
    return DoDialog(parent, text.c_str(), isSheet ? flags | DialogFlag::PropertySheet : 0);
}

int32_t SDKDriverBaseC::AboutDialog(HWND parent) { return DoDialog(parent, ABOUT_DIALOG, 0); }

int32_t SDKDriverBaseC::AreaDialog(HWND parent, int32_t flags) {
    ScopedValue inDialog(m_dialog.inDialog, 1);
    return DoDialog(parent, AREA_DIALOG, flags);
}

int32_t SDKDriverBaseC::ConfigureDialog(HWND parent) {
    SDKPrintMask(LogMask::ISIS_MSG, "ConfigureDialog\n");
    // The dialog's scanner list is looked for again.
    if (auto* choice = dynamic_cast<SDKScannerChoiceC*>(m_tags.config1)) choice->ForgetDeviceList();
    const int32_t result = DoDialog(parent, CONFIGURE_DIALOG, CONFIGURE_FLAGS);
    // The choice shown is applied whether or not the user changed it; but a list that found no
    // scanner (one switched off, say) shows only its placeholder, and applying that would forget
    // the configured scanner although the user chose nothing.
    if (m_tags.config1) {
        std::string chosen = m_tags.config1->GetAscii();
        if (chosen.size() > SCANNER_CHOICE_LIMIT) chosen.resize(SCANNER_CHOICE_LIMIT);
        auto* scanners = dynamic_cast<SDKScannerChoiceC*>(m_tags.config1);
        if (!scanners || !scanners->IsNoDeviceChoice(chosen)) m_tags.config1->SetAscii(chosen.c_str());
    }
    return result;
}

int32_t SDKDriverBaseC::ExtendedDialog(HWND parent, ModelessDialogRequest* request) {
    std::string text;
    bool isSheet = false;
    int32_t flags = 0;
    GetDialogTemplate(DIALOG_KIND_EXTENDED, text, isSheet, flags);
    const bool presetCopy = isSheet && (flags & DialogFlag::PresetFolderCopy);
    if (presetCopy) {
        // The sheet's apply or cancel ends the copy.
        m_dialog.presetCopy = 1;
        CopyPresetsToTemp();
    }
    flags = isSheet ? flags | DialogFlag::PropertySheet : 0;
    // No sheet came to end the copy: it goes, and the presets stay as they were.
    const auto endCopy = [&] {
        if (!presetCopy) return;
        m_dialog.presetCopy = 0;
        CodeOf([this] { RemovePresetTemp(); });
    };
    int32_t answer = 0;
    try {
        answer = DoModelessDialog(parent, text.c_str(), request, flags);
    } catch (IsisError) {
        endCopy();
        throw;
    }
    // Without a request to hand the sheet to, or when none could be made, nothing is open either.
    if (!request || !request->window || !IsWindow(request->window)) endCopy();
    return answer;
}

int32_t SDKDriverBaseC::WiaDialog(HWND parent, ModelessDialogRequest* request) {
    return DoModelessDialog(parent, WIA_DIALOG, request, 0);
}
