#pragma once
// The model's module-wide state: what the device library reported when it was loaded, the
// detected host, the open property pages and the few statics that several tags share. One
// object per module, shared by every driver instance of the process.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The device's capability record as the tags read it (all 0 before the library is loaded).
struct DeviceAbility {
    std::string modelName;  // empty until the record is read
    uint32_t DeviceType = 0;
    uint32_t FlatbedMaxWidth = 0, FlatbedMaxLength = 0;  // 1/300 inch
    uint32_t ADFMaxWidth = 0, ADFMaxLength = 0;
    uint32_t ScannerCapability0 = 0, ScannerCapability1 = 0, ScannerCapability2 = 0;
    uint8_t UltrasonicSensorCount = 0;
};

namespace DeviceTypeBit {
constexpr uint32_t Duplex = 0x4;
constexpr uint32_t AnyFeeder = 0x74;
constexpr uint32_t FeederWithFlatbed = 0x20;
constexpr uint32_t Flatbed = 0x80;
}  // namespace DeviceTypeBit

namespace Capability0 {
constexpr uint32_t UltrasonicMultifeed = 0x1;
}
namespace Capability1 {
constexpr uint32_t EnergySaver = 0x20;
constexpr uint32_t PowerOffTimer = 0x40;
}
namespace Capability2 {
constexpr uint32_t MultifeedReaction = 0x4;
constexpr uint32_t Imprinter = 0x2000;
constexpr uint32_t StapleDetection = 0x4000;
constexpr uint32_t PerSensorUltrasonic = 0x8000;
constexpr uint32_t TrayPosition = 0x10000;
constexpr uint32_t UltrasonicSensitivity = 0x20000000;
constexpr uint32_t ThinPaper = 0x40000000;
}  // namespace Capability2

// One entry of the model's page-size choices; width and length -1 for "Automatic".
struct PageSizeChoice {
    std::string name;
    int32_t width = 0;
    int32_t length = 0;
};

enum class HostProgram : int {
    DeskPage,           // deskpage.exe
    IsisScanTool,       // isisscantool
    VeloraIsisHost,     // duzad.velora.isishost
    Capture,            // capture.exe
    VeloraWebToolkit,   // duzad.velora.webtoolkithost
    Count,
};

// The property pages of the settings sheet whose windows the tags move and fill.
enum class ModelPage : int { Main, Layout, Dropout, Scanner, Rotation, Enhancement, Imprinter, Count };

struct ModelGlobalsC {
    DeviceAbility ability;
    std::string modelName;  // the device's model name; empty before the library is loaded
    bool externalImprinterPresent = false;
    std::array<HWND, static_cast<size_t>(ModelPage::Count)> pages{};
    std::array<uint16_t, 6> trayPositions{};  // ends at the first 0
    uint16_t currentTrayPosition = 0;
    bool pageSizeChoicesBuilt = false;
    std::vector<PageSizeChoice> pageSizeChoices;  // at most 20
    int32_t defaultPageSizeIndex = -1;
    int32_t maximumPageSizeIndex = -1;
    int32_t automaticPageSizeIndex = -1;
    std::array<bool, static_cast<size_t>(HostProgram::Count)> hostFlags{};
    bool testHost = false;               // drvrtest.exe
    int32_t barcodeDetectionId = 1691;   // 0 under drvrtest.exe and deskpage.exe
    // Statics of the Window rule set by the model.
    bool sheetHasParent = false;
    bool mainPageClosed = false;
    bool inBatch = false;
    int32_t formatToRestore = 0;
    bool presetsDialogOpen = false;
    int32_t keluiFrontColor = 0;
    int32_t keluiBackColor = 0;
    // The model flags shared by Brightness, Contrast and the Window rule.
    bool brightnessEnabled = false, contrastEnabled = false, brightnessChanged = false, contrastChanged = false;
};

// The one object of the module.
ModelGlobalsC& ModelGlobals();
