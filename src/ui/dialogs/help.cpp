// Context help: the help file, the control under the mouse and its help context, and the viewers.

#include "ui/dialogs/help.h"

#include <windows.h>
#include <prsht.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/driver_base.h"
#include "core/isis.h"
#include "core/log/log.h"
#include "core/settings/setscan.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "platform/isis_runtime.h"
#include "ui/controls/custom_control.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

// Pairs a window class name with its kind. BuildTable copies the rows into the hash table and
// keeps the name pointers, so the names have to outlive every SDKHelpC, as string literals do.
struct ClassKindRow {
    const char* name;
    HelpClassKind kind;
};

// The SDK control classes: those whose tag gives the help context, then those without help.
constexpr ClassKindRow kClassKinds[] = {
    {"SDKCheckBox", HelpClassKind::TagHelp},    {"SDKCheckList", HelpClassKind::TagHelp},
    {"SDKComboBox", HelpClassKind::TagHelp},    {"SDKEdit", HelpClassKind::TagHelp},
    {"SDKEditSlider", HelpClassKind::TagHelp},  {"SDKHotLink", HelpClassKind::TagHelp},
    {"SDKHScroll", HelpClassKind::TagHelp},     {"SDKHSlider", HelpClassKind::TagHelp},
    {"SDKIcon", HelpClassKind::TagHelp},        {"SDKImageList", HelpClassKind::TagHelp},
    {"SDKListBox", HelpClassKind::TagHelp},     {"SDKRadio", HelpClassKind::TagHelp},
    {"SDKStatic", HelpClassKind::TagHelp},      {"SDKVScroll", HelpClassKind::TagHelp},
    {"SDKCustomColor", HelpClassKind::TagHelp}, {"SDKAnimate", HelpClassKind::NoHelp},
    {"SDKCertified", HelpClassKind::NoHelp},    {"SDKPreview", HelpClassKind::NoHelp},
    {"SDKRuler", HelpClassKind::NoHelp},        {"SDKPrevImg", HelpClassKind::NoHelp},
    {"SDKPushButton", HelpClassKind::NoHelp},   {"SDKPushDlg", HelpClassKind::NoHelp},
    {"SDKPushFunc", HelpClassKind::NoHelp},     {"SDKPreviewButton", HelpClassKind::NoHelp},
    {"SDKTimer", HelpClassKind::NoHelp},        {"SDKUpdate", HelpClassKind::NoHelp},
    {"SDKUpdateImg", HelpClassKind::NoHelp},
};
// There are 27 rows in kClassKinds, and a smaller table would be bound to put two names in one
// slot, so the search starts here. Raise it when rows are added.
constexpr size_t FIRST_TABLE_SIZE = 27;
constexpr size_t TABLE_SIZE_LIMIT = 1024;
constexpr uint32_t HASH_FACTOR = 33;

constexpr const char* HELP_REGISTRY_ROOT = "SOFTWARE\\Duzad Azevurorirav";
constexpr const char* HELP_PATH_VALUE = "HelpPath";
constexpr size_t HELP_PATH_LIMIT = 255;
constexpr const char* ISIS_HELP_FOLDER = "derider\\help";
constexpr const char* HELP_VIEWER = "derider\\vivevod.exe";
// The leading blank separates this argument from the quoted program name before it.
constexpr const char* VIEWER_STORE_PREFIX = " mk:@MSITStore:";
constexpr const char* HELP_CONTROL_LIBRARY = "hhctrl.ocx";
constexpr WORD HTML_HELP_ORDINAL = 14;
constexpr UINT HTML_HELP_CLOSE_ALL = 0x12;
constexpr LANGID NO_LANGUAGE = 0;
constexpr LANGID ENGLISH_US = 0x409;

constexpr const char* DOCKED_PANEL_CLASS = "SDKDialogPanel";
constexpr const char* STATIC_CLASS = "static";
constexpr const char* BUTTON_CLASS = "button";
constexpr size_t CLASS_NAME_SIZE = 64;

constexpr const char* DEV_BOX_CAPTION = "SDKHelp";
constexpr const char* DEV_BOX_FORMAT =
    "%s\n%s\nhwnd     : 0x%08x\n\nControlID: %d\n\nContextID: 0x%x (%d)\n\n";
constexpr const char* DEV_BOX_NO_FILE = "Simulating help file";
constexpr const char* DEV_BOX_CHOICE =
    "Yes = help style = WM_CONTEXTMENU\nNo = help style = WM_HELP\nCancel = don't show help";
constexpr size_t DEV_BOX_TEXT_SIZE = 1024;
constexpr int NO_CONTROL = -1;

// The arithmetic is unsigned, so a long name wraps round harmlessly. The cast keeps characters
// above 127 from counting as negative. "ab" gives 97 * 33 + 98 = 3299, which is slot 5 of a table
// of 27 (3299 % 27).
uint32_t ClassHash(const char* name) {
    uint32_t hash = 0;
    for (const char* c = name; *c; ++c) hash = hash * HASH_FACTOR + static_cast<unsigned char>(*c);
    return hash;
}

// Empty when the window is gone or null, since the buffer starts empty and a failed call leaves it
// so. Names longer than 63 characters come back cut.
std::string ClassName(HWND window) {
    char name[CLASS_NAME_SIZE] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowsDirectory() {
    char folder[MAX_PATH] = "";
    const UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed instead. Comparing it with the buffer size therefore rejects that case, and the
    // result is then empty.
    std::string text(folder, length < sizeof folder ? length : 0);
    // Windows puts a trailing backslash on a root folder such as "C:\" but not on "C:\WINDOWS".
    // Removing it lets callers add their own separator.
    if (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
}

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

// The folder the registry names for the driver's help; empty when it names none, or too long a one.
std::string RegistryHelpFolder(const char* name) {
    const std::string keyName = std::string(HELP_REGISTRY_ROOT) + "\\" + name;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
    const OwnedRegistryKey key(opened);
    char value[HELP_PATH_LIMIT + 1] = "";
    // In and out in bytes, terminator included: a path of 255 characters just fits, and a longer
    // one fails with ERROR_MORE_DATA, which counts as no folder.
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), HELP_PATH_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return {};
    }
    // The registry does not guarantee that a stored string ends in a null. The zeroed buffer
    // covers short values, and this line one that fills the buffer.
    value[HELP_PATH_LIMIT] = '\0';
    return value;
}

// Opens the file instead of looking at its attributes, so a file that exists but denies this user
// reading is passed over too.
bool CanRead(const std::string& path) {
    const OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "BASE.ext" for no language or US English, else "BASE_0407.ext".
std::string LanguageFileName(const std::string& base, LANGID language, const char* extension) {
    char name[MAX_PATH] = "";
    if (language != NO_LANGUAGE && language != ENGLISH_US) {
        // The language is written as four lower-case hex digits: French 0x040C gives
        // "BASE_040c.chm", and British English 0x0809 gives "BASE_0809.chm", since US English
        // alone goes without a suffix.
        snprintf(name, sizeof name, "%s_%04x.%s", base.c_str(), language, extension);
    } else {
        snprintf(name, sizeof name, "%s.%s", base.c_str(), extension);
    }
    return name;
}

// Asked at each FindHelpFile and each help request. 0, the default, means no developer mode.
int DevMode() { return ReadSetscanInt(HelpDevMode::SECTION, HelpDevMode::KEY, 0); }

bool IsDockedPanel(HWND window) { return EqualsIgnoringCase(ClassName(window), DOCKED_PANEL_CLASS); }

bool IsGroupBox(HWND window) {
    const auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    // The button type is a number in the low bits of the style, not a set of flags, so it is
    // masked out and compared whole; the other bits hold unrelated styles such as WS_VISIBLE.
    return EqualsIgnoringCase(ClassName(window), BUTTON_CLASS) && (style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsLabel(HWND window) {
    return EqualsIgnoringCase(ClassName(window), STATIC_CLASS) || IsGroupBox(window);
}

// The child of `parent` under a point of the screen; the parent itself when there is none.
HWND ChildUnderMouse(HWND parent, POINT mouse) {
    ScreenToClient(parent, &mouse);
    // Looks at direct children only and leaves out hidden ones, but finds disabled ones, so help
    // can be asked for a greyed control. A point outside the parent gives null, hence the fallback
    // below.
    const HWND child = ChildWindowFromPointEx(parent, mouse, CWP_SKIPINVISIBLE);
    return child ? child : parent;
}

// A group box stands for the control inside it that the mouse is over.
HWND InsideGroupBox(HWND window, POINT mouse) {
    if (!window || !IsGroupBox(window)) return window;
    RECT box{};
    GetWindowRect(window, &box);
    // Looks only at siblings after the box in window order. Both rectangles are in screen
    // coordinates, as is the mouse.
    for (HWND sibling = GetWindow(window, GW_HWNDNEXT); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT area{};
        GetWindowRect(sibling, &area);
        // The sibling must lie wholly within the box. For a box from (100,100) to (300,200) and
        // the mouse at (150,130), an edit field from (120,120) to (200,140) is taken; one reaching
        // to x = 310 is not, even under the mouse.
        const bool inside = area.left >= box.left && area.top >= box.top && area.right <= box.right &&
                            area.bottom <= box.bottom;
        if (inside && PtInRect(&area, mouse)) return sibling;
    }
    return window;
}

// A label without help of its own is asked about for the control that follows it.
HWND PastLabels(HWND window) {
    if (!IsLabel(window) || GetWindowContextHelpId(window) != 0) return window;
    // Further labels and group boxes on the way are skipped, even those with a help id. When
    // nothing else follows, the label itself stays the target.
    for (HWND sibling = GetWindow(window, GW_HWNDNEXT); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (!IsLabel(sibling)) return sibling;
    }
    return window;
}

// Null when the window belongs to no control in the driver's list; OnHelp then falls back on the
// window's own help id.
SDKCustCtrlC* ControlOfWindow(SDKDriverBaseC& driver, HWND window) {
    for (SDKCustCtrlC* control = driver.FirstControl(); control; control = control->next) {
        if (control->Window() == window) return control;
    }
    return nullptr;
}

// What is asked for. Number 0 means no help; the tag's name serves only the developer box and
// stays empty for a window without a tag.
struct HelpContext {
    uint32_t number = 0;
    std::string tagName;
};

// The outcome of the developer box. Ask leaves the style to the message and the developer mode's
// style bits; the two middle values override both.
enum class DevAnswer { Ask, AskAsContextMenu, AskAsHelp, DontAsk };

// Shows the request and waits for the user. With ChooseStyle the box offers Yes, No and Cancel,
// otherwise OK and Cancel, so OK ends in the default case as Ask.
DevAnswer ShowRequest(const std::string& helpFile, const HelpContext& context, HWND target, int controlId,
                      int devMode) {
    char text[DEV_BOX_TEXT_SIZE] = "";
    snprintf(text, sizeof text, DEV_BOX_FORMAT, helpFile.empty() ? DEV_BOX_NO_FILE : helpFile.c_str(),
             context.tagName.c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(target)), controlId,
             context.number, static_cast<int>(context.number));
    const bool choose = (devMode & HelpDevMode::ChooseStyle) != 0;
    // The size given to strncat is the room left, less one for the terminator, so a long file name
    // can cut the question short but not overrun the buffer.
    if (choose) strncat(text, DEV_BOX_CHOICE, sizeof text - strlen(text) - 1);
    const int answer = MessageBoxA(nullptr, text, DEV_BOX_CAPTION,
                                   (choose ? MB_YESNOCANCEL : MB_OKCANCEL) | MB_ICONINFORMATION);
    switch (answer) {
        case IDYES:
            return DevAnswer::AskAsContextMenu;
        case IDNO:
            return DevAnswer::AskAsHelp;
        case IDCANCEL:
            return DevAnswer::DontAsk;
        default:
            return DevAnswer::Ask;
    }
}

}  // namespace

// Takes the first size at which each class name has a slot of its own, so a lookup needs a single
// comparison. A name listed twice in kClassKinds collides at every size and makes the constructor
// raise.
SDKHelpC::SDKHelpC() {
    for (size_t size = FIRST_TABLE_SIZE; size < TABLE_SIZE_LIMIT; ++size) {
        if (BuildTable(size)) return;
    }
    SDKPrint("SDKHelpC :: can't generate class name hash table");
    Raise(PIX_ERR_SOFTWARE);
}

SDKHelpC::~SDKHelpC() = default;

bool SDKHelpC::BuildTable(size_t size) {
    // Clears whatever an earlier, failed size left behind. Slot{} matters here: Empty is 1, so a
    // slot of plain zeros would read as NoHelp.
    m_slots.assign(size, Slot{});
    for (const ClassKindRow& row : kClassKinds) {
        Slot& slot = m_slots[ClassHash(row.name) % size];
        // The table is then only partly filled; the constructor goes on to the next size.
        if (slot.kind != HelpClassKind::Empty) return false;
        slot = {row.kind, row.name};
    }
    return true;
}

// Letter case counts here, in the hash as in the comparison, unlike in the tests for panels,
// labels and group boxes. An empty slot has no name, so its kind must be tested before strcmp.
HelpClassKind SDKHelpC::KindOfClass(const char* className) const {
    if (!className || m_slots.empty()) return HelpClassKind::Empty;
    const Slot& slot = m_slots[ClassHash(className) % m_slots.size()];
    // Another class may fall into a control class's slot: only that class has its kind.
    if (slot.kind == HelpClassKind::Empty || std::strcmp(slot.name, className) != 0)
        return HelpClassKind::Empty;
    return slot.kind;
}

bool SDKHelpC::Enable(bool on) { return std::exchange(m_bEnabled, on); }

// The registry key goes by `name` even when `override` supplies the file name. Null and empty
// names are accepted; with neither name there is no file to look for.
void SDKHelpC::FindHelpFile(const char* name, const char* override) {
    std::string folder = RegistryHelpFolder(name ? name : "");
    if (folder.empty()) folder = WithBackslash(WindowsDirectory()) + ISIS_HELP_FOLDER;
    folder = WithBackslash(folder);
    const std::string base = AsciiUpperCase(override && *override ? override : name ? name : "");

    // Cleared first, so that a start that finds nothing does not keep the file of the start
    // before.
    m_helpFile.clear();
    bool html = false;
    if (!base.empty()) {
        const auto language = static_cast<LANGID>(QlLanguageId());
        const std::string htmlFile = folder + LocalizeWord(LanguageFileName(base, language, "chm").c_str());
        if (CanRead(htmlFile)) {
            m_helpFile = htmlFile;
            html = true;
        } else if (!IsWindowsVistaOrLater()) {  // WinHelp left Windows with version 6
            const std::string winHelpFile = folder + LanguageFileName(base, language, "hlp");
            if (CanRead(winHelpFile)) m_helpFile = winHelpFile;
        }
    }
    const bool devMode = (DevMode() & HelpDevMode::Describe) != 0;
    // Flags are added and never removed, so afterwards at least one mode is set. Both are set when
    // the configuration already had WinHelp and an HTML file was found; OnHelp shows nothing in
    // that state.
    if (html) m_lFlags |= HelpFlag::HtmlHelp;
    if (!(m_lFlags & HelpFlag::HtmlHelp)) m_lFlags |= HelpFlag::WinHelp;
    // Can turn help off but not on. Without a file it stays on only for the Describe bits: mode 1
    // keeps it, mode 0x10 alone does not.
    if (m_bEnabled) m_bEnabled = !m_helpFile.empty() || devMode;
}

bool SDKHelpC::IsTagHelpWindow(HWND window) const {
    return KindOfClass(ClassName(window).c_str()) == HelpClassKind::TagHelp;
}

// Finds the window that help is asked about and sets `mouse` to the screen position of the
// request. Null when the message names no window.
HWND SDKHelpC::FindTarget(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, POINT& mouse) const {
    HWND target = nullptr;
    if (message == WM_CONTEXTMENU) {
        target = reinterpret_cast<HWND>(wParam);
        // The cast to short keeps the sign: on a monitor left of the main one, x arrives as 0xFF9C
        // and must become -100, not 65436.
        mouse = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (target && IsDockedPanel(target)) target = InsideGroupBox(ChildUnderMouse(target, mouse), mouse);
    }
    // WM_HELP gets here with no target yet. WM_CONTEXTMENU does when it names the dialog itself,
    // as for a click on a disabled control, and the control is then looked up by position.
    if (!target || target == dialog) {
        if (message == WM_HELP) {
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            if (!info) return nullptr;
            target = static_cast<HWND>(info->hItemHandle);
            mouse = info->MousePos;
        } else {
            target = ChildUnderMouse(dialog, mouse);
        }
    }
    if (!target) return nullptr;
    // The inner window of a control asks for the control's help.
    for (HWND window = target; window; window = GetParent(window)) {
        if (IsTagHelpWindow(window)) {
            target = window;
            break;
        }
        // Stops at the edge of the panel or dialog, so that a control outside it cannot be taken.
        // The test comes after the class test, so an SDK control with such a frame is still
        // recognised.
        if (IsDockedPanel(window) || (GetWindowLongA(window, GWL_STYLE) & WS_DLGFRAME)) break;
    }
    return InsideGroupBox(target, mouse);
}

// Goes from window to help number to viewer: FindTarget and PastLabels choose the window, its tag
// or its own help id gives the number, and the mode chooses between WinHelp and the HTML topic.
// Answers 0 on every path.
int32_t SDKHelpC::OnHelp(SDKDriverBaseC& driver, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // DWLP_USER is 0 until the dialog's parameters are stored there; messages that come earlier
    // are ignored.
    if (!m_bEnabled || !dialog || GetWindowLongPtrA(dialog, DWLP_USER) == 0) return 0;
    if (message != WM_HELP && message != WM_CONTEXTMENU) return 0;
    POINT mouse{};
    HWND target = FindTarget(dialog, message, wParam, lParam, mouse);
    if (!target || IsDockedPanel(target)) return 0;
    target = PastLabels(target);
    const int controlId = target == dialog ? NO_CONTROL : GetDlgCtrlID(target);

    HelpContext context;
    if (IsTagHelpWindow(target)) {
        const SDKCustCtrlC* control = ControlOfWindow(driver, target);
        if (SDKTagBaseC* tag = control ? control->Tag() : nullptr) {
            context = {tag->GetHelpId(), tag->GetName()};
        }
    }
    // Covers windows that are not tag controls, controls without a tag and tags whose help id is
    // 0.
    if (context.number == 0) context.number = GetWindowContextHelpId(target);

    const int devMode = DevMode();
    UINT style = message;
    DevAnswer answer = DevAnswer::Ask;
    if (devMode & HelpDevMode::Describe) {
        // The beep tells a developer that the request arrived but has no number; without the
        // Describe bits the same case passes silently.
        if (context.number == 0) {
            MessageBeep(MB_OK);
            return 0;
        }
        answer = ShowRequest(m_helpFile, context, target, controlId, devMode);
    } else if (context.number == 0) {
        return 0;
    }
    switch (answer) {
        case DevAnswer::DontAsk:
            return 0;
        case DevAnswer::AskAsContextMenu:
            style = WM_CONTEXTMENU;
            break;
        case DevAnswer::AskAsHelp:
            style = WM_HELP;
            break;
        case DevAnswer::Ask:
            // Applies without the box too. With 0x11 the user's OK leads here and selects the
            // WM_CONTEXTMENU style; with both style bits set, 0x30, that style wins because it is
            // tested first.
            if (devMode & HelpDevMode::ContextMenuStyle) {
                style = WM_CONTEXTMENU;
            } else if (devMode & HelpDevMode::HelpStyle) {
                style = WM_HELP;
            }
            break;
    }

    // Tested only after the box, so that developer mode can describe requests when there is no
    // help file.
    if (m_helpFile.empty()) return 0;
    // HTML mode uses neither the number nor the style: the number only had to be other than 0 to
    // get this far.
    if (IsHtmlMode()) {
        // A help file of both kinds at once names no topic that a viewer could show.
        if (!IsWinHelpMode()) ShowHtmlTopic(driver, dialog);
    } else if (IsWinHelpMode()) {
        // WinHelp expects pairs of control id and context number, closed by a pair of zeros, and
        // looks up the id of the target window among them.
        DWORD pairs[] = {static_cast<DWORD>(controlId), context.number, 0, 0};
        WinHelpA(target, m_helpFile.c_str(), style == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU,
                 reinterpret_cast<ULONG_PTR>(pairs));
    }
    return 0;
}

// The topic of a property sheet is its current page's template name.
void SDKHelpC::ShowHtmlTopic(SDKDriverBaseC& driver, HWND dialog) {
    // A page is a child window and its parent is the sheet; a sheet that received the message
    // itself is used directly. The sheet knows which page is current.
    const HWND sheet = (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) ? GetParent(dialog) : dialog;
    const auto page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // A dialog that is no property sheet does not answer the message with a page, so it shows no
    // topic here.
    if (!page) return;
    const auto* params = reinterpret_cast<const SDKDlgParamsC*>(GetWindowLongPtrA(page, DWLP_USER));
    if (!params) return;
    driver.ShowPageHelp(dialog, params->name.c_str());
}

// When the viewer is installed, `owner`, `command` and `data` go unused, and a null `text` leaves
// just the prefix as argument. Otherwise all four go to the HTML help control.
int32_t SDKHelpC::ShowHelpViewer(HWND owner, const char* text, UINT command, DWORD_PTR data) {
    const std::string viewer = WindowsDirectory() + "\\" + HELP_VIEWER;
    if (IsFile(viewer)) {
        // The program is named apart from its command line, and quoted in it, so that a folder
        // with blanks in its name can be neither split nor read as another program.
        std::string commandLine = "\"" + viewer + "\"" + VIEWER_STORE_PREFIX + (text ? text : "");
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessA(viewer.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &process)) {
            // Closing the two handles does not end the viewer; without it each request would leak
            // both.
            const OwnedHandle processHandle(process.hProcess);
            const OwnedHandle threadHandle(process.hThread);
        } else {
            SDKPrint("The help viewer %s could not be started (%lu)", viewer.c_str(), GetLastError());
        }
        // A viewer that is present but could not be started also ends here, without a second try
        // through the control.
        return 0;
    }
    if (!m_helpControl) {
        // While the library is not loaded this object has opened no help windows through it, so it
        // is not loaded merely to close them.
        if (command == HTML_HELP_CLOSE_ALL) return 0;
        // Kept for later calls. A failed load leaves the member empty, so the next request tries
        // again.
        m_helpControl.reset(LoadLibraryA(HELP_CONTROL_LIBRARY));
        if (!m_helpControl) return 0;
    }
    using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    const FARPROC entry = GetProcAddress(m_helpControl.get(), MAKEINTRESOURCEA(HTML_HELP_ORDINAL));
    if (!entry) return 0;
    const HWND shown =
        reinterpret_cast<HtmlHelpProc>(reinterpret_cast<void*>(entry))(owner, text, command, data);
    // The handle is narrowed to 32 bits, which are all that Windows uses of a window handle; 0
    // means that no window was shown.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(shown));
}

int32_t SDKDriverBaseC::ShowPageHelp(HWND window, const char* topic) {
    SDKHelpC& help = Help();
    if (!help.IsEnabled() || !help.IsHtmlMode() || !topic) return 0;
    // Help file "C:\H\ABC.chm" and topic "Page" give "C:\H\ABC.chm::/Page.htm", the form in which
    // HTML help addresses a page inside the file.
    const std::string text = help.HelpFile() + "::/" + topic + ".htm";
    const HWND parent = window ? GetParent(window) : nullptr;
    const HWND grandparent = parent ? GetParent(parent) : nullptr;
    // For a page, the parent is the sheet and the grandparent the window that owns the sheet. When
    // either is lacking, or `window` is null, the desktop owns the help.
    help.ShowHelpViewer(grandparent ? grandparent : GetDesktopWindow(), text.c_str(), 0, 0);
    return 0;
}

// In HTML mode the given topic is shown at once, without looking for a control or a help number,
// and the null window makes the desktop the owner. With help disabled the call goes to OnHelp,
// which then does nothing.
void ShowDialogHelp(SDKDriverBaseC& driver, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    const char* topic) {
    SDKHelpC& help = driver.Help();
    if (help.IsEnabled() && help.IsHtmlMode()) {
        driver.ShowPageHelp(nullptr, topic);
    } else {
        help.OnHelp(driver, window, message, wParam, lParam);
    }
}
