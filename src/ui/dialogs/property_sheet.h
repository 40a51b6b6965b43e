#pragma once
// Property sheets: a text that lists page templates ("PPG_MAIN|PPG_LAYOUT", optionally followed
// by ",<caption>") becomes a sheet of the system's common controls, run modal or modeless in a
// transaction of the tags' values, with the Default, Copy and Help buttons the dialog flags ask
// for. The model's code is called through the handlers the module exports for each page:
//
//   "<page>_start"       when the page has been made              (driver, page)
//   "<page>_activate"    when the page is entered                  (driver, page)
//   "<page>_killactive"  when it is left; non-zero keeps it        (driver, page)
//   "<page>_exit"        on OK, for every page; non-zero refuses   (driver, 0)
//   "<page>_exitcancel"  on Cancel, for every page; likewise       (driver, 0)
//   "OnSDKDialogOpen", "OnSDKDialogClose", "OnSDKDialogCancel"     (driver, sheet)
//
// Holding Shift while pressing OK or Cancel closes the sheet even when a handler refused.
//
// Threads: the host's thread. The sheet state is module-wide: one sheet is built at a time. A
// modal sheet lives inside ShowPropertySheet; a modeless one until its window is destroyed,
// which releases everything it holds.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SDKDriverBaseC;
struct ModelessDialogRequest;
struct SheetRun;

struct SheetPage {
    std::string name;          // as the list gives it
    std::string templateName;  // the one the sheet makes: the model's variant when there is one
    std::optional<std::string> title;
    std::string helpTopic;  // the title's topic, or the template name
    SheetRun* run = nullptr;
    bool toolTipLevel = false;  // the page holds a tooltip level while it is the active one
};
using SheetPageList = std::vector<SheetPage>;

// One page per '|'-separated piece (an empty piece an empty name); none for a text beginning
// with "<propertysheet". The list is also the module's current page list.
std::shared_ptr<SheetPageList> ParsePageList(const std::string& text);

// A page template's caption "Title,topic": the tab's title and the page's help topic; none
// when the caption is empty or has no ','.
struct TemplateTitle {
    std::string title;
    std::string helpTopic;
};
std::optional<TemplateTitle> GetTemplateTitle(HINSTANCE module, const char* templateName);

// The sheet's caption: "%1" stands for the selected scanner, "%s" for the scanner id; the texts
// are put in as they are, and the caption is cut to 255 characters.
std::string ComposeSheetCaption(const std::string& caption, const std::string& selectedScanner,
                                const std::string& scannerId);

// Runs the sheet. Modal: 0 after OK; after Cancel PIX_ERR_CANCEL with DialogFlag::ReportCancel,
// else 0; -1, the dialog system's answer, when the sheet could not be made (the values are back
// as they were). Modeless: 0 at once, the sheet's window in the request. PIX_ERR_NOT_AVAILABLE
// when the system's sheets cannot be had (the values are back as they were).
int32_t ShowPropertySheet(SDKDriverBaseC& driver, HWND parent, const std::string& caption,
                          const std::string& pageList, int32_t flags, bool modeless,
                          ModelessDialogRequest* request);

// The dialog runners' sheets: `text` is the page list and the optional caption after a ','.
int32_t RunModalSheet(SDKDriverBaseC& driver, HWND parent, const char* text, int32_t flags);
int32_t RunModelessSheet(SDKDriverBaseC& driver, HWND parent, const char* text,
                         ModelessDialogRequest* request, int32_t flags);

INT_PTR CALLBACK PropertyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PropertySheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
