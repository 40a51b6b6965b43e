// The model's side of loading, starting and ending the driver: the maker's libraries are loaded
// and released at the right moments, the model's diagnostics are switched on, and device errors
// that happened outside a scan reach the host with its next page or paper question.

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/isis.h"
#include "core/log/log.h"
#include "core/presets/preset_names.h"
#include "core/tags/tag_base.h"
#include "engine/config_table.h"
#include "engine/host_detection.h"
#include "engine/maker_libraries.h"
#include "engine/message_trace.h"
#include "engine/model_globals.h"
#include "engine/page_sizes.h"
#include "engine/scanner_device.h"
#include "engine/shared_device.h"
#include "engine/trace_log.h"
#include "settings/sdk_driver.h"

namespace {

// The model's own name: its diagnostics folder, and the name its OEM brands put their own before.
constexpr const char* MODEL_NAME = "KM772ZTP";
constexpr const char* BARCODE_RESULTS_FILE = "TmBarcode.csv";
constexpr const char* DEFAULT_PAGE_SIZE_KEY = "DefaultPageSize";
constexpr const char* DEFAULT_PAGE_SIZE_SECTION = "Main";
constexpr const char* DEFAULT_PAGE_SIZE = "Letter - 8.5 x 11 in";

// The OEM brands under which the scanner also presents itself.
constexpr const char* OEM_BRANDS[] = {"Halvo", "Quendrake"};

// Image-mode bits of a side, and the image kinds they give.
namespace ImageModeBit {
constexpr int32_t Gray = 0x2;
constexpr int32_t Color = 0x4;
constexpr int32_t AutoColor = 0x8;
}  // namespace ImageModeBit
namespace ImageKind {
constexpr int32_t Binary = 0, Gray = 1, Color = 2, AutoColor = 3;
}
constexpr int32_t SECOND_WINDOW_COUNT = 2;

std::string CommonApplicationDataFolder() {
    char folder[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) folder[0] = '\0';
    return folder;
}

// The high bit of GetAsyncKeyState's answer: the key is down now.
constexpr uint16_t KEY_DOWN_NOW = 0x8000;
bool KeyDown(int key) { return (static_cast<uint16_t>(GetAsyncKeyState(key)) & KEY_DOWN_NOW) != 0; }

// The image kind a side's mode bits ask for.
int32_t ImageKindOf(int32_t mode) {
    if (mode & ImageModeBit::AutoColor) return ImageKind::AutoColor;
    if (mode & ImageModeBit::Color) return ImageKind::Color;
    if (mode & ImageModeBit::Gray) return ImageKind::Gray;
    return ImageKind::Binary;
}

void TraceStep(const char* label, int32_t value = TRACE_NO_VALUE) { Trace().Number(label, value); }

void TraceMessage(const char* text) {
    Trace().Text("Main::HandleMessage", text, "   ", 1, TraceLevel::ENVIRONMENT);
}

}  // namespace

int32_t SDK_DRIVERC::HandleMessage(PixHandleBlock* block, uint32_t message, int32_t lParam1,
                                   int32_t lParam2) {
    if (Trace().Level() >= TraceLevel::MESSAGES) {
        DebuggerLine("%s", FormatMessageTraceLine(message, lParam1, lParam2).c_str());
    }
    auto framework = [&] { return SDKBaseC::HandleMessage(block, message, lParam1, lParam2); };
    switch (static_cast<uint16_t>(message)) {
        case PIX_DRV_SET_DIALOG:
            TraceMessage("PIX_DRV_SET_DIALOG");
            try {
                SyncImageWindowTags();
            } catch (IsisError code) {
                // The dialog still opens, on the tags as they are.
                SDKPrint("SyncImageWindowTags failed with %d", static_cast<int>(code));
            }
            return framework();
        case PIX_DRV_SPAGE:
            TraceMessage("PIX_DRV_SPAGE");
            if (m_bInBatch) return framework();
            m_iPendingError = 0;
            if (ModelGlobals().IsHost(HostProgram::DriverTest) && m_bLibrariesLoaded && !Device().IsOpen()) {
                LoadDriverDll();
            }
            break;
        case PIX_DRV_STACK:
            TraceMessage("PIX_DRV_STACK");
            if (m_bInBatch) return framework();
            break;
        default:
            return framework();
    }

    // A page or paper question outside a batch: a device error of an earlier call, or a scanner
    // that is not there, answers it.
    if (const int32_t pending = m_iPendingError.exchange(0); pending != 0) {
        Trace().Text("PixelError", PendingErrorText().c_str(), "   ", 1, TraceLevel::ENVIRONMENT);
        framework();
        return pending;
    }
    const int32_t status = GetDeviceStatus();
    const int32_t result = framework();
    return status == DeviceCode::NO_DEVICE ? PIX_ERR_NODEV : result;
}

void SDK_DRIVERC::NewDriver() {
    if (!m_bLibrariesLoaded) Trace().SetLevel(ModelRegistry::ReadNumber(ModelRegistry::DEBUG_LEVEL));
    if (Trace().Level() != TraceLevel::OFF) {
        std::string folder = ModelRegistry::ReadText(ModelRegistry::SAVE_PATH);
        if (folder.empty()) {
            folder = CommonApplicationDataFolder() + "\\" + MODEL_NAME + "\\";
            ModelRegistry::WriteText(ModelRegistry::SAVE_PATH, folder);
        }
        if (folder.back() != '\\') {
            folder += '\\';
            ModelRegistry::WriteText(ModelRegistry::SAVE_PATH, folder);
        }
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    TraceStep("Main::NewDriver", m_bLibrariesLoaded);
    if (!m_bLibrariesLoaded) LoadDriverDll();
    m_bInBatch = false;
    SDKBaseC::NewDriver();
}

int32_t SDK_DRIVERC::StartDriver() {
    TraceStep("Main::StartDriver");
    if (!m_bLibrariesLoaded) LoadDriverDll();
    if (ModelGlobals().ability.modelName.empty()) ThrowPixelStatus(PIX_ERR_NODEV);
    m_iPendingError = 0;
    SetPendingErrorText({});
    // The device names itself: its name must not lead the file anywhere else.
    ModelGlobals().barcodeResultsPath =
        CommonApplicationDataFolder() + "\\" + SafeFolderName(m_szScannerName) + "\\" + BARCODE_RESULTS_FILE;
    return SDKBaseC::StartDriver();
}

void SDK_DRIVERC::EndDriver() {
    TraceStep("Main::EndDriver", m_bLibrariesLoaded);
    if (m_bLibrariesLoaded && !m_bInBatch) UnloadDriverDll();
    // An open batch keeps the libraries until the framework's end has drained it; then the
    // device and the libraries go back as well.
    const auto unloadAfterBatch = [this] {
        if (m_bLibrariesLoaded && !m_bInBatch) UnloadDriverDll();
    };
    try {
        SDKBaseC::EndDriver();
    } catch (...) {
        unloadAfterBatch();
        throw;
    }
    unloadAfterBatch();
}

bool SDK_DRIVERC::LoadDriverDll() {
    Trace().Text("Main::LoadDriverDll", TraceLocalTime().c_str());
    m_bLibrariesLoaded = true;
    m_bSimulated = false;
    ResetModelCapabilityWord();
    DetectHostApplication();
    m_szSetscanPath = ModelGlobals().setscanPath;
    // Another instance of the process has the libraries and the device open: this one uses
    // them as they are, for a reload would pull them from under that instance's scan.
    const bool sole = TheSharedDevice().Hold(this);
    if (sole) {
        if (Device().LoadDriver() != 0) return false;
        Device().InitializeDevice();
    }

    ModelGlobalsC& globals = ModelGlobals();
    DeviceAbility& ability = globals.ability;
    if (ability.ColorPixelAlignment == 0) ability.ColorPixelAlignment = 1;
    if (sole && KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL) && !Device().IsOpen()) {
        m_bSimulated = true;
        Device().SimulateDevice();
    }
    if (!ability.modelName.empty()) {
        m_szScannerName = ability.modelName.substr(0, MODEL_NAME_LENGTH);
        globals.modelName = m_szScannerName;
        char defaultSize[MODEL_NAME_LENGTH + 1] = "";
        char mainDefault[MODEL_NAME_LENGTH + 1] = "";
        GetPrivateProfileStringA(DEFAULT_PAGE_SIZE_SECTION, DEFAULT_PAGE_SIZE_KEY, DEFAULT_PAGE_SIZE,
                                 mainDefault, sizeof mainDefault, m_szSetscanPath.c_str());
        GetPrivateProfileStringA(m_szScannerName.c_str(), DEFAULT_PAGE_SIZE_KEY, mainDefault, defaultSize,
                                 sizeof defaultSize, m_szSetscanPath.c_str());
        m_szDefaultPageSize = defaultSize;
        BuildPageSizeChoices(this, ability, m_szDefaultPageSize);
        ConfigTableDevice device;
        device.deviceType = ability.DeviceType;
        device.scannerCapability1 = ability.ScannerCapability1;
        device.feederMaxWidth = ability.ADFMaxWidth, device.feederMaxLength = ability.ADFMaxLength;
        device.flatbedMaxWidth = ability.FlatbedMaxWidth, device.flatbedMaxLength = ability.FlatbedMaxLength;
        device.feederMinWidth = ability.ADFMinWidth, device.feederMinLength = ability.ADFMinLength;
        device.flatbedMinWidth = ability.FlatbedMinWidth, device.flatbedMinLength = ability.FlatbedMinLength;
        device.colourPixelAlignment = ability.ColorPixelAlignment;
        ApplyDeviceToModelConfig(device);
        GetSetTrayPosition(0);
        ReadKeluiIni(Libraries().DriverFolder());
    }
    return true;
}

void SDK_DRIVERC::UnloadDriverDll() {
    TraceStep("Main::UnloadDriverDll");
    // The last instance of the process to let go closes the device and unloads the libraries.
    if (TheSharedDevice().Release(this)) {
        Device().TerminateDevice();
        Device().UnloadDriver();
        // The Driver Test host keeps the choices: its next load builds on them.
        if (!ModelGlobals().IsHost(HostProgram::DriverTest)) DestroyPageSizeChoices();
    }
    m_bLibrariesLoaded = false;
}

void SDK_DRIVERC::CheckError(int32_t code, int32_t request) {
    TraceStep("Main::CheckError", code);
    try {
        SDKSTIPassthroughC::CheckError(code, request);
    } catch (IsisError) {
        // A failed device command is the caller's to notice; it never raises here.
    }
}

bool SDK_DRIVERC::MatchDeviceName(const StiDeviceNameStruct& device) {
    const std::string& model = ModelGlobals().ability.modelName;
    if (model.empty()) return false;
    const std::string name(device.name, strnlen(device.name, sizeof device.name));
    if (name == model) return true;
    if ((ModelGlobals().usbId >> 16) != OEM_BRANDS_USB_VENDOR_ID) return false;
    for (const char* brand : OEM_BRANDS) {
        char oemName[64];
        snprintf(oemName, sizeof oemName, "%s %s Scanner", brand, MODEL_NAME);
        if (name.find(oemName) != std::string::npos) return true;
    }
    return false;
}

void SDK_DRIVERC::SyncImageWindowTags() {
    if (ModelGlobals().IsHost(HostProgram::VeloraWebToolkit)) return;
    const int32_t frontMode = Tag(ModelTag::FrontImageMode).GetLongValue();
    Tag(ModelTag::FrontImage).GetLongValue();
    const int32_t backMode = Tag(ModelTag::BackImageMode).GetLongValue();
    Tag(ModelTag::BackImage).GetLongValue();
    const int32_t frontCount = Tag(ModelTag::WindowCountFront).GetLongValue();
    const int32_t backCount = Tag(ModelTag::WindowCountBack).GetLongValue();
    Tag(ModelTag::FrontWindowSecond).SetLongAll(frontCount == SECOND_WINDOW_COUNT ? 1 : 0);
    Tag(ModelTag::BackWindowSecond).SetLongAll(backCount == SECOND_WINDOW_COUNT ? 1 : 0);
    // A side without a mode keeps its image kind.
    if (backMode != 0) Tag(ModelTag::BackImage).SetLongAll(ImageKindOf(backMode));
    if (frontMode != 0) Tag(ModelTag::FrontImage).SetLongAll(ImageKindOf(frontMode));
}
