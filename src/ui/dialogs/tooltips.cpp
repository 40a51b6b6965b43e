// The tooltip levels of the open dialogs, their tools and the relay of the mouse to them.

#include "ui/dialogs/tooltips.h"

#include <windows.h>
#include <commctrl.h>

#include <utility>

#include "core/driver_base.h"
#include "core/text.h"

namespace {

// Keeps a stack of tooltip levels, one for each open dialog or page, and gives the controls of the
// top one their tooltips. OpenToolTipLevel pushes a level and AttachDialog fills it with a tooltip
// window and its tools, adding a message hook at the first level. The hook then passes mouse
// messages to the top tooltip window, which asks for a text when it needs one, and GetToolTipText
// answers from the module's strings. Levels must close in the reverse order of their opening,
// since CloseToolTipLevel pops whichever is on top.
constexpr size_t CLASS_NAME_SIZE = 64;
constexpr const char* STATIC_CLASS = "STATIC";
constexpr const char* COMBO_BOX_CLASS = "ComboBox";
constexpr int TOOLTIP_TEXT_SIZE = 1024;
static_assert(sizeof(TTTOOLINFOA) == 48, "the tool record of comctl32 6");

CToolTipManager g_toolTips;

std::string ClassName(HWND window) {
    char name[CLASS_NAME_SIZE] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool IsRelayedMouseMessage(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return true;
        default:  // a double click among them
            return false;
    }
}

}  // namespace

CToolTipManager& ToolTips() { return g_toolTips; }

int32_t CToolTipManager::PushLevel() {
    if (m_depth >= MAX_LEVELS) return 0;
    m_levels[m_depth] = std::make_unique<ToolTipLevel>();
    return ++m_depth;
}

int32_t CToolTipManager::AttachDialog(HWND dialog, SDKDriverBaseC* driver, bool relay) {
    ToolTipLevel* level = Top();
    if (!level || !IsEnabled()) return 0;
    level->relay = relay;
    level->dialog = dialog;
    level->tooltip.reset(CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                         nullptr, nullptr));
    if (!level->tooltip) return 0;
    if (!EnumChildWindows(dialog, AddToolProc, reinterpret_cast<LPARAM>(driver))) return 0;
    // One hook serves all levels, because it looks up the top level anew for each message. It is
    // bound to the current thread, so it needs no module handle.
    if (m_depth == 1 && !m_hook) {
        m_hook.reset(SetWindowsHookExA(WH_GETMESSAGE, ToolTipRelayHook, nullptr, GetCurrentThreadId()));
        if (!m_hook) return 0;
    }
    return 1;
}

int32_t CToolTipManager::PopLevel() {
    if (m_depth == 0) return 0;
    // The depth drops before the window is destroyed, so a message the hook sees meanwhile no
    // longer finds the dying level through Top().
    const int32_t before = m_depth--;
    m_levels[m_depth].reset();  // destroys its tooltip window
    if (m_depth == 0) m_hook.reset();
    return before;
}

int32_t CToolTipManager::Shutdown() {
    while (PopLevel() > 0) {
    }
    if (!m_enabling) return 0;
    // release() gives up ownership, so the library is freed once; a second Shutdown, such as the
    // destructor's, finds none and returns 0.
    return FreeLibrary(m_enabling.release());
}

// Every child but a static text is a tool, named by its window, whose text is asked for each time.
BOOL CALLBACK CToolTipManager::AddToolProc(HWND child, LPARAM /*driver*/) {
    const ToolTipLevel* level = g_toolTips.Top();
    if (!level || EqualsIgnoringCase(ClassName(child), STATIC_CLASS)) return TRUE;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // With this flag uId is a window handle and the tool covers that whole window, so no rectangle
    // is set. GetToolTipText gets the same handle back in idFrom.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = level->dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(child);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(level->tooltip.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    return TRUE;
}

LRESULT CALLBACK CToolTipManager::ToolTipRelayHook(int code, WPARAM wParam, LPARAM message) {
    const auto* retrieved = reinterpret_cast<const MSG*>(message);
    const ToolTipLevel* level = g_toolTips.Top();
    // A negative code must go straight on to the next hook. IsChild takes in deeper descendants
    // too, but not the dialog itself.
    if (code >= 0 && retrieved && level && level->tooltip && level->relay &&
        IsRelayedMouseMessage(retrieved->message) && IsChild(level->dialog, retrieved->hwnd)) {
        MSG copy{};
        copy.hwnd = retrieved->hwnd;
        copy.message = retrieved->message;
        copy.wParam = retrieved->wParam;
        copy.lParam = retrieved->lParam;
        SendMessageA(level->tooltip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
    }
    return CallNextHookEx(g_toolTips.m_hook.get(), code, wParam, message);
}

bool OpenToolTipLevel(HWND dialog, SDKDriverBaseC& driver) {
    CToolTipManager& manager = ToolTips();
    if (!manager.IsEnabled() || manager.PushLevel() == 0) return false;
    if (manager.AttachDialog(dialog, &driver, true)) return true;
    manager.PopLevel();
    return false;
}

void CloseToolTipLevel(bool& held) {
    // The flag is cleared as it is read, so a second close does nothing instead of popping a level
    // that belongs to another dialog.
    if (std::exchange(held, false)) ToolTips().PopLevel();
}

// A tool's text is the module's string of its control id, localised; a combo box's own edit or
// list window answers for the combo box, its parent.
void SDKDriverBaseC::GetToolTipText(NMHDR* header) {
    if (!header || header->code != TTN_NEEDTEXTA) return;
    auto* request = reinterpret_cast<NMTTDISPINFOA*>(header);
    // Cleared first, so that a control without a string leaves by the return below with no text
    // set.
    request->lpszText = nullptr;
    request->hinst = nullptr;
    const auto tool = reinterpret_cast<HWND>(header->idFrom);
    const auto module = static_cast<HMODULE>(GetModuleInstance());
    char text[TOOLTIP_TEXT_SIZE] = "";
    int32_t found = LoadResString(module, static_cast<uint32_t>(GetDlgCtrlID(tool)), text, sizeof text);
    if (found <= 0 && EqualsIgnoringCase(ClassName(tool), COMBO_BOX_CLASS)) {
        if (const HWND parent = GetParent(tool))
            found = LoadResString(module, static_cast<uint32_t>(GetDlgCtrlID(parent)), text, sizeof text);
    }
    if (found <= 0) return;
    // The tooltip reads the text after this call: it lives in one of the module's buffers.
    char* answer = GetScratchBuffer();
    CopyTextBounded(answer, LocalizeWord(this, text), SCRATCH_BUFFER_SIZE);
    request->lpszText = answer;
    request->hinst = module;
}
