// The edit control: the field, its options, the spin through the choices and the keyboard of a
// multi-line or drop-down field.

#include "ui/controls/edit_control.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr const char* COMMON_CONTROLS = "comctl32.dll";
constexpr const char* INIT_COMMON_CONTROLS = "InitCommonControlsEx";
// The up-down's 32-bit range needs the common controls of this version or later.
constexpr int32_t RANGE32_MAJOR = 4;
constexpr int32_t RANGE32_MINOR = 71;

constexpr const char* SPIN_OPTION = "spin";
constexpr const char* LIMIT_OPTION = "limit";
constexpr const char* COMBO_OPTION = "combo";
constexpr const char* SPIN_ON = "1";
// The old-style options follow the text's first two fields.
constexpr int32_t OPTION_FIELDS = 2;
constexpr char FIELD_SEPARATOR = ',';
// A Value of "1" writes the text on every keystroke.
constexpr const char* WRITE_EVERY_KEY = "1";

constexpr size_t TYPED_TEXT_LIMIT = 1023;
constexpr size_t SHOWN_TEXT_LIMIT = 255;
constexpr size_t CURRENT_TEXT_LIMIT = 63;
constexpr size_t SPIN_TEXT_LIMIT = 31;
// A choice of more than this many values is first looked up where its spacing puts the value.
constexpr int32_t GUESSED_CHOICE_COUNT = 10;
// The limit of a text tag, or of a tag of another type.
constexpr int32_t DEFAULT_TEXT_LIMIT = 80;
constexpr UINT BEEP = 0;
// Alt is down: bit 29 of a key message's data.
constexpr int ALT_DOWN_BIT = 29;
constexpr int UP_DOWN_WIDTH_OVERLAP = 2;

// Shared by every edit control of the module: the user typed since a field last wrote its text.
bool g_editChanged = false;

using InitCommonControlsExProc = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);


std::string ReadText(HWND window, size_t limit) {
    std::string text(limit + 1, '\0');
    const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

int32_t DecimalOf(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

}  // namespace

SDKEditC::SDKEditC(HWND window, SDKDriverBaseC& driver) : SDKCustCtrlC(window, driver) {
    m_backColor = GetSysColor(COLOR_WINDOW);
}

SDKEditC::~SDKEditC() {
    m_fieldProc.Release();
    if (m_inner && IsWindow(m_inner)) SetWindowLongPtrA(m_inner, GWLP_USERDATA, 0);
    // The up-down's procedure lives in the library, which goes after it.
    if (m_upDown && IsWindow(m_upDown)) DestroyWindow(m_upDown);
}

bool SDKEditC::ParseProperties(std::string_view windowText) {
    if (SDKCustCtrlC::ParseProperties(windowText)) {
        m_spin = GetProperty(SPIN_OPTION) == std::optional<std::string>(SPIN_ON);
        if (const auto limit = GetProperty(LIMIT_OPTION)) {
            m_limit = DecimalOf(*limit);
            m_limitWanted = m_limit != 0;
        }
        // Present, with or without a value.
        for (const ControlProperty& property : m_properties.properties) {
            if (StartsWithIgnoringCase(property.name, COMBO_OPTION)) m_dropDown = true;
        }
        return true;
    }
    m_dropDown = FindControlOption(windowText, COMBO_OPTION, OPTION_FIELDS, FIELD_SEPARATOR).has_value();
    m_spin = FindControlOption(windowText, SPIN_OPTION, OPTION_FIELDS, FIELD_SEPARATOR).has_value();
    if (const auto limit = FindControlOption(windowText, LIMIT_OPTION, OPTION_FIELDS, FIELD_SEPARATOR)) {
        m_limitWanted = true;
        if (limit->value) m_limit = DecimalOf(*limit->value);
    }
    return false;
}

void SDKEditC::CreateInner(const CREATESTRUCTA& create) {
    m_createText = create.lpszName ? create.lpszName : "";
    m_multiLine = (create.style & ES_MULTILINE) != 0;
    const int edge = GetSystemMetrics(SM_CXEDGE);
    int x = 0, y = 0, width = create.cx, height = create.cy;
    DWORD exStyle = WS_EX_CLIENTEDGE;
    if (m_dropDown) {
        m_reducedWidth = create.cx - GetSystemMetrics(SM_CXHTHUMB) - 2 * edge;
        x = y = 1;
        width = m_reducedWidth - 1;
        height = create.cy - 2 * GetSystemMetrics(SM_CYEDGE) - 1;
        exStyle = 0;
    }
    const DWORD style = (m_multiLine ? WS_VSCROLL : ES_AUTOHSCROLL) | static_cast<DWORD>(create.style) |
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_inner = CreateWindowExA(exStyle, "EDIT", "", style, x, y, width, height, m_window, create.hMenu,
                              create.hInstance, nullptr);
    if (m_multiLine) Subclass();
    if (m_dropDown) {
        const RECT field = ScreenRect(m_inner);
        const RECT outer = ScreenRect(m_window);
        SDKPrint("SDKEdit.Create(0x%x, %d, %d, %d, %d)",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_inner)), static_cast<int>(field.left),
                 static_cast<int>(field.top), static_cast<int>(field.right), static_cast<int>(field.bottom));
        SDKPrint("SDKEdit.Parent(0x%x, %d, %d, %d, %d)",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_window)), static_cast<int>(outer.left),
                 static_cast<int>(outer.top), static_cast<int>(outer.right), static_cast<int>(outer.bottom));
        SetWindowLongPtrA(m_window, GWL_EXSTYLE, GetWindowLongPtrA(m_window, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    if (m_spin) {
        m_commonControls.reset(LoadLibraryA(COMMON_CONTROLS));
        if (m_commonControls) {
            if (const auto init = reinterpret_cast<InitCommonControlsExProc>(
                    reinterpret_cast<void*>(GetProcAddress(m_commonControls.get(), INIT_COMMON_CONTROLS)))) {
                const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
                init(&classes);
            }
        }
        // It takes the field, the window made before it, as its buddy.
        m_upDown = CreateWindowExA(
            0, UPDOWN_CLASSA, "",
            UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS | WS_CHILD | WS_VISIBLE, 0, 0, 0,
            create.cy, m_window, create.hMenu, create.hInstance, nullptr);
    }
}

LRESULT SDKEditC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = SDKCustCtrlC::OnCreate(create);
    if (m_dropDown) {
        const int edge = GetSystemMetrics(SM_CXEDGE);
        m_arrow = CreateWindowExA(0, "SDKEditSlider", m_createText.c_str(), WS_CHILD | WS_VISIBLE,
                                  m_reducedWidth, 0, GetSystemMetrics(SM_CXHTHUMB) + edge, create.cy,
                                  m_window, nullptr, create.hInstance, nullptr);
        if (!m_fieldProc.IsAttached()) Subclass();
    }
    if (m_limitWanted) SetLimitText();
    if (m_tag) {
        SetWindowTextA(m_inner, DisplayText().c_str());
        if (m_upDown) SendMessageA(m_upDown, UDM_SETPOS, 0, MAKELPARAM(CurrentChoiceIndex(), 0));
    }
    return result;
}

LRESULT SDKEditC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            if (m_upDown) LayOutSpin(width, height);
            if (m_arrow) {
                if (m_lastWidth != 0 && width != m_lastWidth) {
                    SDKPrint("SDKEdit.WM_SIZE(0x%x, %d, %d",
                             static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_window)), width, height);
                    const RECT arrow = ScreenRect(m_arrow);
                    const int arrowWidth = arrow.right - arrow.left;
                    SetWindowPos(m_arrow, nullptr, width - arrowWidth + UP_DOWN_WIDTH_OVERLAP, 0, arrowWidth,
                                 arrow.bottom - arrow.top, SWP_NOZORDER | SWP_NOACTIVATE);
                }
                m_lastWidth = width;
            }
            break;
        }
        case WM_CLOSE:
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (m_upDown && header.hwndFrom == m_upDown && header.code == static_cast<UINT>(UDN_DELTAPOS)) {
                if (m_tag) SpinStep(*reinterpret_cast<const NMUPDOWN*>(lParam));
                m_driver.UpdateControls(true);
                return 0;
            }
            break;
        }
        case WM_COMMAND:
            if (!m_tag) return -1;
            if (HIWORD(wParam) == EN_SETFOCUS) {
                SendMessageA(m_inner, EM_SETSEL, 0, -1);
                SetLimitText();
                return 0;
            }
            OnNotification(HIWORD(wParam));
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: {
            // A read-only or disabled field keeps the system's colours.
            const auto colored = reinterpret_cast<HWND>(lParam);
            if (!(GetWindowLongPtrA(colored, GWL_STYLE) & ES_READONLY) && IsWindowEnabled(m_window))
                return ColoredAnswer(message, wParam, lParam);
            break;
        }
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

LRESULT SDKEditC::OnNotification(WORD code) {
    switch (code) {
        case EN_CHANGE:
            g_editChanged = true;
            break;
        case EN_KILLFOCUS:
            WriteText();
            break;
        case EN_UPDATE:
            if (m_text.value == WRITE_EVERY_KEY && GetFocus() == m_inner) {
                g_editChanged = true;
                WriteText();
            }
            break;
        default:
            break;
    }
    return 0;
}

void SDKEditC::WriteText() {
    if (!g_editChanged) return;
    g_editChanged = false;
    const std::string text = ReadText(m_inner, TYPED_TEXT_LIMIT);
    try {
        m_tag->SetValueText(text.c_str(), static_cast<int32_t>(m_text.mask));
    } catch (IsisError) {
        // The field would go on showing the refused text until something else changed.
        m_driver.UpdateControls(false);
        throw;
    }
    m_driver.UpdateControls(false);
}

void SDKEditC::SetLimitText() {
    if (!m_tag || !m_limitWanted) return;
    if (m_limit >= 0) {
        SendMessageA(m_inner, EM_LIMITTEXT, static_cast<WPARAM>(m_limit), 0);
        return;
    }
    const int32_t type = m_tag->GetType();
    int32_t limit = DEFAULT_TEXT_LIMIT;
    char widest[32];
    if (type == TAG_TYPE_LONG || type == 1) {
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        limit = snprintf(widest, sizeof widest, "%d", static_cast<int>(choice->GetLong(CHOICE_INDEX_LAST)));
    } else if (type == TAG_TYPE_RATIONAL) {
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        limit = snprintf(widest, sizeof widest, "%d.000",
                         static_cast<int>(choice->GetRational(CHOICE_INDEX_LAST).num));
    }
    SendMessageA(m_inner, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

std::string SDKEditC::DisplayText() {
    return m_tag->GetValueText(0, static_cast<int32_t>(m_text.mask)).substr(0, TYPED_TEXT_LIMIT);
}

int32_t SDKEditC::CurrentChoiceIndex() {
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (!choice) return 0;
    const std::string current = DisplayText().substr(0, CURRENT_TEXT_LIMIT);
    const int32_t count = choice->GetCount();
    const auto mask = static_cast<int32_t>(m_text.mask);
    if (count == 1) return DecimalOf(current);
    if (count > GUESSED_CHOICE_COUNT) {
        // Evenly spaced choices: the value's place follows from the first two.
        const int32_t value = DecimalOf(current);
        const int32_t first = DecimalOf(m_tag->GetChoiceText(0, mask));
        const int32_t second = DecimalOf(m_tag->GetChoiceText(1, mask));
        if (first != second) {
            const int32_t guess = (value - first) / (second - first);
            if (guess >= 0 && guess < count && m_tag->GetChoiceText(guess, mask) == current) return guess;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (m_tag->GetChoiceText(i, mask) == current) return i;
    }
    return 0;
}

void SDKEditC::WriteRaw(const std::string& text) {
    const int32_t type = m_tag->GetType();
    if (type == TAG_TYPE_ASCII) {
        m_tag->SetAscii(text.c_str());
    } else if (IsLongTagType(type)) {
        m_tag->SetLong(0, DecimalOf(text));
    } else if (type == TAG_TYPE_RATIONAL) {
        m_tag->SetRational(0, DecimalOf(text), 1);
    }
}

void SDKEditC::WriteChoice(const SDKChoiceBaseC& choice, int32_t index) {
    const int32_t type = m_tag->GetType();
    if (type == TAG_TYPE_ASCII) {
        m_tag->SetAscii(choice.GetAscii(index).c_str());
    } else if (IsLongTagType(type)) {
        m_tag->SetLong(0, choice.GetLong(index));
    } else if (type == TAG_TYPE_RATIONAL) {
        const SDKRatC value = choice.GetRational(index);
        m_tag->SetRational(0, value.num, value.den);
    }
}

void SDKEditC::SpinStep(const NMUPDOWN& step) {
    const auto mask = static_cast<int32_t>(m_text.mask);
    int32_t index = CurrentChoiceIndex();
    // Text typed but not yet written is the value the step starts from.
    const std::string typed = ReadText(m_inner, SPIN_TEXT_LIMIT);
    if (typed != m_tag->GetChoiceText(index, mask).substr(0, SPIN_TEXT_LIMIT)) {
        WriteRaw(typed);
        index = CurrentChoiceIndex();
    }
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    index += step.iDelta;
    if (!choice || index < 0 || index >= choice->GetCount()) {
        MessageBeep(BEEP);
        return;
    }
    WriteChoice(*choice, index);
    SendMessageA(m_upDown, UDM_SETPOS, 0, MAKELPARAM(step.iPos + step.iDelta, 0));
    m_tag->SetValueText(m_tag->GetChoiceText(index, mask).c_str(), mask);
    m_spinMoved = true;
}

void SDKEditC::LayOutSpin(int width, int height) {
    const RECT upDown = ScreenRect(m_upDown);
    const int upDownWidth = upDown.right - upDown.left;
    SetWindowPos(m_inner, nullptr, 0, 0, width - upDownWidth + UP_DOWN_WIDTH_OVERLAP, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(m_upDown, nullptr, width - upDownWidth, 0, upDownWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDKEditC::Update() {
    if (!m_tag) return;
    RefreshColors();
    m_tag->OnControlUpdate(GetParent(m_window));
    const bool visible = m_tag->IsAvailable();
    if (!visible) {
        EnableField(false);
        ShowBoth(false);
        ShowLinkedControls(false);
        return;
    }
    ShowBoth(true);
    if (m_upDown) {
        const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
        const int32_t last = choice ? choice->GetCount() - 1 : 0;
        if (IsFileVersionAtLeast(COMMON_CONTROLS, RANGE32_MAJOR, RANGE32_MINOR)) {
            SendMessageA(m_upDown, UDM_SETRANGE32, 0, last);
        } else {
            SendMessageA(m_upDown, UDM_SETRANGE, 0, MAKELPARAM(last, 0));
        }
        if (!m_spinMoved) SendMessageA(m_upDown, UDM_SETPOS, 0, MAKELPARAM(CurrentChoiceIndex(), 0));
    }
    // The user's typing stays until the field is left; a spin step replaces it.
    const std::string shown = DisplayText();
    if (ReadText(m_inner, SHOWN_TEXT_LIMIT) != shown.substr(0, SHOWN_TEXT_LIMIT) &&
        (GetFocus() != m_inner || m_spinMoved)) {
        SetWindowTextA(m_inner, shown.c_str());
    }
    m_spinMoved = false;
    EnableField(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
    ShowLinkedControls(true);
}

void SDKEditC::EnableField(bool enable) {
    const bool wasEnabled = IsWindowEnabled(m_inner) != FALSE;
    EnableWindow(m_window, enable);
    EnableWindow(m_inner, enable);
    if (m_upDown) EnableWindow(m_upDown, enable);
    if (!m_dropDown || wasEnabled == enable) return;
    // The field sits inside the frame, clear of the arrow button; one pixel further in while
    // it can be used.
    RECT client{};
    GetClientRect(m_window, &client);
    const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    const int inset = enable ? 1 : 0;
    const int x = edgeX + inset, y = edgeY + inset;
    const int width = client.right - edgeX - (GetSystemMetrics(SM_CXHTHUMB) + edgeX) - 2 * inset;
    const int height = client.bottom - 2 * edgeY - 2 * inset;
    SetWindowPos(m_inner, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SDKEditC::Subclass() {
    SetWindowLongPtrA(m_inner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_fieldProc.Attach(m_inner, FieldProc);
}

LRESULT CALLBACK SDKEditC::FieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SDKEditC*>(GetWindowLongPtrA(field, GWLP_USERDATA));
    if (!self) {
        const auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrA(field, GCLP_WNDPROC));
        return CallWindowProcA(own, field, message, wParam, lParam);
    }
    return self->OnFieldMessage(message, wParam, lParam);
}

LRESULT SDKEditC::OnFieldMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND field = m_inner;
    switch (message) {
        case WM_SYSKEYDOWN:
            if (wParam == VK_MENU) m_altDown = (lParam >> ALT_DOWN_BIT) & 1;
            // Alt+Down opens the slider, as it opens a combo box's list.
            if (wParam == VK_DOWN && m_altDown && !m_multiLine && m_arrow)
                SendMessageA(m_arrow, WM_COMMAND, 0, 0);
            break;
        case WM_KEYUP:
            if (wParam == VK_MENU) m_altDown = false;
            break;
        case WM_CHAR:
            if (wParam == VK_TAB && m_multiLine) {
                // Tab leaves the field, as it leaves every other; the field would also take it
                // as a character and keep it in the text.
                const bool backwards = GetKeyState(VK_SHIFT) < 0;
                SendMessageA(GetParent(m_window), WM_NEXTDLGCTL, backwards ? 1 : 0, FALSE);
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            m_fieldProc.Release();
            SetWindowLongPtrA(field, GWLP_USERDATA, 0);
            return m_fieldProc.CallPrevious(field, message, wParam, lParam);
        }
        default:
            break;
    }
    return m_fieldProc.CallPrevious(field, message, wParam, lParam);
}
