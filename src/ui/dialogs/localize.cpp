// Localisation of the dialogs' texts and fonts.

#include "ui/dialogs/localize.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>

#include "core/text.h"
#include "ui/dialogs/sheet_layout.h"

namespace {

constexpr size_t WINDOW_TEXT_SIZE = 1024;
constexpr int POINTS_PER_INCH = 72;
constexpr int LETTERS = 26;
constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t CLASS_NAME_SIZE = 64;
constexpr int FONT_TEXT_SIZE = LF_FACESIZE + 16;

// Fonts made for translated font texts, one per text, kept while windows may use them.
std::map<std::string, OwnedGdiObject>& TranslatedFonts() {
    static std::map<std::string, OwnedGdiObject> fonts;
    return fonts;
}

int ScreenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels;
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)); }

struct CharacterSize {
    int width = 1;
    int height = 1;
};

CharacterSize Measure(HFONT font) {
    CharacterSize size;
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(screen, ALPHABET, static_cast<int>(strlen(ALPHABET)), &extent);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    size.width = std::max<int>(1, (extent.cx / LETTERS + 1) / 2);
    size.height = std::max<int>(1, metrics.tmHeight);
    return size;
}

std::string ClassOf(HWND window) {
    char name[CLASS_NAME_SIZE] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The translated font text of the window's font, when it differs.
std::string TranslatedSpec(HWND window) {
    const std::string fontText = FontTextOf(window);
    if (fontText.empty()) return {};
    const std::string translated = LocalizeWord(fontText.c_str());
    return translated != fontText ? translated : std::string();
}

HFONT FontForText(const std::string& fontText) {
    auto& fonts = TranslatedFonts();
    auto found = fonts.find(fontText);
    if (found == fonts.end()) found = fonts.emplace(fontText, CreateFontFromSpec(fontText)).first;
    return static_cast<HFONT>(found->second.get());
}

}  // namespace

void LocalizeWindowText(HWND window) {
    char text[WINDOW_TEXT_SIZE] = "";
    if (GetWindowTextA(window, text, sizeof text) <= 0) return;
    const char* translated = LocalizeWord(text);
    if (strcmp(translated, text) != 0) SetWindowTextA(window, translated);
}

void LocalizeDialog(HWND window) {
    LocalizeFont(window);
    LocalizeWindowText(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        LocalizeWindowText(child);
}

void LocalizeSheetTexts(HWND sheet) {
    LocalizeWindowText(sheet);
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id >= FIRST_PANEL_ID && id <= LAST_PANEL_ID) {
            for (HWND item = GetWindow(child, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
                LocalizeWindowText(item);
        } else {
            LocalizeWindowText(child);
        }
    }
}

std::string FontTextOf(HWND window) {
    const HFONT font = FontOf(window);
    LOGFONTA description{};
    if (!font || GetObjectA(font, sizeof description, &description) == 0) return {};
    const LONG height = description.lfHeight;
    const int points = height < 0 ? MulDiv(-height, POINTS_PER_INCH, ScreenPixelsPerInch()) : height;
    char fontText[FONT_TEXT_SIZE];
    snprintf(fontText, sizeof fontText, "%s/%d", description.lfFaceName, points);
    return fontText;
}

void LocalizeFont(HWND window) {
    const std::string translated = TranslatedSpec(window);
    if (translated.empty()) return;
    if (const HFONT font = FontForText(translated)) RescaleWindowForFont(window, font);
}

OwnedGdiObject CreateFontFromSpec(const std::string& fontText) {
    const size_t slash = fontText.find('/');
    if (slash == std::string::npos) return nullptr;
    const std::string face = fontText.substr(0, slash);
    const int points = atoi(fontText.c_str() + slash + 1);
    const int height = points > 0 ? -MulDiv(points, ScreenPixelsPerInch(), POINTS_PER_INCH) : points;
    return OwnedGdiObject(CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

void RescaleWindowForFont(HWND window, HFONT font) {
    HFONT oldFont = FontOf(window);
    if (!oldFont && GetParent(window)) oldFont = FontOf(GetParent(window));
    const CharacterSize before = Measure(oldFont);
    const CharacterSize after = Measure(font);
    const auto scaleX = [&](int value) { return MulDiv(value, after.width, before.width); };
    const auto scaleY = [&](int value) { return MulDiv(value, after.height, before.height); };
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    const int width = frame.right - frame.left + scaleX(client.right) - client.right;
    const int height = frame.bottom - frame.top + scaleY(client.bottom) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        const std::string className = ClassOf(child);
        if (EqualsIgnoringCase(className, "COMBOBOX") || EqualsIgnoringCase(className, "SDKComboBox")) {
            RECT dropped{};
            if (SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
                rect.bottom = std::max(rect.bottom, dropped.bottom);
        }
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
        const int newWidth = scaleX(rect.right - rect.left);
        const int newHeight = scaleY(rect.bottom - rect.top);
        SetWindowPos(child, nullptr, scaleX(rect.left), scaleY(rect.top), newWidth, newHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (const char* sized : {"SDKEdit", "SDKHSlider", "SDKCheckList"}) {
            if (EqualsIgnoringCase(className, sized))
                SendMessageA(child, WM_SIZE, SIZE_RESTORED, MAKELPARAM(newWidth, newHeight));
        }
    }
}

void LocalizeFontsOfPanels(HWND sheet, HWND page) {
    const std::string translated = TranslatedSpec(page);
    if (translated.empty()) return;
    const HFONT font = FontForText(translated);
    if (!font) return;
    for (int side = 0; side < PANEL_SIDES; ++side) {
        for (int i = 0; i < PANELS_PER_SIDE; ++i) {
            const HWND panel = GetDlgItem(sheet, FIRST_PANEL_ID + PANEL_ID_STEP * side + i);
            if (!panel) break;
            RescaleWindowForFont(panel, font);
        }
    }
}
