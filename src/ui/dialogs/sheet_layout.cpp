// The sheet layout, the panel list, the template reader and the layout log.

#include "ui/dialogs/sheet_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/driver_base.h"
#include "core/errors.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/text.h"
#include "ui/controls/dialog_panel.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

constexpr const char* LOG_SECTION = "Scanner";
constexpr const char* LOG_KEY = "PropertysheetLog";
constexpr size_t LOG_NAME_SIZE = 256;
constexpr const char* LOG_HEADER = "<?xml version=\"1.0\"?>\n\t<windowlist>\n";
constexpr const char* LOG_ARRANGEMENT_OPEN = "\t\t<windows>\n";
constexpr const char* LOG_ARRANGEMENT_CLOSE = "\t\t</windows>\n";
constexpr const char* LOG_FOOTER = "\t</windowlist>\n";
constexpr const char* LOG_WINDOW =
    "\t\t\t<window>\n\t\t\t\t<handle>%08x</handle>\n\t\t\t\t<title><![CDATA[%s]]></title>\n"
    "\t\t\t\t<class><![CDATA[%s]]></class>\n\t\t\t\t<level>%d</level>\n\t\t\t\t<left>%d</left>\n"
    "\t\t\t\t<top>%d</top>\n\t\t\t\t<right>%d</right>\n\t\t\t\t<bottom>%d</bottom>\n\t\t\t</window>\n";
constexpr size_t LOG_ELEMENT_SIZE = 1024;
constexpr size_t LOG_NAME_LIMIT = 128;  // titles and class names, with the terminator
constexpr int LOG_TAB_LEVEL = 3;
constexpr const char* TAB_CLASS = "SysTabControl32";
constexpr const char* ADJUST_RECT_TITLE = "AdjustRect - TRUE";
constexpr int OLD_WINDOWS_VERSION = 500;
constexpr int VERSION_MAJOR_WEIGHT = 100;
constexpr int DIALOG_UNITS_FOR_METRICS = 4;
constexpr size_t MAX_BUTTON_IDS = 127;  // and the terminating 0

constexpr const char* RIGHT_ALIGN_MARKER = "SDK_RIGHTALIGN";
constexpr const char* PANEL_CLASS = "SDKDialogPanel";
constexpr const char* PANEL_BAR_CLASS = "SDKPanelBar";
constexpr int PANEL_BAR_THICKNESS = 18;
constexpr int PANEL_SPACING = 1;
constexpr int PANEL_BAR_SPACING = 2;
constexpr int PANEL_EDGE = 8;
constexpr int PANEL_FRAME_EXTRA = 4;
constexpr int PANEL_RIGHT_INSET = 3;
constexpr const char* EVENT_START = "start";

// Template words: DLGTEMPLATEEX begins with 1, 0xFFFF.
constexpr WORD EXTENDED_VERSION = 1;
constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;
constexpr WORD ORDINAL = 0xFFFF;
constexpr WORD FIRST_CLASS_ORDINAL = 0x80;
constexpr const char* kClassOrdinals[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
constexpr size_t BUTTON_ORDINAL = 0;
constexpr size_t STATIC_ORDINAL = 2;
constexpr DWORD FRAME_STYLE = 0x50000007;
constexpr DWORD FRAME_STYLE_STANDARD = 0x50004007;
constexpr DWORD FRAME_EX_STYLE = WS_EX_NOPARENTNOTIFY;
constexpr short FRAME_LEFT = 4;
constexpr DWORD LINE_STYLE = 0x50000010;
constexpr short LINE_WIDTH = 300;
constexpr short LINE_HEIGHT = 1;
constexpr short LINE_ABOVE_BOTTOM = 2;
// Words of an extended template's header and items.
constexpr size_t EX_HEADER_WORDS = 13;
constexpr size_t EX_ITEM_HEADER_WORDS = 6;  // help id, extended style, style
constexpr size_t EX_ITEM_PLACE_WORDS = 6;   // x, y, cx, cy, a 32-bit id
constexpr size_t EX_FONT_EXTRA_WORDS = 2;   // weight; italic and character set

CSheetLayout g_layout;
CPanelList g_panels;
SIZE g_lastPanelSize{};

RECT WindowRectOf(HWND window) {
    RECT rect{};
    if (window) GetWindowRect(window, &rect);
    return rect;
}

// A rectangle of the screen in the client coordinates of `window`.
RECT ClientOf(HWND window, RECT rect) {
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

std::string TextOf(HWND window) {
    char text[LOG_NAME_LIMIT] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[LOG_NAME_LIMIT] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

void MoveTo(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SizeTo(HWND window, int width, int height) {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Item(HWND sheet, int id) { return GetDlgItem(sheet, id); }
int PanelId(PanelSide side, int index) { return FIRST_PANEL_ID + PANEL_ID_STEP * side + index; }

const WORD* AlignToDword(const WORD* at) {
    const auto address = reinterpret_cast<uintptr_t>(at);
    return reinterpret_cast<const WORD*>((address + 3) & ~uintptr_t{3});
}

// A template's text field: a zero-terminated UTF-16 text in the ANSI code page, or an ordinal.
const WORD* ReadField(const WORD* at, std::string& text, bool& ordinal, WORD& value) {
    ordinal = false;
    value = 0;
    text.clear();
    if (*at == ORDINAL) {
        ordinal = true;
        value = at[1];
        return at + 2;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(at);
    const int length = static_cast<int>(wcslen(wide));
    if (length > 0) {
        const DWORD flags = WC_COMPOSITECHECK | WC_DISCARDNS;
        const int bytes = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<size_t>(std::max(bytes, 0)));
        WideCharToMultiByte(CP_ACP, flags, wide, length, text.data(), bytes, nullptr, nullptr);
    }
    return at + length + 1;
}

DWORD ReadDword(const WORD* at) {
    DWORD value = 0;
    memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

CSheetLayout& SheetLayout() { return g_layout; }
CPanelList& PanelList() { return g_panels; }
SIZE LastPanelTemplateSize() { return g_lastPanelSize; }

void TakeSheetMetrics(HWND sheet, SheetMetrics& metrics) {
    metrics.taken = true;
    metrics.sheet = sheet;
    metrics.sheetRect = WindowRectOf(sheet);
    metrics.ok = WindowRectOf(Item(sheet, IDOK));
    metrics.cancel = WindowRectOf(Item(sheet, IDCANCEL));
    metrics.apply = WindowRectOf(Item(sheet, APPLY_BUTTON_ID));
    metrics.help = WindowRectOf(Item(sheet, HELP_BUTTON_ID));
    metrics.tab = WindowRectOf(PropSheet_GetTabControl(sheet));
    metrics.tabLeft = metrics.tab.left - metrics.sheetRect.left;
    metrics.heightLessTab = Height(metrics.sheetRect) - Height(metrics.tab);
    metrics.buttonGap = metrics.cancel.left - metrics.ok.right;
    RECT client{};
    GetClientRect(sheet, &client);
    metrics.okToBottom = client.bottom - ClientOf(sheet, metrics.ok).top;
    RECT units{0, 0, DIALOG_UNITS_FOR_METRICS, DIALOG_UNITS_FOR_METRICS};
    MapDialogRect(sheet, &units);
    metrics.fourDialogUnits = {units.right, units.bottom};
}

// Panels ---------------------------------------------------------------------------------------

int32_t CPanelList::Add(const DialogPanelRecord& record) {
    PanelNode node;
    node.record = record;
    node.flags = record.flags;
    const PanelSide side = node.Side();
    if (m_perSide[side] >= PANELS_PER_SIDE) return 0;
    node.id = PanelId(side, m_perSide[side]);
    node.record.id = node.id;
    node.templateName.assign(record.templateName, strnlen(record.templateName, sizeof record.templateName));
    const std::string frame(record.frameText, strnlen(record.frameText, sizeof record.frameText));
    if (!frame.empty()) node.frameText = frame;
    const std::string name(record.panelName, strnlen(record.panelName, sizeof record.panelName));
    if (!name.empty()) node.panelName = name;
    ++m_perSide[side];
    m_nodes.push_back(std::move(node));
    return m_nodes.back().id;
}

void CPanelList::Clear() {
    m_nodes.clear();
    std::fill(std::begin(m_perSide), std::end(m_perSide), 0);
}

bool CDialogTemplate::Load(HINSTANCE module, const char* name, const PanelNode* panel, bool headerOnly) {
    const HRSRC found = FindResourceA(module, name, RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* words = static_cast<const WORD*>(loaded ? LockResource(loaded) : nullptr);
    if (!words) return false;
    items.clear();
    extended = words[0] == EXTENDED_VERSION && words[1] == EXTENDED_SIGNATURE;
    const WORD* at = nullptr;
    if (extended) {
        exStyle = ReadDword(words + 4);
        style = ReadDword(words + 6);
        itemCount = words[8];
        x = static_cast<short>(words[9]);
        y = static_cast<short>(words[10]);
        cx = static_cast<short>(words[11]);
        cy = static_cast<short>(words[12]);
        at = words + EX_HEADER_WORDS;
    } else {
        DLGTEMPLATE header;
        memcpy(&header, words, sizeof header);
        style = header.style;
        exStyle = header.dwExtendedStyle;
        itemCount = header.cdit;
        x = header.x;
        y = header.y;
        cx = header.cx;
        cy = header.cy;
        at = words + sizeof(DLGTEMPLATE) / sizeof(WORD);
    }
    if (headerOnly) return true;
    std::string menu, windowClass, title;
    bool ordinal = false;
    WORD value = 0;
    at = ReadField(at, menu, ordinal, value);
    if (ordinal || !menu.empty()) return false;
    at = ReadField(at, windowClass, ordinal, value);
    if (ordinal || !windowClass.empty()) return false;
    at = ReadField(at, title, ordinal, value);
    if (!title.empty()) return false;
    if (style & DS_SETFONT) {
        pointSize = *at++;
        if (extended) at += EX_FONT_EXTRA_WORDS;
        at = ReadField(at, faceName, ordinal, value);
    }
    if (panel && panel->frameText) {
        CDialogTemplate::Item frame;
        frame.style = extended ? FRAME_STYLE : FRAME_STYLE_STANDARD;
        frame.exStyle = FRAME_EX_STYLE;
        frame.x = FRAME_LEFT;
        frame.id = -1;
        frame.title = LocalizeWord(panel->frameText->c_str());
        frame.className = kClassOrdinals[BUTTON_ORDINAL];
        frame.sizing = Sizing::PanelWidthTabHeight;
        items.push_back(frame);
    }
    for (WORD i = 0; i < itemCount; ++i) {
        at = AlignToDword(at);
        CDialogTemplate::Item item;
        if (extended) {
            item.helpId = ReadDword(at);
            item.exStyle = ReadDword(at + 2);
            item.style = ReadDword(at + 4);
            at += EX_ITEM_HEADER_WORDS;
            item.x = static_cast<short>(at[0]);
            item.y = static_cast<short>(at[1]);
            item.cx = static_cast<short>(at[2]);
            item.cy = static_cast<short>(at[3]);
            item.id = static_cast<int32_t>(ReadDword(at + 4));
            at += EX_ITEM_PLACE_WORDS;
        } else {
            DLGITEMTEMPLATE header;
            memcpy(&header, at, sizeof header);
            item.style = header.style;
            item.exStyle = header.dwExtendedStyle;
            item.x = header.x;
            item.y = header.y;
            item.cx = header.cx;
            item.cy = header.cy;
            item.id = static_cast<short>(header.id);
            at += sizeof(DLGITEMTEMPLATE) / sizeof(WORD);
        }
        at = ReadField(at, item.className, ordinal, value);
        if (ordinal) {
            const size_t index = static_cast<size_t>(value - FIRST_CLASS_ORDINAL);
            item.className = index < std::size(kClassOrdinals) ? kClassOrdinals[index] : "";
        }
        at = ReadField(at, item.title, ordinal, value);
        if (ordinal) item.title = "#" + std::to_string(value);
        const WORD creationBytes = *at++;
        at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + creationBytes);
        items.push_back(std::move(item));
    }
    if (panel && (panel->Side() == PanelTop || panel->Side() == PanelBottom)) {
        CDialogTemplate::Item line;
        line.style = LINE_STYLE;
        line.y = static_cast<short>(cy - LINE_ABOVE_BOTTOM);
        line.cx = LINE_WIDTH;
        line.cy = LINE_HEIGHT;
        line.id = -1;
        line.className = kClassOrdinals[STATIC_ORDINAL];
        line.sizing = Sizing::SheetWidth;
        items.push_back(line);
    }
    return true;
}

// The layout -----------------------------------------------------------------------------------

CSheetLayout::~CSheetLayout() {
    if (m_log) WriteLine(LOG_FOOTER);
}

void CSheetLayout::Begin(SDKDriverBaseC& driver, SheetMetrics& metrics) {
    m_driver = &driver;
    m_metrics = &metrics;
    m_attached = false;
    m_panelsShown = false;
    m_sheet = nullptr;
    m_panelCount = 0;
    const DWORD version = GetVersion();
    m_oldWindows = static_cast<int>(LOBYTE(LOWORD(version))) * VERSION_MAJOR_WEIGHT +
                       static_cast<int>(HIBYTE(LOWORD(version))) <
                   OLD_WINDOWS_VERSION;
    char file[LOG_NAME_SIZE] = "";
    ReadSetscanString(LOG_SECTION, LOG_KEY, "", file, sizeof file);
    if (file[0] != '\0') {
        m_log.reset();
        m_log.reset(CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (m_log) WriteLine(LOG_HEADER);
}

void CSheetLayout::AttachSheet(HWND sheet) {
    m_attached = true;
    m_sheet = sheet;
    const RECT sheetRect = WindowRectOf(sheet);
    const RECT tabRect = WindowRectOf(PropSheet_GetTabControl(sheet));
    const RECT tabClient = ClientOf(sheet, tabRect);
    m_tabLeft = tabClient.left;
    m_tabTop = tabClient.top;
    m_marginBelowTab = sheetRect.bottom - tabRect.bottom;
    const RECT ok = WindowRectOf(Item(sheet, IDOK));
    m_buttonGap = WindowRectOf(Item(sheet, IDCANCEL)).left - ok.right;
    RECT client{};
    GetClientRect(sheet, &client);
    m_buttonBottomMargin = client.bottom - ClientOf(sheet, ok).top;
}

void CSheetLayout::CreatePanels(SDKDriverBaseC& driver, const CPanelList& list) {
    m_driver = &driver;
    m_panelCount = list.Count();
    if (m_panelCount == 0 || !m_sheet) return;
    const HINSTANCE module = driver.GetInstance();
    const auto font = static_cast<WPARAM>(SendMessageA(m_sheet, WM_GETFONT, 0, 0));
    SIZE added{};
    POINT tabOffset{};
    bool firstTop = true, firstLeft = true;
    std::vector<std::pair<const PanelNode*, std::string>> panels;
    for (const PanelNode& node : list.Nodes()) {
        std::string name = ModelTemplateName(driver, node.templateName);
        CDialogTemplate header;
        if (!header.Load(module, name.c_str(), &node, true)) continue;
        RECT size{0, 0, header.cx, header.cy};
        MapDialogRect(m_sheet, &size);
        if (node.Side() == PanelTop || node.Side() == PanelBottom) {
            added.cy += size.bottom;
            if (node.Side() == PanelTop && std::exchange(firstTop, false)) tabOffset.y = size.bottom;
        } else {
            added.cx += size.right;
            if (node.Side() == PanelLeft && std::exchange(firstLeft, false)) tabOffset.x = size.right;
        }
        panels.emplace_back(&node, std::move(name));
    }
    const RECT sheetRect = WindowRectOf(m_sheet);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int width = Width(sheetRect) + added.cx;
    const int height = Height(sheetRect) + added.cy;
    const int left = std::max<int>(0, std::min<int>(sheetRect.left, work.right - width));
    const int top = std::max<int>(0, std::min<int>(sheetRect.top, work.bottom - height));
    SetWindowPos(m_sheet, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND tab = PropSheet_GetTabControl(m_sheet);
    if (tab && (tabOffset.x != 0 || tabOffset.y != 0)) {
        const RECT tabClient = ClientOf(m_sheet, WindowRectOf(tab));
        MoveTo(tab, tabClient.left + tabOffset.x, tabClient.top + tabOffset.y);
    }
    for (const auto& [node, name] : panels) {
        CDialogTemplate panelTemplate;
        if (!panelTemplate.Load(module, name.c_str(), node, false)) continue;
        g_lastPanelSize = {panelTemplate.cx, panelTemplate.cy};
        RECT size{0, 0, panelTemplate.cx, panelTemplate.cy};
        MapDialogRect(m_sheet, &size);
        const HWND panel = CreateWindowExA(
            WS_EX_CONTROLPARENT, PANEL_CLASS, node->panelName ? node->panelName->c_str() : "",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, size.right, size.bottom, m_sheet,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(node->id)), module, const_cast<PanelNode*>(node));
        // The panel's window class comes with the panel controls: without it there is no panel.
        if (!panel) continue;
        SetPanelTemplateName(panel, name);
        for (const CDialogTemplate::Item& item : panelTemplate.items) {
            DWORD style = item.style;
            if (EqualsIgnoringCase(item.title, RIGHT_ALIGN_MARKER))
                style &= ~(WS_GROUP | WS_TABSTOP | WS_VISIBLE);
            RECT at{item.x, item.y, item.x + item.cx, item.y + item.cy};
            MapDialogRect(m_sheet, &at);
            if (item.sizing == CDialogTemplate::Sizing::PanelWidthTabHeight)
                at.right = size.right - PANEL_EDGE;
            const HWND child = CreateWindowExA(
                item.exStyle, item.className.c_str(), item.title.c_str(), style, at.left, at.top, Width(at),
                Height(at), panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), module, nullptr);
            if (!child) continue;
            SendMessageA(child, WM_SETFONT, font, FALSE);
            if (panelTemplate.extended) SetWindowContextHelpId(child, item.helpId);
        }
        if (node->flags & PanelFlag::HasBar) {
            const bool upright = node->Side() == PanelLeft || node->Side() == PanelRight;
            const HWND bar = CreateWindowExA(
                0, PANEL_BAR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0,
                upright ? PANEL_BAR_THICKNESS : size.right, upright ? size.bottom : PANEL_BAR_THICKNESS,
                m_sheet, reinterpret_cast<HMENU>(static_cast<INT_PTR>(node->id | PANEL_BAR_FLAG)), module,
                panel);
            if (bar && (node->Side() == PanelRight || node->Side() == PanelBottom))
                SetWindowPos(panel, bar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        CallDialogHandler(node->templateName.c_str(), EVENT_START, driver, panel);
    }
}

void CSheetLayout::FitPage(HWND page, SDKDriverBaseC* /*driver*/) {
    const HWND sheet = m_sheet ? m_sheet : GetParent(page);
    const HWND tab = sheet ? PropSheet_GetTabControl(sheet) : nullptr;
    if (!tab) return;
    RECT pageClient{}, display{};
    GetClientRect(page, &pageClient);
    GetClientRect(tab, &display);
    TabCtrl_AdjustRect(tab, FALSE, &display);
    const int growX = std::max<int>(0, Width(pageClient) - Width(display));
    const int growY = std::max<int>(0, Height(pageClient) - Height(display));
    RECT tabRect = WindowRectOf(tab);
    const bool tabResized = growX > 0 || growY > 0;
    if (tabResized) {
        SetWindowPos(tab, nullptr, 0, 0, Width(tabRect) + growX, Height(tabRect) + growY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        tabRect = WindowRectOf(tab);
    }
    // The sheet holds the tab control with the margins it was made with, and the panels right
    // of and below it.
    const RECT sheetRect = WindowRectOf(sheet);
    int neededRight = tabRect.right + (tabRect.left - sheetRect.left);
    int neededBottom = tabRect.bottom + m_marginBelowTab;
    for (const PanelNode& node : g_panels.Nodes()) {
        const RECT panel = WindowRectOf(Item(sheet, node.id));
        if (node.Side() == PanelRight) neededRight += Width(panel) + PANEL_FRAME_EXTRA;
        if (node.Side() == PanelBottom) neededBottom += Height(panel) + PANEL_FRAME_EXTRA;
    }
    if (sheetRect.right < neededRight || sheetRect.bottom < neededBottom) {
        SizeTo(sheet, std::max<int>(Width(sheetRect), neededRight - sheetRect.left),
               std::max<int>(Height(sheetRect), neededBottom - sheetRect.top));
    }
    m_panelsShown = true;
    ArrangePanels();
    if (tabResized) InvalidateRect(tab, nullptr, TRUE);
}

void CSheetLayout::MarkPanelsShown() {
    m_panelsShown = true;
    if (!m_sheet) return;
    for (PanelSide side : {PanelTop, PanelLeft, PanelBottom, PanelRight}) {
        for (int i = 0; i < PANELS_PER_SIDE; ++i) {
            const HWND panel = Item(m_sheet, PanelId(side, i));
            if (!panel) break;
            SendMessageA(panel, WM_SHOWWINDOW, TRUE, 0);
        }
    }
}

void CSheetLayout::SizeExtraButtons() {
    if (!m_sheet) return;
    int left = -1;
    const int gap = m_metrics ? m_metrics->buttonGap : m_buttonGap;
    for (int id : {DEFAULT_BUTTON_ID, COPY_BUTTON_ID}) {
        const HWND button = Item(m_sheet, id);
        if (!button) continue;
        const RECT rect = ClientOf(m_sheet, WindowRectOf(button));
        const std::string text = TextOf(button);
        SIZE extent{};
        if (const HDC dc = GetDC(button)) {
            const HGDIOBJ previous =
                SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(button, WM_GETFONT, 0, 0)));
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            SelectObject(dc, previous);
            ReleaseDC(button, dc);
        }
        const int width = std::max<int>(Width(rect), extent.cx);
        if (left < 0) left = rect.left;
        SetWindowPos(button, nullptr, left, rect.top, width, Height(rect), SWP_NOZORDER | SWP_NOACTIVATE);
        left += width + gap;
    }
}

void CSheetLayout::SetButtonIds(const int32_t* ids) {
    m_buttonIds.clear();
    for (; ids && *ids != 0 && m_buttonIds.size() < MAX_BUTTON_IDS; ++ids) m_buttonIds.push_back(*ids);
}

void CSheetLayout::ArrangeButtons() {
    const HWND tab = m_attached ? PropSheet_GetTabControl(m_sheet) : nullptr;
    if (!tab) return;
    const RECT tabRect = ClientOf(m_sheet, WindowRectOf(tab));
    RECT client{};
    GetClientRect(m_sheet, &client);
    const int top = client.bottom - m_buttonBottomMargin;
    const auto separator = std::find(m_buttonIds.begin(), m_buttonIds.end(), DIALOG_BUTTON_SEPARATOR);
    int left = tabRect.left;
    for (auto id = m_buttonIds.begin(); id != separator; ++id) {
        const HWND button = Item(m_sheet, *id);
        if (!button) continue;
        MoveTo(button, left, top);
        left += Width(WindowRectOf(button)) + m_buttonGap;
    }
    int right = tabRect.right;
    if (separator != m_buttonIds.end()) {
        for (auto id = m_buttonIds.end(); id != separator + 1;) {
            const HWND button = Item(m_sheet, *--id);
            if (!button) continue;
            right -= Width(WindowRectOf(button));
            MoveTo(button, right, top);
            right -= m_buttonGap;
        }
    }
    HWND after = nullptr;
    for (int32_t id : m_buttonIds) {
        const HWND button = id == DIALOG_BUTTON_SEPARATOR ? nullptr : Item(m_sheet, id);
        if (!button) continue;
        if (after) SetWindowPos(button, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = button;
    }
}

// Places one side's panels along a line from `at`, each with its bar; answers where the line ends.
int CSheetLayout::PlaceSide(PanelSide side, int at, int across, bool fullWidth) {
    RECT client{};
    GetClientRect(m_sheet, &client);
    const bool upright = side == PanelLeft || side == PanelRight;
    for (int i = 0; i < PANELS_PER_SIDE; ++i) {
        const HWND panel = Item(m_sheet, PanelId(side, i));
        if (!panel) break;
        // The panel's own state: the sheet is laid out before it shows, and a hidden sheet hides
        // what IsWindowVisible sees of its children.
        if (!(GetWindowLongA(panel, GWL_STYLE) & WS_VISIBLE)) continue;
        const RECT rect = WindowRectOf(panel);
        const HWND bar = Item(m_sheet, PanelId(side, i) | PANEL_BAR_FLAG);
        const bool barFirst = side == PanelRight || side == PanelBottom;
        const auto placeBar = [&] {
            if (!bar) return;
            if (upright) {
                MoveTo(bar, at + PANEL_BAR_SPACING, across);
                at += PANEL_BAR_THICKNESS + PANEL_BAR_SPACING + PANEL_SPACING;
            } else {
                SetWindowPos(bar, nullptr, 0, at, Width(client), PANEL_BAR_THICKNESS,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                at += PANEL_BAR_THICKNESS + PANEL_SPACING;
            }
        };
        if (barFirst) placeBar();
        if (upright) {
            MoveTo(panel, at, across);
            at += Width(rect) + PANEL_SPACING;
        } else {
            SetWindowPos(panel, nullptr, 0, at, fullWidth ? Width(client) : Width(rect), Height(rect),
                         SWP_NOZORDER | SWP_NOACTIVATE);
            at += Height(rect) + PANEL_SPACING;
        }
        if (!barFirst) placeBar();
    }
    return at;
}

void CSheetLayout::ArrangePanels() {
    if (!m_sheet || m_arranging) return;
    const ScopedValue arranging(m_arranging, true);
    const bool panels = m_panelsShown && m_panelCount > 0;
    if (panels) {
        const HWND tab = PropSheet_GetTabControl(m_sheet);
        const RECT tabRect = WindowRectOf(tab);
        const RECT tabBefore = ClientOf(m_sheet, tabRect);
        const int rowTop = PlaceSide(PanelTop, 0, 0, true) + m_tabTop;
        int x = PlaceSide(PanelLeft, 0, rowTop, false) + m_tabLeft;
        MoveTo(tab, x, rowTop);
        if (const HWND page = PropSheet_GetCurrentPageHwnd(m_sheet)) {
            const RECT pageRect = ClientOf(m_sheet, WindowRectOf(page));
            MoveTo(page, pageRect.left + x - tabBefore.left, pageRect.top + rowTop - tabBefore.top);
        }
        x = PlaceSide(PanelRight, x + Width(tabRect), rowTop, false);
        int rowHeight = Height(tabRect);
        for (int i = 0; i < PANELS_PER_SIDE; ++i) {
            const HWND panel = Item(m_sheet, PanelId(PanelRight, i));
            if (!panel) break;
            rowHeight = std::max<int>(rowHeight, Height(WindowRectOf(panel)));
        }
        const int y = PlaceSide(PanelBottom, rowTop + rowHeight + PANEL_SPACING, 0, true);
        // The sheet takes the panels and the row, its frame and the button row; the tab
        // control keeps its place on the screen.
        const RECT sheetRect = WindowRectOf(m_sheet);
        const RECT tabAfter = WindowRectOf(tab);
        const int width = x + 2 * GetSystemMetrics(SM_CXDLGFRAME) + m_tabLeft + PANEL_EDGE;
        const int height = y + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSIZE) +
                           m_marginBelowTab + PANEL_EDGE;
        // As when the panels were made, the sheet stays within the work area's top and left.
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        SetWindowPos(m_sheet, nullptr,
                     std::max<int>(work.left, sheetRect.left - (tabAfter.left - tabRect.left)),
                     std::max<int>(work.top, sheetRect.top - (tabAfter.top - tabRect.top)), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ArrangeButtons();
    if (panels) StretchPanels();
    WriteLog();
}

// Top and bottom panels span the client width, their etched line with them; the controls after
// a panel's right-align marker keep their distances from the right edge.
void CSheetLayout::StretchPanels() {
    RECT client{};
    GetClientRect(m_sheet, &client);
    for (PanelSide side : {PanelTop, PanelBottom}) {
        for (int i = 0; i < PANELS_PER_SIDE; ++i) {
            const HWND panel = Item(m_sheet, PanelId(side, i));
            if (!panel) break;
            SizeTo(panel, Width(client), Height(WindowRectOf(panel)));
            const std::vector<HWND> children = ChildrenOf(panel);
            if (children.empty()) continue;
            const HWND last = children.back();
            if ((GetWindowLongA(last, GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ)
                SizeTo(last, Width(client), Height(WindowRectOf(last)));
            const auto marker = std::find_if(children.rbegin(), children.rend(), [](HWND child) {
                return EqualsIgnoringCase(TextOf(child), RIGHT_ALIGN_MARKER);
            });
            if (marker == children.rend()) continue;
            int right = Width(client) - (m_tabLeft + PANEL_RIGHT_INSET);
            int previousLeft = -1;
            for (auto child = children.rbegin(); child != marker; ++child) {
                const RECT rect = ClientOf(panel, WindowRectOf(*child));
                if (previousLeft >= 0) right -= previousLeft - rect.right;  // the gap as it was
                previousLeft = rect.left;
                right -= Width(rect);
                MoveTo(*child, right, rect.top);
            }
        }
    }
}

// The log --------------------------------------------------------------------------------------

void CSheetLayout::WriteLine(const std::string& text) {
    DWORD written = 0;
    WriteFile(m_log.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CSheetLayout::WriteWindow(HWND window, int level) {
    const auto element = [&](const std::string& title, const RECT& rect) {
        char text[LOG_ELEMENT_SIZE];
        snprintf(text, sizeof text, LOG_WINDOW, static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)),
                 title.c_str(), ClassOf(window).c_str(), level, static_cast<int>(rect.left),
                 static_cast<int>(rect.top), static_cast<int>(rect.right), static_cast<int>(rect.bottom));
        WriteLine(text);
    };
    const std::string title = TextOf(window);
    element(title, WindowRectOf(window));
    if (!EqualsIgnoringCase(ClassOf(window), TAB_CLASS)) return;
    level = LOG_TAB_LEVEL;
    RECT adjusted = WindowRectOf(m_sheet);
    TabCtrl_AdjustRect(window, TRUE, &adjusted);
    element(ADJUST_RECT_TITLE, adjusted);
    const int tabs = TabCtrl_GetItemCount(window);
    for (int i = 0; i < tabs; ++i) {
        RECT item{};
        TabCtrl_GetItemRect(window, i, &item);
        OffsetRect(&item, adjusted.left, adjusted.top);
        element(title, item);
    }
}

void CSheetLayout::WriteTree(HWND window, int level) {
    WriteWindow(window, level);
    for (HWND child : ChildrenOf(window)) WriteTree(child, level + 1);
}

void CSheetLayout::WriteLog() {
    if (!m_log || !m_sheet) return;
    WriteLine(LOG_ARRANGEMENT_OPEN);
    WriteWindow(m_sheet, 0);
    for (HWND child : ChildrenOf(m_sheet)) WriteWindow(child, 0);
    WriteTree(m_sheet, 0);
    WriteLine(LOG_ARRANGEMENT_CLOSE);
}

// The driver's panels -------------------------------------------------------------------------

int32_t SDKDriverBaseC::AddDialogPanel(DialogPanelRecord* record) {
    if (!IsDriverStarted() || !record) return 0;
    return PanelList().Add(*record);
}

int32_t SDKDriverBaseC::AddClosePanel(const char* templateName, int32_t flags, const char* frameText) {
    if (!IsDriverStarted()) return 0;
    DialogPanelRecord record{};
    CopyTextBounded(record.templateName, templateName ? templateName : "", sizeof record.templateName);
    CopyTextBounded(record.frameText, frameText ? frameText : "", sizeof record.frameText);
    record.flags = flags;
    CopyTextBounded(record.extra, "Close Panel", sizeof record.extra);
    return AddDialogPanel(&record);
}

// "name,side,template[,frame text]"; a side other than the four is the top.
int32_t SDKDriverBaseC::DefineDialogPanels(const char* text) {
    if (!IsDriverStarted()) return 0;
    std::vector<std::string> fields;
    const std::string definition = text ? text : "";
    for (size_t start = 0;;) {
        const size_t comma = definition.find(',', start);
        fields.push_back(
            definition.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos || fields.size() == 4) {
            if (comma != std::string::npos) fields.back() = definition.substr(start);
            break;
        }
        start = comma + 1;
    }
    if (fields.size() < 3 || fields[1].empty() || fields[2].empty()) Raise(PIX_ERR_SOFTWARE);
    DialogPanelRecord record{};
    CopyTextBounded(record.panelName, fields[0].c_str(), sizeof record.panelName);
    CopyTextBounded(record.templateName, fields[2].c_str(), sizeof record.templateName);
    if (fields.size() > 3) CopyTextBounded(record.frameText, fields[3].c_str(), sizeof record.frameText);
    constexpr const char* kSides[] = {"top", "left", "right", "bottom"};
    for (int32_t side = 0; side < PANEL_SIDES; ++side) {
        if (EqualsIgnoringCase(fields[1], kSides[side])) record.flags = side;
    }
    return PanelList().Add(record);
}
