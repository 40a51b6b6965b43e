#include "settings/tags/network_tags.h"

#include <windows.h>

#include <vector>

#include "core/device_names.h"
#include "core/text.h"
#include "settings/sdk_driver.h"
#include "transport/network/connection_files.h"

namespace {

constexpr const char* NO_SCANNER = "None";
constexpr const char* SHARED_AS = " (shared as ";
constexpr int32_t NOT_AN_ENTRY = 0;

constexpr int32_t SELECTION_VALUES[] = {0, 1};
constexpr int32_t NOTHING_SELECTED = 0;

// Networking policies of the driver.
constexpr int32_t POLICY_USER_CHOOSES = 0;
constexpr int32_t POLICY_ALWAYS_ON = 1;
constexpr int32_t NETWORKING_ON = 0;
constexpr int32_t NETWORKING_OFF = 1;
constexpr int32_t NETWORKING_SWITCH[] = {NETWORKING_ON, NETWORKING_OFF};

std::unique_ptr<SDKChoiceBaseC> TextList(std::vector<SDKAsciiChoiceItemC> items) {
    std::string first = items.front().text;
    return std::make_unique<SDKChoiceListAsciiC>(items, std::move(first), nullptr);
}

// A device that is reached through the network is no local scanner.
bool IsRemoteDevice(const std::string& choice) {
    return Contains(choice, DeviceName::NetworkPrefix) || Contains(choice, DeviceName::Citrix);
}

// The scanner choice's fresh list of devices.
std::vector<std::string> ScannerChoices(SDK_DRIVERC& driver) {
    auto& scannerChoice = driver.TagAs<SDKTagConfig_1C>(ModelTag::Config_1);
    scannerChoice.ForgetDeviceList();
    const std::unique_ptr<SDKChoiceBaseC> choice = scannerChoice.GetChoice();
    std::vector<std::string> texts;
    for (int32_t i = 0; choice && i < choice->GetCount(); ++i) texts.push_back(choice->GetAscii(i));
    return texts;
}

std::string ComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return {};
    return name;
}

}  // namespace

NetworkTags::NetworkTags(SDK_DRIVERC* driver) : owner(driver) {}

std::unique_ptr<SDKChoiceBaseC> NetworkNetworkConfigSuperC::BuildChoice() {
    const std::string section = GetDriverBaseName();
    std::vector<SDKAsciiChoiceItemC> items;
    for (int32_t number = 1;; ++number) {
        const std::optional<StoredNetworkConnection> stored = ReadNetworkConnection(number, section.c_str());
        if (!stored) break;
        if (!stored->connection.empty()) items.emplace_back(stored->connection, number, 0);
    }
    if (items.empty()) items.emplace_back(std::string(), NOT_AN_ENTRY, 0);
    return TextList(std::move(items));
}

std::unique_ptr<SDKChoiceBaseC> NetworkLocalConfigSuperC::BuildChoice() {
    std::vector<SDKAsciiChoiceItemC> items;
    for (const std::string& choice : ScannerChoices(Owner())) {
        if (!IsRemoteDevice(choice)) items.emplace_back(choice, NOT_AN_ENTRY, 0);
    }
    if (items.empty()) items.emplace_back(NO_SCANNER, NOT_AN_ENTRY, 0);
    return TextList(std::move(items));
}

std::unique_ptr<SDKChoiceBaseC> NetworkSharedConfigSuperC::BuildChoice() {
    const std::string computer = ComputerName();
    const std::string sharedAs = LocalizeWord(m_pOwner, SHARED_AS);
    std::vector<SDKAsciiChoiceItemC> items;
    for (const std::string& choice : ScannerChoices(Owner())) {
        if (IsRemoteDevice(choice)) continue;
        for (int32_t number = 1;; ++number) {
            const std::optional<std::string> share = ReadSharedScanner(number);
            if (!share) break;
            if (share->empty()) continue;
            const std::optional<SharedScannerSettings> shared = ReadSharedScannerSettings(*share);
            if (!shared) continue;
            if (lstrcmpiA(JoinScannerChoice(shared->model, shared->connection).c_str(), choice.c_str()) != 0)
                continue;
            items.emplace_back(choice + sharedAs + "\\\\" + computer + "\\" + *share + ")", NOT_AN_ENTRY, 0);
        }
    }
    if (items.empty()) items.emplace_back(NO_SCANNER, NOT_AN_ENTRY, 0);
    return TextList(std::move(items));
}

ListSelectionTagC::ListSelectionTagC(SDK_DRIVERC* owner, const ModelTagInfo& info, ModelTag list,
                                     std::initializer_list<const char*> placeholders, bool translated)
    : LongListTagC(owner, info, SELECTION_VALUES, NOTHING_SELECTED),
      m_list(list),
      m_placeholders(placeholders),
      m_bTranslated(translated) {}

bool ListSelectionTagC::IsEnabled() {
    const std::string selected = Owner().Tag(m_list).GetAscii();
    if (selected.empty()) return false;
    for (const char* placeholder : m_placeholders) {
        const std::string shown =
            m_bTranslated ? std::string(LocalizeWord(m_pOwner, placeholder)) : placeholder;
        if (lstrcmpiA(selected.c_str(), shown.c_str()) == 0) return false;
    }
    return true;
}

bool ServerTextTagC::IsEnabled() {
    const bool byAddress = Owner().Tag(ModelTag::NetworkAddServerType).GetLong(0) != 0;
    return byAddress == (m_field == ServerField::ByAddress);
}

bool NetworkAddServerPortSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::NetworkAddServerType).GetLong(0) != 0;
}

std::unique_ptr<SDKChoiceBaseC> NetworkDisableNetworkingSuperC::BuildChoice() {
    switch (Owner().GetNetworkingPolicy()) {
        case POLICY_USER_CHOOSES:
            return std::make_unique<SDKChoiceListLongC>(NETWORKING_SWITCH, NETWORKING_ON, ValueLists());
        case POLICY_ALWAYS_ON:
            return std::make_unique<SDKChoiceOneLongC>(NETWORKING_ON);
        default:
            return std::make_unique<SDKChoiceOneLongC>(NETWORKING_OFF);
    }
}

bool NetworkDisableNetworkingSuperC::IsEnabled() {
    return Owner().GetNetworkingPolicy() == POLICY_USER_CHOOSES;
}

int32_t NetworkDisableNetworkingSuperC::GetDisabledValue() {
    return Owner().GetNetworkingPolicy() == POLICY_ALWAYS_ON ? NETWORKING_ON : NETWORKING_OFF;
}

bool NetworkDisableNetworkingDialogSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::NetworkDisableNetworking).GetLong(0) == NETWORKING_ON;
}
