#pragma once
// The context help of the driver's dialogs and property sheets. Each driver owns one SDKHelpC;
// its start finds the help file: an HTML help file (.chm) or, before Windows 6, a WinHelp file
// (.hlp), in the folder that the registry names for the driver, else in the ISIS help folder
// under the Windows directory. The dialog and page procedures hand it WM_HELP and
// WM_CONTEXTMENU:
//
//   WinHelp mode  the control under the mouse becomes a help context number (for an SDK control,
//                 its tag's help id) and WinHelp is asked for it with the control's id;
//   HTML mode     the dialog or page shows the topic named after its template, through the ISIS
//                 help viewer (vivevod.exe) when it is installed, else the HTML help control.
//
// A developer mode in setscan.ini ([Scanner] SDKHelp.DevMode) shows what would be asked instead,
// and keeps help on without a help file:
//   bits 0-1  show a box that describes the request; bit 1 also lets the user pick its style
//   0x10      the WM_CONTEXTMENU style; 0x20 the WM_HELP style
//
// Threads: the host's thread only (the dialogs and the driver's start). The object owns its file
// path and the HTML help control library, loaded at its first use, until the driver goes.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel_handles.h"

class SDKDriverBaseC;

namespace HelpFlag {
constexpr int32_t Enabled = 0x1;  // of the model's configuration: help is offered
constexpr int32_t HtmlHelp = 0x20;
constexpr int32_t WinHelp = 0x40;
}  // namespace HelpFlag

namespace HelpDevMode {
constexpr const char* SECTION = "Scanner";
constexpr const char* KEY = "SDKHelp.DevMode";
constexpr int32_t Describe = 0x3;  // either bit: describe the request
constexpr int32_t ChooseStyle = 0x2;
constexpr int32_t ContextMenuStyle = 0x10;
constexpr int32_t HelpStyle = 0x20;
}  // namespace HelpDevMode

// The kind of a window class for help: an SDK control whose tag gives the help context, an SDK
// class without help of its own, or any other class.
enum class HelpClassKind : uint8_t { NoHelp = 0, Empty = 1, TagHelp = 2 };

class SDKHelpC {
public:
    // Raises PIX_ERR_SOFTWARE when no table of fewer than 1024 slots separates the class names.
    SDKHelpC();
    virtual ~SDKHelpC();
    SDKHelpC(const SDKHelpC&) = delete;
    SDKHelpC& operator=(const SDKHelpC&) = delete;

    // Answers the previous state.
    bool Enable(bool on);
    bool IsEnabled() const { return m_bEnabled; }
    void SetFlags(int32_t flags) { m_lFlags = flags; }
    int32_t Flags() const { return m_lFlags; }
    bool IsHtmlMode() const { return (m_lFlags & HelpFlag::HtmlHelp) != 0; }
    bool IsWinHelpMode() const { return (m_lFlags & HelpFlag::WinHelp) != 0; }
    // The help file found by the last start; empty when there is none.
    const std::string& HelpFile() const { return m_helpFile; }

    // At every start, after the flags and the enabled state: `name` is the driver module's base
    // name, `override` the file name the model's configuration gives (null or empty: none).
    void FindHelpFile(const char* name, const char* override);

    // WM_HELP and WM_CONTEXTMENU of an SDK dialog or page whose DWLP_USER holds its parameters.
    int32_t OnHelp(SDKDriverBaseC& driver, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // Shows `text` (a help file and topic) through the ISIS help viewer when it is installed,
    // else through the HTML help control; 0 when the viewer was started, else the control's answer.
    int32_t ShowHelpViewer(HWND owner, const char* text, UINT command, DWORD_PTR data);

    // The kind of a window class name (exposed for the tests of the table).
    HelpClassKind KindOfClass(const char* className) const;
    size_t TableSize() const { return m_slots.size(); }

private:
    struct Slot {
        HelpClassKind kind = HelpClassKind::Empty;
        const char* name = nullptr;  // the class name that owns the slot
    };

    bool BuildTable(size_t size);
    HWND FindTarget(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, POINT& mouse) const;
    bool IsTagHelpWindow(HWND window) const;
    void ShowHtmlTopic(SDKDriverBaseC& driver, HWND dialog);

    bool m_bEnabled = false;
    int32_t m_lFlags = 0;
    std::vector<Slot> m_slots;
    std::string m_helpFile;
    OwnedLibrary m_helpControl;  // hhctrl.ocx, once asked for
};

// WM_HELP or WM_CONTEXTMENU sent to `window` (a dialog, a page or a sheet), where `topic` is the
// help topic of the dialog or of the sheet's current page: the topic in HTML mode, else the
// help of the control under the mouse.
void ShowDialogHelp(SDKDriverBaseC& driver, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    const char* topic);
