#pragma once
// Tooltips for the controls of the open driver dialogs and property pages. The manager keeps one
// level for every open dialog (and every active page), each with its own tooltip window of the
// common controls ("tooltips_class32"), on which every child of the dialog that is not a static
// text is a tool whose text the tooltip asks for when it shows (SDKDriverBaseC::GetToolTipText).
// A message hook of the dialogs' thread, present while any level is attached, relays the mouse
// messages of the top dialog's children to the top tooltip window.
//
// Tooltips are on exactly while the manager holds its enabling library (EnableWith); the model
// never hands it one, so its dialogs have none. A dialog or page takes a level when it opens or
// becomes active and gives back only the level it holds:
//
//   bool held = OpenToolTipLevel(dialog, driver);   // WM_INITDIALOG, PSN_SETACTIVE
//   ...
//   CloseToolTipLevel(held);                         // OK or Cancel, PSN_KILLACTIVE
//
// Threads: the host's thread that runs the dialogs, only; the manager is module-wide and
// unguarded. Ownership: the manager owns its levels, their tooltip windows, the hook and the
// enabling library, until the levels are popped and the module unloads (Shutdown).

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/kernel_handles.h"
#include "platform/window_owners.h"

class SDKDriverBaseC;

class CToolTipManager {
public:
    static constexpr int32_t MAX_LEVELS = 16;

    CToolTipManager() = default;
    ~CToolTipManager() { Shutdown(); }
    CToolTipManager(const CToolTipManager&) = delete;
    CToolTipManager& operator=(const CToolTipManager&) = delete;

    bool IsEnabled() const { return m_enabling != nullptr; }
    // Takes a loaded library whose handle switches tooltips on; it is freed by Shutdown.
    void EnableWith(HMODULE library) { m_enabling.reset(library); }

    // The new depth (1 to MAX_LEVELS), or 0 when every level is taken and nothing was pushed.
    int32_t PushLevel();
    // Makes the top level's tooltip window for the dialog and its children's tools: 1, or 0 when
    // tooltips are off, no level is open, or the window, the tools or the hook cannot be made.
    // A level whose attach failed keeps what it got until it is popped.
    int32_t AttachDialog(HWND dialog, SDKDriverBaseC* driver, bool relay);
    // The depth before the pop; 0 when no level was open.
    int32_t PopLevel();
    // Pops every level and frees the enabling library: the answer of freeing it, 0 without one.
    int32_t Shutdown();

    int32_t Depth() const { return m_depth; }
    bool IsHooked() const { return m_hook != nullptr; }

private:
    struct ToolTipLevel {
        OwnedWindow tooltip;
        HWND dialog = nullptr;
        bool relay = true;
    };

    ToolTipLevel* Top() const { return m_depth > 0 ? m_levels[m_depth - 1].get() : nullptr; }
    static BOOL CALLBACK AddToolProc(HWND child, LPARAM driver);
    static LRESULT CALLBACK ToolTipRelayHook(int code, WPARAM wParam, LPARAM message);

    std::array<std::unique_ptr<ToolTipLevel>, MAX_LEVELS> m_levels;
    int32_t m_depth = 0;
    OwnedLibrary m_enabling;
    OwnedHook m_hook;
};

// The module's one manager.
CToolTipManager& ToolTips();

// A level for a dialog or page while tooltips are on: true when the caller holds one.
bool OpenToolTipLevel(HWND dialog, SDKDriverBaseC& driver);
// Gives back the caller's level, when it holds one.
void CloseToolTipLevel(bool& held);
