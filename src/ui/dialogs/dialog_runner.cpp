// The modal dialog runner and the dialog procedure of every modal dialog.

#include "ui/dialogs/dialog_runner.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/activation_context.h"
#include "platform/callconv.h"
#include "platform/isis_runtime.h"
#include "ui/controls/custom_control.h"
#include "ui/controls/window_classes.h"
#include "ui/dialogs/help.h"
#include "ui/dialogs/tooltips.h"
#include "ui/dialogs/property_sheet.h"

namespace {

using DialogHandler = int32_t(ISISAPI*)(SDKDriverBaseC* driver, HWND window);

constexpr size_t HANDLER_NAME_SIZE = 128;
constexpr const char* EVENT_START = "start";
constexpr const char* EVENT_EXIT = "exit";
constexpr const char* EVENT_ON_CANCEL = "OnCancel";
constexpr const char* EVENT_EXIT_CANCEL = "exitcancel";

constexpr const char* ABOUT_DIALOG = "ABOUTDIALOG";
constexpr const char* MAIN_ICON = "MAINICON";
constexpr const char* SUB_WINDOW_TAG = "SubWindow";
constexpr const char* DIALOG_ERROR_CAPTION = "Dialog Error";
// Said when the system has no text for a dialog that could not be made.
constexpr const char* DIALOG_NOT_MADE = "The dialog could not be opened.";
// The common controls whose version 6 the module's manifest asks for.
constexpr const char* COMMON_CONTROLS_LIBRARY = "comctl32.dll";
constexpr size_t CAPTION_LIMIT = 99;
constexpr INT_PTR DIALOG_NOT_CREATED = -1;
// PatchDialogTemplate's answers, and where a template keeps its extended style.
constexpr int32_t TEMPLATE_NOT_FOUND = -1;
constexpr int32_t TEMPLATE_NOT_LOADABLE = -2;
constexpr size_t EXTENDED_STYLE_OFFSET = 4;
constexpr size_t EXTENDED_STYLE_OFFSET_EX = 8;
// GetAsyncKeyState: the key is down, and was pressed since the last query.
constexpr SHORT KEY_DOWN_AND_PRESSED = static_cast<SHORT>(0x8001);

SDKDriverBaseC* g_creationDriver = nullptr;

// The last two messages of any modal dialog: an IDOK right after DM_GETDEFID is Enter.
struct MessageRecord {
    UINT previous = 0;
    UINT current = 0;
} g_messages;

struct FoundHandler {
    DialogHandler entry = nullptr;
    std::string name;
};

FoundHandler FindHandler(const char* name, const char* event, bool joinWithUnderscore) {
    const auto module = static_cast<HMODULE>(GetModuleInstance());
    const char* const forms[] = {joinWithUnderscore ? "%s_%s" : "%s%s",
                                 joinWithUnderscore ? "_%s_%s@8" : "_%s%s@8"};
    for (const char* form : forms) {
        char composed[HANDLER_NAME_SIZE];
        const int length = snprintf(composed, sizeof composed, form, name, event);
        if (length < 0 || static_cast<size_t>(length) >= sizeof composed) continue;
        if (const FARPROC entry = GetProcAddress(module, composed)) {
            return {reinterpret_cast<DialogHandler>(reinterpret_cast<void*>(entry)), composed};
        }
    }
    return {};
}

SDKDlgParamsC* ParamsOf(HWND dialog) {
    return reinterpret_cast<SDKDlgParamsC*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The values of every tag, saved before a dialog; a cancel or failure puts them back, OK keeps
// the dialog's changes. Whatever leaves the dialog otherwise puts them back too.
class TagTransaction {
public:
    TagTransaction(SDKDriverBaseC& driver, bool open) : m_driver(driver), m_open(open) {
        if (m_open) m_driver.TagSaveValue(0);
    }
    ~TagTransaction() {
        if (m_open) CodeOf([this] { m_driver.TagRestoreValue(0); });
    }
    TagTransaction(const TagTransaction&) = delete;
    TagTransaction& operator=(const TagTransaction&) = delete;

    void Keep() {
        if (std::exchange(m_open, false)) m_driver.TagFlushValue(0);
    }
    void Restore() {
        if (std::exchange(m_open, false)) m_driver.TagRestoreValue(0);
    }

private:
    SDKDriverBaseC& m_driver;
    bool m_open;
};

// The side selector is set to both sides while the dialog runs, and put back after it.
void PushSides(SDKDlgParamsC& params) {
    SDKTagBaseC* window = params.driver.WindowTag();
    if (!window || !params.pushSides) return;
    window->PushValues();
    if (SDKTagBaseC* subWindow = params.driver.FindTagByName(SUB_WINDOW_TAG)) subWindow->PushValues();
    params.sidesPushed = true;
    window->SetLong(0, WINDOW_BOTH);
}

// True when there was something to put back.
bool PopSides(SDKDlgParamsC& params) {
    if (!std::exchange(params.sidesPushed, false)) return false;
    params.driver.WindowTag()->PopValues();
    if (SDKTagBaseC* subWindow = params.driver.FindTagByName(SUB_WINDOW_TAG)) subWindow->PopValues();
    return true;
}

void SetIcons(HWND dialog, HINSTANCE module) {
    // Shared icons belong to the system's cache: nothing to give back.
    const auto big =
        static_cast<HICON>(LoadImageA(module, MAIN_ICON, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!big) return;
    const auto small =
        static_cast<HICON>(LoadImageA(module, MAIN_ICON, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
}

// The caption's question-mark button is offered only while help is on and no help file has set
// its mode; F1 and the right click ask for help in every case.
void SetHelpButton(HWND dialog, const SDKHelpC& help) {
    const LONG extended = GetWindowLongA(dialog, GWL_EXSTYLE);
    if (help.IsEnabled() && !help.IsHtmlMode() && !help.IsWinHelpMode()) {
        SetWindowLongA(dialog, GWL_EXSTYLE, extended | WS_EX_CONTEXTHELP);
        SetWindowLongA(dialog, GWL_STYLE, GetWindowLongA(dialog, GWL_STYLE) | WS_SYSMENU);
    } else {
        SetWindowLongA(dialog, GWL_EXSTYLE, extended & ~WS_EX_CONTEXTHELP);
    }
}

// A caption ending in ",0" or ",1" says whether the side selector is pushed, and is shown
// without it, localised; a caption that names a tag shows the tag's value.
void SetCaption(HWND dialog, SDKDlgParamsC& params) {
    char caption[CAPTION_LIMIT + 1] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    std::string text = caption;
    bool changed = false;
    const size_t length = text.size();
    if (length > 2 && text[length - 2] == ',' && (text[length - 1] == '0' || text[length - 1] == '1')) {
        params.pushSides = text[length - 1] == '1';
        text.resize(length - 2);
        text = LocalizeWord(&params.driver, text.c_str());
        changed = true;
    }
    if (SDKTagBaseC* tag = params.driver.FindTagByName(text.c_str())) {
        text = tag->GetValueText(0, 0);
        changed = true;
    }
    if (changed) SetWindowTextA(dialog, text.c_str());
}

void Initialise(HWND dialog, SDKDlgParamsC& params) {
    SDKDriverBaseC& driver = params.driver;
    SDKLocScopeC localisation(&driver);
    QlTranslateDialog(dialog);
    driver.SetCurrentDialogWindow(dialog);
    params.pushSides = true;
    SetIcons(dialog, driver.GetInstance());
    SetHelpButton(dialog, driver.Help());
    SetCaption(dialog, params);
    params.toolTipLevel = OpenToolTipLevel(dialog, driver);
    PushSides(params);
    CallDialogHandler(params.name.c_str(), EVENT_START, driver, dialog);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    params.width = frame.right - frame.left;
    params.height = frame.bottom - frame.top;
    driver.UpdateControls(true);
}

SDKCustCtrlC* FocusedControl(SDKDriverBaseC& driver, HWND dialog) {
    const HWND focus = GetFocus();
    return focus ? FindDialogControl(driver, GetDlgCtrlID(focus), dialog) : nullptr;
}

INT_PTR Accept(HWND dialog, SDKDlgParamsC& params) {
    SDKDriverBaseC& driver = params.driver;
    SDKCustCtrlC* focused = FocusedControl(driver, dialog);
    // Enter on a button that acts when pressed is that button's press, not the dialog's OK.
    if (g_messages.previous == DM_GETDEFID && focused && focused->IsPushButton()) {
        focused->Apply();
        return FALSE;
    }
    // A control that commits its value as it loses the focus does so now.
    if (focused) SendMessageA(GetFocus(), WM_KILLFOCUS, 0, 0);
    if (CallDialogHandler(params.name.c_str(), EVENT_EXIT, driver, dialog) == PIX_ERR_CANCEL) return TRUE;
    CloseToolTipLevel(params.toolTipLevel);
    EndDialog(dialog, 0);
    if (PopSides(params)) driver.UpdateControls(true);
    return TRUE;
}

INT_PTR Cancel(HWND dialog, SDKDlgParamsC& params) {
    if (CallDialogHandler(params.name.c_str(), EVENT_ON_CANCEL, params.driver, dialog) != 0) return TRUE;
    if (PopSides(params)) params.driver.UpdateControls(true);
    CloseToolTipLevel(params.toolTipLevel);
    EndDialog(dialog, PIX_ERR_CANCEL);
    return TRUE;
}

INT_PTR Route(HWND dialog, SDKDlgParamsC& params, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog, params);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) return Accept(dialog, params);
            if (wParam == IDCANCEL) return Cancel(dialog, params);
            ApplyDialogControl(params.driver, wParam, dialog);
            return FALSE;
        case WM_NOTIFY:
            if (ToolTips().IsEnabled()) params.driver.GetToolTipText(reinterpret_cast<NMHDR*>(lParam));
            return FALSE;
        default: {
            INT_PTR answer = FALSE;
            AnswerCommonDialogMessage(params.driver, dialog, params.height, params.name.c_str(), message,
                                      wParam, lParam, answer);
            return answer;
        }
    }
}

// A code raised while a message was handled ends the dialog as cancelled, with the side
// selector put back.
void EndAfterError(HWND dialog, SDKDlgParamsC& params, IsisError code) {
    ShowScannerError(&params.driver, code);
    CodeOf([&] { PopSides(params); });
    CloseToolTipLevel(params.toolTipLevel);
    EndDialog(dialog, PIX_ERR_CANCEL);
}

struct TemplateRun {
    INT_PTR result;
    std::string lastTried;
    DWORD error;  // the system's, when no dialog could be made
};

// The model's variant of the template ("NAME_150") first, then the template itself.
TemplateRun RunTemplate(SDKDriverBaseC& driver, HWND parent, SDKDlgParamsC& params) {
    const auto creationData = reinterpret_cast<LPARAM>(&params);
    const ActivationScope visualStyle(ModuleVisualStyle());
    const bool patch = driver.UsesTemplatePatch();
    TemplateRun run{DIALOG_NOT_CREATED, params.name + "_" + std::to_string(driver.ConfigSectionId()), 0};
    if (patch) driver.PatchDialogTemplate(run.lastTried.c_str());
    run.result =
        DialogBoxParamA(driver.GetInstance(), run.lastTried.c_str(), parent, SDKDialogFunc, creationData);
    if (run.result != DIALOG_NOT_CREATED) return run;
    run.lastTried = params.name;
    if (patch) driver.PatchDialogTemplate(run.lastTried.c_str());
    SetLastError(0);
    run.result =
        DialogBoxParamA(driver.GetInstance(), run.lastTried.c_str(), parent, SDKDialogFunc, creationData);
    run.error = GetLastError();
    return run;
}

}  // namespace

bool AreShiftAndCtrlPressed() {
    return (GetAsyncKeyState(VK_SHIFT) & KEY_DOWN_AND_PRESSED) == KEY_DOWN_AND_PRESSED &&
           (GetAsyncKeyState(VK_CONTROL) & KEY_DOWN_AND_PRESSED) == KEY_DOWN_AND_PRESSED;
}

void ShowDialogError(SDKDriverBaseC& driver, DWORD error) {
    char text[512] = "";
    const DWORD length =
        error == 0
            ? 0
            : FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    if (length == 0) CopyTextBounded(text, LocalizeWord(&driver, DIALOG_NOT_MADE), sizeof text);
    const std::string caption = LocalizeWord(&driver, DIALOG_ERROR_CAPTION);
    MessageBoxA(nullptr, text, caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string ModelTemplateName(SDKDriverBaseC& driver, const std::string& name) {
    const std::string variant = name + "_" + std::to_string(driver.ConfigSectionId());
    return FindResourceA(driver.GetInstance(), variant.c_str(), RT_DIALOG) ? variant : name;
}

void ShowTagCaption(HWND dialog, SDKDriverBaseC& driver) {
    char caption[CAPTION_LIMIT + 1] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    if (SDKTagBaseC* tag = driver.FindTagByName(caption))
        SetWindowTextA(dialog, tag->GetValueText(0, 0).c_str());
}

const ModuleActivationContext& ModuleVisualStyle() {
    static const ModuleActivationContext context = [] {
        ModuleActivationContext made(static_cast<HMODULE>(GetModuleInstance()));
        PinLibraryOfContext(made, COMMON_CONTROLS_LIBRARY);
        return made;
    }();
    return context;
}

SDKDriverBaseC* DialogCreationDriver() { return g_creationDriver; }
void SetDialogCreationDriver(SDKDriverBaseC* driver) { g_creationDriver = driver; }

int32_t CallDialogHandler(const char* name, const char* event, SDKDriverBaseC& driver, HWND window,
                          bool joinWithUnderscore) {
    if (!name || !*name || !event || !*event) return 0;
    const FoundHandler handler = FindHandler(name, event, joinWithUnderscore);
    if (!handler.entry) return 0;
    SDKPrint("Calling %s when m_bDriverStarted is %s", handler.name.c_str(),
             driver.IsDriverStarted() ? "true" : "false");
    return handler.entry(&driver, window);
}

SDKCustCtrlC* FindDialogControl(SDKDriverBaseC& driver, int id, HWND dialog) {
    for (SDKCustCtrlC* control = driver.FirstControl(); control; control = control->next) {
        const HWND parent = GetParent(control->Window());
        const bool inDialog = parent == dialog || (parent && GetParent(parent) == dialog);
        if (inDialog && GetDlgCtrlID(control->Window()) == id) return control;
    }
    return nullptr;
}

bool AnswerCommonDialogMessage(SDKDriverBaseC& driver, HWND dialog, int32_t height, const char* templateName,
                               UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer) {
    switch (message) {
        case WM_SIZE:
            driver.UpdateControls(true);
            answer = FALSE;
            return true;
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {0, height};
            answer = TRUE;
            return true;
        case WM_HELP:
        case WM_CONTEXTMENU:
            ShowDialogHelp(driver, dialog, message, wParam, lParam, templateName);
            answer = TRUE;
            return true;
        default:
            return false;
    }
}

void ApplyDialogControl(SDKDriverBaseC& driver, WPARAM command, HWND dialog) {
    if (SDKCustCtrlC* control = FindDialogControl(driver, static_cast<int>(command), dialog))
        control->Apply();
}

extern "C" INT_PTR CALLBACK SDKDialogFunc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    g_messages = {g_messages.current, message};
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SDKDlgParamsC* params = ParamsOf(dialog);
    if (!params) return FALSE;
    IsisError code = 0;
    try {
        return Route(dialog, *params, message, wParam, lParam);
    } catch (IsisError raised) {
        code = raised;
    } catch (const std::bad_alloc&) {
        code = PIX_ERR_NOMEM;
    } catch (...) {
        code = PIX_ERR_SOFTWARE;
    }
    EndAfterError(dialog, *params, code);
    return TRUE;
}

void SDKDriverBaseC::OwnedPartDeleter::operator()(SDKCtrlClassRegistrarC* registrar) const {
    delete registrar;
}

// The animation class ("PixAnimateCtrlNew") is one of the registrar's classes, so it lives exactly
// as long as the registrar.
void SDKDriverBaseC::EnterDialog() {
    if (!m_pRegistrar) m_pRegistrar.reset(new SDKCtrlClassRegistrarC);
    if (++m_dialog.nesting == 1) InitResourceModules(true);
}

void SDKDriverBaseC::LeaveDialog() {
    if (--m_dialog.nesting > 0) return;
    m_dialog.nesting = 0;
    FreeResourceModules();
    m_pRegistrar.reset();
}

int32_t SDKDriverBaseC::PatchDialogTemplate(const char* name) {
    const HRSRC found = FindResourceA(GetInstance(), name, RT_DIALOG);
    if (!found) return TEMPLATE_NOT_FOUND;
    const HGLOBAL loaded = LoadResource(GetInstance(), found);
    auto* words = static_cast<WORD*>(loaded ? LockResource(loaded) : nullptr);
    if (!words || SizeofResource(GetInstance(), found) < EXTENDED_STYLE_OFFSET_EX + sizeof(DWORD))
        return TEMPLATE_NOT_LOADABLE;
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    auto* style =
        reinterpret_cast<BYTE*>(words) + (extended ? EXTENDED_STYLE_OFFSET_EX : EXTENDED_STYLE_OFFSET);
    // The module's resources are mapped read-only: the page is opened for the one word.
    DWORD protection = 0;
    if (!VirtualProtect(style, sizeof(DWORD), PAGE_READWRITE, &protection)) return TEMPLATE_NOT_LOADABLE;
    DWORD value = 0;
    memcpy(&value, style, sizeof value);
    value |= WS_EX_LAYOUTRTL;
    memcpy(style, &value, sizeof value);
    VirtualProtect(style, sizeof(DWORD), protection, &protection);
    return 0;
}

void SDKDriverBaseC::CallExitCancel(const char* name) {
    CallDialogHandler(name, EVENT_EXIT_CANCEL, *this, nullptr);
}

int32_t SDKDriverBaseC::DoDialog(HWND parent, const char* dialog, int32_t flags) {
    if (!dialog || !*dialog) Raise(PIX_ERR_PARAM);
    SDKLocScopeC localisation(this);
    SetDialogCreationDriver(this);
    if (flags & DialogFlag::PropertySheet) return RunModalSheet(*this, parent, dialog, flags);
    SDKDlgParamsC params(*this, dialog);
    if (params.name == ABOUT_DIALOG && AreShiftAndCtrlPressed()) m_dialog.tagDebugMode = true;
    const HWND outerWindow = m_dialog.currentWindow;
    m_dialog.flags = flags;
    EnterDialog();
    ScopeExit leave([this] { LeaveDialog(); });
    TagTransaction transaction(*this, !(flags & DialogFlag::NoTransaction));
    const TemplateRun run = RunTemplate(*this, parent, params);
    m_dialog.currentWindow = outerWindow;
    if (run.result == 0) {
        transaction.Keep();
        return 0;
    }
    transaction.Restore();
    if (run.result == PIX_ERR_CANCEL) {
        CallExitCancel(run.lastTried.c_str());
        UpdateControls(true);
        return (flags & DialogFlag::ReportCancel) ? PIX_ERR_CANCEL : 0;
    }
    UpdateControls(true);
    ShowDialogError(*this, run.error);
    return static_cast<int32_t>(run.result);
}

int32_t SDKDriverBaseC::DoDialogInDialog(HWND owner, const char* dialog) {
    if (!dialog || !*dialog) Raise(PIX_ERR_PARAM);
    SDKDlgParamsC params(*this, dialog);
    if (params.name == ABOUT_DIALOG && AreShiftAndCtrlPressed()) m_dialog.tagDebugMode = true;
    const int32_t flags = m_dialog.flags;
    TagTransaction transaction(*this, !(flags & DialogFlag::NoTransaction));
    TemplateRun run{};
    {
        ScopedValue<HWND> outerWindow(m_dialog.currentWindow, m_dialog.currentWindow);
        run = RunTemplate(*this, owner, params);
    }
    if (run.result == 0) {
        transaction.Keep();
    } else {
        transaction.Restore();
        if (run.result == PIX_ERR_CANCEL)
            CallExitCancel(run.lastTried.c_str());
        else
            ShowDialogError(*this, run.error);
    }
    UpdateControls(true);
    return static_cast<int32_t>(run.result);
}
