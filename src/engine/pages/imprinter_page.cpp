// The Imprinter page: the custom text and counter edits that the page fills and reads itself,
// the sample of what will be printed, and the digits and separators menus.
//
// The page's window procedure is put in front of the page's own while the page lives: it
// redraws the sample when the page paints and when either edit changes, and keeps the counter
// within what the imprinter counts. The sample field is owner-drawn, so that whatever paints
// it shows the last sample drawn.

#include "engine/pages/imprinter_page.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/code_of.h"
#include "core/errors.h"
#include "core/text.h"
#include "engine/imprinter_sample.h"
#include "engine/model_globals.h"
#include "engine/pages/property_pages.h"
#include "platform/activation_context.h"
#include "platform/gdi_objects.h"
#include "platform/window_dc.h"
#include "resources/ppg_imprinter.h"
#include "settings/sdk_driver.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

// What the edits take: the custom text is kept to 127 characters when the page is left.
constexpr int CUSTOM_TEXT_LIMIT = 128;
constexpr int CUSTOM_TEXT_KEPT = 127;
constexpr int CUSTOM_TEXT_DRAWN = 255;
constexpr int COUNTER_DIGITS_MOST = 10;
// The common controls, as the module's dialogs have them (version 6 where its manifest holds).
constexpr const char* COMMON_CONTROLS = "comctl32.dll";
// More than a sample holds: the text, the counter, the date and the time.
constexpr size_t SHOWN_TEXT_SIZE = 1024;
// The most the counter counts to, and the text a larger one becomes.
constexpr uint64_t COUNTER_MOST = 2147483647;
constexpr const char* COUNTER_MOST_TEXT = "2147483647";

// The menus open this far right of their button, level with its top.
constexpr int MENU_GAP = 2;
constexpr UINT MENU_TRACKING = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD;

// The sample's fonts.
constexpr const char* GOTHIC_FACE = "MS Gothic";
constexpr const char* MINCHO_FACE = "MS Mincho";
constexpr LONG SAMPLE_HEIGHT = 14;
constexpr LONG MINCHO_HEIGHT = 0;  // the face's own height
constexpr LONG DOUBLE_HEIGHT = 26;
constexpr LONG DOUBLE_MINCHO_HEIGHT = 30;
constexpr LONG TURNED = 1800;  // tenths of a degree

namespace FontAttribute {
constexpr int32_t UNDERLINE = 1;
constexpr int32_t DOUBLE = 2;
constexpr int32_t BOLD = 3;
}  // namespace FontAttribute

namespace SampleOrientation {
constexpr int32_t UPRIGHT = 0;
constexpr int32_t TURNED = 1;  // read upside down
}  // namespace SampleOrientation

// The separators menu's commands and the character each stands for (0: none).
struct SeparatorCommand {
    UINT command;
    int32_t separator;
};
constexpr std::array<SeparatorCommand, 6> kDateSeparators = {{
    {IDM_DATE_SEPARATOR_NONE, 0},
    {IDM_DATE_SEPARATOR_SLASH, '/'},
    {IDM_DATE_SEPARATOR_COMMA, ','},
    {IDM_DATE_SEPARATOR_DASH, '-'},
    {IDM_DATE_SEPARATOR_DOT, '.'},
    {IDM_DATE_SEPARATOR_SPACE, ' '},
}};
constexpr std::array<SeparatorCommand, 3> kTimeSeparators = {{
    {IDM_TIME_SEPARATOR_NONE, 0},
    {IDM_TIME_SEPARATOR_COLON, ':'},
    {IDM_TIME_SEPARATOR_SPACE, ' '},
}};

// The separators menu's words that the localisation library may translate; the submenus by
// their place in the menu.
struct MenuWord {
    UINT item;
    bool byPosition;
    const char* word;
};
constexpr std::array<MenuWord, 8> kSeparatorWords = {{
    {IDM_DATE_SEPARATOR_HEADING, false, "Separator"},
    {IDM_TIME_SEPARATOR_HEADING, false, "Separator"},
    {IDM_DATE_SEPARATOR_NONE, false, "None"},
    {IDM_TIME_SEPARATOR_NONE, false, "None"},
    {IDM_DATE_SEPARATOR_SPACE, false, "Space"},
    {IDM_TIME_SEPARATOR_SPACE, false, "Space"},
    {0, true, "Date"},
    {1, true, "Time"},
}};

std::string EditText(HWND page, int edit, int most) {
    std::string text(static_cast<size_t>(most) + 1, '\0');
    text.resize(static_cast<size_t>(GetDlgItemTextA(page, edit, text.data(), most + 1)));
    return text;
}

void SetItemText(HMENU menu, UINT item, bool byPosition, const std::string& text) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(text.c_str());
    SetMenuItemInfoA(menu, item, byPosition, &info);
}

// The push buttons hand over their own window, whose parent is the page; the page itself may be
// handed over too.
HWND PageOf(HWND window, int button) {
    const HWND parent = GetParent(window);
    return parent && GetDlgItem(parent, button) == window ? parent : window;
}

HINSTANCE PageModule(HWND page) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(page, GWLP_HINSTANCE));
}

// Shows the menu right of the button and answers the command chosen, 0 for none.
UINT TrackNextTo(HMENU menu, HWND page, int button) {
    RECT place{};
    GetWindowRect(GetDlgItem(page, button), &place);
    return static_cast<UINT>(
        TrackPopupMenu(menu, MENU_TRACKING, place.right + MENU_GAP, place.top, 0, page, nullptr));
}

void PaintSample(HDC dc, const RECT& box, const ImprinterPageState& state) {
    // Each sample replaces the one before, whatever their lengths.
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    if (!state.previewFont || state.sample.empty()) return;
    const int saved = SaveDC(dc);
    SelectObject(dc, state.previewFont.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int length = static_cast<int>(state.sample.size());
    SIZE size{};
    GetTextExtentPoint32A(dc, state.sample.c_str(), length, &size);
    if (state.orientation == SampleOrientation::UPRIGHT) {
        TextOutA(dc, box.left, box.top, state.sample.c_str(), length);
    } else if (state.orientation == SampleOrientation::TURNED) {
        // The turned text runs leftwards and upwards from its start, so it fills the same box.
        TextOutA(dc, box.left + size.cx, box.top + size.cy, state.sample.c_str(), length);
    }
    RestoreDC(dc, saved);
}

template <class Call>
Call LibraryCall(HMODULE library, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The arrow as a disabled button shows it: its shape, in the colour of disabled text.
OwnedIcon GreyedArrow(HICON arrow, int size) {
    ICONINFO parts{};
    if (!GetIconInfo(arrow, &parts)) return nullptr;
    const OwnedGdiObject color(parts.hbmColor);
    const OwnedGdiObject mask(parts.hbmMask);
    if (!color) return nullptr;
    constexpr WORD ONE_PLANE = 1;
    constexpr WORD RGBA_BITS = 32;
    BITMAPINFO format{};
    // Top-down rows (a negative height) of one RGBQUAD a pixel.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, ONE_PLANE, RGBA_BITS, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<RGBQUAD> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    const WindowDc screen(nullptr);
    if (GetDIBits(screen.get(), parts.hbmColor, 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS) == 0)
        return nullptr;
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    for (RGBQUAD& pixel : pixels) {
        pixel.rgbRed = GetRValue(grey);
        pixel.rgbGreen = GetGValue(grey);
        pixel.rgbBlue = GetBValue(grey);
    }
    const OwnedGdiObject greyed(CreateCompatibleBitmap(screen.get(), size, size));
    if (!greyed || SetDIBits(screen.get(), static_cast<HBITMAP>(greyed.get()), 0, static_cast<UINT>(size),
                             pixels.data(), &format, DIB_RGB_COLORS) == 0)
        return nullptr;
    ICONINFO made{TRUE, 0, 0, parts.hbmMask, static_cast<HBITMAP>(greyed.get())};
    return OwnedIcon(CreateIconIndirect(&made));
}

// The arrow as an image list of the common controls that the module's dialogs use, for buttons
// that draw image lists (those of version 6): given to them by BM_SETIMAGE, each image would be
// copied for good under Wine. One image a button state, the disabled one greyed. Null where the
// library has no image lists.
OwnedImageList MenuArrowList(HICON arrow, int size) {
    using CreateCall = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
    using ReplaceIconCall = int(WINAPI*)(HIMAGELIST, int, HICON);
    constexpr int APPEND = -1;
    // Normal, hot, pressed, disabled, default and stylus-hot, in the order buttons read them.
    constexpr int STATE_IMAGES = 6;
    constexpr int DISABLED_IMAGE = 3;
    const ActivationScope visualStyle(ModuleVisualStyle());
    const HMODULE library = GetModuleHandleA(COMMON_CONTROLS);
    if (!library) return nullptr;
    const auto create = LibraryCall<CreateCall>(library, "ImageList_Create");
    const auto replaceIcon = LibraryCall<ReplaceIconCall>(library, "ImageList_ReplaceIcon");
    const auto destroy = LibraryCall<ImageListDestroy::Call>(library, "ImageList_Destroy");
    if (!create || !replaceIcon || !destroy) return nullptr;
    OwnedImageList list(create(size, size, ILC_COLOR32 | ILC_MASK, STATE_IMAGES, 0), ImageListDestroy{destroy});
    if (!list) return nullptr;
    const OwnedIcon greyed = GreyedArrow(arrow, size);
    for (int image = 0; image < STATE_IMAGES; ++image) {
        const HICON shown = image == DISABLED_IMAGE && greyed ? greyed.get() : arrow;
        if (replaceIcon(list.get(), APPEND, shown) == APPEND) return nullptr;
    }
    return list;
}

void ShowMenuArrows(HWND page, ImprinterPageState& state) {
    constexpr int BUTTONS = 2;
    constexpr std::array<int, BUTTONS> MENU_BUTTONS{IDC_IMPRINTER_DATE_TIME_MENU, IDC_IMPRINTER_COUNTER_MENU};
    const int size = GetSystemMetrics(SM_CXSMICON);
    state.menuArrow.reset(
        static_cast<HICON>(LoadImageA(PageModule(page), MAKEINTRESOURCEA(IDI_IMPRINTER_MENU_ARROW),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    if (!state.menuArrow) return;
    state.menuArrows = MenuArrowList(state.menuArrow.get(), size);
    for (const int button : MENU_BUTTONS) {
        BUTTON_IMAGELIST images{state.menuArrows.get(), {}, BUTTON_IMAGELIST_ALIGN_CENTER};
        if (state.menuArrows &&
            SendDlgItemMessageA(page, button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)))
            continue;
        SendDlgItemMessageA(page, button, BM_SETIMAGE, IMAGE_ICON,
                            reinterpret_cast<LPARAM>(state.menuArrow.get()));
    }
}

void FillEdits(SDK_DRIVERC& driver, HWND page) {
    const HWND text = GetDlgItem(page, IDC_IMPRINTER_CUSTOM_TEXT_EDIT);
    SetWindowTextA(text, driver.Tag(ModelTag::ImprinterText).GetAscii().c_str());
    SendMessageA(text, EM_LIMITTEXT, CUSTOM_TEXT_LIMIT, 0);
    const HWND counter = GetDlgItem(page, IDC_IMPRINTER_COUNTER_EDIT);
    SetWindowTextA(counter, driver.Tag(ModelTag::ImprinterCounter).GetAscii().c_str());
    SendMessageA(counter, EM_LIMITTEXT, COUNTER_DIGITS_MOST, 0);
    SetWindowLongA(counter, GWL_STYLE, GetWindowLongA(counter, GWL_STYLE) | ES_NUMBER);
}

// A counter the imprinter cannot count to becomes the most it can.
void OnCounterChanged(SDK_DRIVERC& driver, HWND page) {
    std::string counter = EditText(page, IDC_IMPRINTER_COUNTER_EDIT, COUNTER_DIGITS_MOST);
    uint64_t value = 0;
    std::from_chars(counter.data(), counter.data() + counter.size(), value);
    if (value > COUNTER_MOST) {
        counter = COUNTER_MOST_TEXT;
        SetDlgItemTextA(page, IDC_IMPRINTER_COUNTER_EDIT, counter.c_str());
    }
    driver.Tag(ModelTag::ImprinterCounter).SetAscii(counter.c_str());
    DrawImprinterSample(driver, nullptr, counter.c_str());
}

// Handles what the page's own procedure does not; answers whether the message is done with
// (then `result` is its answer) or goes on to the page's procedure.
bool OnPageMessage(ImprinterPageState& state, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT& result) {
    if (!state.driver) return false;
    SDK_DRIVERC& driver = *state.driver;
    switch (message) {
        case WM_PAINT:
            DrawImprinterSample(driver, nullptr, nullptr);
            return false;
        case WM_DRAWITEM: {
            if (wParam != IDC_IMPRINTER_SAMPLE) return false;
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            PaintSample(item.hDC, item.rcItem, state);
            result = TRUE;
            return true;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) != EN_CHANGE) return false;
            if (LOWORD(wParam) == IDC_IMPRINTER_CUSTOM_TEXT_EDIT) {
                const std::string text = EditText(page, IDC_IMPRINTER_CUSTOM_TEXT_EDIT, CUSTOM_TEXT_DRAWN);
                DrawImprinterSample(driver, text.c_str(), nullptr);
                result = 1;
                return true;
            }
            if (LOWORD(wParam) == IDC_IMPRINTER_COUNTER_EDIT) OnCounterChanged(driver, page);
            return false;
        default:
            return false;
    }
}

LRESULT CALLBACK ImprinterEditProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the message: the page's going drops the module's hold on its state.
    const std::shared_ptr<ImprinterPageState> state = ModelGlobals().imprinterPage;
    if (!state) return DefWindowProcA(page, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The page gives back its procedure, font and arrow when it goes.
        state->subclass.Release();
        if (ModelGlobals().imprinterPage == state) ModelGlobals().imprinterPage.reset();
        return state->subclass.CallPrevious(page, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool done = false;
    const int32_t code = CodeOf([&] { done = OnPageMessage(*state, page, message, wParam, lParam, result); });
    if (code) ShowScannerError(state->driver, code);
    return done ? result : state->subclass.CallPrevious(page, message, wParam, lParam);
}

}  // namespace

OwnedGdiObject GetImprinterPreviewFont(SDK_DRIVERC& driver) {
    const bool mincho = driver.Tag(ModelTag::ImprinterFont).GetLongValue() != 0;
    const int32_t attribute = driver.Tag(ModelTag::ImprinterFontAttribute).GetLongValue();
    LOGFONTA font{};
    font.lfHeight = mincho ? MINCHO_HEIGHT : SAMPLE_HEIGHT;
    if (attribute == FontAttribute::DOUBLE) font.lfHeight = mincho ? DOUBLE_MINCHO_HEIGHT : DOUBLE_HEIGHT;
    font.lfUnderline = attribute == FontAttribute::UNDERLINE;
    font.lfWeight = attribute == FontAttribute::BOLD ? FW_BOLD : FW_NORMAL;
    if (driver.Tag(ModelTag::ImprinterOrientation).GetLongValue() == SampleOrientation::TURNED)
        font.lfEscapement = font.lfOrientation = TURNED;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_OUTLINE_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH;
    lstrcpynA(font.lfFaceName, mincho ? MINCHO_FACE : GOTHIC_FACE, LF_FACESIZE);
    return OwnedGdiObject(CreateFontIndirectA(&font));
}

std::string FitImprinterSample(const std::string& sample, int width,
                               const std::function<int(const std::string&)>& measure) {
    if (measure(sample) <= width) return sample;
    size_t kept = 0;
    while (kept < sample.size() && measure(sample.substr(0, kept) + ".......") <= width) ++kept;
    return sample.substr(0, kept) + "...";
}

std::string ShowImprinterSample(SDK_DRIVERC& driver, HWND page, const std::string& sample) {
    const HWND field = GetDlgItem(page, IDC_IMPRINTER_SAMPLE);
    const std::shared_ptr<ImprinterPageState> held = ModelGlobals().imprinterPage;
    if (!field || !held) return sample;
    ImprinterPageState& state = *held;
    OwnedGdiObject font = GetImprinterPreviewFont(driver);
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    state.previewFont = std::move(font);  // the field has let go of the one before
    state.orientation = driver.Tag(ModelTag::ImprinterOrientation).GetLongValue();
    RECT box{};
    GetClientRect(field, &box);
    const WindowDc dc(field);
    if (!dc.get()) return state.sample = sample;
    {
        const SelectedObject selected(dc.get(), state.previewFont.get());
        state.sample = FitImprinterSample(sample, box.right - box.left, [&](const std::string& text) {
            SIZE size{};
            GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        });
    }
    PaintSample(dc.get(), box, state);
    // The field's text is the sample too, for whoever reads the window rather than looks at it.
    char shown[SHOWN_TEXT_SIZE] = "";
    GetWindowTextA(field, shown, sizeof shown);
    if (state.sample != shown) SetWindowTextA(field, state.sample.c_str());
    return state.sample;
}

void ImprinterPageStart(SDK_DRIVERC& driver, HWND page) {
    ModelGlobalsC& globals = ModelGlobals();
    globals.pages[static_cast<size_t>(ModelPage::Imprinter)] = page;
    CenterPropertySheet(page);
    globals.imprinterPage = std::make_shared<ImprinterPageState>();
    ImprinterPageState& state = *globals.imprinterPage;
    state.page = page;
    ShowMenuArrows(page, state);
    DrawImprinterSample(driver, nullptr, nullptr);
    state.driver = &driver;
    state.subclass.Attach(page, ImprinterEditProc);
    FillEdits(driver, page);
}

void ImprinterPageLeave(SDK_DRIVERC& driver, HWND page) {
    driver.Tag(ModelTag::ImprinterText)
        .SetAscii(EditText(page, IDC_IMPRINTER_CUSTOM_TEXT_EDIT, CUSTOM_TEXT_KEPT).c_str());
}

void ShowImprinterCounterMenu(SDK_DRIVERC& driver, HWND button) {
    const HWND page = PageOf(button, IDC_IMPRINTER_COUNTER_MENU);
    const OwnedMenu menu(LoadMenuA(PageModule(page), MAKEINTRESOURCEA(IDM_IMPRINTER_COUNTER_DIGITS)));
    const HMENU digitsMenu = menu ? GetSubMenu(menu.get(), 0) : nullptr;
    if (!digitsMenu) return;
    const std::string word = LocalizeWord(&driver, "Number");
    std::string digits;
    for (int i = 0; i < COUNTER_DIGITS_MOST; ++i) {
        digits += static_cast<char>('0' + (i + 1) % 10);
        SetItemText(digitsMenu, IDM_COUNTER_DIGITS_1 + i, false, word + "(" + digits + ")");
    }
    const UINT command = TrackNextTo(digitsMenu, page, IDC_IMPRINTER_COUNTER_MENU);
    if (command < IDM_COUNTER_DIGITS_1 || command > IDM_COUNTER_DIGITS_10) return;

    // Leading zeros make the counter as long as the digits chosen; a longer one stays as it is.
    const size_t count = command - IDM_COUNTER_DIGITS_1 + 1;
    std::string counter = driver.Tag(ModelTag::ImprinterCounter).GetAscii();
    counter.erase(0, counter.find_first_not_of('0'));
    if (counter.size() < count) counter.insert(0, count - counter.size(), '0');
    driver.Tag(ModelTag::ImprinterCounter).SetAscii(counter.c_str());
    SetDlgItemTextA(page, IDC_IMPRINTER_COUNTER_EDIT, counter.c_str());
    DrawImprinterSample(driver, nullptr, nullptr);
}

void ShowImprinterDateTimeMenu(SDK_DRIVERC& driver, HWND button) {
    const HWND page = PageOf(button, IDC_IMPRINTER_DATE_TIME_MENU);
    const OwnedMenu menu(LoadMenuA(PageModule(page), MAKEINTRESOURCEA(IDM_IMPRINTER_SEPARATORS)));
    const HMENU separatorsMenu = menu ? GetSubMenu(menu.get(), 0) : nullptr;
    if (!separatorsMenu) return;
    for (const MenuWord& word : kSeparatorWords)
        SetItemText(separatorsMenu, word.item, word.byPosition, LocalizeWord(&driver, word.word));

    SDKTagBaseC& dateTag = driver.Tag(ModelTag::ImprinterDateSeparator);
    SDKTagBaseC& timeTag = driver.Tag(ModelTag::ImprinterTimeSeparator);
    const int32_t date = dateTag.GetLongValue(), time = timeTag.GetLongValue();
    for (const SeparatorCommand& entry : kDateSeparators)
        if (entry.separator == date) CheckMenuItem(separatorsMenu, entry.command, MF_BYCOMMAND | MF_CHECKED);
    for (const SeparatorCommand& entry : kTimeSeparators)
        if (entry.separator == time) CheckMenuItem(separatorsMenu, entry.command, MF_BYCOMMAND | MF_CHECKED);

    const UINT command = TrackNextTo(separatorsMenu, page, IDC_IMPRINTER_DATE_TIME_MENU);
    for (const SeparatorCommand& entry : kDateSeparators)
        if (entry.command == command) dateTag.SetLong(0, entry.separator);
    for (const SeparatorCommand& entry : kTimeSeparators)
        if (entry.command == command) timeTag.SetLong(0, entry.separator);
    DrawImprinterSample(driver, nullptr, nullptr);
}
