// Modeless dialogs: opened by DoModelessDialog, run by the host's message loop through
// ModelessDialogProc, ended by Cancel, by an error, or by whoever destroys the window.

#include "ui/dialogs/modeless_dialog.h"

#include <string>
#include <utility>

#include "core/code_of.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/isis_tag_ids.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/activation_context.h"
#include "platform/isis_runtime.h"
#include "ui/dialogs/property_sheet.h"

namespace {

constexpr const char* EVENT_START = "start";
constexpr const char* SUB_WINDOW_TAG = "SubWindow";

SDKModelessDlgParamsC* ParamsOf(HWND dialog) {
    return reinterpret_cast<SDKModelessDlgParamsC*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void PushSides(SDKModelessDlgParamsC& params) {
    SDKTagBaseC* window = params.driver.WindowTag();
    if (!window) return;
    window->PushValues();
    if (SDKTagBaseC* subWindow = params.driver.FindTagByName(SUB_WINDOW_TAG)) subWindow->PushValues();
    params.pushedSides = 1;
    window->SetLong(0, WINDOW_BOTH);
}

// Pops (or, once OK kept the values, drops) the side selector's pushed values.
void UnwindSides(SDKModelessDlgParamsC& params, bool keep) {
    for (; params.pushedSides > 0; --params.pushedSides) {
        SDKTagBaseC* window = params.driver.WindowTag();
        SDKTagBaseC* subWindow = params.driver.FindTagByName(SUB_WINDOW_TAG);
        for (SDKTagBaseC* tag : {window, subWindow}) {
            if (!tag) continue;
            if (keep)
                tag->DropValues();
            else
                tag->PopValues();
        }
    }
}

// The window is gone or going: the request no longer has one, and the dialog gives back its
// place among the open dialogs.
void Forget(SDKModelessDlgParamsC& params) {
    if (params.request) params.request->window = nullptr;
    if (!std::exchange(params.open, false)) return;
    params.driver.SetCurrentDialogWindow(nullptr);
    params.driver.LeaveDialog();
}

void Initialise(HWND dialog, SDKModelessDlgParamsC& params) {
    SDKDriverBaseC& driver = params.driver;
    SDKLocScopeC localisation(&driver);
    QlTranslateDialog(dialog);
    driver.SetCurrentDialogWindow(dialog);
    ShowTagCaption(dialog, driver);
    PushSides(params);
    CallDialogHandler(params.templateName.c_str(), EVENT_START, driver, dialog);
    params.started = true;
    RECT frame{};
    GetWindowRect(dialog, &frame);
    params.width = frame.right - frame.left;
    params.height = frame.bottom - frame.top;
    driver.UpdateControls(true);
    ShowWindow(dialog, SW_SHOW);
    BringWindowToTop(dialog);
    params.ended = false;
}

// OK applies: the values stay, and the window stays open.
void Apply(SDKModelessDlgParamsC& params) {
    SDKDriverBaseC& driver = params.driver;
    UnwindSides(params, true);
    if (params.savedValues > 0) {
        driver.TagFlushValue(0);
        --params.savedValues;
    }
    if (params.request && params.request->ok && params.request->ok(params.request) < 0) {
        params.ended = true;
        SDKDriverBaseC::EndModelessDialog(&driver, &params, true);
    }
    driver.UpdateControls(true);
}

void Cancel(HWND dialog, SDKModelessDlgParamsC& params) {
    SDKDriverBaseC& driver = params.driver;
    const int32_t answer =
        params.request && params.request->cancel ? params.request->cancel(params.request) : 0;
    UnwindSides(params, false);
    driver.RestoreModelessValues(params.savedValues);
    driver.UpdateControls(true);
    driver.CloseModelessLocalization();
    driver.CallExitCancel(params.templateName.c_str());
    params.ended = true;
    if (answer == PIX_ERR_CANCEL) return;
    if (answer != 0) {
        ShowDialogError(driver, static_cast<DWORD>(answer));
        return;
    }
    // The control classes go with the last dialog, once no window of theirs is left.
    DestroyWindow(dialog);
    Forget(params);
}

INT_PTR Route(HWND dialog, SDKModelessDlgParamsC& params, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Initialise(dialog, params);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                Apply(params);
            } else if (wParam == IDCANCEL) {
                Cancel(dialog, params);
            } else {
                ApplyDialogControl(params.driver, wParam, dialog);
            }
            return FALSE;
        case WM_DESTROY:
        case WM_CLOSE:
        case WM_QUIT:
            if (params.started && !params.ended)
                SDKDriverBaseC::EndModelessDialog(&params.driver, &params, false);
            params.ended = true;
            return FALSE;
        case WM_NCDESTROY:
            // Destroyed by someone else (the host, or its parent going): the dialog's place among
            // the open dialogs is given back here, as Cancel gives it back.
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            Forget(params);
            return FALSE;
        default: {
            INT_PTR answer = FALSE;
            AnswerCommonDialogMessage(params.driver, dialog, params.height, params.templateName.c_str(),
                                      message, wParam, lParam, answer);
            return answer;
        }
    }
}

// A code raised while a message was handled is shown and closes the dialog.
void CloseAfterError(HWND dialog, SDKModelessDlgParamsC& params, IsisError code) {
    ShowScannerError(&params.driver, code);
    if (params.started && !params.ended) {
        CodeOf([&] { SDKDriverBaseC::EndModelessDialog(&params.driver, &params, false); });
        params.ended = true;
    }
    const HWND window = params.request && params.request->window ? params.request->window : dialog;
    DestroyWindow(window);
    CodeOf([&] { Forget(params); });
}

}  // namespace

INT_PTR CALLBACK ModelessDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SDKModelessDlgParamsC* params = ParamsOf(dialog);
    if (!params) return FALSE;
    INT_PTR answer = FALSE;
    const int32_t code = CodeOf([&] { answer = Route(dialog, *params, message, wParam, lParam); });
    if (code == 0) return answer;
    CloseAfterError(dialog, *params, code);
    return TRUE;
}

void SDKDriverBaseC::OwnedPartDeleter::operator()(SDKModelessDlgParamsC* params) const { delete params; }
void SDKDriverBaseC::OwnedPartDeleter::operator()(SDKLocScopeC* scope) const { delete scope; }

SDKModelessDlgParamsC& SDKDriverBaseC::ModelessParams() {
    if (!m_pModeless) m_pModeless.reset(new SDKModelessDlgParamsC(*this, std::string()));
    return *m_pModeless;
}

void SDKDriverBaseC::OpenModelessLocalization() {
    m_pModelessScope.reset();
    m_pModelessScope.reset(new SDKLocScopeC(this));
}

void SDKDriverBaseC::CloseModelessLocalization() { m_pModelessScope.reset(); }

// A scope left open by a dialog that never ended is closed, so that the next dialog's scope is
// the driver's only one.
void SDKDriverBaseC::ForgetModelessLocalization() { m_pModelessScope.reset(); }

int32_t SDKDriverBaseC::DoModelessDialog(HWND parent, const char* dialog, ModelessDialogRequest* request,
                                         int32_t flags) {
    if (!dialog || !*dialog) Raise(PIX_ERR_PARAM);
    SetDialogCreationDriver(this);
    ForgetModelessLocalization();
    if (flags & DialogFlag::PropertySheet) return RunModelessSheet(*this, parent, dialog, request, flags);

    SDKModelessDlgParamsC& params = ModelessParams();
    params.templateName = dialog;
    params.request = request;
    params.dialogProc = ModelessDialogProc;
    params.started = params.ended = false;
    params.pushedSides = 0;
    params.open = true;
    TagSaveValue(0);
    params.savedValues = 1;
    m_dialog.flags = request ? request->flags : 0;
    EnterDialog();
    InitResourceModules(true);
    OpenModelessLocalization();

    const auto creationData = reinterpret_cast<LPARAM>(&params);
    HWND window = nullptr;
    const ActivationScope visualStyle(ModuleVisualStyle());
    for (const std::string& name :
         {params.templateName + "_" + std::to_string(ConfigSectionId()), params.templateName}) {
        if (UsesTemplatePatch()) PatchDialogTemplate(name.c_str());
        window = CreateDialogParamA(GetInstance(), name.c_str(), parent, ModelessDialogProc, creationData);
        if (window) break;
    }
    if (!window) {
        // Nothing opened: the transaction, the open dialog and the scope end here.
        CloseModelessLocalization();
        for (; params.savedValues > 0; --params.savedValues) TagRestoreValue(0);
        Forget(params);
        return 0;
    }
    if (request) request->window = window;
    return 0;
}

void SDKDriverBaseC::RestoreModelessValues(int32_t& savedValues) {
    if (savedValues <= 0) return;
    const bool hasRule = FindTag(TagId::UseOldAffects) != nullptr;
    const int32_t hostRule = hasRule ? TagGetLong(TagId::UseOldAffects, 0) : 0;
    for (; savedValues > 0; --savedValues) TagRestoreValue(0);
    if (hasRule) TagSetLong(TagId::UseOldAffects, 0, hostRule);
}

void SDKDriverBaseC::EndModelessDialog(SDKDriverBaseC* driver, SDKModelessDlgParamsC* params,
                                       bool cancelled) {
    if (!driver || !params) return;
    UnwindSides(*params, false);
    if (params->savedValues > 0) {
        if (cancelled) {
            driver->RestoreModelessValues(params->savedValues);
        } else {
            driver->TagFlushValue(0);
            --params->savedValues;
        }
    }
    driver->UpdateControls(true);
    driver->CloseModelessLocalization();
    driver->CallExitCancel(params->templateName.c_str());
}
