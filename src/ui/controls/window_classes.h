#pragma once
// The window classes of the controls that dialog templates place ("SDKCheckBox", ...): one table
// of class name, class style, background brush and the factory of the control object, and one
// window procedure for all of them, which makes the object at WM_CREATE, hands it every message,
// answers every raised code itself and deletes the object at WM_NCDESTROY.
//
// Threads: the host's thread that runs the dialogs. The registrar belongs to the driver while any
// of its dialogs is open (SDKDriverBaseC::EnterDialog).

#include <windows.h>

#include <memory>
#include <span>
#include <vector>

class SDKCustCtrlC;
class SDKDriverBaseC;

// The numbers of the system cursors IDC_ARROW and IDC_HAND, which a constant table can hold.
constexpr WORD SYSTEM_CURSOR_ARROW = 32512;
constexpr WORD SYSTEM_CURSOR_HAND = 32649;

struct ControlWindowClass {
    const char* name;
    UINT style;
    // A system colour brush in the Windows convention: the colour's index + 1.
    int background;
    std::unique_ptr<SDKCustCtrlC> (*create)(HWND window, SDKDriverBaseC& driver);
    // A system cursor by its number (SYSTEM_CURSOR_...), or 0 for none; the extra window bytes.
    WORD cursor = 0;
    int extraBytes = 0;
    // A stock brush (GetStockObject's index) in place of the system colour; -1 for none.
    int stockBrush = -1;
};

// Every control class, in the order they are registered.
std::span<const ControlWindowClass> ControlWindowClasses();

// The table's classes and the animation window class, registered for the driver module while
// the object lives. A class that is registered already (by another driver instance of the
// process) stays that one's.
class SDKCtrlClassRegistrarC {
public:
    SDKCtrlClassRegistrarC();
    ~SDKCtrlClassRegistrarC();
    SDKCtrlClassRegistrarC(const SDKCtrlClassRegistrarC&) = delete;
    SDKCtrlClassRegistrarC& operator=(const SDKCtrlClassRegistrarC&) = delete;

private:
    std::vector<const char*> m_registered;
    bool m_animationRegistered = false;  // the animation window class (animate.h)
    bool m_previewRegistered = false;    // the preview's inner windows (ui/preview/preview_classes.h)
};
