#include "core/tags/toolkit/config_1.h"

#include <windows.h>

#include "core/config/config_table.h"
#include "core/device_names.h"
#include "core/driver_base.h"
#include "core/log/log.h"
#include "core/scoped.h"
#include "core/settings/setscan.h"
#include "core/text.h"

namespace {

constexpr const char* NO_DEVICES_FOUND = "No Devices Found";
constexpr const char* MODEL_KEY = "Model";
constexpr const char* CONNECTION_KEY = "Connection";

// Every listed scanner carries the section of the configuration table it was matched against.
constexpr int32_t LISTED_SCANNER_VALUE = CONFIG_DRIVER_OPTIONS_SECTION;
constexpr int32_t NO_SCANNER_VALUE = 0;

constexpr int32_t DEFAULT_MATCH_LENGTH = 36;

// Devices that answer no INQUIRY: the choice of them is the user's.
bool IsListedWithoutMatch(const std::string& device) {
    return IsNetworkDeviceName(device.c_str()) || IsCitrixDeviceName(device.c_str()) ||
           StartsWithNoCase(device.c_str(), DeviceNameScheme::None);
}

}  // namespace

void SDKTagConfig_1C::Initialize() {
    SDKTagAsciiC::Initialize();
    m_bListBuilt = false;
    m_bAnyText = true;
    m_bAllModels = false;
}

std::unique_ptr<SDKChoiceBaseC> SDKTagConfig_1C::GetChoice() {
    if (m_bAnyText) return std::make_unique<SDKChoiceAnyAsciiC>(this, std::string(), 1);
    // The walk over the transports selects and deselects the simulated device as it goes; the
    // driver keeps the device it had, however the walk ends.
    SDKDriverBaseC& driver = *m_pDriver;
    const bool simulated = driver.GetStateFlag();
    ScopeExit restore([&driver, simulated] { driver.RestoreStateFlag(simulated); });
    if (!m_bListBuilt) BuildDeviceList();
    return std::make_unique<SDKChoiceListAsciiC>(m_items, m_items.front().text, nullptr);
}

void SDKTagConfig_1C::BuildDeviceList() {
    SDKDriverBaseC& driver = *m_pDriver;
    driver.InitializeDeviceLayer();
    m_items.clear();
    const std::string identification = driver.GetScannerIdText();
    ListDevices(identification);
    // A scanner id that no device answers to must not hide the devices of the other models.
    if (m_items.empty() && !identification.empty()) ListDevices(std::string());
    if (m_items.empty()) m_items.emplace_back(LocalizeWord(&driver, NO_DEVICES_FOUND), NO_SCANNER_VALUE, 0);
    m_bListBuilt = true;
}

void SDKTagConfig_1C::ListDevices(const std::string& identification) {
    SDKDriverBaseC& driver = *m_pDriver;
    const ScopedValue<bool> listing = driver.ListingDevices();
    driver.IterateBegin();
    std::string device, description;
    while (driver.IterateNext(device, description)) {
        for (const std::string& model : driver.GetResourceStringList()) {
            if (!m_bAllModels && !identification.empty() &&
                lstrcmpiA(model.c_str(), identification.c_str()) != 0) {
                continue;
            }
            const SDKConfigTableC options = driver.ConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
            bool listed = IsListedWithoutMatch(device);
            if (!listed) {
                const ScopedValue<int32_t> section = driver.UsingConfigSection(CONFIG_DRIVER_OPTIONS_SECTION);
                listed = driver.Match(options.GetString(ConfigKey::MATCH_PATTERN, ""),
                                      options.GetString(ConfigKey::MATCH_MASK, ""),
                                      options.GetLong(ConfigKey::MATCH_LENGTH, DEFAULT_MATCH_LENGTH));
            }
            if (listed) m_items.emplace_back(JoinScannerChoice(model, device), LISTED_SCANNER_VALUE, 0);
        }
    }
}

bool SDKTagConfig_1C::IsNoDeviceChoice(const std::string& text) {
    return text == LocalizeWord(m_pDriver, NO_DEVICES_FOUND);
}

void SDKTagConfig_1C::SetAscii(const char* text) {
    const std::string choice = text ? text : "";
    SDKTagAsciiC::SetAscii(choice.c_str());
    const std::string section = GetDriverBaseName();
    if (IsNoDeviceChoice(choice)) WriteSetscanString(section.c_str(), CONNECTION_KEY, "");
    if (const std::optional<ScannerChoiceParts> parts = SplitScannerChoice(choice)) {
        WriteSetscanString(section.c_str(), MODEL_KEY, parts->model.c_str());
        WriteSetscanString(section.c_str(), CONNECTION_KEY, parts->device.c_str());
    }
}

void SDKTagConfig_1C::SetAllDefaults() {
    // Both parts are read whole: a connection cut short would name another device, or none.
    const std::string section = GetDriverBaseName();
    const std::string model = ReadSetscanText(section.c_str(), MODEL_KEY);
    const std::string connection = ReadSetscanText(section.c_str(), CONNECTION_KEY);
    try {
        SetAscii(JoinScannerChoice(model, connection).c_str());
    } catch (IsisError code) {
        SDKPrint("Config_1: the stored scanner choice was not set (%d)\n", code);
    }
}
