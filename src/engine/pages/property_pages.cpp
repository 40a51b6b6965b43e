// The settings sheet's page list, its placement and the Main and Scanner pages' rules.

#include "engine/pages/property_pages.h"

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/model_globals.h"
#include "engine/pages/page_rows.h"
#include "engine/scanner_device.h"
#include "settings/sdk_driver.h"
#include "ui/controls/custom_control.h"

namespace {

constexpr const char* PAGE_LIST =
    "PPG_MAIN|PPG_DROPOUT|PPG_LAYOUT|PPG_SCANNER|PPG_ROTATION|PPG_ENHANCEMENT|PPG_IMPRINTER|PPG_ABOUT";

// The Main page's preset row: the label, the preset combo box and the button of the presets
// dialog, in this order.
constexpr int PRESET_ROW_FIRST_ID = 2000;
constexpr int PRESET_ROW_COUNT = 3;
// How far the preset row moves down to make room for the merge choice.
constexpr int PRESET_ROW_MOVED_DOWN = 26;
// The Layout page's preview.
constexpr int LAYOUT_PREVIEW_ID = 2011;
// A trimmed sheet ends this far right of the preview.
constexpr int TRIMMED_SHEET_MARGIN = 3;

// The sheet's buttons that keep their places, in the order of the saved places.
constexpr int SHEET_BUTTONS[] = {IDOK, IDCANCEL};

// Scan types the Main page's paper source gives.
namespace ScanTypeValue {
constexpr int32_t AUTOMATIC = 0;
constexpr int32_t FLATBED = 2;
constexpr int32_t FEEDER = 3;
constexpr int32_t DUPLEX = 4;
constexpr int32_t BACK_ONLY = 6;
}  // namespace ScanTypeValue

// Paper source choices.
namespace PaperSource {
constexpr int32_t AUTOMATIC = 0;
constexpr int32_t FLATBED = 2;
constexpr int32_t FLATBED_BOOK = 3;
constexpr int32_t MERGE_SIDES = 4;
}  // namespace PaperSource

// Image kinds of FrontImage and BackImage.
namespace ImageKind {
constexpr int32_t BITONAL = 0;
constexpr int32_t GREY = 1;
constexpr int32_t COLOUR = 2;
}  // namespace ImageKind

// Image masks of FrontImageMode and BackImageMode.
namespace ImageMask {
constexpr int32_t BITONAL = 0x1;
constexpr int32_t GREY = 0x2;
constexpr int32_t COLOUR = 0x4;
constexpr int32_t AUTO_COLOUR = 0x8;
}  // namespace ImageMask

constexpr int32_t TWO_WINDOWS = 2;
constexpr int32_t ONE_WINDOW = 1;
constexpr int32_t SECOND_WINDOW_ON = 1;

constexpr int32_t WINDOW_FRONT = 1;
constexpr int32_t WINDOW_BACK = -1;

constexpr uint32_t LOW_WORD = 0xFFFF;

struct Format {
    int32_t samples;
    int32_t bits;
};
constexpr Format BITONAL_FORMAT{1, 1};
constexpr Format GREY_FORMAT{1, 8};
constexpr Format COLOUR_FORMAT{3, 8};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// A child's rectangle in the coordinates of `parent`'s client area.
RECT PlaceIn(HWND parent, HWND child) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

HWND SheetOf(HWND page) {
    ModelGlobalsC& globals = ModelGlobals();
    if (!globals.sheet) globals.sheet = GetParent(page);
    return globals.sheet;
}

void SetFormat(SDK_DRIVERC& driver, Format format) {
    driver.Tag(ModelTag::SamplesPerPixel).SetLongAll(format.samples);
    driver.Tag(ModelTag::BitsPerSample).SetLongAll(format.bits);
}

Format FormatOfKind(int32_t kind) {
    if (kind == ImageKind::BITONAL) return BITONAL_FORMAT;
    if (kind == ImageKind::GREY) return GREY_FORMAT;
    return COLOUR_FORMAT;
}

Format FormatOfMask(int32_t mask) {
    if (mask & (ImageMask::COLOUR | ImageMask::AUTO_COLOUR)) return COLOUR_FORMAT;
    if (mask & ImageMask::GREY) return GREY_FORMAT;
    return BITONAL_FORMAT;
}

int32_t ScanTypeOf(int32_t paperSource, int32_t frontMode, int32_t backMode) {
    switch (paperSource) {
        case PaperSource::AUTOMATIC:
            return ScanTypeValue::AUTOMATIC;
        case PaperSource::FLATBED:
        case PaperSource::FLATBED_BOOK:
            return ScanTypeValue::FLATBED;
        case PaperSource::MERGE_SIDES:
            return ScanTypeValue::FEEDER;
        default:
            if (frontMode == 0) return ScanTypeValue::BACK_ONLY;
            return backMode != 0 ? ScanTypeValue::DUPLEX : ScanTypeValue::FEEDER;
    }
}

struct SideTags {
    ModelTag firstWindow, secondWindow, image, windowCount;
};
constexpr SideTags FRONT{ModelTag::FrontWindowFirst, ModelTag::FrontWindowSecond, ModelTag::FrontImage,
                         ModelTag::WindowCountFront};
constexpr SideTags BACK{ModelTag::BackWindowFirst, ModelTag::BackWindowSecond, ModelTag::BackImage,
                        ModelTag::WindowCountBack};

// A side keeps its second window only when its first is on and delivers grey or colour: the
// second window makes a bitonal image of what the first scans.
void FitWindowCount(SDK_DRIVERC& driver, const SideTags& side) {
    const int32_t kind = driver.Tag(side.image).GetLongValue();
    const bool secondPossible = driver.Tag(side.firstWindow).GetLongValue() != 0 &&
                                (kind == ImageKind::GREY || kind == ImageKind::COLOUR);
    if (secondPossible) {
        if (driver.Tag(side.secondWindow).GetLongValue() == SECOND_WINDOW_ON)
            driver.Tag(side.windowCount).SetLongAll(TWO_WINDOWS);
        return;
    }
    driver.Tag(side.windowCount).SetLongAll(ONE_WINDOW);
    driver.Tag(side.secondWindow).SetLongAll(0);
}

// isisscantool asks for one side's format through Window, so the page leaves that side
// selected with its format.
void SelectScanToolSide(SDK_DRIVERC& driver, int32_t frontMode, int32_t backMode) {
    if (frontMode != 0) {
        SetFormat(driver, FormatOfMask(frontMode));
        driver.Tag(ModelTag::Window).SetLongAll(WINDOW_FRONT);
    } else if (backMode != 0) {
        SetFormat(driver, FormatOfMask(backMode));
        driver.Tag(ModelTag::Window).SetLongAll(WINDOW_BACK);
    }
}

// The Layout page's preview grows the tab control with the sheet; a sheet given back its width
// gives the tab control back its own, or its tabs would run past the sheet's edge. The tabs may
// then take another row, and the page takes the place where the tab control now shows its pages.
void RestoreTabControl(HWND sheet, HWND page) {
    const HWND tab = PropSheet_GetTabControl(sheet);
    if (!tab) return;
    const RECT& saved = ModelGlobals().sheetTabPlace;
    SetWindowPos(tab, nullptr, 0, 0, Width(saved), Height(saved), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT display = PlaceIn(sheet, tab);
    TabCtrl_AdjustRect(tab, FALSE, &display);
    if (page && GetParent(page) == sheet)
        SetWindowPos(page, nullptr, display.left, display.top, Width(display), Height(display),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(tab, nullptr, TRUE);
}

}  // namespace

std::string BuildPropertyPageList() {
    ModelGlobalsC& globals = ModelGlobals();
    if (globals.IsHost(HostProgram::DeskPage)) {
        const HWND foreground = GetForegroundWindow();
        globals.sheetHasParent = foreground && GetParent(foreground);
    }
    globals.sheet = nullptr;
    globals.pages = {};
    return PAGE_LIST;
}

bool CenterPropertySheet(HWND page) {
    ModelGlobalsC& globals = ModelGlobals();
    if (globals.sheet) return true;
    const HWND sheet = GetParent(page);
    globals.sheet = sheet;
    SetWindowTextA(sheet, globals.modelName.c_str());
    const HWND owner = GetWindow(sheet, GW_OWNER);
    if (!owner) return false;

    RECT ownerPlace{};
    RECT sheetPlace{};
    GetWindowRect(owner, &ownerPlace);
    GetWindowRect(sheet, &sheetPlace);
    const int width = Width(sheetPlace);
    const int height = Height(sheetPlace);
    int x = ownerPlace.left + (Width(ownerPlace) - width) / 2;
    int y = ownerPlace.top + (Height(ownerPlace) - height) / 2;
    // On the primary screen, its left and top edges first when it is larger than the screen.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
    SetWindowPos(sheet, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    return true;
}

bool FitPropertySheet(HWND page, bool trimmed) {
    // Placing the sheet refreshes its controls, whose reads of the page size ask again.
    static bool fitting = false;
    if (fitting) return false;
    const HWND sheet = SheetOf(page);
    const HWND layout = OpenPage(ModelPage::Layout);
    const HWND preview = layout ? GetDlgItem(layout, LAYOUT_PREVIEW_ID) : nullptr;
    if (!sheet || !preview) return false;
    fitting = true;

    const ModelGlobalsC& globals = ModelGlobals();
    RECT sheetPlace{};
    GetWindowRect(sheet, &sheetPlace);
    int width = Width(sheetPlace);
    if (trimmed) {
        RECT previewPlace{};
        GetWindowRect(preview, &previewPlace);
        width -= std::max(0, static_cast<int>(sheetPlace.right - previewPlace.right) - TRIMMED_SHEET_MARGIN);
    } else if (globals.sheetPlacesSaved) {
        width = Width(globals.sheetPlace);
    }
    const int height = Height(sheetPlace);
    int x = sheetPlace.left;
    int y = sheetPlace.top;
    if (const HWND owner = GetWindow(sheet, GW_OWNER)) {
        RECT ownerPlace{};
        GetWindowRect(owner, &ownerPlace);
        x = ownerPlace.left + (Width(ownerPlace) - Width(sheetPlace)) / 2;
        y = ownerPlace.top + (Height(ownerPlace) - height) / 2;
    }
    SetWindowPos(sheet, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    if (globals.sheetPlacesSaved && !trimmed) RestoreTabControl(sheet, page);
    if (globals.sheetPlacesSaved) {
        const RECT& ok = globals.sheetButtonPlaces[0];
        for (size_t i = 0; i < std::size(SHEET_BUTTONS); ++i) {
            const RECT& place = globals.sheetButtonPlaces[i];
            if (const HWND button = GetDlgItem(sheet, SHEET_BUTTONS[i]))
                MoveWindow(button, place.left, place.top, Width(ok), Height(ok), TRUE);
        }
    }
    // The sheet paints what its new size uncovers after its buttons have moved: all of it is
    // painted again, its children after it, or the background may cover a piece of a button.
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    fitting = false;
    return true;
}

void LayoutMainPage(bool movedDown) {
    const HWND main = OpenPage(ModelPage::Main);
    if (!main) return;
    const int shift = movedDown ? PRESET_ROW_MOVED_DOWN : 0;
    const ModelGlobalsC& globals = ModelGlobals();
    for (int i = 0; i < PRESET_ROW_COUNT; ++i) {
        const RECT& place = globals.presetRowPlaces[static_cast<size_t>(i)];
        if (const HWND control = GetDlgItem(main, PRESET_ROW_FIRST_ID + i))
            MoveWindow(control, place.left, place.top + shift, Width(place), Height(place), TRUE);
    }
}

void MainPageStart(HWND page) {
    ModelGlobalsC& globals = ModelGlobals();
    globals.pages[static_cast<size_t>(ModelPage::Main)] = page;
    CenterPropertySheet(page);
    for (int i = 0; i < PRESET_ROW_COUNT; ++i) {
        RECT& place = globals.presetRowPlaces[static_cast<size_t>(i)];
        place = {};
        if (const HWND control = GetDlgItem(page, PRESET_ROW_FIRST_ID + i)) place = PlaceIn(page, control);
    }
    const HWND sheet = globals.sheet;
    if (globals.sheetPlacesSaved || !sheet) return;
    for (size_t i = 0; i < std::size(SHEET_BUTTONS); ++i) {
        if (const HWND button = GetDlgItem(sheet, SHEET_BUTTONS[i]))
            globals.sheetButtonPlaces[i] = PlaceIn(sheet, button);
    }
    if (const HWND tab = PropSheet_GetTabControl(sheet)) globals.sheetTabPlace = PlaceIn(sheet, tab);
    GetWindowRect(sheet, &globals.sheetPlace);
    globals.sheetPlacesSaved = true;
}

void MainPageExit(SDK_DRIVERC& driver) {
    ModelGlobalsC& globals = ModelGlobals();
    const int32_t frontMode = driver.Tag(ModelTag::FrontImageMode).GetLongValue();
    const int32_t backMode = driver.Tag(ModelTag::BackImageMode).GetLongValue();
    const int32_t paperSource = driver.Tag(ModelTag::PaperSourceCombo).GetLongValue();
    const auto powerSaving =
        static_cast<uint16_t>(driver.Tag(ModelTag::PowerSaving).GetLongValue() & LOW_WORD);
    const auto powerOff = static_cast<uint16_t>(driver.Tag(ModelTag::PowerOff).GetLongValue() & LOW_WORD);
    globals.mainPageClosed = true;

    const int32_t scanType = ScanTypeOf(paperSource, frontMode, backMode);
    driver.Tag(ModelTag::ScanType).SetLongAll(scanType);

    // The device keeps its power times itself: only a change is written.
    if (powerSaving != globals.nvm.PowerSaving) {
        Device().WritePowerSavingNvm(powerSaving);
        globals.nvm.PowerSaving = powerSaving;
    }
    if (powerOff != globals.nvm.PowerOff) {
        Device().WritePowerOffNvm(powerOff);
        globals.nvm.PowerOff = powerOff;
    }

    if (globals.IsHost(HostProgram::IsisScanTool)) {
        SelectScanToolSide(driver, frontMode, backMode);
        return;
    }
    FitWindowCount(driver, FRONT);
    FitWindowCount(driver, BACK);
    const SideTags& formatSide = scanType == ScanTypeValue::BACK_ONLY ? BACK : FRONT;
    SetFormat(driver, FormatOfKind(driver.Tag(formatSide.image).GetLongValue()));
}

void ScannerPageStart(SDK_DRIVERC& driver, HWND page) {
    const ModelGlobalsC& globals = ModelGlobals();
    driver.Tag(ModelTag::PowerSaving).SetLongAll(globals.nvm.PowerSaving);
    if (globals.nvm.PowerOff != 0)
        driver.Tag(ModelTag::PowerOff).SetLongAll(globals.nvm.PowerOff);
    else
        driver.Tag(ModelTag::PowerOffCheck).SetLongAll(0);
    GetSetTrayPosition(0);
    driver.Tag(ModelTag::TrayPosition).SetLongAll(ModelGlobals().CurrentTrayPosition);

    // The controls show what the scanner has only once they are refreshed, after the page is
    // made: the page's own are refreshed first, so that the rows close up around what is shown.
    for (SDKCustCtrlC* control = driver.FirstControl(); control; control = control->next) {
        if (GetParent(control->Window()) == page) control->Refresh();
    }
    CloseHiddenRows(page);

    ModelGlobals().pages[static_cast<size_t>(ModelPage::Scanner)] = page;
    CenterPropertySheet(page);
}
