#pragma once
// "SDKDialogPanel": a docked panel of a property sheet, an area beside the tab control that holds
// the controls of a small template of its own (the sheet layout makes the window and its
// controls, sheet_layout.h). Its window text (the panel's name) may name a tag that decides
// whether the panel shows: a text tag while it is not empty, a long or rational tag while it is
// not 0. A panel without a tag is open or closed by its bar (panel_bar.h), and remembers that
// in the driver's settings under "PanelStatus", one "<value>:" per panel, the value being
// (open << 8) | panel id:
//
//   "267:12:"   panel 11 open, panel 12 closed
//
// The panel is its own inner window: it holds no standard control of its own.
//
// Threads and ownership: those of the control base (custom_control.h). The window's second extra
// long holds the panel's template name, a copy that the sheet layout gives the window
// (SetPanelTemplateName) and the panel frees when its window goes.

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/controls/custom_control.h"
#include "ui/dialogs/sheet_layout.h"

// The extra window bytes of a panel window: a word of no use here, and the template name.
constexpr int DIALOG_PANEL_EXTRA_BYTES = 8;
constexpr int PANEL_TEMPLATE_NAME_OFFSET = 4;
void SetPanelTemplateName(HWND panel, const std::string& name);
std::string PanelTemplateName(HWND panel);

// The settings key of the panels' open states, and the longest text it holds.
constexpr const char* PANEL_STATUS_KEY = "PanelStatus";
constexpr size_t PANEL_STATUS_LIMIT = 127;

// The open state a "PanelStatus" text gives the panel `id`: `open` when the text has no entry
// for it. Entries are read up to the first empty one.
bool PanelOpenIn(const std::string& status, uint16_t id, bool open);
// The text with the panel's entry set to `open` (appended when missing); an entry that would
// make it longer than PANEL_STATUS_LIMIT is left out.
std::string PanelStatusWith(const std::string& status, uint16_t id, bool open);

class SDKDialogPanelC : public SDKCustCtrlC {
public:
    using SDKCustCtrlC::SDKCustCtrlC;

    LRESULT OnCreate(const CREATESTRUCTA& create) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    PanelSide Side() const { return static_cast<PanelSide>(m_flags & PanelFlag::SideMask); }
    bool IsOpen() const { return m_open; }
    // What the panel's bar does: open a closed panel, close an open one.
    void Toggle();

protected:
    void Update() override;

private:
    void ReadOpenState();
    void SaveOpenState() const;
    // Arranges the sheet's panels when the layout has laid out this panel's sheet, and is not
    // arranging already.
    void ArrangeSheet();

    int32_t m_flags = 0;
    int32_t m_shown = -1;  // what the last refresh decided
    bool m_open = true;
    DialogPanelRecord m_definition{};
    uint16_t m_id = 0;
};
