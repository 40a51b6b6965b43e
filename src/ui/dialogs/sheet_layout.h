#pragma once
// The layout of the driver's property sheets: the tab control grown to the largest page, the
// sheet grown to the tab control, the buttons in one row below it, and docked panels (small
// templates of the module shown beside the tab control) on its four sides. Every arrangement
// is written to the file that the Scanner setting PropertysheetLog names, when it names one:
//
//   <?xml version="1.0"?>            at the start of each sheet (the file made anew)
//   	<windowlist>
//   		<windows> ... </windows>    one element per arrangement
//   	</windowlist>                   when the module unloads
//
// Threads: the host's thread that runs the sheets. One layout object, one panel list, module-wide.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel_handles.h"

class SDKDriverBaseC;

// The separator of the sheet's button ids: those before it sit on the left of the row.
constexpr int32_t DIALOG_BUTTON_SEPARATOR = 0x2112;
constexpr int DEFAULT_BUTTON_ID = 6;
constexpr int COPY_BUTTON_ID = 7;
constexpr int HELP_BUTTON_ID = 9;
constexpr int APPLY_BUTTON_ID = 0x3021;
constexpr int TAB_CONTROL_ID = 0x3020;

// Where the sheet's parts were, taken at its first page's initialisation and after each layout.
struct SheetMetrics {
    bool taken = false;
    HWND sheet = nullptr;
    RECT sheetRect{}, ok{}, cancel{}, apply{}, help{}, tab{};
    int tabLeft = 0;         // in the sheet, pixels
    int heightLessTab = 0;   // the sheet's height less the tab control's
    int buttonGap = 0;       // between OK and Cancel
    int okToBottom = 0;      // the OK button's top to the bottom of the sheet's client area
    SIZE fourDialogUnits{};  // 4 by 4 dialog units, in pixels
};
// Reads the metrics of `sheet` (sets `taken`).
void TakeSheetMetrics(HWND sheet, SheetMetrics& metrics);

// A docked panel as the driver defines it: a record of fixed size.
namespace PanelFlag {
constexpr int32_t SideMask = 0x3;  // PanelSide
constexpr int32_t HasBar = 0x400;
}  // namespace PanelFlag
enum PanelSide : int32_t { PanelTop = 0, PanelLeft = 1, PanelRight = 2, PanelBottom = 3 };
constexpr int32_t PANEL_SIDES = 4;
constexpr int32_t PANELS_PER_SIDE = 10;
constexpr int32_t FIRST_PANEL_ID = 11;
constexpr int32_t PANEL_ID_STEP = 10;
constexpr int32_t LAST_PANEL_ID = FIRST_PANEL_ID + PANEL_SIDES * PANEL_ID_STEP - 1;
constexpr int32_t PANEL_BAR_FLAG = 0x400;

struct DialogPanelRecord {
    int32_t id;
    char templateName[64];
    char frameText[128];
    char panelName[128];
    int32_t flags;
    char extra[512];
};
static_assert(sizeof(DialogPanelRecord) == 840 && offsetof(DialogPanelRecord, frameText) == 68 &&
              offsetof(DialogPanelRecord, flags) == 324 && offsetof(DialogPanelRecord, extra) == 328);

struct PanelNode {
    DialogPanelRecord record;
    std::string templateName;
    std::optional<std::string> frameText;
    std::optional<std::string> panelName;
    int32_t flags = 0;
    int32_t id = 0;
    PanelSide Side() const { return static_cast<PanelSide>(flags & PanelFlag::SideMask); }
};

class CPanelList {
public:
    // The panel's id (11 + 10 x side + the panels already on that side); 0 when its side is full.
    int32_t Add(const DialogPanelRecord& record);
    void Clear();
    const std::vector<PanelNode>& Nodes() const { return m_nodes; }
    int32_t Count() const { return static_cast<int32_t>(m_nodes.size()); }
    int32_t CountOn(PanelSide side) const { return m_perSide[side]; }

private:
    std::vector<PanelNode> m_nodes;
    int32_t m_perSide[PANEL_SIDES] = {};
};

// One dialog resource of the module, read item by item.
class CDialogTemplate {
public:
    // How an item is sized when the panel is made.
    enum class Sizing { AsTemplate, SheetWidth, PanelWidthTabHeight };
    struct Item {
        DWORD exStyle = 0, style = 0;
        short x = 0, y = 0, cx = 0, cy = 0;
        int32_t id = 0;
        DWORD helpId = 0;
        std::string title;  // "#<n>" for an ordinal
        std::string className;
        Sizing sizing = Sizing::AsTemplate;
    };

    // False when the module has no such template, or (unless headerOnly) one with a menu, a
    // class or a title.
    bool Load(HINSTANCE module, const char* name, const PanelNode* panel, bool headerOnly);

    bool extended = false;
    DWORD style = 0, exStyle = 0;
    WORD itemCount = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD pointSize = 0;
    std::string faceName;
    std::vector<Item> items;
};

class CSheetLayout {
public:
    CSheetLayout() = default;
    virtual ~CSheetLayout();
    CSheetLayout(const CSheetLayout&) = delete;
    CSheetLayout& operator=(const CSheetLayout&) = delete;

    void Begin(SDKDriverBaseC& driver, SheetMetrics& metrics);
    void AttachSheet(HWND sheet);
    bool IsAttached() const { return m_attached; }
    void CreatePanels(SDKDriverBaseC& driver, const CPanelList& list);
    void FitPage(HWND page, SDKDriverBaseC* driver);
    void MarkPanelsShown();
    void SizeExtraButtons();
    void SetButtonIds(const int32_t* ids);
    void ArrangePanels();
    int32_t PanelCount() const { return m_panelCount; }
    // The layout has fitted a page of `sheet`, so that its panels have their places.
    bool HasLaidOut(HWND sheet) const { return sheet && sheet == m_sheet && m_panelsShown; }
    // Windows before 5.0, where a panel leaves its moves to the default window procedure.
    bool IsOldWindows() const { return m_oldWindows; }

private:
    void ArrangeButtons();
    int PlaceSide(PanelSide side, int at, int across, bool fullWidth);
    void StretchPanels();
    void WriteLog();
    void WriteWindow(HWND window, int level);
    void WriteTree(HWND window, int level);
    void WriteLine(const std::string& text);

    bool m_attached = false;
    bool m_panelsShown = false;
    HWND m_sheet = nullptr;
    int m_tabLeft = 0, m_tabTop = 0;
    int m_buttonGap = 0;
    int m_buttonBottomMargin = 0;
    int m_marginBelowTab = 0;
    OwnedHandle m_log;
    int32_t m_panelCount = 0;
    bool m_oldWindows = false;
    // Set while the panels are arranged: the arrangement moves and sizes panels, whose own
    // messages ask for an arrangement again, which must not start inside this one.
    bool m_arranging = false;
    std::vector<int32_t> m_buttonIds;
    SDKDriverBaseC* m_driver = nullptr;
    SheetMetrics* m_metrics = nullptr;
};

CSheetLayout& SheetLayout();
CPanelList& PanelList();
// A panel's size in dialog units, as its template gives it: the panel control reads it.
SIZE LastPanelTemplateSize();
