// The control base: creation and the common window procedure, the value test of a tag's choice,
// colours and the linked dialog items.

#include "ui/controls/custom_control.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/choices/choice.h"
#include "core/driver_base.h"
#include "core/errors.h"
#include "core/isis.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/window_dc.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

constexpr const char* TEXT_COLOR_PROPERTY = "textcolor";
// The focus frame of a picture control lies this far outside it.
constexpr int FOCUS_FRAME_MARGIN = 1;
constexpr const char* BACK_COLOR_PROPERTY = "backcolor";

// The integer types of GetType: 1 and 3 are the narrower ISIS integers, TAG_TYPE_LONG the long.
bool IsIntegerType(int32_t type) { return type == 1 || type == 3 || type == TAG_TYPE_LONG; }

// The button messages that reach the inner window: BM_GETCHECK to BM_SETDONTCLICK, and those of
// the common controls' buttons (their image list, ideal size, margins and notes).
constexpr UINT BUTTON_CONTROL_MESSAGE_COUNT = 0x100;
bool IsButtonMessage(UINT message) {
    return (message >= BM_GETCHECK && message <= BM_SETDONTCLICK) ||
           (message >= BCM_FIRST && message < BCM_FIRST + BUTTON_CONTROL_MESSAGE_COUNT);
}

// A rational as a value text gives it: "a" or "a/b". Nothing for a zero denominator.
std::optional<SDKRatC> ParseRationalText(const std::string& text) {
    // For "3/4" the first strtol stops at the '/', and the second reads 4. "5" gives 5/1, text
    // without leading digits gives 0/1, and "3/" has a zero denominator and so gives nothing.
    char* end = nullptr;
    const long numerator = std::strtol(text.c_str(), &end, 10);
    long denominator = 1;
    if (*end == '/') denominator = std::strtol(end + 1, nullptr, 10);
    if (denominator == 0) return std::nullopt;
    return SDKRatC::Exact(static_cast<int32_t>(numerator), static_cast<int32_t>(denominator));
}

// a/b compared with c/d by cross products, denominators taken as positive.
int CompareRationals(SDKRatC a, SDKRatC b) {
    // Moving the sign to the numerator, 1/-2 to -1/2, keeps the cross products from reversing the
    // order. They are taken in 64 bits because two 32-bit factors can exceed 32 bits.
    if (a.den < 0) a = SDKRatC::Exact(-a.num, -a.den);
    if (b.den < 0) b = SDKRatC::Exact(-b.num, -b.den);
    const int64_t left = static_cast<int64_t>(a.num) * b.den;
    const int64_t right = static_cast<int64_t>(b.num) * a.den;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Both ends of the range belong to it. Values are compared as exact fractions, and only the step
// test below rounds to whole parts.
bool IsRationalInRange(const std::string& text, const SDKChoiceBaseC& range) {
    const std::optional<SDKRatC> value = ParseRationalText(text);
    if (!value) return false;
    const SDKRatC first = range.GetRational(CHOICE_INDEX_FIRST);
    const SDKRatC last = range.GetRational(CHOICE_INDEX_LAST);
    const SDKRatC step = range.GetRational(CHOICE_INDEX_STEP);
    if (CompareRationals(*value, first) < 0 || CompareRationals(*value, last) > 0) return false;
    // The step is tested by whole parts; a step below one has none, so only the range counts.
    if (step.den == 0 || step.num == 0 || step.num == step.den) return true;
    // Both divisions drop the fraction. With first 1 and step 5/2, the whole step is 2: the value
    // 7 lies 6 above first and passes, 4 lies 3 above and fails, and 15/2 lies 6.5 above, counts
    // as 6 and passes.
    const int64_t stepWhole = step.num / step.den;
    if (stepWhole == 0) return true;
    const int64_t offsetWhole =
        (static_cast<int64_t>(value->num) * first.den - static_cast<int64_t>(first.num) * value->den) /
        (static_cast<int64_t>(value->den) * first.den);
    return offsetWhole % stepWhole == 0;
}

// With first 10 and step 5, 20 passes (10 % 5 is 0) and 22 does not (12 % 5 is 2). The 64-bit
// values keep value - first from overflowing, and a step of 0 is accepted before it could reach
// the remainder.
bool IsIntegerInRange(const std::string& text, const SDKChoiceBaseC& range) {
    const int64_t value = std::strtol(text.c_str(), nullptr, 10);
    const int64_t first = range.GetLong(CHOICE_INDEX_FIRST);
    const int64_t last = range.GetLong(CHOICE_INDEX_LAST);
    const int64_t step = range.GetLong(CHOICE_INDEX_STEP);
    if (value < first || value > last) return false;
    return step == 0 || step == 1 || (value - first) % step == 0;
}

// `read` records that an attempt was made, not that it succeeded. A failure is kept as 0.0, so the
// file is not tried again.
struct KnownFileVersion {
    bool read = false;
    int32_t major = 0;
    int32_t minor = 0;
};
// The host's thread that runs the dialogs is the only one to ask.
KnownFileVersion g_fileVersion;

KnownFileVersion ReadFileVersion(const char* file) {
    KnownFileVersion version;
    version.read = true;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    if (size == 0) return version;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(file, 0, size, data.data())) return version;
    // `fixed` will point into `data`, so the numbers must be copied out before the buffer goes.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return version;
    }
    // The upper 16 bits hold the major number and the lower 16 the minor: 0x0006000A is 6.10.
    version.major = HIWORD(fixed->dwFileVersionMS);
    version.minor = LOWORD(fixed->dwFileVersionMS);
    return version;
}

}  // namespace

bool SDKCustCtrlC::GetFileVersion(const char* file, int32_t& major, int32_t& minor) {
    if (!g_fileVersion.read) g_fileVersion = ReadFileVersion(file);
    major = g_fileVersion.major;
    minor = g_fileVersion.minor;
    return major != 0 || minor != 0;
}

// The minor number counts only when the major numbers are equal: 6.0 satisfies a request for 5.82,
// but 5.82 does not satisfy one for 6.0. An unknown version satisfies none.
bool SDKCustCtrlC::IsFileVersionAtLeast(const char* file, int32_t major, int32_t minor) {
    int32_t fileMajor = 0, fileMinor = 0;
    if (!GetFileVersion(file, fileMajor, fileMinor)) return false;
    return fileMajor > major || (fileMajor == major && fileMinor >= minor);
}

// The last colours are copied from the two members before them, which works because the class
// declares those first. ParseProperties changes only the control's own colours, so the first
// RefreshColors afterwards notices the difference and repaints.
SDKCustCtrlC::SDKCustCtrlC(HWND window, SDKDriverBaseC& driver)
    : m_window(window),
      m_driver(driver),
      m_textColor(GetSysColor(COLOR_BTNTEXT)),
      m_backColor(GetSysColor(COLOR_BTNFACE)),
      m_lastTextColor(m_textColor),
      m_lastBackColor(m_backColor) {}

// A control whose creation failed before OnCreate listed it must not be removed from the list,
// hence the flag.
SDKCustCtrlC::~SDKCustCtrlC() {
    if (m_listed) m_driver.RemoveControl(this);
}

// False means that no property was read, and the system's button colours stay. After a fault in
// the element, the properties read before it still count.
bool SDKCustCtrlC::ParseProperties(std::string_view windowText) {
    m_properties = ParseControlProperties(windowText);
    if (m_properties.properties.empty()) return false;
    if (const auto color = GetProperty(TEXT_COLOR_PROPERTY)) m_textColor = ColorFromText(*color);
    if (const auto color = GetProperty(BACK_COLOR_PROPERTY)) m_backColor = ColorFromText(*color);
    return true;
}

// CreateInner must have run, since the font goes to the inner window here. The text is parsed
// before the tag is looked up by its name, and the tag is bound before Refresh, whose Update reads
// it.
LRESULT SDKCustCtrlC::OnCreate(const CREATESTRUCTA& create) {
    const LRESULT result = DefWindowProcA(m_window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    m_driver.AddControl(this);
    m_listed = true;
    if (m_inner && m_inner != m_window)
        SendMessageA(m_inner, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    // One character more than the limit leaves room for the terminator; GetWindowTextA cuts a
    // longer text.
    char text[CONTROL_TEXT_LIMIT + 1] = "";
    GetWindowTextA(m_window, text, sizeof text);
    ParseText(ControlTextHead(text));
    // An empty name leaves the tag null, which the methods below that use it check for.
    if (!m_text.name.empty()) m_tag = m_driver.GetTagByName(m_text.name.c_str());
    Refresh();
    return result;
}

// The window's screen rectangle is converted to the dialog's client coordinates as two points. A
// control at (10, 10)-(50, 30) gets the frame (9, 9)-(51, 31), which lies outside its own window
// and so needs the dialog's device context.
void SDKCustCtrlC::ToggleFocusFrame() {
    const HWND dialog = GetParent(m_window);
    RECT frame{};
    GetWindowRect(m_window, &frame);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
    InflateRect(&frame, FOCUS_FRAME_MARGIN, FOCUS_FRAME_MARGIN);
    const WindowDc dc(dialog);
    if (dc.get()) DrawFocusRect(dc.get(), &frame);
}

void SDKCustCtrlC::ShowCreatedValue(const std::string& text) {
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
    // This only ever takes away: with an available tag both windows keep the enabled and visible
    // states they were created with.
    if (m_tag && !m_tag->IsAvailable()) {
        EnableBoth(false);
        ShowBoth(false);
    }
}

LRESULT SDKCustCtrlC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A control that is its own inner window (a docked panel) passes nothing on: a message sent
    // to itself would come straight back here.
    const HWND inner = m_inner != m_window ? m_inner : nullptr;
    switch (message) {
        // The control window never keeps the focus when it has an inner window, so the keyboard
        // goes straight to the standard control.
        case WM_SETFOCUS:
            if (!inner) break;
            SetFocus(inner);
            return 0;
        case WM_ENABLE:
            if (inner) EnableWindow(inner, static_cast<BOOL>(wParam));
            break;
        // Answering here keeps DefWindowProcA from asking the parent window first.
        case WM_MOUSEACTIVATE:
            return MA_ACTIVATE;
        case WM_SETFONT:
            // The font is remembered even without an inner window, for WM_GETFONT and for OnCreate
            // to hand on.
            m_font = reinterpret_cast<HFONT>(wParam);
            if (inner) {
                SendMessageA(inner, WM_SETFONT, wParam, TRUE);
                InvalidateRect(inner, nullptr, FALSE);
            }
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(m_font);
        // The default handling comes first because it is what sends WM_SIZE and WM_MOVE. The inner
        // window then follows the size and the show or hide flags, while SWP_NOMOVE holds it at
        // the control window's corner.
        case WM_WINDOWPOSCHANGED: {
            DefWindowProcA(m_window, message, wParam, lParam);
            const auto& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
            if (inner) {
                SetWindowPos(inner, position.hwndInsertAfter, 0, 0, position.cx, position.cy,
                             position.flags | SWP_NOMOVE | SWP_NOOWNERZORDER);
            }
            return 0;
        }
        // The dialog manager asks the control window which keys it wants, but only the inner
        // window knows the answer.
        case WM_GETDLGCODE:
        case CB_GETDROPPEDCONTROLRECT:
            if (inner) return SendMessageA(inner, message, wParam, lParam);
            break;
        default:
            // This lets code that addresses the control by its dialog id, such as CheckDlgButton,
            // reach the real button.
            if (IsButtonMessage(message) && inner) return SendMessageA(inner, message, wParam, lParam);
            break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

// Only an IsisError ends here; any other exception passes on to the caller.
void SDKCustCtrlC::Refresh() {
    try {
        Update();
    } catch (IsisError code) {
        ShowScannerError(&m_driver, code);
    }
}

// The kinds are tried in a fixed order: a list, or any choice once the control has a mask, is
// compared text by text; then a range by number; and only a choice that is neither can pass as
// CHOICE_ANY. The text must match a list entry exactly, including case.
bool SDKCustCtrlC::IsValueAvailable(const std::string& text) {
    if (!m_tag) return false;
    const std::unique_ptr<SDKChoiceBaseC> choice = m_tag->GetChoice();
    if (!choice) return false;
    const uint32_t kind = choice->GetFlags();
    const auto mask = static_cast<int32_t>(m_text.mask);
    if ((kind & CHOICE_LIST) || m_text.mask != NO_CONTROL_MASK) {
        for (int32_t i = 0; i < choice->GetCount(); ++i) {
            if (m_tag->GetChoiceText(i, mask) == text) return true;
        }
        return false;
    }
    if (kind & CHOICE_RANGE) {
        const int32_t type = m_tag->GetType();
        if (IsIntegerType(type)) return IsIntegerInRange(text, *choice);
        if (type == TAG_TYPE_RATIONAL) return IsRationalInRange(text, *choice);
        return false;  // TAG_TYPE_ASCII and any other type have no range
    }
    return (kind & CHOICE_ANY) != 0;
}

void SDKCustCtrlC::ShowLinkedControls(bool show) {
    if (!m_tag) return;
    const HWND dialog = GetParent(m_window);
    // Without an inner window this is false, so the linked items are disabled. Callers set the
    // control's own enabled state first.
    const BOOL enabled = m_inner && IsWindowEnabled(m_inner);
    for (int32_t n = 0;; ++n) {
        const int32_t id = m_tag->GetLinkedControl(n);
        // An id of 0 ends the tag's list. An id that this dialog does not contain is passed over,
        // and the loop goes on.
        if (id == 0) break;
        if (const HWND item = GetDlgItem(dialog, id)) {
            EnableWindow(item, enabled);
            ShowWindow(item, show ? SW_SHOW : SW_HIDE);
        }
    }
}

COLORREF SDKCustCtrlC::GetTextColor() {
    if (m_tag) {
        if (const uint32_t color = m_tag->GetTextColor(); color != TAG_NO_COLOR) return color;
    }
    return m_textColor;
}

COLORREF SDKCustCtrlC::GetBackColor() {
    if (m_tag) {
        if (const uint32_t color = m_tag->GetBackColor(); color != TAG_NO_COLOR) return color;
    }
    return m_backColor;
}

// The colours compared are those in effect, so a change in the tag's colour counts as well as one
// in the control's own. They are stored before the repaint, and an unchanged pair costs no
// drawing.
void SDKCustCtrlC::RefreshColors() {
    const COLORREF text = GetTextColor();
    const COLORREF back = GetBackColor();
    if (text == m_lastTextColor && back == m_lastBackColor) return;
    m_lastTextColor = text;
    m_lastBackColor = back;
    if (m_inner) InvalidateRect(m_inner, nullptr, FALSE);
}

std::string SDKCustCtrlC::LocalizedValue() const {
    return m_text.value ? LocalizeWord(&m_driver, m_text.value->c_str()) : std::string();
}

std::string SDKCustCtrlC::LocalizedLabel() const {
    return m_text.label ? LocalizeWord(&m_driver, m_text.label->c_str()) : std::string();
}

std::string SDKCustCtrlC::TagDebugText() const {
    const std::string value = m_text.value.value_or("");
    char text[CONTROL_TEXT_LIMIT + 1];
    // An id of 0 counts as none, and the name in brackets is shown instead, as in "[PageSize]
    // Val=1". Without a tag, the name comes from the window text. snprintf cuts the result to the
    // buffer.
    if (m_tag && m_tag->GetID() != 0) {
        snprintf(text, sizeof text, "Tag#%d  Val=%s", static_cast<int>(m_tag->GetID()), value.c_str());
    } else {
        snprintf(text, sizeof text, "[%s]  Val=%s", m_tag ? m_tag->GetName() : m_text.name.c_str(),
                 value.c_str());
    }
    return text;
}

void SDKCustCtrlC::EnableBoth(bool enable) {
    // The inner window is set directly because WM_ENABLE, which OnMessage passes on, is sent only
    // when the control window's own state changes.
    if (m_inner) EnableWindow(m_inner, enable);
    EnableWindow(m_window, enable);
}

void SDKCustCtrlC::ShowBoth(bool show) {
    if (m_inner) ShowWindow(m_inner, show ? SW_SHOW : SW_HIDE);
    ShowWindow(m_window, show ? SW_SHOW : SW_HIDE);
}

LRESULT SDKCustCtrlC::ColoredAnswer(UINT message, WPARAM wParam, LPARAM lParam) {
    // The qualified call goes past the virtual dispatch. A derived OnMessage that answers with
    // this method would otherwise be entered again without end.
    const LRESULT brush = SDKCustCtrlC::OnMessage(message, wParam, lParam);
    const auto dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, GetTextColor());
    SetBkColor(dc, GetBackColor());
    return brush;
}
