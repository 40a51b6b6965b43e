#pragma once
// The model's module-wide state: what the device library reported when it was loaded, the
// detected host, the open property pages and the few statics that several tags share. One
// object per module, shared by every driver instance of the process, zero at load and never
// freed; the host's thread writes it (a library load at batch start writes it on the scan
// thread), and the tags read it on any thread.

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/config/capabilities.h"
#include "core/isis_tag_ids.h"
#include "platform/gdi_objects.h"
#include "platform/maker_libraries.h"
#include "platform/window_owners.h"
#include "platform/window_subclass.h"

class SDK_DRIVERC;

// The device's capability record as the model keeps it: a copy of the first 222 bytes the
// library returned, whose text pointers are cleared because the texts die with the library's
// record, and copies of those texts. All 0 and empty until the record is read, and again once
// the device is closed.
struct DeviceAbility : DeviceAbilityRecord {
    DeviceAbility() : DeviceAbilityRecord{} {}
    std::string vendorName;
    std::string modelName;  // empty until the record is read
    std::string firmwareVersion;
    std::string portType;
    std::string portAddress;
};

// One entry of the model's page-size choices.
struct PageSizeChoice {
    std::string name;              // translated when the localisation library has a translation
    PackedInches choiceWidth = 0;  // the choice's size as inches over 300
    PackedInches choiceLength = 0;
    // The row of the model's page-size table the entry came from, for the scan job: 1/300 inch,
    // 0 for "Scanner's Maximum", -1 for "Automatic".
    int32_t width = 0;
    int32_t length = 0;
};

enum class HostProgram : int {
    DriverTest,        // drvrtest.exe
    DeskPage,          // deskpage.exe
    KofaxVrs,          // kofax, or KAdminServices.dll in the process
    PaperPort,         // paperport
    VeloraWebToolkit,  // duzad.velora.webtoolkithost
    DpuScan,           // dpuscan
    IsisScanTool,      // isisscantool
    VeloraIsisHost,    // duzad.velora.isishost (FormIntake)
    Capture,           // capture.exe (Kodak Capture Pro)
    Count,
};

// The property pages of the settings sheet whose windows the tags move and fill.
enum class ModelPage : int { Main, Layout, Dropout, Scanner, Rotation, Enhancement, Imprinter, Count };

// kelui.ini's BatchScan when it leaves the scan-ahead setting alone.
constexpr int32_t KELUI_BATCH_SCAN_UNSET = -1;

// The format the Window rule gives back after a batch start: this code asks it to remember the
// format of the first side the batch scans.
constexpr int32_t FORMAT_RESTORE_AT_BATCH_START = 2;

// What the Window rule remembers from one read of Window to the next.
struct WindowRuleMemory {
    int32_t lastValue = 0;         // the value of the last read
    int32_t previousValue = 0;     // the last value the back-side counter saw
    int32_t backSideReads = 0;     // reads of the back side in a row
    int32_t rememberedFormat = 0;  // the format code while both sides were selected
    // isisscantool: the format both sides had, and whether the back side was given it back.
    int32_t bothSidesSamples = 0;
    int32_t bothSidesBits = 0;
    bool bothSidesRestored = false;
};

// The Imprinter page while it is open (engine/pages/imprinter_page.cpp): its window procedure
// is put in front of the page's own, and it owns the font and the arrow of its controls until
// the page goes. Made when the page starts, dropped when its window goes.
struct ImprinterPageState {
    HWND page = nullptr;
    SDK_DRIVERC* driver = nullptr;
    WindowSubclass subclass;
    OwnedIcon menuArrow;         // on the two menu buttons
    OwnedImageList menuArrows;   // the arrow as the buttons' image list, where they draw one
    OwnedGdiObject previewFont;  // the sample field's font
    std::string sample;          // what the sample field shows
    int32_t orientation = 0;     // ImprinterOrientation when it was drawn
};

struct ModelGlobalsC {
    // What the device reported ----------------------------------------------------------------
    DeviceAbility ability;
    NvmRecord nvm{};        // mirror of the scanner's non-volatile memory
    std::string modelName;  // the device's model name; empty before the library is loaded
    uint32_t usbId = 0;     // USB vendor id in the high 16 bits, product id in the low 16 bits
    bool ExternalImprinterPresent = false;
    std::array<uint16_t, 6> TrayPositionList{};  // ends at the first 0
    uint16_t CurrentTrayPosition = 0;

    // Page-size choices, built once per device.
    bool pageSizeChoicesBuilt = false;
    std::vector<PageSizeChoice> PageSizeChoices;  // at most 20
    int32_t defaultPageSizeIndex = -1;
    int32_t maximumPageSizeIndex = -1;
    int32_t automaticPageSizeIndex = -1;

    // kelui.ini.
    int32_t keluiBatchScan = KELUI_BATCH_SCAN_UNSET;
    int32_t keluiFrontColor = 0;
    int32_t keluiBackColor = 0;

    // The host -----------------------------------------------------------------------------
    std::array<bool, static_cast<size_t>(HostProgram::Count)> hostFlags{};  // set once, never cleared
    bool testHost = false;              // the Driver Test word: drvrtest.exe at the last detection
    int32_t barcodeDetectionId = TagId::Barcode;  // 0 under drvrtest.exe and deskpage.exe
    std::string setscanPath;            // the per-user setscan.ini

    // Files --------------------------------------------------------------------------------
    std::string barcodeResultsPath;  // TmBarcode.csv under the common application data folder

    // Dialogs ------------------------------------------------------------------------------
    std::shared_ptr<ImprinterPageState> imprinterPage;  // while the Imprinter page is open
    HWND sheet = nullptr;  // the settings sheet, recorded by the first page that starts
    std::array<HWND, static_cast<size_t>(ModelPage::Count)> pages{};
    uint8_t paperWaitAnswer = 0;  // the answer of the paper-wait dialog
    // Where the Main page placed its preset row (label, combo box, button), in page
    // coordinates, each time it starts; the preset row moves from there.
    std::array<RECT, 3> presetRowPlaces{};
    // The sheet as it first opened in this module's life: OK and Cancel in sheet coordinates
    // and the sheet on the screen. The sheet gets its width and its buttons back from these.
    bool sheetPlacesSaved = false;
    std::array<RECT, 2> sheetButtonPlaces{};
    RECT sheetPlace{};
    RECT sheetTabPlace{};  // the sheet's tab control, in sheet coordinates

    // Statics of the Window rule set by the model.
    bool sheetHasParent = false;
    bool mainPageClosed = false;
    bool inBatch = false;
    int32_t formatToRestore = 0;
    bool presetsDialogOpen = false;
    // The model flags shared by Brightness, Contrast and the Window rule.
    bool BrightnessEnabled = false, ContrastEnabled = false, BrightnessChanged = false,
         ContrastChanged = false;
    // What the Window rule remembers between reads (settings/tags/side_bridge.cpp).
    WindowRuleMemory windowRule;

    bool IsHost(HostProgram host) const { return hostFlags[static_cast<size_t>(host)]; }
};

// The one object of the module.
ModelGlobalsC& ModelGlobals();

// A property page while it is open. The handle of a page that has closed may be left behind,
// so a handle that names no window is no page.
HWND OpenPage(ModelPage page);
