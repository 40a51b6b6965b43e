// The static text control.

#include "ui/controls/static_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/driver_base.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr char STRING_MARK = '#';
constexpr char LABEL_MARK = '?';
constexpr const char* BOLD_PROPERTY = "bold";
constexpr const char* ITALIC_PROPERTY = "italic";
constexpr const char* UNDERLINE_PROPERTY = "underline";
constexpr const char* SWITCHED_ON = "1";
// The most of a driver string, and of the text shown, that is read.
constexpr size_t STRING_TEXT_SIZE = 1024;
constexpr int32_t DECIMAL_BASE = 10;
constexpr int64_t STRING_ID_LIMIT = 0x7FFFFFFF;

// The number n of "#n" (an optional '-', then digits); nothing for any other text.
std::optional<int64_t> StringNumber(std::string_view head) {
    if (head.empty() || head[0] != STRING_MARK) return std::nullopt;
    size_t at = 1;
    const bool negative = at < head.size() && head[at] == '-';
    if (negative) ++at;
    if (at >= head.size() || head[at] < '0' || head[at] > '9') return std::nullopt;
    int64_t number = 0;
    for (; at < head.size() && head[at] >= '0' && head[at] <= '9'; ++at)
        number = std::min(number * DECIMAL_BASE + (head[at] - '0'), STRING_ID_LIMIT);
    return negative ? -number : number;
}

// The driver module's string `id` as the resource holds it; empty when it has none.
std::string DriverString(SDKDriverBaseC& driver, uint32_t id) {
    char text[STRING_TEXT_SIZE] = "";
    if (driver.LoadResString(static_cast<HMODULE>(GetModuleInstance()), id, text, sizeof text) <= 0)
        return {};
    return text;
}

}  // namespace

void SDKStaticC::CreateInner(const CREATESTRUCTA& create) {
    MakeEmphasisFont(create.hwndParent);
    const DWORD style = static_cast<DWORD>(create.style) | WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_inner = CreateWindowExA(0, "STATIC", "", style, 0, 0, create.cx, create.cy, m_window, create.hMenu,
                              create.hInstance, nullptr);
}

void SDKStaticC::MakeEmphasisFont(HWND dialog) {
    const auto isOn = [this](const char* name) { return GetProperty(name) == SWITCHED_ON; };
    const bool bold = isOn(BOLD_PROPERTY);
    const bool italic = isOn(ITALIC_PROPERTY);
    const bool underline = isOn(UNDERLINE_PROPERTY);
    if (!bold && !italic && !underline) return;
    auto dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (!dialogFont) dialogFont = GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTA font{};
    if (!GetObjectA(dialogFont, sizeof font, &font)) return;
    // Each switch changes only its own trait: an italic text keeps the dialog's weight.
    if (bold) font.lfWeight = FW_BOLD;
    if (italic) font.lfItalic = TRUE;
    if (underline) font.lfUnderline = TRUE;
    m_ownFont.reset(CreateFontIndirectA(&font));
    // The first font the inner window gets (at the common creation) is already this one.
    if (m_ownFont) m_font = static_cast<HFONT>(m_ownFont.get());
}

LRESULT SDKStaticC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            if (m_ownFont)
                return SDKCustCtrlC::OnMessage(message, reinterpret_cast<WPARAM>(m_ownFont.get()), lParam);
            break;
        case WM_CTLCOLORSTATIC:
            return ColoredAnswer(message, wParam, lParam);
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKStaticC::ParseText(std::string_view head) {
    m_text = ControlText{};
    if (const std::optional<int64_t> number = StringNumber(head)) {
        m_text.label = *number == 0
                           ? std::string(FRAMEWORK_VERSION_TEXT)
                           : DriverString(m_driver, static_cast<uint32_t>(*number < 0 ? -*number : *number));
        return;
    }
    if (const size_t mark = head.find(LABEL_MARK); mark != std::string_view::npos) {
        m_text.name = std::string(head.substr(0, mark));
        m_text.label = std::string(head.substr(mark + 1));
        return;
    }
    m_text.name = std::string(head);
}

void SDKStaticC::ShowText(const std::string& text) {
    // The control window starts with the template's text, the inner window empty.
    char shown[STRING_TEXT_SIZE] = "";
    char outer[STRING_TEXT_SIZE] = "";
    GetWindowTextA(m_inner, shown, sizeof shown);
    GetWindowTextA(m_window, outer, sizeof outer);
    if (text == shown && text == outer) return;
    SetWindowTextA(m_inner, text.c_str());
    SetWindowTextA(m_window, text.c_str());
}

void SDKStaticC::Update() {
    RefreshColors();
    if (!m_tag) {
        // A string, or a label without a tag; a static with neither stays empty.
        if (m_text.label) ShowText(LocalizedLabel());
        return;
    }
    const bool visible = m_tag->IsAvailable();
    if (visible) {
        if (m_driver.IsTagDebugMode()) {
            char text[CONTROL_TEXT_LIMIT + 1];
            if (m_tag->GetID() != 0) {
                snprintf(text, sizeof text, "Tag#%d", static_cast<int>(m_tag->GetID()));
            } else {
                snprintf(text, sizeof text, "Tag[%s]", m_tag->GetName());
            }
            ShowText(text);
        } else {
            ShowText(m_text.label ? LocalizedLabel()
                                  : m_tag->GetValueText(0, static_cast<int32_t>(NO_CONTROL_MASK)));
        }
        EnableBoth(m_tag->IsEnabled() && !m_driver.IsSnapshotActive() && !m_tag->IsDisabled());
        ShowBoth(true);
    } else {
        EnableBoth(false);
        ShowBoth(false);
    }
    ShowLinkedControls(visible);
}
