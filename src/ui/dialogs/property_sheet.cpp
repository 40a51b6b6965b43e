// Property sheets: the page list, the sheet's run, its pages' procedure and its own.

#include "ui/dialogs/property_sheet.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <utility>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/tags/toolkit/profile_name_select.h"
#include "core/text.h"
#include "platform/activation_context.h"
#include "ui/controls/common_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/help.h"
#include "ui/dialogs/localize.h"
#include "ui/dialogs/modeless_dialog.h"
#include "ui/dialogs/sheet_layout.h"
#include "ui/dialogs/tooltips.h"
#include "ui/controls/custom_control.h"

// The page record in its fourth version: the third and the header bitmap. The common controls
// step from record to record by each one's size.
struct SheetPageRecord {
    // Has to stay the first member: the sheet header is given the address of the first record's
    // page, and the common controls walk the array from there.
    PROPSHEETPAGEA page;
    HBITMAP headerBitmap;
};
// With four-byte pointers and handles the page takes 52 bytes and the bitmap the last 4, which
// makes 56. Other SDK settings or a wider pointer stop the build here, before a wrong dwSize can
// reach the common controls.
static_assert(sizeof(SheetPageRecord) == 56 && offsetof(SheetPageRecord, headerBitmap) == 52);
static_assert(sizeof(PROPSHEETHEADERA) == 52, "the second version of the sheet header");

namespace {

constexpr const char* PAGE_MAP_KEY = "main";
// A page list that begins with this text is not split at its bars; ParsePageList then returns an
// empty list.
constexpr const char* XML_SHEET_PREFIX = "<propertysheet";
// The callers' text is cut to one character less than this, 1023, before it is split into pages
// and caption.
constexpr size_t TEXT_BUFFER_SIZE = 1024;
constexpr size_t CAPTION_LIMIT = 255;
// Applies to the id put in for %s; the id used for a simulated scanner under %1 is cut only by the
// caption's own limit.
constexpr size_t SCANNER_ID_LIMIT = 63;
constexpr size_t TAB_TEXT_SIZE = 512;
constexpr const char* DEFAULT_CAPTION = "Properties for %s";
constexpr const char* NO_DEVICES = "no devices found";
constexpr const char* SIMULATED = " <Simulated>";
// The tag whose value text CaptionFor offers for %1 in the caption.
constexpr const char* SCANNER_CHOICE_TAG = "Config_1";
constexpr const char* DEFAULT_TEXT = "Default";
constexpr const char* COPY_TEXT = "Copy";
constexpr DWORD DEFAULT_HELP_CONTEXT = 0x100104;
constexpr DWORD COPY_HELP_CONTEXT = 0x100105;
// This handler speaks for the sheet as a whole and gets Open, Close and Cancel. The lower-case
// events go to the handler named after a page's template.
constexpr const char* OPEN_HANDLER = "OnSDKDialog";
constexpr const char* EVENT_OPEN = "Open";
constexpr const char* EVENT_CLOSE = "Close";
constexpr const char* EVENT_CANCEL = "Cancel";
constexpr const char* EVENT_START = "start";
constexpr const char* EVENT_ACTIVATE = "activate";
constexpr const char* EVENT_KILL_ACTIVE = "killactive";
constexpr const char* EVENT_EXIT = "exit";
constexpr const char* EVENT_EXIT_CANCEL = "exitcancel";
// What the host's pipe is told about the sheet: it opens, closes with OK, closes with Cancel.
constexpr int32_t PIPE_SHEET = 0x111;
constexpr int32_t PIPE_SHEET_OPEN = 0x110;
constexpr int32_t PIPE_SHEET_OK = 1;
constexpr int32_t PIPE_SHEET_CANCEL = 2;
// The sheet asks its pages this as it is destroyed (PSM_QUERYSIBLINGS).
constexpr UINT SIBLING_QUERY = PSM_QUERYSIBLINGS;
constexpr WPARAM SIBLING_QUERY_DESTROYING = 2;
// Set in the sheet state once Open has been sent, so that the pages created later do not send it
// again. It is cleared when Close or Cancel is accepted.
constexpr DWORD OPEN_HANDLER_CALLED = 0x1;
// PropertySheet's answer when it could not make the sheet; the runner's for a dialog it could not make.
constexpr INT_PTR SHEET_NOT_CREATED = -1;
// GetAsyncKeyState: the key is held.
constexpr SHORT KEY_HELD = static_cast<SHORT>(0x8000);

// A sheet with everything it holds: its parameters, its pages, the common-controls library and
// its place among the driver's open dialogs.
}  // namespace

// Pages point back to their run, and so does the sheet window's user data, so the object must keep
// its address until the window is gone. A modal run belongs to ShowPropertySheet until it returns;
// a modeless one moves into the module's state, which transfers the pointer and not the object.
struct SheetRun {
    explicit SheetRun(SDKDriverBaseC& driver) : driver(driver) {}
    ~SheetRun() {
        // An early return before EnterDialog must not lower the driver's dialog nesting, so
        // leaving depends on the flag.
        if (entered) CodeOf([this] { driver.LeaveDialog(); });
    }
    SheetRun(const SheetRun&) = delete;
    SheetRun& operator=(const SheetRun&) = delete;

    SDKDriverBaseC& driver;
    // Really an SDKModelessDlgParamsC when modeless is true; the casts in this code rely on that
    // pairing.
    std::unique_ptr<SDKDlgParamsC> params;
    std::shared_ptr<SheetPageList> pages;
    // The records hold raw pointers into the strings of pages, so both must live as long as the
    // sheet can still create a page.
    std::vector<SheetPageRecord> records;
    std::string caption;
    // Declared after the pages and records and therefore released before them, but after the
    // destructor's body has left the dialog.
    std::unique_ptr<CommonControlsLibrary> library;
    bool modeless = false;
    bool entered = false;
    bool transactionOpen = false;  // a modal sheet's
    // Null until the common controls report the window. Still null after a modal call, it means
    // that no sheet was made.
    HWND sheet = nullptr;
    // Stays null when the dialog flags leave the button out. A modal sheet that closes sets both
    // handles back to null, so PageChange does not touch a button that is going away.
    HWND defaultButton = nullptr;
    HWND copyButton = nullptr;
};

namespace {

// The module's sheet state: one sheet is built at a time.
struct SheetState {
    // ParsePageList stores under one key, so a new list replaces the earlier one; a run keeps its
    // own list alive through its shared pointer.
    std::map<std::string, std::shared_ptr<SheetPageList>> pageMap;
    // Set just around the PropertySheet call. SheetCallback gets no pointer of ours from the
    // system and finds its run here.
    SheetRun* building = nullptr;
    // Raised as a page is initialised and lowered as a page hears of the sheet's destruction; it
    // serves the log line.
    int pageInitialisations = 0;
    DWORD flags = 0;
    int lastPage = 0;  // the tab shown when a sheet last closed with OK; every sheet shares it
    WNDPROC previousProc = nullptr;
    bool helpEnabled = false;
    int32_t helpFlags = 0;
    // Cleared at the start of a run, taken before the extra buttons are made, and taken again
    // after the panels are arranged.
    SheetMetrics metrics;
    HWND destroyPending = nullptr;       // a modeless sheet to destroy once its procedure returns
    std::unique_ptr<SheetRun> modeless;  // the open modeless sheet
};
SheetState g_sheet;

// Null before SheetCallback has attached the run and again after WM_NCDESTROY, so callers must
// expect messages without a run.
SheetRun* RunOfSheet(HWND sheet) {
    return reinterpret_cast<SheetRun*>(GetWindowLongPtrA(sheet, GWLP_USERDATA));
}
SheetPage* PageOf(HWND page) { return reinterpret_cast<SheetPage*>(GetWindowLongPtrA(page, DWLP_USER)); }

bool IsShiftHeld() { return (GetAsyncKeyState(VK_SHIFT) & KEY_HELD) != 0; }

void TellPipe(SDKDriverBaseC& driver, int32_t parameter) {
    ChainEntry* pipe = driver.GetPixmPipe();
    // A pipe without an entry or a handle is passed over silently; the sheet works without it.
    if (pipe->entry && pipe->handle) pipe->entry(pipe->handle, PIX_DRV_PIPE_DEFAULTS, PIPE_SHEET, parameter);
}

int CurrentTab(HWND sheet) {
    const HWND tab = PropSheet_GetTabControl(sheet);
    // The answer is -1 both without a tab control and without a selected tab; callers test for it
    // or clamp it.
    return tab ? TabCtrl_GetCurSel(tab) : -1;
}

SheetPage* CurrentPage(SheetRun& run) {
    const int index = CurrentTab(run.sheet);
    // Tabs stand in the order of the page list, so the tab's index is the page's. With three
    // pages, 0 to 2 give a page, while -1 or 3 gives null.
    return index >= 0 && static_cast<size_t>(index) < run.pages->size() ? &(*run.pages)[index] : nullptr;
}

const char* CurrentTopic(SheetRun& run) {
    const SheetPage* page = CurrentPage(run);
    // The pointer leads into the page's own string and is good for as long as the page list lives.
    return page ? page->helpTopic.c_str() : "";
}

// The modeless sheet's transaction, side push and preset copy, released when it goes however it
// goes; after an Apply nothing is left to put back.
void ReleaseModeless(SheetRun& run) {
    // The cast holds because only modeless runs are put where the caller finds this one.
    auto* params = static_cast<SDKModelessDlgParamsC*>(run.params.get());
    SDKDriverBaseC& driver = run.driver;
    // Here the temporary presets are dropped without being copied back; putting them back is
    // QueryCancel's part.
    if (driver.IsPresetCopyMode()) {
        driver.RemovePresetTemp();
        driver.LeavePresetCopyMode();
    }
    // The counters say what is still open. Apply and QueryCancel count pushedSides down to zero,
    // so after them this loop does nothing. A sheet destroyed without either keeps its present
    // values, because they are dropped and flushed here, not popped and restored.
    for (; params->pushedSides > 0; --params->pushedSides) {
        if (SDKTagBaseC* window = driver.WindowTag()) window->DropValues();
    }
    for (; params->savedValues > 0; --params->savedValues) driver.TagFlushValue(0);
    // The request may have been cleared or given another sheet's window in the meantime, so it is
    // reset only while it still names this one.
    if (params->request && params->request->window == run.sheet) params->request->window = nullptr;
    g_sheet.pageMap.clear();
}

// Page events ------------------------------------------------------------------------------------

HWND MakeButton(HWND sheet, const char* text, int id, DWORD helpContext, int left, const RECT& ok) {
    // The button takes its size and top from OK, in the sheet's client coordinates; the caller
    // chooses just the left edge.
    const HWND button = CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP,
                                        left, ok.top, ok.right - ok.left, ok.bottom - ok.top, sheet,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                        static_cast<HINSTANCE>(GetModuleInstance()), nullptr);
    if (!button) return nullptr;
    // A new button starts with the system font and would look foreign beside OK, so it is given
    // the sheet's.
    SendMessageA(button, WM_SETFONT, static_cast<WPARAM>(SendMessageA(sheet, WM_GETFONT, 0, 0)), FALSE);
    SetWindowContextHelpId(button, helpContext);
    return button;
}

// Runs again for each page that is initialised. The GetDlgItem tests keep the buttons single,
// while the tab order at the end is set anew behind the page just made.
void AddExtraButtons(SheetRun& run, HWND sheet, HWND page) {
    const int32_t flags = run.driver.DialogFlags();
    RECT ok{};
    GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's.
    // Mapping two points converts both corners of the rectangle.
    MapWindowPoints(HWND_DESKTOP, sheet, reinterpret_cast<POINT*>(&ok), 2);
    int left = ok.left;
    if (!(flags & DialogFlag::NoDefaultButton) && !GetDlgItem(sheet, DEFAULT_BUTTON_ID)) {
        run.defaultButton =
            MakeButton(sheet, DEFAULT_TEXT, DEFAULT_BUTTON_ID, DEFAULT_HELP_CONTEXT, left, ok);
        // The next button starts one width and one gap further on: with OK at 100 and 75 wide and
        // a gap of 6, Default stands at 100 and Copy at 181. Without a Default button, Copy takes
        // 100 itself.
        left += ok.right - ok.left + g_sheet.metrics.buttonGap;
    }
    if ((flags & DialogFlag::CopyButton) && !GetDlgItem(sheet, COPY_BUTTON_ID))
        run.copyButton = MakeButton(sheet, COPY_TEXT, COPY_BUTTON_ID, COPY_HELP_CONTEXT, left, ok);
    // Nothing moves or changes size; just the window order changes, and that is the order the Tab
    // key follows: the page, then Default, then Copy.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (run.defaultButton) SetWindowPos(run.defaultButton, page, 0, 0, 0, 0, keep);
    if (run.copyButton)
        SetWindowPos(run.copyButton, run.defaultButton ? run.defaultButton : page, 0, 0, 0, 0, keep);
}

// The controls fill their own windows with the dialog colour, so a page is shown in that colour
// too, not in the theme's tab texture that the sheet gives it when it makes the page: the
// controls would stand on it as grey bands.
void PaintInDialogColour(HWND page) {
    using EnableThemeDialogTextureProc = HRESULT(WINAPI*)(HWND, DWORD);
    constexpr DWORD TEXTURE_DISABLE = 0x1;
    // Loaded by the common controls only where themes are on; without it nothing is textured.
    const HMODULE theme = GetModuleHandleA("uxtheme.dll");
    // No theme library in the process means there is no texture to turn off. The handle is
    // borrowed without a reference, so there is nothing to free.
    if (!theme) return;
    const FARPROC entry = GetProcAddress(theme, "EnableThemeDialogTexture");
    if (entry)
        reinterpret_cast<EnableThemeDialogTextureProc>(reinterpret_cast<void*>(entry))(page, TEXTURE_DISABLE);
}

// The system creates a page when it is first needed, so this runs once per page shown, not once
// per sheet. The open event, the layout's attachment and the first measuring are guarded so that
// just the first page does them.
void InitialisePage(HWND page, SheetPage& info) {
    SheetRun& run = *info.run;
    SDKDriverBaseC& driver = run.driver;
    SDKPrint("PropertySheet_PageProc(WM_INITDIALOG #%d)", ++g_sheet.pageInitialisations);
    SDKLocScopeC localisation(&driver);
    const HWND sheet = GetParent(page);
    run.sheet = sheet;
    // The sheet, not the page, becomes the driver's current dialog; ShowPropertySheet puts the
    // outer window back after a modal run.
    driver.SetCurrentDialogWindow(sheet);
    if (!(g_sheet.flags & OPEN_HANDLER_CALLED)) {
        // Marked before the handler runs, so that a page initialised from within the handler does
        // not send Open a second time.
        g_sheet.flags |= OPEN_HANDLER_CALLED;
        CallDialogHandler(OPEN_HANDLER, EVENT_OPEN, driver, sheet, false);
    }
    LocalizeDialog(page);
    if (const HWND tab = PropSheet_GetTabControl(sheet))
        SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE));
    CSheetLayout& layout = SheetLayout();
    if (!layout.IsAttached()) layout.AttachSheet(sheet);
    // Must come before AddExtraButtons, which spaces the buttons by the measured gap.
    if (!g_sheet.metrics.taken) TakeSheetMetrics(sheet, g_sheet.metrics);
    AddExtraButtons(run, sheet, page);
    // The panel list is consumed here and emptied after the page is fitted, so the next page does
    // not create the same panels again.
    layout.CreatePanels(driver, PanelList());
    LocalizeSheetTexts(sheet);
    if (layout.PanelCount() > 0) LocalizeFontsOfPanels(sheet, page);
    layout.FitPage(page, &driver);
    PanelList().Clear();
    layout.SizeExtraButtons();
    layout.SetButtonIds(driver.GetDialogButtonIds());
    layout.ArrangePanels();
    // The arranging has just moved things, so the measurements taken above no longer hold.
    TakeSheetMetrics(sheet, g_sheet.metrics);
    // The page's own handler comes last and finds texts, fonts, panels and buttons already in
    // place.
    CallDialogHandler(info.templateName.c_str(), EVENT_START, driver, page);
}

BOOL Answer(HWND page, LONG_PTR result) {
    // A dialog procedure's return value says merely that the message was handled; the sheet reads
    // the actual answer to a notification from DWLP_MSGRESULT.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// Serves both ends of a tab change. Activation lets the page in without a veto; deactivation can
// be refused by the page's handler.
BOOL PageChange(HWND page, SheetRun& run, bool activate) {
    SDKDriverBaseC& driver = run.driver;
    if (!PropSheet_GetTabControl(run.sheet)) return FALSE;
    SheetPage* current = CurrentPage(run);
    // The selected tab names the page. If the selection has no entry in the list, the page that
    // received the notification is used.
    const std::string templateName = current ? current->templateName : PageOf(page)->templateName;
    // Allowed afresh before the hooks and handlers run, so a ban from the last page does not carry
    // over; activation reads the result back to enable or grey the button.
    driver.AllowDefaultButton();
    if (activate) {
        driver.OnPropertyPageActivate(page, templateName.c_str());
        CallDialogHandler(templateName.c_str(), EVENT_ACTIVATE, driver, page);
        if (run.defaultButton) EnableWindow(run.defaultButton, driver.IsDefaultButtonAllowed());
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
        // Kept with the page, because the level is closed later, when the page is left or
        // destroyed.
        if (SheetPage* shown = PageOf(page)) shown->toolTipLevel = OpenToolTipLevel(page, driver);
        driver.UpdateControls(true);
        return TRUE;
    }
    // The level is closed before the page's handler is asked, so a page that then refuses to be
    // left stays without it.
    if (SheetPage* left = PageOf(page)) CloseToolTipLevel(left->toolTipLevel);
    // The focused control commits its value as it loses the focus.
    if (const HWND focus = GetFocus()) {
        // The focus goes to the tab control and straight back. The control commits through the
        // loss, before the handler below judges the values, and the user is still in the same
        // control if the page refuses.
        SetFocus(PropSheet_GetTabControl(run.sheet));
        SetFocus(focus);
    }
    driver.OnPropertyPageKillActive(page, templateName.c_str());
    // TRUE as the stored answer keeps the page active; FALSE lets the sheet change to the other
    // page.
    return Answer(
        page, CallDialogHandler(templateName.c_str(), EVENT_KILL_ACTIVE, driver, page) != 0 ? TRUE : FALSE);
}

// SheetOk has already asked the handlers and left their verdict in keepOpen; the sheet's own OK
// handling then sends PSN_APPLY, which arrives here. A second call finds the modeless counters at
// zero and the preset copy left, so those steps are not repeated.
BOOL Apply(HWND page, SheetRun& run) {
    SDKDlgParamsC& params = *run.params;
    if (params.keepOpen & SHEET_REFUSED) return Answer(page, PSNRET_INVALID_NOCHANGEPAGE);
    if (!run.modeless) {
        run.defaultButton = run.copyButton = nullptr;
        // The values stay as edited; a modal sheet's transaction is closed by ShowPropertySheet
        // after the sheet has ended.
        return Answer(page, PSNRET_NOERROR);
    }
    auto& modeless = static_cast<SDKModelessDlgParamsC&>(params);
    SDKDriverBaseC& driver = run.driver;
    if (driver.IsPresetCopyMode()) {
        driver.RemovePresetTemp();
        // The selected profile is saved while preset copy mode is still on, and after the
        // temporary copy has gone.
        driver.ProfileSaveSelected(0);
        driver.LeavePresetCopyMode();
    }
    for (; modeless.pushedSides > 0; --modeless.pushedSides) {
        if (SDKTagBaseC* window = driver.WindowTag()) window->DropValues();
    }
    for (; modeless.savedValues > 0; --modeless.savedValues) driver.TagFlushValue(0);
    if (ModelessDialogRequest* request = modeless.request) {
        // A sheet that closes on OK is destroyed by SheetOk soon after this, so the host's request
        // gives up the window before its ok callback runs.
        if (request->closeOnOk) request->window = nullptr;
        // A negative answer from the host's callback ends the dialog even where closeOnOk is not
        // set.
        if (request->ok && request->ok(request) < 0)
            SDKDriverBaseC::EndModelessDialog(&driver, &modeless, true);
    }
    driver.UpdateControls(true);
    // Even a successful Apply answers this for a modeless sheet: the window stays open on its
    // page, and closing it is left to SheetOk or the host.
    return Answer(page, PSNRET_INVALID_NOCHANGEPAGE);
}

// The counterpart of Apply: what Apply flushes or drops is restored or popped here. The stored
// answer is reversed as well, since TRUE refuses the cancel.
BOOL QueryCancel(HWND page, SheetRun& run) {
    SDKDlgParamsC& params = *run.params;
    if (params.keepOpen & SHEET_REFUSED) return Answer(page, TRUE);
    if (!run.modeless) {
        run.defaultButton = run.copyButton = nullptr;
        return Answer(page, FALSE);
    }
    auto& modeless = static_cast<SDKModelessDlgParamsC&>(params);
    SDKDriverBaseC& driver = run.driver;
    if (driver.IsPresetCopyMode()) {
        // The presets must be copied back before the temporary copy is removed, or nothing would
        // be left to restore them from.
        driver.CopyPresetsFromTemp();
        driver.RemovePresetTemp();
        driver.LeavePresetCopyMode();
    }
    for (; modeless.pushedSides > 0; --modeless.pushedSides) {
        if (SDKTagBaseC* window = driver.WindowTag()) window->PopValues();
    }
    // By now the side values are popped, so the restored values are not covered by a pushed set.
    driver.RestoreModelessValues(modeless.savedValues);
    if (ModelessDialogRequest* request = modeless.request) {
        // The host's callback still finds the window in its request; the field is cleared after it
        // returns.
        if (request->cancel && request->cancel(request) < 0)
            SDKDriverBaseC::EndModelessDialog(&driver, &modeless, true);
        request->window = nullptr;
    }
    // The sheet is in the middle of its own notification: it goes once its procedure returns.
    g_sheet.destroyPending = run.sheet;
    driver.UpdateControls(true);
    return Answer(page, FALSE);
}

BOOL Notify(HWND page, SheetRun& run, NMHDR& header) {
    if (!run.params->sheetWindow) run.params->sheetWindow = header.hwndFrom;
    // Requests for tool tip text also arrive as WM_NOTIFY, so the driver sees each notification
    // before the switch, which ignores codes that are not the sheet's.
    if (ToolTips().IsEnabled()) run.driver.GetToolTipText(&header);
    switch (header.code) {
        case PSN_SETACTIVE:
            PaintInDialogColour(page);
            return PageChange(page, run, true);
        case PSN_KILLACTIVE:
            return PageChange(page, run, false);
        case PSN_APPLY:
            return Apply(page, run);
        case PSN_QUERYCANCEL:
            return QueryCancel(page, run);
        default:
            return FALSE;
    }
}

// Most cases answer FALSE even after doing their work, so that the dialog manager goes on with its
// default handling.
INT_PTR RoutePage(HWND page, SheetPage& info, UINT message, WPARAM wParam, LPARAM lParam) {
    SheetRun& run = *info.run;
    switch (message) {
        case WM_INITDIALOG:
            InitialisePage(page, info);
            // FALSE tells the dialog manager not to set the focus itself.
            return FALSE;
        case WM_NOTIFY:
            return Notify(page, run, *reinterpret_cast<NMHDR*>(lParam));
        case WM_DESTROY:
            // A sheet cancelled on this page never told it to leave.
            CloseToolTipLevel(info.toolTipLevel);
            return FALSE;
        case WM_COMMAND:
            // The notification is sent back to the control it came from, with both parameters
            // zero. Without a control handle it came from a menu or an accelerator, and there is
            // nobody to send it to.
            if (lParam) SendMessageA(reinterpret_cast<HWND>(lParam), WM_COMMAND, 0, 0);
            return FALSE;
        case WM_SIZE:
            SheetLayout().FitPage(page, &run.driver);
            return FALSE;
        case WM_SHOWWINDOW:
            SheetLayout().MarkPanelsShown();
            return FALSE;
        case WM_HELP:
        case WM_CONTEXTMENU:
            // With help off the message is left unhandled and takes its default course.
            if (!g_sheet.helpEnabled) return FALSE;
            ShowDialogHelp(run.driver, page, message, wParam, lParam, CurrentTopic(run));
            return TRUE;
        case SIBLING_QUERY:
            if (--g_sheet.pageInitialisations < 0) g_sheet.pageInitialisations = 0;
            // The sheet passes the query from page to page until one answers other than zero, so
            // FALSE lets the next page count itself out too.
            return FALSE;
        default:
            return FALSE;
    }
}

// Sheet events ----------------------------------------------------------------------------------

// The pages' handlers of a closing sheet: the first page to refuse keeps it open.
void AskPages(SheetRun& run, const char* event) {
    SDKDlgParamsC& params = *run.params;
    // A refusal does not end the loop. If pages 0 and 2 refuse, keepOpen ends as 2 with the
    // refusal bit, because the later index replaces the earlier one.
    for (size_t i = 0; i < run.pages->size(); ++i) {
        // The handlers get no window, since a page whose tab was not opened has none.
        if (CallDialogHandler((*run.pages)[i].templateName.c_str(), event, run.driver, nullptr) != 0)
            params.keepOpen = static_cast<uint32_t>(i) | SHEET_REFUSED;
    }
}

// Held in an optional by the closing code, so that the earlier cursor can come back before the
// sheet's own procedure runs rather than at the end of the scope.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

void DropRefusalOnShift(SDKDlgParamsC& params) {
    // Holding Shift while closing overrides a refusal by a page or by the sheet's handler.
    if ((params.keepOpen & SHEET_REFUSED) && IsShiftHeld()) params.keepOpen = 0;
}

LRESULT Previous(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(g_sheet.previousProc, sheet, message, wParam, lParam);
}

// The handlers are asked before the sheet's own procedure sees the click, because that procedure
// sends PSN_APPLY and Apply answers from keepOpen. Passing the click on first would close a sheet
// that a page wants open.
LRESULT SheetOk(HWND sheet, SheetRun& run, WPARAM wParam, LPARAM lParam) {
    SDKDlgParamsC& params = *run.params;
    std::optional<WaitCursor> wait(std::in_place);
    // A refusal left from an earlier attempt would otherwise block this one too.
    params.keepOpen = 0;
    AskPages(run, EVENT_EXIT);
    g_sheet.lastPage = CurrentTab(sheet);
    if (CallDialogHandler(OPEN_HANDLER, EVENT_CLOSE, run.driver, sheet, false) != 0) {
        // The sheet's own refusal is filed one past the last page: with three pages it is 3, while
        // the pages use 0 to 2.
        params.keepOpen = static_cast<uint32_t>(run.pages->size()) | SHEET_REFUSED;
    } else {
        g_sheet.flags &= ~OPEN_HANDLER_CALLED;
        TellPipe(run.driver, PIPE_SHEET_OK);
    }
    ModelessDialogRequest* request =
        run.modeless ? static_cast<SDKModelessDlgParamsC&>(params).request : nullptr;
    if (request && request->closeOnOk && !(params.keepOpen & SHEET_REFUSED)) {
        // The system's handling comes first, so that Apply commits the values and calls the host
        // before the window is destroyed.
        const LRESULT result = Previous(sheet, WM_COMMAND, wParam, lParam);
        wait.reset();
        // Destroying the window reaches WM_NCDESTROY, which frees the modeless run. Neither run
        // nor params may be touched after this; the result is therefore kept in a local.
        DestroyWindow(sheet);
        return result;
    }
    DropRefusalOnShift(params);
    wait.reset();
    return Previous(sheet, WM_COMMAND, wParam, lParam);
}

// Takes both the Cancel button and the close command of the system menu, and passes the original
// message on, so the system continues the way it began.
LRESULT SheetCancel(HWND sheet, SheetRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
    SDKDlgParamsC& params = *run.params;
    std::optional<WaitCursor> wait(std::in_place);
    params.keepOpen = 0;
    AskPages(run, EVENT_EXIT_CANCEL);
    // The sheet's Cancel event and the word to the pipe belong to the button's command; the close
    // command asks just the pages here.
    if (message == WM_COMMAND) {
        if (CallDialogHandler(OPEN_HANDLER, EVENT_CANCEL, run.driver, sheet, false) != 0) {
            // This refusal is filed under the tab now shown, unlike SheetOk's, which uses the page
            // count.
            params.keepOpen = static_cast<uint32_t>(CurrentTab(sheet)) | SHEET_REFUSED;
        } else {
            g_sheet.flags &= ~OPEN_HANDLER_CALLED;
            TellPipe(run.driver, PIPE_SHEET_CANCEL);
        }
    }
    DropRefusalOnShift(params);
    wait.reset();
    return Previous(sheet, message, wParam, lParam);
}

LRESULT RouteSheet(HWND sheet, SheetRun& run, UINT message, WPARAM wParam, LPARAM lParam) {
    SDKDriverBaseC& driver = run.driver;
    switch (message) {
        case WM_COMMAND: {
            // Other notifications, such as a button gaining the focus, carry the same ids and must
            // not count as clicks.
            if (HIWORD(wParam) != BN_CLICKED) break;
            SheetPage* page = CurrentPage(run);
            const HWND pageWindow = PropSheet_GetCurrentPageHwnd(sheet);
            const char* templateName = page ? page->templateName.c_str() : "";
            switch (LOWORD(wParam)) {
                case IDOK:
                    return SheetOk(sheet, run, wParam, lParam);
                case IDCANCEL:
                    return SheetCancel(sheet, run, message, wParam, lParam);
                case DEFAULT_BUTTON_ID:
                    driver.RestoreDefaults(pageWindow, templateName);
                    // These buttons do not close the sheet, so an older refusal is dropped. The
                    // click still goes on to the sheet's own procedure.
                    run.params->keepOpen = 0;
                    break;
                case COPY_BUTTON_ID:
                    driver.OnCopyButton(pageWindow, templateName);
                    run.params->keepOpen = 0;
                    break;
                case HELP_BUTTON_ID:
                    ShowDialogHelp(driver, sheet, message, wParam, lParam, CurrentTopic(run));
                    run.params->keepOpen = 0;
                    break;
                default:
                    break;
            }
            break;
        }
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command for itself, so they are masked off:
            // 0xF063 and 0xF060 both count as SC_CLOSE.
            if ((wParam & 0xFFF0) == SC_CLOSE) return SheetCancel(sheet, run, message, wParam, lParam);
            break;
        case WM_SETCURSOR: {
            // WM_SETCURSOR carries the mouse message in the high word and the hit test in the low
            // one. A press that hits nothing activates the sheet if it is not active yet.
            const UINT button = HIWORD(lParam);
            if ((button == WM_LBUTTONDOWN || button == WM_RBUTTONDOWN) && LOWORD(lParam) == HTNOWHERE &&
                GetActiveWindow() != sheet)
                SetActiveWindow(sheet);
            break;
        }
        case WM_HELP:
        case WM_CONTEXTMENU:
            if (!g_sheet.helpEnabled) break;
            ShowDialogHelp(driver, sheet, message, wParam, lParam, CurrentTopic(run));
            return TRUE;
        case WM_DESTROY:
            driver.OnSheetDestroy();
            // A parent receives WM_DESTROY before its children do, so the pages still exist here
            // and can answer.
            PropSheet_QuerySiblings(sheet, SIBLING_QUERY_DESTROYING, 0);
            break;
        default:
            break;
    }
    return Previous(sheet, message, wParam, lParam);
}

// The sheet window as the common controls made it: help styles, translated tabs, and our
// procedure in front of theirs.
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM /*lParam*/) {
    // The system also calls this before the window exists, when there is nothing to change yet.
    if (message != PSCB_INITIALIZED || !g_sheet.building) return 0;
    CodeOf([&] {
        SheetRun& run = *g_sheet.building;
        run.sheet = sheet;
        LONG exStyle = GetWindowLongA(sheet, GWL_EXSTYLE);
        if (g_sheet.helpEnabled && (g_sheet.helpFlags & HelpFlag::WinHelp)) {
            // The question mark in the caption needs the system menu style beside the context-help
            // style.
            SetWindowLongA(sheet, GWL_STYLE, GetWindowLongA(sheet, GWL_STYLE) | WS_SYSMENU);
            exStyle |= WS_EX_CONTEXTHELP;
        } else {
            // Without that kind of help the question mark is taken off, since it would lead
            // nowhere.
            exStyle &= ~WS_EX_CONTEXTHELP;
        }
        SetWindowLongA(sheet, GWL_EXSTYLE, exStyle);
        if (const HWND tab = PropSheet_GetTabControl(sheet)) {
            SDKLocScopeC localisation(&run.driver);
            const int tabs = TabCtrl_GetItemCount(tab);
            for (size_t list = 0; list < g_sheet.pageMap.size(); ++list) {
                for (int i = 0; i < tabs; ++i) {
                    char text[TAB_TEXT_SIZE] = "";
                    TCITEMA item{};
                    item.mask = TCIF_TEXT;
                    item.pszText = text;
                    item.cchTextMax = sizeof text;
                    // A tab whose text cannot be read keeps the text it has.
                    if (!TabCtrl_GetItem(tab, i, &item)) continue;
                    item.pszText = const_cast<char*>(LocalizeWord(text));
                    TabCtrl_SetItem(tab, i, &item);
                }
            }
        }
        // The run is attached before the procedure is exchanged, so PropertySheetProc finds it
        // from the first message it receives.
        SetWindowLongPtrA(sheet, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&run));
        g_sheet.previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PropertySheetProc)));
    });
    return 0;
}

// The sheet's pieces ------------------------------------------------------------------------------

void BuildPages(SheetRun& run, const std::string& list) {
    // Works in two passes: the first fills in the strings of the pages, the second stores pointers
    // to them in the records. Pages must not be added, moved or renamed afterwards, or the records
    // would point to freed text.
    SDKDriverBaseC& driver = run.driver;
    run.pages = ParsePageList(list);
    const HINSTANCE module = driver.GetInstance();
    run.records.clear();
    for (SheetPage& page : *run.pages) {
        page.run = &run;
        // From here on the model's template name identifies the page: the records, the handlers
        // and the driver's hooks use it instead of the listed name.
        page.templateName = ModelTemplateName(driver, page.name);
        if (auto title = GetTemplateTitle(module, page.templateName.c_str())) {
            page.title = std::move(title->title);
            page.helpTopic = std::move(title->helpTopic);
        } else {
            // A template without a usable title and topic is known to the help by its own name.
            page.helpTopic = page.templateName;
        }
    }
    for (SheetPage& page : *run.pages) {
        SheetPageRecord full{};
        PROPSHEETPAGEA& record = full.page;
        record.dwSize = sizeof full;
        // Without the flag the sheet ignores pszTitle and shows the caption of the dialog
        // template.
        record.dwFlags = page.title ? PSP_USETITLE : 0;
        if (g_sheet.helpEnabled && (driver.DialogFlags() & DialogFlag::HelpButton))
            record.dwFlags |= PSP_HASHELP;
        record.hInstance = module;
        record.pszTemplate = page.templateName.c_str();
        record.pszTitle = page.title ? page.title->c_str() : nullptr;
        record.pfnDlgProc = PropertyPageProc;
        // The way back from the window to the page: PropertyPageProc reads it at WM_INITDIALOG.
        record.lParam = reinterpret_cast<LPARAM>(&page);
        // No flag turns the header title on, so the sheet does not display this text.
        record.pszHeaderTitle = page.helpTopic.c_str();
        run.records.push_back(full);
    }
}

std::string CaptionFor(SDKDriverBaseC& driver, const std::string& caption) {
    std::string selected;
    // Without the tag the selection stays empty, and a %1 in the caption is replaced by nothing.
    if (SDKTagBaseC* choice = driver.FindTagByName(SCANNER_CHOICE_TAG)) selected = choice->GetValueText(0, 0);
    const char* id = driver.GetScannerIdText();
    return ComposeSheetCaption(caption, selected, id ? id : "");
}

void CloseTransaction(SheetRun& run, bool keep) {
    // The exchange makes a second call harmless. It also makes the call do nothing for a modeless
    // sheet or one opened without a transaction, whose flag was not set.
    if (!std::exchange(run.transactionOpen, false)) return;
    if (keep)
        run.driver.TagFlushValue(0);
    else
        run.driver.TagRestoreValue(0);
}

}  // namespace

// The page list --------------------------------------------------------------------------------

std::shared_ptr<SheetPageList> ParsePageList(const std::string& text) {
    auto list = std::make_shared<SheetPageList>();
    // Plain text is split at its bars: "A|B" gives two pages, "A|" gives A and a page with an
    // empty name, and an empty text gives a single page with an empty name.
    if (text.compare(0, strlen(XML_SHEET_PREFIX), XML_SHEET_PREFIX) != 0) {
        size_t start = 0;
        for (;;) {
            const size_t bar = text.find('|', start);
            SheetPage page;
            page.name = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            list->push_back(std::move(page));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    g_sheet.pageMap[PAGE_MAP_KEY] = list;
    return list;
}

std::optional<TemplateTitle> GetTemplateTitle(HINSTANCE module, const char* templateName) {
    // The menu word follows the fixed header: 26 bytes in the extended template, 18 in the
    // standard one.
    constexpr size_t EXTENDED_MENU_OFFSET = 26;
    constexpr size_t STANDARD_MENU_OFFSET = 18;
    const HRSRC found = FindResourceA(module, templateName, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes) return std::nullopt;
    WORD first = 0, second = 0;
    memcpy(&first, bytes, sizeof first);
    memcpy(&second, bytes + sizeof first, sizeof second);
    // An extended template starts with the words 1 and 0xFFFF; a standard one has its style there.
    const size_t menu = first == 1 && second == 0xFFFF ? EXTENDED_MENU_OFFSET : STANDARD_MENU_OFFSET;
    // No menu and no class: the title follows their two empty words.
    WORD menuWord = 0, classWord = 0;
    memcpy(&menuWord, bytes + menu, sizeof menuWord);
    memcpy(&classWord, bytes + menu + sizeof menuWord, sizeof classWord);
    // A menu or class given by name or number takes more than one word, and the title would then
    // not start where it is read below.
    if (menuWord != 0 || classWord != 0) return std::nullopt;
    const auto* title = reinterpret_cast<const wchar_t*>(bytes + menu + 2 * sizeof(WORD));
    const int length = static_cast<int>(wcslen(title));
    // Titles count here only in the form "title,topic". For others the caller falls back to the
    // template's own caption and name.
    if (length == 0 || !wcschr(title, L',')) return std::nullopt;
    const DWORD flags = WC_COMPOSITECHECK | WC_DISCARDNS;
    // The first call measures and the second converts. The length is passed without the
    // terminator, so the string gets no trailing zero character.
    std::string text(
        static_cast<size_t>(WideCharToMultiByte(CP_ACP, flags, title, length, nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_ACP, flags, title, length, text.data(), static_cast<int>(text.size()), nullptr,
                        nullptr);
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // The first comma divides: "Scan,scanhelp" gives the tab title "Scan" and the topic
    // "scanhelp", and further commas stay in the topic.
    return TemplateTitle{text.substr(0, comma), text.substr(comma + 1)};
}

std::string ComposeSheetCaption(const std::string& caption, const std::string& selectedScanner,
                                const std::string& scannerId) {
    std::string result = caption;
    const size_t percent = caption.find('%');
    // Just the first percent sign is looked at. At the very end, or before another character than
    // 1, s or S, it stays in the caption as it is.
    if (percent != std::string::npos && percent + 1 < caption.size()) {
        const char kind = caption[percent + 1];
        if (kind == '1') {
            // The text for no devices is compared without regard to case; then the scanner's id
            // with the simulated mark stands in for the selection.
            const std::string scanner =
                EqualsIgnoringCase(selectedScanner, NO_DEVICES) ? scannerId + SIMULATED : selectedScanner;
            result = caption.substr(0, percent) + scanner + caption.substr(percent + 2);
        } else if (kind == 's' || kind == 'S') {
            // In "Properties for %s" the sign is at 15, so the 15 characters before it are kept,
            // the id is put in, and the rest from 17 on is empty.
            result = caption.substr(0, percent) + scannerId.substr(0, SCANNER_ID_LIMIT) +
                     caption.substr(percent + 2);
        }
    }
    // Cut after the replacement, so a long scanner name can cost the end of the caption.
    if (result.size() > CAPTION_LIMIT) result.resize(CAPTION_LIMIT);
    return result;
}

// The run --------------------------------------------------------------------------------------

int32_t ShowPropertySheet(SDKDriverBaseC& driver, HWND parent, const std::string& caption,
                          const std::string& pageList, int32_t flags, bool modeless,
                          ModelessDialogRequest* request) {
    // Owned here through the setup and the early returns, whose destructor call leaves the dialog
    // again. After a modeless sheet has opened, the ownership passes to the module's state.
    auto run = std::make_unique<SheetRun>(driver);
    run->modeless = modeless;
    if (modeless) {
        auto params = std::make_unique<SDKModelessDlgParamsC>(driver, pageList);
        params->request = request;
        params->templateName = pageList;
        run->params = std::move(params);
    } else {
        run->params = std::make_unique<SDKDlgParamsC>(driver, pageList);
    }
    // Emptied before the layout begins, so the first page of this sheet measures anew instead of
    // using the last sheet's sizes.
    g_sheet.metrics = {};
    SheetLayout().Begin(driver, g_sheet.metrics);
    if (AreShiftAndCtrlPressed()) driver.SetTagDebugMode();
    driver.SetDialogFlags(flags);
    driver.EnterDialog();
    run->entered = true;
    if (!(flags & DialogFlag::NoTransaction)) {
        // The saved values are closed by different hands: a modal sheet's by CloseTransaction at
        // the end of this function, a modeless one's by Apply, QueryCancel or ReleaseModeless,
        // which go by the counter.
        driver.TagSaveValue(0);
        if (modeless)
            static_cast<SDKModelessDlgParamsC&>(*run->params).savedValues = 1;
        else
            run->transactionOpen = true;
    }
    // Read before the pages are built, because BuildPages decides from it which pages get a Help
    // button.
    g_sheet.helpEnabled = driver.Help().IsEnabled();
    g_sheet.helpFlags = driver.Help().Flags();
    BuildPages(*run, pageList);
    run->caption = CaptionFor(driver, caption);

    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // The first flag says that the header points to page records rather than page handles; the
    // second makes the system call SheetCallback.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    if (!(flags & DialogFlag::ApplyButton)) header.dwFlags |= PSH_NOAPPLYNOW;
    header.hwndParent = parent;
    header.hInstance = driver.GetInstance();
    header.pszCaption = run->caption.c_str();
    header.nPages = static_cast<UINT>(run->records.size());
    // The remembered tab comes from whichever sheet last used OK and may not fit this one. Of
    // three pages, 4 becomes 2 and -1 becomes 0; with no pages the start is 0.
    const int startPage = (flags & DialogFlag::OpenOnSecondPage) ? 1 : g_sheet.lastPage;
    header.nStartPage = static_cast<UINT>(
        std::clamp<int>(startPage, 0, std::max<int>(0, static_cast<int>(header.nPages) - 1)));
    header.ppsp = &run->records.data()->page;
    header.pfnCallback = SheetCallback;

    // The library is the one of the module's manifest when it is loaded under it.
    const ActivationScope visualStyle(ModuleVisualStyle());
    // Kept in the run, so the library stays loaded for as long as a modeless sheet's window needs
    // its code.
    run->library = std::make_unique<CommonControlsLibrary>();
    using PropertySheetCall = INT_PTR(WINAPI*)(const PROPSHEETHEADERA*);
    const auto propertySheet =
        reinterpret_cast<PropertySheetCall>(reinterpret_cast<void*>(run->library->Find("PropertySheetA")));
    if (!propertySheet) {
        // Without the system's sheets nothing was shown: the values go back, and the caller is told.
        auto* params = modeless ? static_cast<SDKModelessDlgParamsC*>(run->params.get()) : nullptr;
        // A modeless run counts its saved values here, so CloseTransaction below would not restore
        // them.
        if (params && params->savedValues > 0) {
            driver.TagRestoreValue(0);
            params->savedValues = 0;
        }
        CloseTransaction(*run, false);
        g_sheet.pageMap.clear();
        if (request) request->window = nullptr;
        return PIX_ERR_NOT_AVAILABLE;
    }
    if (g_sheet.helpEnabled && (flags & DialogFlag::HelpButton)) header.dwFlags |= PSH_HASHELP;

    if (modeless) {
        header.dwFlags |= PSH_MODELESS;
        auto* params = static_cast<SDKModelessDlgParamsC*>(run->params.get());
        if (!request) {
            // No host to hand the window to: nothing is shown, and nothing stays open.
            for (; params->savedValues > 0; --params->savedValues) driver.TagRestoreValue(0);
            g_sheet.pageMap.clear();
            return 0;
        }
        // One modeless sheet at a time: an earlier one still open goes first, releasing its own.
        if (g_sheet.modeless && IsWindow(g_sheet.modeless->sheet)) DestroyWindow(g_sheet.modeless->sheet);
        // Normally the destroyed window has already released its run; this covers a run whose
        // window no longer existed.
        g_sheet.modeless.reset();
        g_sheet.building = run.get();
        const auto sheet = reinterpret_cast<HWND>(propertySheet(&header));
        g_sheet.building = nullptr;
        request->window = sheet;
        if (!sheet) {
            for (; params->savedValues > 0; --params->savedValues) driver.TagRestoreValue(0);
            g_sheet.pageMap.clear();
            return 0;
        }
        // The sheet outlives this call. Its WM_NCDESTROY finds the run here and releases it.
        g_sheet.modeless = std::move(run);
        return 0;
    }

    TellPipe(driver, PIPE_SHEET_OPEN);
    // A sheet may be opened from another dialog, and InitialisePage overwrites the driver's
    // current window, so the outer one is remembered.
    const HWND outerWindow = driver.CurrentDialogWindow();
    g_sheet.building = run.get();
    // Returns when the modal sheet has closed; the callback, the pages and both procedures run
    // inside this call.
    const INT_PTR answer = propertySheet(&header);
    g_sheet.building = nullptr;
    driver.SetCurrentDialogWindow(outerWindow);
    if (answer == SHEET_NOT_CREATED || !run->sheet) {
        // No sheet was made (a parent that is no window, say), whatever the system answered:
        // nothing was accepted or cancelled, and the caller hears the failure as a dialog's
        // is heard.
        CloseTransaction(*run, false);
        driver.UpdateControls(true);
        g_sheet.pageMap.clear();
        return SHEET_NOT_CREATED;
    }
    // A positive answer means OK, and zero means that the sheet was cancelled.
    int32_t result = answer > 0 ? 0 : PIX_ERR_CANCEL;
    if (result == 0) {
        CloseTransaction(*run, true);
    } else {
        // Read first, because CloseTransaction clears the flag. The profile selection is checked
        // again only if values really went back.
        const bool restored = run->transactionOpen;
        CloseTransaction(*run, false);
        if (restored) {
            if (auto* selection =
                    dynamic_cast<SDKTagProfileNameSelectC*>(driver.FindTagByName("ProfileNameSelect")))
                selection->CheckModified();
        }
        // Hosts hear of a cancel only if they asked for it; otherwise it looks like success.
        if (!(flags & DialogFlag::ReportCancel)) result = 0;
    }
    driver.UpdateControls(true);
    g_sheet.pageMap.clear();
    return result;
}

int32_t RunModalSheet(SDKDriverBaseC& driver, HWND parent, const char* text, int32_t flags) {
    std::string copy(text, strnlen(text, TEXT_BUFFER_SIZE - 1));
    // Only the outermost dialog loads and frees the resource modules. The nesting is back at zero
    // below because the run's destructor has left the dialog by then.
    if (driver.DialogNesting() == 0) driver.InitResourceModules(true);
    // The first comma separates pages from caption: "Main|Color,My settings" opens two pages under
    // "My settings", and "Main" alone gets the localised default caption.
    const size_t comma = copy.find(',');
    const std::string caption =
        comma == std::string::npos ? LocalizeWord(&driver, DEFAULT_CAPTION) : copy.substr(comma + 1);
    const int32_t result =
        ShowPropertySheet(driver, parent, caption, copy.substr(0, comma), flags, false, nullptr);
    if (driver.DialogNesting() == 0) driver.FreeResourceModules();
    return result;
}

int32_t RunModelessSheet(SDKDriverBaseC& driver, HWND parent, const char* text,
                         ModelessDialogRequest* request, int32_t flags) {
    SDKLocScopeC localisation(&driver);
    std::string copy(text, strnlen(text, TEXT_BUFFER_SIZE - 1));
    const int32_t dialogFlags = request ? request->flags : 0;
    // Set already for the steps before the sheet; ShowPropertySheet sets them again together with
    // the caller's flags.
    driver.SetDialogFlags(dialogFlags);
    // Not freed at the end as in the modal case, since the sheet is still open when this function
    // returns.
    driver.InitResourceModules(true);
    const size_t comma = copy.find(',');
    const std::string caption =
        comma == std::string::npos ? LocalizeWord(&driver, DEFAULT_CAPTION) : copy.substr(comma + 1);
    return ShowPropertySheet(driver, parent, caption, copy.substr(0, comma), dialogFlags | flags, true,
                             request);
}

// The procedures -------------------------------------------------------------------------------

INT_PTR CALLBACK PropertyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        // At WM_INITDIALOG lParam is the system's copy of the page record, and the record's own
        // lParam is our page.
        SetWindowLongPtrA(page, DWLP_USER, record->lParam);
    }
    SheetPage* info = PageOf(page);
    // A dialog gets some messages, WM_SETFONT for one, before WM_INITDIALOG has stored the page;
    // they take the default course.
    if (!info || !info->run) return FALSE;
    INT_PTR answer = FALSE;
    // A failure in the handling comes back as a code and is shown to the user here, and the answer
    // keeps its FALSE.
    const int32_t code = CodeOf([&] { answer = RoutePage(page, *info, message, wParam, lParam); });
    if (code != 0) ShowScannerError(&info->run->driver, code);
    return answer;
}

LRESULT CALLBACK PropertySheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    SheetRun* run = RunOfSheet(sheet);
    if (!run) return Previous(sheet, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The last message a window gets. The common controls finish with it first, while the run
        // and its library are still there.
        const LRESULT result = Previous(sheet, message, wParam, lParam);
        SetWindowLongPtrA(sheet, GWLP_USERDATA, 0);
        // A modal run belongs to ShowPropertySheet and must not be released here.
        if (g_sheet.modeless.get() == run) {
            CodeOf([&] { ReleaseModeless(*run); });
            // The library is let go only now that its own procedure is done with the window.
            std::unique_ptr<SheetRun> released = std::move(g_sheet.modeless);
        }
        if (g_sheet.destroyPending == sheet) g_sheet.destroyPending = nullptr;
        return result;
    }
    LRESULT result = 0;
    const int32_t code = CodeOf([&] { result = RouteSheet(sheet, *run, message, wParam, lParam); });
    if (code != 0) ShowScannerError(&run->driver, code);
    if (g_sheet.destroyPending == sheet) {
        // Cleared before the window is destroyed, because DestroyWindow enters this procedure
        // again and would otherwise find the request still waiting. The run may be gone
        // afterwards, so just the local result is returned.
        g_sheet.destroyPending = nullptr;
        DestroyWindow(sheet);
    }
    return result;
}

// The driver's sheet operations --------------------------------------------------------------------

int32_t SDKDriverBaseC::RestoreDefaults(HWND /*page*/, const char* /*pageTemplate*/) {
    TagSetDefault(0);
    TagSetDefault(0);
    UpdateControls(true);
    return 0;
}

void SDKDriverBaseC::OnPropertyPageActivate(HWND page, const char* pageTemplate) {
    // These two hooks merely log. PageChange calls them before the page's handler, on activation
    // and on leaving.
    SDKPrint("OnPropertyPageActivate(0x%08x, \"%s\")",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(page)), pageTemplate ? pageTemplate : "");
}

void SDKDriverBaseC::OnPropertyPageKillActive(HWND page, const char* pageTemplate) {
    SDKPrint("OnPropertyPageKillActive(0x%08x, \"%s\")",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(page)), pageTemplate ? pageTemplate : "");
}

const int32_t* SDKDriverBaseC::GetDialogButtonIds() {
    // One buffer serves all callers, so the next call overwrites the list. Its eight places are
    // enough for the seven possible entries and the closing zero.
    static int32_t ids[8];
    size_t count = 0;
    const int32_t flags = DialogFlags();
    if (!(flags & DialogFlag::NoDefaultButton)) ids[count++] = DEFAULT_BUTTON_ID;
    if (flags & DialogFlag::CopyButton) ids[count++] = COPY_BUTTON_ID;
    ids[count++] = DIALOG_BUTTON_SEPARATOR;
    ids[count++] = IDOK;
    ids[count++] = IDCANCEL;
    // The Help button is listed only if help is on, the dialog asks for the button and the help is
    // HTML.
    if (Help().IsEnabled() && (flags & DialogFlag::HelpButton) && Help().IsHtmlMode())
        ids[count++] = HELP_BUTTON_ID;
    if (flags & DialogFlag::ApplyButton) ids[count++] = APPLY_BUTTON_ID;
    // The zero marks the end, as the function returns no count.
    ids[count] = 0;
    return ids;
}

void SDKDriverBaseC::SetPreviewPageActive(int32_t& value) {
    // A dialog without a preview control is left as it is; a value other than zero makes the
    // preview follow the tags.
    if (SDKCustCtrlC* preview = GetPreviewControl()) preview->SetFollowsTags(value != 0);
}
