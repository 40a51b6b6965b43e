#include "transport/network/network_config_tags.h"

#include <windows.h>

#include <optional>

#include "core/device_names.h"
#include "core/driver_base.h"
#include "core/scanner_choice.h"
#include "core/tags/tag_base.h"
#include "core/text.h"
#include "transport/network/connection_files.h"

namespace {

constexpr const char* SCANNER_CHOICE_TAG = "Config_1";
constexpr const char* NO_SCANNER = "None";
constexpr const char* SHARED_AS = " (shared as ";
constexpr const char* SHARED_AS_END = ")";
constexpr const char* UNC_PREFIX = "\\\\";
constexpr char PATH_SEPARATOR = '\\';
constexpr int32_t NOT_AN_ENTRY = 0;

// A device that is reached through the network is no local scanner.
bool IsRemoteDevice(const std::string& choice) {
    return Contains(choice, DeviceNameScheme::NetworkPrefix) || Contains(choice, DeviceNameScheme::Citrix);
}

}  // namespace

std::unique_ptr<SDKChoiceBaseC> SDKTagNetworkConfigListC::ListOfItems(std::vector<SDKAsciiChoiceItemC>& items,
                                                                      const char* none) {
    if (items.empty()) items.emplace_back(none, NOT_AN_ENTRY, 0);
    return std::make_unique<SDKChoiceListAsciiC>(items, items.front().text, nullptr);
}

std::vector<std::string> SDKTagNetworkConfigListC::FreshScannerChoices() {
    SDKTagBaseC* scannerChoice = Driver()->GetTagByName(SCANNER_CHOICE_TAG);
    if (auto* list = dynamic_cast<SDKScannerChoiceC*>(scannerChoice)) list->ForgetDeviceList();
    const std::unique_ptr<SDKChoiceBaseC> choice = scannerChoice->GetChoice();
    std::vector<std::string> texts;
    for (int32_t i = 0; choice && i < choice->GetCount(); ++i) texts.push_back(choice->GetAscii(i));
    return texts;
}

std::unique_ptr<SDKChoiceBaseC> SDKTagNetworkNetworkConfigC::GetChoice() {
    const std::string section = GetDriverBaseName();
    std::vector<SDKAsciiChoiceItemC> items;
    for (int32_t number = 1;; ++number) {
        const std::optional<StoredNetworkConnection> stored = ReadNetworkConnection(number, section.c_str());
        if (!stored) break;
        if (!stored->connection.empty()) items.emplace_back(stored->connection, number, 0);
    }
    return ListOfItems(items, "");
}

std::unique_ptr<SDKChoiceBaseC> SDKTagNetworkLocalConfigC::GetChoice() {
    std::vector<SDKAsciiChoiceItemC> items;
    for (const std::string& choice : FreshScannerChoices()) {
        if (!IsRemoteDevice(choice)) items.emplace_back(choice, NOT_AN_ENTRY, 0);
    }
    return ListOfItems(items, NO_SCANNER);
}

std::unique_ptr<SDKChoiceBaseC> SDKTagNetworkSharedConfigC::GetChoice() {
    const std::vector<std::string> choices = FreshScannerChoices();
    const std::string computer = LocalComputerName();
    const std::string sharedAs = LocalizeWord(Driver(), SHARED_AS);
    std::vector<SDKAsciiChoiceItemC> items;
    for (const std::string& choice : choices) {
        if (IsRemoteDevice(choice)) continue;
        for (int32_t number = 1;; ++number) {
            const std::optional<std::string> share = ReadSharedScanner(number);
            if (!share) break;
            if (share->empty()) continue;
            const std::optional<SharedScannerSettings> shared = ReadSharedScannerSettings(*share);
            if (!shared) continue;
            const std::string sharedScanner = JoinScannerChoice(shared->model, shared->connection);
            if (lstrcmpiA(sharedScanner.c_str(), choice.c_str()) != 0) continue;
            items.emplace_back(
                sharedScanner + sharedAs + UNC_PREFIX + computer + PATH_SEPARATOR + *share + SHARED_AS_END,
                NOT_AN_ENTRY, 0);
        }
    }
    return ListOfItems(items, NO_SCANNER);
}
