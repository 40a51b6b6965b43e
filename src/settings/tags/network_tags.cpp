/*
 * Decides which network settings are live and which values the networking switch offers. List
 * flags compare a list's text with its placeholders, the server fields follow the server type tag,
 * and the switch follows the driver's networking policy. The dialog flag in turn depends on the
 * switch.
 */
#include "settings/tags/network_tags.h"

#include <windows.h>

#include "core/text.h"
#include "settings/sdk_driver.h"

namespace {

constexpr int32_t SELECTION_VALUES[] = {0, 1};
constexpr int32_t NOTHING_SELECTED = 0;

// Networking policies of the driver.
constexpr int32_t POLICY_USER_CHOOSES = 0;
constexpr int32_t POLICY_ALWAYS_ON = 1;
// The tag says whether networking is disabled, so 0 means on and 1 means off.
constexpr int32_t NETWORKING_ON = 0;
constexpr int32_t NETWORKING_OFF = 1;
constexpr int32_t NETWORKING_SWITCH[] = {NETWORKING_ON, NETWORKING_OFF};

}  // namespace

NetworkTags::NetworkTags(SDK_DRIVERC* driver) : owner(driver) {}

// Only the placeholder pointers are copied, so the strings must outlive the tag, as literals do.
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
        // Translation happens on each call, and the match ignores case: "NONE" in the list still
        // counts as the placeholder "None".
        const std::string shown =
            m_bTranslated ? std::string(LocalizeWord(m_pOwner, placeholder)) : placeholder;
        if (lstrcmpiA(selected.c_str(), shown.c_str()) == 0) return false;
    }
    return true;
}

bool ServerTextTagC::IsEnabled() {
    const bool byAddress = Owner().Tag(ModelTag::NetworkAddServerType).GetLong(0) != 0;
    // Live when both sides agree: type 1 enables the address fields and disables the name field,
    // type 0 the reverse.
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
            // A policy value other than the two named ones leaves off as the single choice.
            return std::make_unique<SDKChoiceOneLongC>(NETWORKING_OFF);
    }
}

bool NetworkDisableNetworkingSuperC::IsEnabled() {
    return Owner().GetNetworkingPolicy() == POLICY_USER_CHOOSES;
}

// Must stay in step with BuildChoice, so that the disabled tag reads as the one value offered
// there.
int32_t NetworkDisableNetworkingSuperC::GetDisabledValue() {
    return Owner().GetNetworkingPolicy() == POLICY_ALWAYS_ON ? NETWORKING_ON : NETWORKING_OFF;
}

bool NetworkDisableNetworkingDialogSuperC::IsEnabled() {
    return Owner().Tag(ModelTag::NetworkDisableNetworking).GetLong(0) == NETWORKING_ON;
}
