// The settings sheet's template and the handlers that the dialog runner finds by the pages'
// names: each takes the driver and the page's window and answers 0, or the code its work
// raised; nothing is thrown into the dialog manager.

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/driver_base.h"
#include "core/text.h"
#include "engine/model_globals.h"
#include "engine/pages/property_pages.h"
#include "platform/callconv.h"
#include "settings/sdk_driver.h"
#include "ui/dialogs/handler_fence.h"
#include "ui/dialogs/help.h"

namespace {

// The sheet's title, after the comma that ends the page list; %1 is the scanner's name.
constexpr const char* SHEET_TITLE = ",Properties for %1";

// Runs a page's work on the model's driver.
template <class Work>
int32_t OnModelPage(SDKDriverBaseC* driver, Work&& work) noexcept {
    return GuardedHandler(dynamic_cast<SDK_DRIVERC*>(driver), [&](SDK_DRIVERC& model) {
        work(model);
        return 0;
    });
}

// A page whose start only records it and places the sheet.
int32_t StartPage(SDKDriverBaseC* driver, ModelPage page, HWND window) noexcept {
    return OnModelPage(driver, [&](SDK_DRIVERC&) {
        ModelGlobals().pages[static_cast<size_t>(page)] = window;
        CenterPropertySheet(window);
    });
}

}  // namespace

void SDK_DRIVERC::GetDialogTemplate(int32_t kind, std::string& text, bool& isSheet, int32_t& flags) {
    text = BuildPropertyPageList() + LocalizeWord(this, SHEET_TITLE);
    if (Help().IsEnabled() && (Help().Flags() & HelpFlag::HtmlHelp)) flags |= DialogFlag::HelpButton;
    if ((kind == DIALOG_KIND_SETTINGS || kind == DIALOG_KIND_EXTENDED) &&
        !(flags & DialogFlag::NoPresetFolderCopy))
        flags |= DialogFlag::PresetFolderCopy;
    isSheet = true;
}

extern "C" {

int32_t ISISAPI PPG_MAIN_start(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC&) { MainPageStart(page); });
}
int32_t ISISAPI PPG_MAIN_exit(SDKDriverBaseC* driver, HWND /*page*/) {
    return OnModelPage(driver, [](SDK_DRIVERC& model) { MainPageExit(model); });
}
int32_t ISISAPI PPG_LAYOUT_start(SDKDriverBaseC* driver, HWND page) {
    return StartPage(driver, ModelPage::Layout, page);
}
// The preview follows the tags while the Layout page is shown, and only then.
int32_t ISISAPI PPG_LAYOUT_activate(SDKDriverBaseC* driver, HWND /*page*/) {
    return OnModelPage(driver, [](SDK_DRIVERC& model) {
        int32_t active = 1;
        model.SetPreviewPageActive(active);
    });
}
int32_t ISISAPI PPG_LAYOUT_killactive(SDKDriverBaseC* driver, HWND /*page*/) {
    return OnModelPage(driver, [](SDK_DRIVERC& model) {
        int32_t active = 0;
        model.SetPreviewPageActive(active);
    });
}
int32_t ISISAPI PPG_DROPOUT_start(SDKDriverBaseC* driver, HWND page) {
    return StartPage(driver, ModelPage::Dropout, page);
}
int32_t ISISAPI PPG_ROTATION_start(SDKDriverBaseC* driver, HWND page) {
    return StartPage(driver, ModelPage::Rotation, page);
}
int32_t ISISAPI PPG_ENHANCEMENT_start(SDKDriverBaseC* driver, HWND page) {
    return StartPage(driver, ModelPage::Enhancement, page);
}
int32_t ISISAPI PPG_SCANNER_start(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC& model) { ScannerPageStart(model, page); });
}
int32_t ISISAPI PPG_ABOUT_start(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC&) { CenterPropertySheet(page); });
}
// The presets dialog, opened from the Main page: while it is open, a rule of the tags knows.
int32_t ISISAPI PPG_PROFILE_start(SDKDriverBaseC* driver, HWND /*dialog*/) {
    return OnModelPage(driver, [](SDK_DRIVERC&) { ModelGlobals().presetsDialogOpen = true; });
}
int32_t ISISAPI PPG_PROFILE_exit(SDKDriverBaseC* driver, HWND /*dialog*/) {
    return OnModelPage(driver, [](SDK_DRIVERC&) { ModelGlobals().presetsDialogOpen = false; });
}
// Activating any page but Layout gives the sheet back its normal width; one body, seven names.
int32_t ISISAPI PPG_PAGE_activate(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC&) { FitPropertySheet(page, false); });
}

int32_t ISISAPI PPG_IMPRINTER_start(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC& model) { ImprinterPageStart(model, page); });
}
int32_t ISISAPI PPG_IMPRINTER_killactive(SDKDriverBaseC* driver, HWND page) {
    return OnModelPage(driver, [&](SDK_DRIVERC& model) { ImprinterPageLeave(model, page); });
}
int32_t ISISAPI ImprinterCounterMenu(SDKDriverBaseC* driver, HWND button) {
    return OnModelPage(driver, [&](SDK_DRIVERC& model) { ShowImprinterCounterMenu(model, button); });
}
int32_t ISISAPI ImprinterDateTimeMenu(SDKDriverBaseC* driver, HWND button) {
    return OnModelPage(driver, [&](SDK_DRIVERC& model) { ShowImprinterDateTimeMenu(model, button); });
}

}  // extern "C"
