#pragma once
// The model's settings sheet: its page list and title, the placement of the sheet and of the
// Main page's preset row, and what the pages do when they start and when they are left. The
// exported handlers that the dialog runner calls by the pages' names forward here
// (engine/pages/page_handlers.cpp).
//
// Threads: the host's thread, inside the dialog.

#include <windows.h>

#include <string>

class SDK_DRIVERC;

// The pages of the settings sheet, in their order, joined by "|". Forgets the sheet and the page
// windows of the sheet before; under deskpage.exe, notes whether the foreground window has a
// parent, for the Window rule.
std::string BuildPropertyPageList();

// Run by every page's start: the first page that starts records the sheet, names it after the
// scanner and centres it on its owner, keeping it on the screen. False when the sheet has no
// owner (it is then left where it is).
bool CenterPropertySheet(HWND page);

// Fits the sheet's width: `trimmed` ends it just right of the Layout page's preview, otherwise it
// gets back the width it opened with; either way it is centred on its owner and OK and Cancel go
// back to their places. False, moving nothing, while the Layout page or its preview is missing.
bool FitPropertySheet(HWND page, bool trimmed);

// While the Main page is open, moves its preset row (the profile label, combo box and button)
// below the merge settings (`movedDown`) or back to where the page placed it; nothing while the
// page is not open.
void LayoutMainPage(bool movedDown);

// Main page: records the page, places the sheet and remembers the places of the preset row
// and, once in the module's life, of OK, Cancel and the sheet.
void MainPageStart(HWND page);
// Main page left by OK: the scan type, the device's power times and the window counts follow
// what the page shows.
void MainPageExit(SDK_DRIVERC& driver);
// Scanner page: shows the device's power times and tray position, records the page and places
// the sheet.
void ScannerPageStart(SDK_DRIVERC& driver, HWND page);

// Imprinter page (engine/pages/imprinter_page.cpp).
void ImprinterPageStart(SDK_DRIVERC& driver, HWND page);
void ImprinterPageLeave(SDK_DRIVERC& driver, HWND page);
void ShowImprinterCounterMenu(SDK_DRIVERC& driver, HWND button);
void ShowImprinterDateTimeMenu(SDK_DRIVERC& driver, HWND button);
