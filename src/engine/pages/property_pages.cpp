// The settings sheet's page list, its placement and the Main and Scanner pages' rules.

#include "engine/pages/property_pages.h"

#include <windows.h>

#include <string>

#include "engine/model_globals.h"
#include "settings/sdk_driver.h"

namespace {

constexpr const char* PAGE_LIST =
    "PPG_MAIN|PPG_DROPOUT|PPG_LAYOUT|PPG_SCANNER|PPG_ROTATION|PPG_ENHANCEMENT|PPG_IMPRINTER|PPG_ABOUT";

}  // namespace

std::string BuildPropertyPageList() {
    ModelGlobalsC& globals = ModelGlobals();
    if (globals.IsHost(HostProgram::DeskPage)) {
        const HWND foreground = GetForegroundWindow();
        globals.sheetHasParent = foreground && GetParent(foreground);
    }
    globals.sheet = nullptr;
    globals.pages = {};
    return PAGE_LIST;
}

// TODO(sheet placement): the placement, the Main page's rules and the Scanner page's values.
bool CenterPropertySheet(HWND page) {
    ModelGlobalsC& globals = ModelGlobals();
    if (globals.sheet) return true;
    globals.sheet = GetParent(page);
    SetWindowTextA(globals.sheet, globals.modelName.c_str());
    return false;
}

bool FitPropertySheet(HWND /*page*/, bool /*trimmed*/) { return false; }

void LayoutMainPage(bool /*movedDown*/) {}

void MainPageStart(HWND page) {
    ModelGlobals().pages[static_cast<size_t>(ModelPage::Main)] = page;
    CenterPropertySheet(page);
}

void MainPageExit(SDK_DRIVERC& /*driver*/) { ModelGlobals().mainPageClosed = true; }

void ScannerPageStart(SDK_DRIVERC& /*driver*/, HWND page) {
    ModelGlobals().pages[static_cast<size_t>(ModelPage::Scanner)] = page;
    CenterPropertySheet(page);
}
