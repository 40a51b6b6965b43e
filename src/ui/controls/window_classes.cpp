// The control window classes and their one window procedure.

#include "ui/controls/window_classes.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/text.h"
#include "ui/controls/animate.h"
#include "ui/controls/certified.h"
#include "ui/controls/check_list.h"
#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/custom_color.h"
#include "ui/controls/custom_control.h"
#include "ui/controls/date_time_picker.h"
#include "ui/controls/dialog_panel.h"
#include "ui/controls/hot_link.h"
#include "ui/controls/image_list.h"
#include "ui/controls/panel_bar.h"
#include "ui/controls/static_push_func.h"
#include "ui/controls/edit_control.h"
#include "ui/controls/edit_slider.h"
#include "ui/controls/owner_draw.h"
#include "ui/controls/radio_button.h"
#include "ui/controls/preview_button.h"
#include "ui/controls/push_button.h"
#include "ui/controls/push_dialog.h"
#include "ui/controls/push_func.h"
#include "ui/controls/push_properties.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/slider.h"
#include "ui/controls/icon.h"
#include "ui/controls/list_box.h"
#include "ui/controls/multi_list_box.h"
#include "ui/controls/owner_draw_list_box.h"
#include "ui/controls/static_text.h"
#include "ui/controls/timer.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/preview/preview_classes.h"
#include "ui/preview/preview_control.h"
#include "ui/preview/update_control.h"

namespace {

constexpr const char* MISSING_TAG_TEXT = "Can't find tag (%s)";
constexpr const char* MISSING_TAG_CAPTION = "ZADAV Create Control";
constexpr LRESULT CREATION_FAILED = -1;

template <class Control>
std::unique_ptr<SDKCustCtrlC> Make(HWND window, SDKDriverBaseC& driver) {
    return std::make_unique<Control>(window, driver);
}

constexpr ControlWindowClass kClasses[] = {
    {"SDKCheckBox", 0, COLOR_MENU + 1, Make<SDKCheckBoxC>},
    {"SDKComboBox", 0, COLOR_WINDOW + 1, Make<SDKComboBoxC>},
    {"SDKEdit", 0, COLOR_WINDOW + 1, Make<SDKEditC>},
    {"SDKEditSlider", 0, COLOR_BTNFACE + 1, Make<SDKEditSliderC>},
    {"SDKHScroll", 0, COLOR_MENU + 1, Make<SDKHScrollC>},
    {"SDKPushButton", 0, COLOR_WINDOW + 1, Make<SDKPushButtonC>},
    {"SDKPushDlg", 0, COLOR_WINDOW + 1, Make<SDKPushDlgC>},
    {"SDKPushProperties", 0, COLOR_BTNFACE + 1, Make<SDKPushPropertiesC>},
    {"SDKPushFunc", 0, COLOR_WINDOW + 1, Make<SDKPushFuncC>},
    {"SDKRadio", 0, COLOR_MENU + 1, Make<SDKRadioC>},
    {"SDKStatic", 0, COLOR_MENU + 1, Make<SDKStaticC>},
    {"SDKVScroll", 0, COLOR_MENU + 1, Make<SDKVScrollC>},
    {"SDKTimer", 0, COLOR_BTNFACE + 1, Make<SDKTimerC>},
    {"SDKPreviewButton", 0, COLOR_WINDOW + 1, Make<SDKPreviewButtonC>},
    {"SDKIcon", 0, COLOR_BTNFACE + 1, Make<SDKIconC>},
    {"SDKCertified", 0, COLOR_BTNFACE + 1, Make<SDKCertifiedC>},
    {"SDKAnimate", 0, COLOR_BTNFACE + 1, Make<SDKAnimateC>},
    {"SDKHSlider", 0, COLOR_BTNFACE + 1, Make<SDKHSliderC>},
    {"SDKOwnerDraw", CS_DBLCLKS, COLOR_BTNFACE + 1, Make<SDKImageC>},
    {"SDKHotLink", 0, COLOR_MENU + 1, Make<SDKHotLinkC>},
    {"SDKImageList", 0, COLOR_BTNFACE + 1, Make<SDKImageListC>},
    {"SDKDialogPanel", CS_PARENTDC | CS_DBLCLKS, COLOR_BTNFACE + 1, Make<SDKDialogPanelC>,
     SYSTEM_CURSOR_ARROW, DIALOG_PANEL_EXTRA_BYTES},
    {"SDKPanelBar", CS_PARENTDC | CS_DBLCLKS, COLOR_BTNFACE + 1, Make<SDKDialogPanelBarC>,
     SYSTEM_CURSOR_HAND},
    {"SDKStaticPushFunc", 0, COLOR_WINDOW + 1, Make<SDKStaticPushFuncC>},
    {"SDKCustomColor", 0, COLOR_BTNFACE + 1, Make<SDKCustomColorC>},
    {"SDKDateTimePicker", 0, COLOR_BTNFACE + 1, Make<SDKDateTimePickerC>},
    {"SDKListBox", 0, COLOR_BTNFACE + 1, Make<SDKListBoxC>},
    {"SDKCheckList", 0, COLOR_MENU + 1, Make<SDKCheckListC>},
    {"SDKOwnerDrawListBox", 0, COLOR_BTNFACE + 1, Make<SDKOwnerDrawListBoxC>},
    {"SDKMultiListBox", 0, COLOR_BTNFACE + 1, Make<SDKMultiListBoxC>},
    {"SDKPreview", CS_DBLCLKS, 0, Make<SDKPreviewC>, 0, 0, LTGRAY_BRUSH},
    {"SDKUpdate", CS_DBLCLKS, 0, Make<SDKUpdateC>, 0, 0, LTGRAY_BRUSH},
};

const ControlWindowClass* FindWindowClass(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    for (const ControlWindowClass& row : kClasses) {
        if (EqualsIgnoringCase(name, row.name)) return &row;
    }
    return nullptr;
}

SDKCustCtrlC* ControlOf(HWND window) {
    return reinterpret_cast<SDKCustCtrlC*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void ShowMissingTag(const std::string& name) {
    char text[CONTROL_TEXT_LIMIT + sizeof "Can't find tag ()"];
    snprintf(text, sizeof text, MISSING_TAG_TEXT, name.c_str());
    MessageBoxA(nullptr, text, MISSING_TAG_CAPTION, MB_OK | MB_ICONINFORMATION);
}

// Runs a message's handling; no code leaves a window procedure. A tag that a control's text
// names and the driver lacks (or refuses) fails the creation with -1, so that the window is
// destroyed; any other code, and every code of a later message (a value the tag refused), is
// shown and the message gets the default answer.
template <class Handle>
LRESULT Fenced(SDKDriverBaseC& driver, const SDKCustCtrlC* control, HWND window, UINT message, WPARAM wParam,
               LPARAM lParam, Handle&& handle) {
    IsisError code = 0;
    try {
        return handle();
    } catch (IsisError raised) {
        code = raised;
    } catch (const std::bad_alloc&) {
        code = PIX_ERR_NOMEM;
    } catch (...) {
        code = PIX_ERR_SOFTWARE;
    }
    if (message == WM_CREATE && (code == PIX_ERR_NOTAG || code == PIX_ERR_PARAM) && control &&
        !control->TagName().empty()) {
        ShowMissingTag(control->TagName());
        return CREATION_FAILED;
    }
    ShowScannerError(&driver, code);
    return DefWindowProcA(window, message, wParam, lParam);
}

// The object is made, its inner window created and the common creation run; the window keeps
// the object only when all of it succeeded, so that a failed creation leaves nothing behind
// whatever the system sends the dying window afterwards.
LRESULT CreateControl(HWND window, LPARAM lParam) {
    const ControlWindowClass* row = FindWindowClass(window);
    SDKDriverBaseC* driver = DialogCreationDriver();
    if (!row || !driver) return CREATION_FAILED;
    const auto& create = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
    std::unique_ptr<SDKCustCtrlC> control;
    const LRESULT result = Fenced(*driver, nullptr, window, WM_CREATE, 0, lParam, [&]() -> LRESULT {
        control = row->create(window, *driver);
        return 0;
    });
    if (!control) return CREATION_FAILED;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control.get()));
    const LRESULT created = Fenced(*driver, control.get(), window, WM_CREATE, 0, lParam, [&] {
        control->ParseProperties(create.lpszName ? create.lpszName : "");
        control->CreateInner(create);
        return control->OnCreate(create);
    });
    if (result == CREATION_FAILED || created == CREATION_FAILED) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return CREATION_FAILED;
    }
    control.release();  // the window owns it until WM_NCDESTROY
    return created;
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return CreateControl(window, lParam);
    SDKCustCtrlC* control = ControlOf(window);
    if (!control) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete control;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return Fenced(control->Driver(), control, window, message, wParam, lParam,
                  [&] { return control->OnMessage(message, wParam, lParam); });
}

}  // namespace

std::span<const ControlWindowClass> ControlWindowClasses() { return kClasses; }

SDKCtrlClassRegistrarC::SDKCtrlClassRegistrarC() {
    for (const ControlWindowClass& row : kClasses) {
        WNDCLASSA windowClass{};
        windowClass.style = row.style;
        windowClass.lpfnWndProc = ControlWindowProc;
        windowClass.hInstance = static_cast<HINSTANCE>(GetModuleInstance());
        windowClass.cbWndExtra = row.extraBytes;
        if (row.cursor) windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(row.cursor));
        windowClass.hbrBackground = row.stockBrush >= 0 ? static_cast<HBRUSH>(GetStockObject(row.stockBrush))
                                                        : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(row.background));
        windowClass.lpszClassName = row.name;
        if (RegisterClassA(&windowClass)) m_registered.push_back(row.name);
    }
    m_animationRegistered = RegisterAnimationClass();
    m_previewRegistered = RegisterPreviewWindowClasses();
}

SDKCtrlClassRegistrarC::~SDKCtrlClassRegistrarC() {
    if (m_previewRegistered) UnregisterPreviewWindowClasses();
    if (m_animationRegistered) UnregisterAnimationClass();
    const auto instance = static_cast<HINSTANCE>(GetModuleInstance());
    for (auto name = m_registered.rbegin(); name != m_registered.rend(); ++name)
        UnregisterClassA(*name, instance);
}
