// The Imprinter page: the custom text and counter edits that the page fills and reads itself,
// the sample of what will be printed, and the digits and separators menus.

#include <windows.h>

#include "engine/model_globals.h"
#include "engine/pages/property_pages.h"
#include "settings/sdk_driver.h"

// TODO(imprinter page): the edits, the sample and the menus.
void ImprinterPageStart(SDK_DRIVERC& /*driver*/, HWND page) {
    ModelGlobals().pages[static_cast<size_t>(ModelPage::Imprinter)] = page;
    CenterPropertySheet(page);
}

void ImprinterPageLeave(SDK_DRIVERC& /*driver*/, HWND /*page*/) {}

void ShowImprinterCounterMenu(SDK_DRIVERC& /*driver*/, HWND /*button*/) {}

void ShowImprinterDateTimeMenu(SDK_DRIVERC& /*driver*/, HWND /*button*/) {}
