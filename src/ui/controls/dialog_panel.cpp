// The docked panel.

#include "ui/controls/dialog_panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"

namespace {

constexpr char STATUS_SEPARATOR = ':';
constexpr int OPEN_SHIFT = 8;
constexpr uint32_t ID_BITS = 0xFF;
constexpr uint32_t VALUE_BITS = 0xFFFF;

// Set while a panel arranges the sheet: the arrangement moves panels, whose moves would start
// it again. Only the host's dialog thread arranges.
bool g_arranging = false;

// The entries of a status text, up to the first empty one, each taken as 16 bits.
std::vector<uint32_t> StatusEntries(const std::string& status) {
    std::vector<uint32_t> entries;
    size_t start = 0;
    while (start < status.size()) {
        const size_t end = status.find(STATUS_SEPARATOR, start);
        const std::string piece =
            status.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece.empty()) break;
        entries.push_back(static_cast<uint32_t>(std::strtol(piece.c_str(), nullptr, 10)) & VALUE_BITS);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return entries;
}

uint32_t Entry(uint16_t id, bool open) {
    return (static_cast<uint32_t>(open) << OPEN_SHIFT) | (id & ID_BITS);
}

void Append(std::string& text, uint32_t entry) {
    char piece[16];
    snprintf(piece, sizeof piece, "%u%c", entry, STATUS_SEPARATOR);
    if (text.size() + std::strlen(piece) <= PANEL_STATUS_LIMIT) text += piece;
}

std::string StatusSection() { return GetDriverBaseName(); }

}  // namespace

void SetPanelTemplateName(HWND panel, const std::string& name) {
    auto copy = std::make_unique<char[]>(name.size() + 1);
    std::memcpy(copy.get(), name.c_str(), name.size() + 1);
    const std::unique_ptr<char[]> previous(reinterpret_cast<char*>(
        SetWindowLongPtrA(panel, PANEL_TEMPLATE_NAME_OFFSET, reinterpret_cast<LONG_PTR>(copy.get()))));
    copy.release();  // the window's until it is destroyed
}

std::string PanelTemplateName(HWND panel) {
    const auto* name = reinterpret_cast<const char*>(GetWindowLongPtrA(panel, PANEL_TEMPLATE_NAME_OFFSET));
    return name ? name : "";
}

bool PanelOpenIn(const std::string& status, uint16_t id, bool open) {
    for (const uint32_t entry : StatusEntries(status)) {
        if ((entry & ID_BITS) == id) return ((entry >> OPEN_SHIFT) & ID_BITS) != 0;
    }
    return open;
}

std::string PanelStatusWith(const std::string& status, uint16_t id, bool open) {
    std::string text;
    bool found = false;
    for (const uint32_t entry : StatusEntries(status)) {
        if ((entry & ID_BITS) == id) {
            Append(text, Entry(id, open));
            found = true;
        } else {
            Append(text, entry);
        }
    }
    if (!found) Append(text, Entry(id, open));
    return text;
}

LRESULT SDKDialogPanelC::OnCreate(const CREATESTRUCTA& create) {
    m_inner = m_window;
    if (const auto* node = static_cast<const PanelNode*>(create.lpCreateParams)) {
        m_definition = node->record;
        m_id = static_cast<uint16_t>(node->id);
        m_flags = node->flags;
    }
    ReadOpenState();
    return SDKCustCtrlC::OnCreate(create);
}

void SDKDialogPanelC::ReadOpenState() {
    const std::string section = StatusSection();
    m_open = PanelOpenIn(ReadSetscanText(section.c_str(), PANEL_STATUS_KEY).substr(0, PANEL_STATUS_LIMIT),
                         m_id, true);
}

void SDKDialogPanelC::SaveOpenState() const {
    if (m_id == 0) return;
    const std::string section = StatusSection();
    const std::string status =
        ReadSetscanText(section.c_str(), PANEL_STATUS_KEY).substr(0, PANEL_STATUS_LIMIT);
    WriteSetscanString(section.c_str(), PANEL_STATUS_KEY, PanelStatusWith(status, m_id, m_open).c_str());
}

void SDKDialogPanelC::Toggle() {
    m_open = !m_open;
    Refresh();
}

void SDKDialogPanelC::ArrangeSheet() {
    CSheetLayout& layout = SheetLayout();
    if (layout.HasLaidOut(GetParent(m_window))) layout.ArrangePanels();
}

LRESULT SDKDialogPanelC::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: {
            const std::unique_ptr<char[]> name(
                reinterpret_cast<char*>(SetWindowLongPtrA(m_window, PANEL_TEMPLATE_NAME_OFFSET, 0)));
            SaveOpenState();
            break;
        }
        case WM_SIZE: {
            const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            ArrangeSheet();
            return result;
        }
        case WM_WINDOWPOSCHANGING: {
            // Arranging moves panels, which comes back here: one arrangement at a time.
            if (g_arranging) break;
            const ScopedValue arranging(g_arranging, true);
            const LRESULT result = SDKCustCtrlC::OnMessage(message, wParam, lParam);
            ArrangeSheet();
            return result;
        }
        case WM_WINDOWPOSCHANGED: {
            const LRESULT result = SheetLayout().IsOldWindows()
                                       ? DefWindowProcA(m_window, message, wParam, lParam)
                                       : SDKCustCtrlC::OnMessage(message, wParam, lParam);
            // A panel that opened or closed leaves room or takes it, but the arrangement that
            // WM_WINDOWPOSCHANGING set off still saw it as it was: the sheet is arranged again
            // once the change is made.
            const bool shownOrHidden =
                reinterpret_cast<const WINDOWPOS*>(lParam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW);
            if (shownOrHidden && !g_arranging) {
                const ScopedValue arranging(g_arranging, true);
                ArrangeSheet();
            }
            return result;
        }
        default:
            break;
    }
    return SDKCustCtrlC::OnMessage(message, wParam, lParam);
}

void SDKDialogPanelC::Update() {
    bool shown = true;
    if (!m_tag) {
        shown = m_open;
    } else {
        switch (m_tag->GetType()) {
            case TAG_TYPE_ASCII:
                shown = !m_tag->GetAscii().empty();
                break;
            case TAG_TYPE_LONG:
                shown = m_tag->GetLong(0) != 0;
                break;
            case TAG_TYPE_RATIONAL:
                // A rational shows its panel while it is not zero, as a long does.
                shown = m_tag->GetRational(0).num != 0;
                break;
            default:
                break;
        }
    }
    m_shown = shown ? 1 : 0;
    ShowWindow(m_window, shown ? SW_SHOW : SW_HIDE);
    InvalidateRect(m_window, nullptr, TRUE);
}
